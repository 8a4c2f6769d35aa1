/*
 * Runs formatting sub-operations on a shared fixture document and checks their direct effect, what
 * the recording services saw, and that undo and redo lead back to the same snapshots. The usual
 * path is to take a Snapshot, fill in a sub-operation, hand it to Do, check the fields and pass
 * the snapshots from before and after to ExpectUndoRedo, which leaves the document in its changed
 * state. A second part of a test, or the next case of a loop, therefore either undoes the change
 * first or starts from a fresh snapshot. The sub-operations mostly work by exchange: the object
 * brings the new value and afterwards holds the old one for the next run.
 */
#include "document/FormatSubOperations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Lists.h"
#include "document/Operation.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "tests/document/SubOpFixture.h"
#include "tests/document/SubOpServices.h"

namespace {

using subopfixture::Canonical;
using subopfixture::Snapshot;
using testsupport::Bytes;
using testsupport::ContentBuilder;

using FormatSubOperationsTest = subopfixture::SubOpTest;

// ---- paragraph formats

TEST_F(FormatSubOperationsTest, ParagraphFieldsLayOutRenumberAndUndo) {
  struct Case {
    int Field;
    std::int32_t Value;
    // True if the paragraph has to reach the layout service while the operation runs. Space before
    // only marks the document map stale, where alignment and the left indent lay the paragraph
    // out.
    bool LaidOutAtOnce;
    // True if the change must lead to a list update, as the left indent and the list level do.
    bool Renumbers;
  };
  for (const Case c : {Case{pfAlignment, 2, true, false}, Case{pfSpaceBefore, 240, false, false},
                       Case{pfLeftIndent, 360, true, true}, Case{pfListLevel, 1, true, true}}) {
    SCOPED_TRACE(c.Field);
    const auto before = Snapshot(Doc());
    // The recorders live as long as the test, so what the case before left in them would be
    // counted for this one.
    S.Layout.LaidOut.clear();
    S.Operations.ListUpdates = 0;
    TParFormat f;
    ClearParFormat(f);
    f[c.Field] = c.Value;
    TDocRange r;
    MakeRange(7, 0, 7, 1, r);
    // FormatParagraphs puts its sub-operations into the operation that is open, so one is opened
    // by hand here. It has to be closed before it is committed, and only the commit makes it a
    // step that ExpectUndoRedo can undo.
    auto operation = std::make_unique<TOperation>(Doc(), 1);
    Doc().BeginOperation(operation.get());
    Doc().FormatParagraphs(nullptr, &r, f);
    Doc().EndOperation();
    EXPECT_EQ(Doc().Par(7)->Format[c.Field], c.Value);
    EXPECT_EQ(S.Layout.LaidOut == std::vector<std::int32_t>{7}, c.LaidOutAtOnce);
    EXPECT_EQ(S.Operations.ListUpdates > 0, c.Renumbers);
    EXPECT_TRUE(Doc().Flag(dsDocMapStale));
    Doc().CommitOperation(std::move(operation));
    const auto after = Snapshot(Doc());
    ExpectUndoRedo(before, after);
    // ExpectUndoRedo ends with the change applied; this takes it back so that the next case meets
    // the paragraph as it was.
    Doc().Undo(false);
  }
}

TEST_F(FormatSubOperationsTest, FormatParagraphsWritesOnlyTheFieldsThatDiffer) {
  // Paragraph 1 gets the wanted alignment beforehand, so only its right indent is left to change.
  Doc().Par(1)->Format.Alignment = 1;
  TParFormat f;
  ClearParFormat(f);
  f.Alignment = 1;
  f.RightIndent = 100;
  TDocRange r;
  // The range ends at offset 0 of paragraph 2, and that paragraph is still formatted: a paragraph
  // format takes in the paragraph where the range ends.
  MakeRange(0, 3, 2, 0, r);
  auto operation = std::make_unique<TOperation>(Doc(), 1);
  Doc().BeginOperation(operation.get());
  Doc().FormatParagraphs(nullptr, &r, f);
  Doc().EndOperation();
  ASSERT_EQ(operation->SubOperations.size(), 1u);
  const auto& op = static_cast<const TFormatParsOperation&>(*operation->SubOperations[0]);
  // Paragraph 0: two pairs (in field order); paragraph 1, already centred: one; paragraph 2:
  // two. Each pair now holds the value the next run puts back.
  std::vector<std::int32_t> groups;
  // Groups is a flat run of four-byte values: the paragraph, its number of pairs, then a field and
  // a value for each pair. Paragraph 1 reads 1, 1, pfRightIndent, 0, where 0 is the old indent
  // that undo writes back.
  for (std::int32_t at = 0; at < op.Groups.Size(); at += 4) groups.push_back(ReadTagValue(op.Groups.Data() + at));
  EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 2, pfRightIndent, 0, pfAlignment, 0,  //
                                               1, 1, pfRightIndent, 0,                   //
                                               2, 2, pfRightIndent, 0, pfAlignment, 0}));
  // Nothing to change: no sub-operation.
  auto again = std::make_unique<TOperation>(Doc(), 1);
  Doc().BeginOperation(again.get());
  Doc().FormatParagraphs(nullptr, &r, f);
  Doc().EndOperation();
  EXPECT_TRUE(again->IsEmpty());
}

// ---- character formats

TEST_F(FormatSubOperationsTest, BoldOverPartOfAParagraphAndBack) {
  Doc().Par(7)->SetContent(ContentBuilder().Text("abcdefg").ParEnd().bytes);
  const auto before = Snapshot(Doc());
  auto op = std::make_unique<TFormatFontOperation>(Doc());
  op->StartPar = op->EndPar = 7;
  op->StartOffset = 2;
  op->EndOffset = 5;
  op->NewFormat.Bold = 1;
  // Do takes the ownership, and the history then keeps the sub-operation alive, so this pointer
  // stays usable for the checks through every undo and redo below.
  TFormatFontOperation* font = op.get();
  Do(std::move(op));
  TPar& par = *Doc().Par(7);
  // The range 2 to 5 is turned into two tags, bold on before c and bold off after e. Without the
  // closing tag the bold would run on over fg.
  EXPECT_EQ(Bytes(par.Content),
            Bytes(ContentBuilder().Text("ab").Tag(cfBold, 1).Text("cde").Tag(cfBold, 0).Text("fg").ParEnd().bytes));
  // EndFormat holds what was in force at the end of the range, here not bold, which is the value
  // of the closing tag.
  EXPECT_EQ(font->EndFormat.Bold, 0);
  EXPECT_EQ(S.Layout.LaidOut, std::vector<std::int32_t>{7});
  EXPECT_EQ(Doc().PendingPostActions.ReformatAll, 0);  // bold lays the paragraph out only
  const auto after = Snapshot(Doc());
  Doc().Undo(false);
  // The tags are put in normal form before the bytes are compared, so the check is on the
  // formatting and not on how undo happened to leave the tags.
  par.NormalizeTags();
  EXPECT_EQ(Bytes(par.Content), Bytes(ContentBuilder().Text("abcdefg").ParEnd().bytes));
  EXPECT_EQ(Snapshot(Doc()), before);
  // Undo and redo again and again: the records never grow.
  for (int i = 0; i < 3; ++i) {
    Doc().Redo();
    EXPECT_EQ(Snapshot(Doc()), after);
    Doc().Undo(false);
    EXPECT_EQ(Snapshot(Doc()), before);
  }
  EXPECT_EQ(font->Records.Size(), 0);  // plain text: nothing was taken out
}

TEST_F(FormatSubOperationsTest, CharacterFormatRanges) {
  struct Case {
    const char* Name;
    std::int32_t StartPar, StartOffset, EndPar, EndOffset;
    int Field;
    std::int32_t Value;
  };
  // Over old tags (recorded and put back), across paragraphs, ending at offset 0 of a
  // paragraph, and starting beyond a paragraph's characters.
  for (const Case c : {Case{"old tags inside", 4, 0, 4, 8, cfFontSize, 40},
                       Case{"across paragraphs", 0, 3, 3, 2, cfItalic, 1},
                       Case{"ends at a paragraph start", 6, 2, 7, 0, cfBold, 1},
                       Case{"starts beyond the characters", 7, 9, 8, 3, cfStrike, 1},
                       Case{"font over two character sets", 4, 0, 4, 9, cfFont, 0}}) {
    SCOPED_TRACE(c.Name);
    std::int32_t value = c.Value;
    // The table holds 0 for the font, and the handle of the fixture's font is filled in here.
    if (c.Field == cfFont) value = F.Times;
    // Seven characters in the Cyrillic font, in two sizes, then two in Arial. The range 0 to 8
    // crosses the inner size tag and the font tag, so the sub-operation has old tags to take out
    // and put back. The paragraph is filled again for each case, before the snapshot is taken.
    Doc().Par(4)->SetContent(ContentBuilder().Tag(cfFont, F.ArialCyrillic).Tag(cfFontSize, 24).Text("\xCF\xF0\xE8")
                                 .Tag(cfFontSize, 28).Text("\xE2\xE5\xF2 ").Tag(cfFont, F.Arial).Text("xy").ParEnd().bytes);
    const auto before = Snapshot(Doc());
    const std::string untouched = Canonical(Doc().Par(7)->Content);
    auto op = std::make_unique<TFormatFontOperation>(Doc());
    op->StartPar = c.StartPar;
    op->StartOffset = c.StartOffset;
    op->EndPar = c.EndPar;
    op->EndOffset = c.EndOffset;
    op->NewFormat[c.Field] = value;
    Do(std::move(op));
    // Every character of the range has the new value.
    for (std::int32_t p = c.StartPar; p <= c.EndPar; ++p) {
      TPar& par = *Doc().Par(p);
      // The first and last paragraphs are checked only within the range, those between from end to
      // end. With a start of 9 beyond the characters of paragraph 7, or an end at offset 0, the
      // loop below has nothing to visit there.
      const std::int32_t from = p == c.StartPar ? c.StartOffset : 0;
      const std::int32_t to = p == c.EndPar ? c.EndOffset : par.CharCount();
      for (std::int32_t i = from; i < std::min(to, par.CharCount()); ++i) {
        TCharFormat at;
        par.GetCharFormatAt(i, at);
        if (c.Field == cfFont) {
          // Only the face is compared, because a run keeps its own character set and may therefore
          // end up with a different font handle than the one asked for.
          EXPECT_TRUE(FontsShareFace(at.Font, F.Times)) << p << ":" << i;
        } else {
          EXPECT_EQ(at[c.Field], value) << p << ":" << i;
        }
      }
    }
    if (c.Field == cfFont) {
      // The Cyrillic run keeps its character set under the new face.
      TCharFormat at;
      Doc().Par(4)->GetCharFormatAt(0, at);
      EXPECT_EQ(at.Font, F.TimesCyrillic);
      Doc().Par(4)->GetCharFormatAt(7, at);
      EXPECT_EQ(at.Font, F.Times);
    }
    // Both cases touch paragraph 7 only at an empty stretch, so its content has to stay as it was,
    // with no stray tags added.
    if (std::string(c.Name) == "starts beyond the characters" || std::string(c.Name) == "ends at a paragraph start") {
      EXPECT_EQ(Canonical(Doc().Par(7)->Content), untouched);
    }
    const auto after = Snapshot(Doc());
    ExpectUndoRedo(before, after);
    Doc().Undo(false);
    EXPECT_EQ(Snapshot(Doc()), before);
  }
}

TEST_F(FormatSubOperationsTest, UnderlineAsksForAFullRelayoutUnlessOneIsPending) {
  for (const bool pending : {false, true}) {
    Doc().PendingPostActions.Reset();
    Doc().PostActions.Reset();
    // A relayout from paragraph 2 on is already waiting, and in that case the underline must not
    // ask for a full one.
    if (pending) Doc().PendingPostActions.ReformatFromPar = 2;
    auto op = std::make_unique<TFormatFontOperation>(Doc());
    op->StartPar = op->EndPar = 0;
    op->StartOffset = 0;
    op->EndOffset = 7;
    op->NewFormat.Underline = 1;
    // Redo and Undo are called on the object itself, outside the history, so PostActions can be
    // read right after the one run.
    op->Redo();
    EXPECT_EQ(Doc().PostActions.ReformatAll != 0, !pending);
    op->Undo();
  }
}

// ---- tabs

TEST_F(FormatSubOperationsTest, TabsExchangeTheDefaultWidthAndToggleTheTable) {
  // A cached table index has to be dropped when the tabs change; the 3 only serves to show that it
  // becomes NotSet.
  TabManager()->CachedTableIndex = 3;
  const std::int32_t untouched = Doc().Par(2)->Format.TabTable;
  const auto before = Snapshot(Doc());
  TCompoundFragment fragment;
  // The range runs from paragraph 0 into paragraph 1, so paragraph 2 must keep its own table.
  fragment.SetSingleRange(0, 0, 1, 2);
  auto op = std::make_unique<TFormatTabsOperation>(Doc(), 360, 4, fragment);
  TFormatTabsOperation* tabs = op.get();
  Do(std::move(op));
  EXPECT_EQ(TabManager()->CachedTableIndex, NotSet);
  EXPECT_EQ(Doc().DefaultTab, 360);
  EXPECT_EQ(Doc().Par(0)->Format.TabTable, 4);
  EXPECT_EQ(Doc().Par(1)->Format.TabTable, 4);
  EXPECT_EQ(Doc().Par(2)->Format.TabTable, untouched);
  // The table is set through a nested sub-operation, made only when a table is given; the
  // width-only run below has none.
  ASSERT_NE(tabs->Nested, nullptr);
  EXPECT_EQ(tabs->Applied, 1);
  ExpectUndoRedo(before, Snapshot(Doc()));
  // Without a table, only the width; NotSet keeps the width.
  auto widthOnly = std::make_unique<TFormatTabsOperation>(Doc(), NotSet, NotSet, fragment);
  // For NotSet the constructor takes the document's current width, so the exchange in Redo swaps
  // 360 with 360 and changes nothing.
  EXPECT_EQ(widthOnly->TabWidth, 360);
  widthOnly->Redo();
  EXPECT_EQ(widthOnly->Nested, nullptr);
  EXPECT_EQ(Doc().DefaultTab, 360);
}

// ---- style sheet

class StyleListTest : public FormatSubOperationsTest {
 protected:
  // The new sheet: a copy of the document's with styles removed and formats changed.
  std::unique_ptr<TFormatStyleListInfo> Change(const std::vector<std::int32_t>& removed,
                                               const std::vector<std::int32_t>& changed) {
    // Builds the input of a style sheet change. Both lists use the indexes of the old sheet, while
    // the sheet made here is numbered without the removed styles, so each index is moved down by
    // the removed styles before it. A style must not be in both lists, or the 120 would land on
    // the style after it.
    auto info = std::make_unique<TFormatStyleListInfo>();
    auto sheet = MakeOwned(new TStyleList(&Doc()));
    for (std::int32_t s = 0; s < Doc().Styles->Count(); ++s) {
      if (std::find(removed.begin(), removed.end(), s) != removed.end()) continue;
      TStyle& copy = sheet->AddNew();
      copy.Assign((*Doc().Styles)[s]);
    }
    for (auto& s : sheet->Items) {
      // Based-on indexes of the new sheet.
      if (s->BasedOn < 0) continue;
      // The copied BasedOn still counts in the old sheet. With style 2 removed, a style based on 2
      // falls back to 0, and one based on 3 would now point to 2.
      std::int32_t shift = 0;
      for (const std::int32_t r : removed)
        if (r < s->BasedOn) ++shift;
      s->BasedOn = std::find(removed.begin(), removed.end(), s->BasedOn) != removed.end() ? 0 : s->BasedOn - shift;
    }
    for (const std::int32_t c : changed) {
      std::int32_t shift = 0;
      // With style 2 removed and 4 changed, the shift is 1 and the changed style is number 3 of
      // the new sheet.
      for (const std::int32_t r : removed)
        if (r < c) ++shift;
      (*sheet)[c - shift].ParFormat.SpaceAfter = 120;
    }
    info->OtherStyles = std::move(sheet);
    info->RemovedStyles = removed;
    info->ChangedStyles = changed;
    return info;
  }
};

TEST_F(StyleListTest, RemappingOfRemovedAndChangedStyles) {
  // 0 Normal, 1 Heading 1, 2 Quote (on 1), 3 Note (on 0), 4 Quote 2 (on 2).
  struct Case {
    const char* Name;
    std::vector<std::int32_t> Removed, Changed;
    // One entry for each old style. Index is its place in the new sheet, or -1 if it stays where
    // it is; Reapply is 1 if its paragraphs need the style applied again. With 3 removed, style 4
    // only moves to 3 and needs no reapplying, while style 3 goes to 0 and does.
    std::vector<std::int32_t> Index, Reapply;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, {-1, -1, -1, -1, -1}, {0, 0, 0, 0, 0}},
      // Note (on Normal) goes to Normal; Quote 2 after it moves down one.
      {"one removed", {3}, {}, {-1, -1, -1, 0, 3}, {0, 0, 0, 1, 0}},
      // Quote goes to its nearest base that stays (Heading 1); Quote 2 is changed too.
      {"removed and changed", {2}, {4}, {-1, -1, 1, 2, 3}, {0, 0, 1, 0, 1}},
      // Both Quote and Quote 2: Quote 2's chain passes over Quote.
      {"chain removed", {2, 4}, {}, {-1, -1, 1, 2, 1}, {0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto info = Change(c.Removed, c.Changed);
    const auto remap = ComputeStyleRemap(*Doc().Styles, *info->OtherStyles, *info);
    std::vector<std::int32_t> index, reapply;
    for (const auto& r : remap) {
      index.push_back(r.Index);
      reapply.push_back(r.Reapply);
    }
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(reapply, c.Reapply);
  }
  // A removed style whose display name the new sheet still has goes to that style.
  auto info = Change({3}, {});
  info->OtherStyles->AddNew().DisplayName = "Note";
  // Without the removed style the sheet has four styles, so the added one is number 4. The match
  // by name comes before the fallback to the base, which would have given 0.
  EXPECT_EQ(ComputeStyleRemap(*Doc().Styles, *info->OtherStyles, *info)[3].Index, 4);
}

TEST_F(StyleListTest, ExchangeReappliesRunsAndReplays) {
  const auto before = Snapshot(Doc());
  auto info = Change({3}, {1});
  // The plain pointers show that the sheets themselves change places and are not copied: the
  // document holds the new one now and the very same old one after undo.
  TStyleList* newSheet = info->OtherStyles.get();
  TStyleList* oldSheet = Doc().Styles.get();
  Do(std::make_unique<TFormatStyleListOperation>(Doc(), std::move(info)));
  EXPECT_EQ(Doc().Styles.get(), newSheet);
  // Paragraph 3 (Heading 1, changed) is re-applied with its formats; paragraph 6 (Note,
  // removed) goes to Normal; paragraph 7 (Quote 2) becomes style 3.
  ASSERT_EQ(S.Styles.Calls.size(), 3u);
  EXPECT_EQ(S.Styles.Calls[0].Range.Start.Par, 3);
  EXPECT_EQ(S.Styles.Calls[0].Style, 1);
  EXPECT_TRUE(S.Styles.Calls[0].Reset);
  EXPECT_TRUE(S.Styles.Calls[0].Formats);
  // Only what differs between the old and the new style is passed on. SpaceAfter was changed to
  // 120 in the new sheet; the alignment is the same in both and so stays NotSet.
  EXPECT_EQ(S.Styles.Calls[0].ParFormat.SpaceAfter, 120);
  EXPECT_EQ(S.Styles.Calls[0].ParFormat.Alignment, NotSet);
  EXPECT_EQ(S.Styles.Calls[1].Range.Start.Par, 6);
  EXPECT_EQ(S.Styles.Calls[1].Style, 0);
  EXPECT_TRUE(S.Styles.Calls[1].Reset);
  EXPECT_FALSE(S.Styles.Calls[1].Formats);
  EXPECT_EQ(S.Styles.Calls[2].Range.Start.Par, 7);
  EXPECT_EQ(S.Styles.Calls[2].Style, 3);
  // Paragraph 7 keeps its formats, since its style has only moved from 4 to 3, and just the index
  // is written.
  EXPECT_FALSE(S.Styles.Calls[2].Reset);
  EXPECT_EQ(Doc().Par(7)->Format.ParStyle, 3);
  EXPECT_EQ(S.Operations.Panels, rpUserInterface | rpListsPanel | rpStylesPanel);
  const auto after = Snapshot(Doc());
  Doc().Undo(false);
  EXPECT_EQ(Doc().Styles.get(), oldSheet);
  EXPECT_EQ(Snapshot(Doc()), before);
  Doc().Redo();
  EXPECT_EQ(Snapshot(Doc()), after);
  EXPECT_EQ(S.Styles.Calls.size(), 3u);  // replayed, not computed again
}

TEST_F(StyleListTest, NoRemovedOrChangedStylesReappliesNothingButMayUpdate) {
  auto info = Change({}, {});
  info->UpdateStyle = 1;
  info->StyleToApply = 2;
  Do(std::make_unique<TFormatStyleListOperation>(Doc(), std::move(info)));
  EXPECT_TRUE(S.Styles.Calls.empty());
  EXPECT_EQ(S.Styles.Updates, std::vector<std::int32_t>{-1});
  EXPECT_EQ(Doc().SelParFormat.ParStyle, 2);
}

// ---- lists

TEST_F(FormatSubOperationsTest, ListLevelAndDefinitionExchange) {
  const auto before = Snapshot(Doc());
  TAutoList* list = ResolveList(Doc(), F.List1);
  auto level = std::make_unique<TFormatListLevelOperation>(Doc());
  level->List = list;
  level->Level = 2;
  // The sub-operation carries the whole character format of the level, so it starts from the
  // default one and adds the bold.
  level->LevelCharFormat = DefaultCharFormat;
  level->LevelCharFormat.Bold = 1;
  Do(std::move(level));
  EXPECT_EQ(list->Levels[2].CharFormat.Bold, 1);
  EXPECT_GT(S.Operations.ListUpdates, 0);
  ExpectUndoRedo(before, Snapshot(Doc()));

  // The level change is still in place, so this snapshot is the state that undoing the next change
  // has to reach.
  const auto middle = Snapshot(Doc());
  auto whole = std::make_unique<TFormatAutoListOperation>(Doc());
  whole->DocList = list;
  whole->OtherDefinition = std::make_unique<TAutoList>();
  whole->OtherDefinition->Simple = true;
  whole->OtherDefinition->Levels[0].NumberFormat = nfBullet;
  Do(std::move(whole));
  // Read through the pointer taken at the start: the definition is exchanged inside the document's
  // list, which stays the same object.
  EXPECT_TRUE(list->Simple);
  EXPECT_EQ(list->Levels[0].NumberFormat, nfBullet);
  EXPECT_TRUE(Doc().Flag(dsDocMapStale));
  ExpectUndoRedo(middle, Snapshot(Doc()));
}

// ---- page setup

TEST_F(FormatSubOperationsTest, PageSetupKinds) {
  TDocRange firstTwo;
  MakeRange(0, 0, 4, 0, firstTwo);  // sections A and B
  struct Case {
    std::uint8_t Kind;
    std::int32_t Value;
  };
  for (const Case c : {Case{pkMarginLeft, 1000}, Case{pkMarginBottom, 900}, Case{pkFooterDistance, 500}}) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    const auto before = Snapshot(Doc());
    auto op = std::make_unique<TChangePageParamsOperation>(Doc());
    op->Range = firstTwo;
    op->ChangeKind = c.Kind;
    // One setup for each section of the range, in order, already holding the wanted value. The run
    // exchanges them with the sections, so afterwards they hold the old ones.
    op->SavedSetups = {F.A->PageSetup, F.B->PageSetup};
    for (TPageSetup& s : op->SavedSetups) {
      if (c.Kind == pkMarginLeft) s.MarginLeft = c.Value;
      if (c.Kind == pkMarginBottom) s.MarginBottom = c.Value;
      if (c.Kind == pkFooterDistance) s.FooterDistance = c.Value;
    }
    Do(std::move(op));
    EXPECT_TRUE(Doc().Flag(dsSectionIndexStale));
    EXPECT_TRUE(Doc().Flag(dsColumnWidthsStale));
    // Whatever flags the run pushed must be popped again by the time it ends.
    EXPECT_EQ(Doc().FlagStackDepth(), 0);
    const auto after = Snapshot(Doc());
    // Without this check a sub-operation that did nothing would pass the undo and redo test as
    // well.
    EXPECT_NE(after, before);
    ExpectUndoRedo(before, after);
  }
}

TEST_F(FormatSubOperationsTest, OrientationTurnsThePageAndUndoRestoresTheSavedSetup) {
  TDocRange r;
  MakeRange(0, 0, 1, 0, r);  // section A: 12240 x 15840 portrait
  // Together the margins take 13000, which fits the portrait height of 15840 but not the turned
  // page's 12240, so they have to be clamped. Turning the page back cannot recover the lost
  // values; undo needs the saved setup for that.
  F.A->PageSetup.MarginTop = 7000;  // clamping changes it on the turned page
  F.A->PageSetup.MarginBottom = 6000;
  const TPageSetup portrait = F.A->PageSetup;
  const auto before = Snapshot(Doc());
  auto op = std::make_unique<TChangePageParamsOperation>(Doc());
  op->Range = r;
  op->ChangeKind = pkOrientation;
  Do(std::move(op));
  EXPECT_EQ(F.A->PageSetup.PageWidth, 15840);
  EXPECT_EQ(F.A->PageSetup.PageHeight, 12240);
  EXPECT_EQ(F.A->PageSetup.Landscape, 1);
  EXPECT_NE(F.A->PageSetup.MarginTop + F.A->PageSetup.MarginBottom, portrait.MarginTop + portrait.MarginBottom);
  const auto after = Snapshot(Doc());
  Doc().Undo(false);
  EXPECT_EQ(subopfixture::SectionText(*F.A), subopfixture::SectionText(*Doc().Sections[0]));
  EXPECT_EQ(F.A->PageSetup.MarginTop, 7000);
  EXPECT_EQ(Snapshot(Doc()), before);
  Doc().Redo();
  EXPECT_EQ(Snapshot(Doc()), after);
}

TEST_F(FormatSubOperationsTest, WholeSetupSpreadsMirrorMarginsToEverySection) {
  TDocRange r;
  MakeRange(3, 0, 3, 0, r);  // section B only
  const auto before = Snapshot(Doc());
  auto op = std::make_unique<TChangePageParamsOperation>(Doc());
  op->Range = r;
  op->ChangeKind = pkWholeSetup;
  TPageSetup wanted = F.B->PageSetup;
  wanted.MirrorMargins = 1;
  wanted.PageHeight = 16000;
  // One setup is enough, as the range lies in a single section. The page height goes to that
  // section alone, while the mirror margins reach every section, and undo has to restore them
  // there too.
  op->SavedSetups = {wanted};
  Do(std::move(op));
  EXPECT_EQ(F.B->PageSetup.PageHeight, 16000);
  for (const auto& s : Doc().Sections) EXPECT_EQ(s->PageSetup.MirrorMargins, 1);
  EXPECT_EQ(F.A->PageSetup.PageHeight, 15840);
  EXPECT_EQ(Doc().PostActions.ReformatAll, 1);
  ExpectUndoRedo(before, Snapshot(Doc()));
}

// ---- language and hyphenation

TEST_F(FormatSubOperationsTest, LanguageAndHyphenationExchange) {
  const auto before = Snapshot(Doc());
  auto lang = std::make_unique<TChangeDefLangOperation>(Doc());
  lang->Language = 0x0407;
  Do(std::move(lang));
  EXPECT_EQ(Doc().DefaultLanguage, 0x0407);
  ExpectUndoRedo(before, Snapshot(Doc()));

  const auto middle = Snapshot(Doc());
  // The four options travel in one sub-operation and are exchanged together, so one undo brings
  // back all of them.
  auto hyph = std::make_unique<TChangeHyphOptionsOperation>(Doc());
  hyph->AutoHyphenate = 1;
  hyph->HyphenateCaps = 0;
  hyph->HyphenationZone = 200;
  hyph->HyphenationLimit = 3;
  Do(std::move(hyph));
  EXPECT_EQ(Doc().AutoHyphenate, 1);
  EXPECT_EQ(Doc().HyphenateCaps, 0);
  EXPECT_EQ(Doc().HyphenationZone, 200);
  EXPECT_EQ(Doc().HyphenationLimit, 3);
  ExpectUndoRedo(middle, Snapshot(Doc()));
}

}  // namespace
