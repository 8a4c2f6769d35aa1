// Styles in documents: opcodes 9 to 11 (applying a style with and without reset, committing a
// style sheet with its list definitions, updating a style from the selection), the built-in
// styles brought in for tables of contents, headers and footers, and damaged style sheets.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/FormatSubOperations.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/StyleBodies.h"
#include "foundation/OptionsState.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingProgress.h"

namespace {

using namespace editingtest;
using testsupport::ContentBuilder;

constexpr std::int32_t Red = 255;

// Normal (0), Heading 1 (1: bold, 16 pt), Body (2: based on Normal, italic), Plain (3: based
// on Normal, nothing of its own).
void MakeSheet(TDoc& doc) {
  doc.Styles = MakeOwned(new TStyleList(&doc));
  TStyleList& sheet = *doc.Styles;
  auto add = [&](const char* name, std::int32_t basedOn) -> TStyle& {
    TStyle& s = sheet.AddNew();
    s.Name = name;
    s.BasedOn = basedOn;
    s.NextStyle = sheet.Count() - 1;
    return s;
  };
  // Sizes are in half points, so 24 is 12 pt. A BasedOn of -1 means there is no base style.
  add("Normal", -1).CharFormat.FontSize = 24;
  TStyle& heading = add("heading 1", 0);
  heading.CharFormat.Bold = 1;
  heading.CharFormat.FontSize = 32;
  heading.ParFormat.SpaceBefore = 240;
  add("Body", 0).CharFormat.Italic = 1;
  add("Plain", 0);
  // Runs once the names are in: lookups such as IndexOfBuiltIn depend on what it works out.
  IdentifyBuiltInStyles(sheet);
}

// Supplies a small styled document and wrappers for the style opcodes. Build starts from a new
// document each time, so the cases of one test do not affect each other.
class Styles : public EditingTest {
 protected:
  Styles() : presenter_(platform::MessageDialogPresenterSlot, boxes) {}

  // 0 "plain bold word": "bold" bold; right aligned, indented.
  // 1 "see link end": "link" a HYPERLINK in red, underlined.
  // 2 "note1": "1" a footnote reference in superscript.
  // 3 "all bold text": bold throughout.
  void Build() {
    // The paragraphs start empty, because their tags need field handles, and those exist only once
    // the fields have been added to the document.
    doc = NewDoc({"", "", "", ""});
    MakeSheet(*doc);
    link = testsupport::AddTestField(*doc, fkField, ftHyperlink, "HYPERLINK \"x\"");
    note = testsupport::AddTestField(*doc, fkNoteReference);
    const std::int32_t l = doc->FieldHandles.HandleOf(link), n = doc->FieldHandles.HandleOf(note);
    Set(0, ContentBuilder().Text("plain ").Tag(cfBold, 1).Text("bold").Tag(cfBold, 0).Text(" word").ParEnd());
    Set(1, ContentBuilder().Text("see ").Tag(tcExtentStart, l).Tag(cfTextColor, Red).Tag(cfUnderline, 1).Text("link")
               .Tag(cfTextColor, 0).Tag(cfUnderline, 0).Tag(tcExtentEnd, l).Text(" end").ParEnd());
    Set(2, ContentBuilder().Text("note").Tag(tcExtentStart, n).Tag(cfSuperSub, 1).Text("1").Tag(cfSuperSub, 0)
               .Tag(tcExtentEnd, n).ParEnd());
    Set(3, ContentBuilder().Tag(cfBold, 1).Text("all bold text").ParEnd());
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) doc->Par(p)->Format.ParStyle = 0;
    doc->Par(0)->Format.Alignment = 2;
    doc->Par(0)->Format.LeftIndent = 720;
    // The field marks were written straight into the paragraphs, so stored field positions no
    // longer fit and must be worked out again.
    doc->SetFlag(dsFieldPositionsStale, true);
  }
  void Set(std::int32_t par, const ContentBuilder& b) {
    doc->Par(par)->SetContent(b.bytes);
    doc->Par(par)->RebuildPlainText();
  }
  // Selects whole paragraphs, up to position CharCount() - 1 of the final one. The selection's
  // format is refreshed at the end because style updates read it.
  void SelectPars(std::int32_t first, std::int32_t last) {
    doc->Caret.Par = first;
    doc->Caret.Offset = 0;
    doc->SetSelection(first, 0, last, doc->Par(last)->CharCount() - 1, 2);
    doc->UpdateSelectionFormat();
  }
  // What the text itself reports at an offset. A style's attributes show here only after an
  // operation has carried them into the text.
  TCharFormat At(std::int32_t par, std::int32_t offset) {
    TCharFormat f;
    doc->Par(par)->GetCharFormatAt(offset, f);
    return f;
  }
  void Apply(std::int32_t style, bool reset) {
    TApplyStyleParams params;
    params.Style = style;
    params.ResetDirect = reset ? 1 : 0;
    doc->ExecuteOperation(ocApplyStyle, &params);
  }
  // A style of -1 stands for the style of the selected paragraphs; when these have different
  // styles, the outcome is a message and no change.
  void Update(std::int32_t style) {
    TUpdateStyleParams params;
    params.Style = style;
    doc->ExecuteOperation(ocUpdateStyle, &params);
  }
  std::uint8_t LastUndoName() { return doc->HistoryOperation(doc->UndoIndex)->UndoName; }

  std::unique_ptr<TDoc> doc;
  // Belongs to doc, as does note; both pointers are renewed by Build and are stale once the
  // document is replaced.
  TField* link = nullptr;
  TField* note = nullptr;
  // Declared before presenter_, which refers to it: members are destroyed in reverse order, so the
  // slot is released before the recorder goes.
  testsupport::TRecordingPresenter boxes;

 private:
  platform::TScopedService<platform::IMessageDialogPresenter> presenter_;
};

TEST_F(Styles, WithoutResetOnlyTheStyleChanges) {
  Build();
  SelectPars(0, 0);
  Apply(1, false);
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, 1);
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 2);
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 720);
  EXPECT_EQ(At(0, 7).Bold, 1);
  // Heading 1 is bold, yet offset 1, in "plain", reports 0: without a reset the characters are
  // left as they were.
  EXPECT_EQ(At(0, 1).Bold, 0);
  EXPECT_EQ(LastUndoName(), 7);
}

// The edge cases of a reset over the whole fixture, with a style that sets no bold and one
// that does.
TEST_F(Styles, ResetKeepsMixedAttributesLinksAndNoteMarks) {
  // An offset of 0 or more reads a character's format; a negative one reads the paragraph's, and
  // its exact value does not matter.
  struct Case {
    const char* what;
    std::int32_t style;
    std::int32_t par, offset, field, expected;
  };
  // The offsets point into the texts of Build: 7 lies in "bold", 5 in "link", and 4 of paragraph 2
  // is the reference mark. A direct character attribute survives when it covers part of a
  // paragraph or belongs to a link or a note mark; one that covers the whole paragraph gives way
  // to the style.
  const Case cases[] = {
      {"bold word among plain words stays bold", 3, 0, 7, cfBold, 1},
      {"plain word stays plain", 3, 0, 1, cfBold, 0},
      {"direct alignment goes", 3, 0, -1, pfAlignment, 0},
      {"direct indent goes", 3, 0, -2, pfLeftIndent, 0},
      {"the style's size is applied", 3, 0, 1, cfFontSize, 24},
      {"the link keeps its colour", 3, 1, 5, cfTextColor, Red},
      {"the link keeps its underline", 3, 1, 5, cfUnderline, 1},
      {"the text beside the link takes the style's colour", 3, 1, 1, cfTextColor, DefaultCharFormat.TextColor},
      {"the note reference keeps its superscript", 3, 2, 4, cfSuperSub, 1},
      {"bold throughout (spaces aside) is not mixed: it goes", 3, 3, 1, cfBold, 0},
      {"a bold style makes the plain word bold", 1, 0, 1, cfBold, 1},
      {"a bold style keeps bold throughout", 1, 3, 4, cfBold, 1},
      {"the heading's space before", 1, 2, -3, pfSpaceBefore, 240},
  };
  for (const Case& c : cases) {
    Build();
    SelectPars(0, 3);
    Apply(c.style, true);
    std::int32_t got;
    if (c.offset >= 0) {
      got = At(c.par, c.offset)[c.field];
    } else {
      got = doc->Par(c.par)->Format[c.field];
    }
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(doc->Par(c.par)->Format.ParStyle, c.style) << c.what;
  }
}

// The counters start at the range's first paragraph and carry across paragraphs; an end tag
// whose start lies before the range leaves its counter at 0.
TEST_F(Styles, NestingCountersCarryAcrossParagraphsAndNeverFallBelowZero) {
  doc = NewDoc({"", "", ""});
  MakeSheet(*doc);
  TField* a = testsupport::AddTestField(*doc, fkField, ftHyperlink, "HYPERLINK \"a\"");
  TField* b = testsupport::AddTestField(*doc, fkField, ftHyperlink, "HYPERLINK \"b\"");
  const std::int32_t ha = doc->FieldHandles.HandleOf(a), hb = doc->FieldHandles.HandleOf(b);
  // 0: "x" then the start of link a; 1: "in", the end of a, "out"; 2: an end of a link
  // started elsewhere (b), "plain", then link b "link". All red, so the colour is not mixed:
  // only the links keep it.
  Set(0, ContentBuilder().Tag(cfTextColor, Red).Text("x").Tag(tcExtentStart, ha).Text("a").ParEnd());
  Set(1, ContentBuilder().Tag(cfTextColor, Red).Text("in").Tag(tcExtentEnd, ha).Text("out").ParEnd());
  Set(2, ContentBuilder().Tag(cfTextColor, Red).Tag(tcExtentEnd, hb).Text("plain").Tag(tcExtentStart, hb).Text("link")
             .ParEnd());
  doc->SetFlag(dsFieldPositionsStale, true);
  const std::int32_t plain = DefaultCharFormat.TextColor;

  // From paragraph 1: offset 0 lies inside link a.
  SelectPars(1, 2);
  Apply(3, true);
  // The link's start mark lies in paragraph 0, outside the selection, and "in" must still count as
  // link text. Offset 3 is in "out", behind the end mark.
  EXPECT_EQ(At(1, 0).TextColor, Red);
  EXPECT_EQ(At(1, 3).TextColor, plain);
  // Worked through: the stray end holds the counter at 0, b's start raises it to 1, and offset 6,
  // in "link", keeps its red. A counter at -1 would only climb back to 0 and the link would lose
  // its colour.
  EXPECT_EQ(At(2, 1).TextColor, plain);
  EXPECT_EQ(At(2, 6).TextColor, Red);  // the stray end of b did not make the counter negative
  doc->Undo(true);

  // From paragraph 0 across all three.
  SelectPars(0, 2);
  Apply(3, true);
  // Offset 0 is the "x" in front of link a, offset 1 its first character; the link then runs on
  // into paragraph 1 with the counter carried over.
  EXPECT_EQ(At(0, 0).TextColor, plain);
  EXPECT_EQ(At(0, 1).TextColor, Red);
  EXPECT_EQ(At(1, 1).TextColor, Red);
  EXPECT_EQ(At(1, 3).TextColor, plain);
  EXPECT_EQ(At(2, 6).TextColor, Red);
}

// The recorder takes the place of the operation services for this test. Without the flag nothing
// is begun; with it there is one step for each of the four selected paragraphs.
TEST_F(Styles, ProgressRunsWhileShowStyleProgressIsOn) {
  testsupport::TRecordingProgress<TFieldOperationServices> progress;
  platform::TScopedService<IOperationServices> scoped(OperationServicesSlot, progress);
  Build();
  SelectPars(0, 3);
  Apply(3, true);
  EXPECT_TRUE(progress.Begun.empty());
  doc->PushFlagOn(dsShowStyleProgress);
  Apply(1, true);
  doc->PopFlag();
  ASSERT_EQ(progress.Begun.size(), 1u);
  EXPECT_EQ(progress.Begun[0], "Performing apply style ...");
  EXPECT_EQ(progress.Max, 4);
  EXPECT_EQ(progress.Steps, 4);
  EXPECT_EQ(progress.Ended, 1);
}

// The edited definition is set back and applied again inside the operation: one Undo restores
// the sheet and the definitions.
TEST_F(Styles, ChangeStyleListTakesEditedListsIntoTheOperation) {
  Build();
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Levels[0].ParFormat.LeftIndent = 360;
  TAutoList* raw = list.get();
  const std::int32_t handle = AddList(*doc, std::move(list));
  doc->Par(2)->Format.List = handle;
  doc->Par(2)->Format.ListLevel = 0;

  auto info = std::make_unique<TFormatStyleListInfo>();
  // A copy made before the edit below. The operation needs it: the live definition is already
  // changed when the operation starts, so the old state has to be handed over.
  auto earlier = std::make_unique<TAutoList>();
  earlier->Assign(*raw);
  info->EarlierLists.push_back(std::move(earlier));
  raw->Levels[0].ParFormat.LeftIndent = 1080;  // the dialog's edit, in place
  raw->Levels[0].ParFormat.FirstIndent = -360;
  info->OtherStyles = MakeOwned(new TStyleList(doc.get()));
  info->OtherStyles->Assign(*doc->Styles);
  (*info->OtherStyles)[2].CharFormat.FontSize = 40;
  info->ChangedStyles = {2};
  info->StyleToApply = 2;
  SelectPars(0, 0);
  TChangeStyleListParams params;
  // Ownership goes along with the parameters, so nothing here deletes the info.
  params.Info = info.release();
  doc->ExecuteOperation(ocChangeStyleList, &params);

  EXPECT_EQ(LastUndoName(), 8);
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, 2);
  EXPECT_EQ(At(0, 1).FontSize, 40);
  EXPECT_EQ(doc->Par(2)->Format.LeftIndent, 1080);  // the level's new indents reached its paragraph
  EXPECT_EQ(doc->Par(2)->Format.FirstIndent, -360);
  doc->Undo(true);
  EXPECT_EQ(raw->Levels[0].ParFormat.LeftIndent, 360);
  // Body had no size of its own, so undo must bring back NotSet and not a resolved size.
  EXPECT_EQ((*doc->Styles)[2].CharFormat.FontSize, NotSet);
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, 0);
  // The list edit, the new sheet and the applied style formed a single history entry.
  EXPECT_FALSE(doc->CanUndo());
  doc->Redo();
  EXPECT_EQ(raw->Levels[0].ParFormat.LeftIndent, 1080);

  // Without a new sheet: "apply style".
  auto apply = std::make_unique<TFormatStyleListInfo>();
  apply->StyleToApply = 1;
  params.Info = apply.release();
  doc->ExecuteOperation(ocChangeStyleList, &params);
  EXPECT_EQ(LastUndoName(), 7);
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, 1);
}

TEST_F(Styles, UpdateFromSelection) {
  // Several styles: the message, nothing changed.
  Build();
  doc->Par(1)->Format.ParStyle = 2;
  SelectPars(0, 1);
  Update(-1);
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0],
            "The \"update style\" operation can only be applied to a selection of paragraphs of the same style.");
  EXPECT_FALSE(doc->CanUndo());

  // Nothing new: no undo entry.
  Build();
  (*doc->Styles)[0].CharFormat.FontSize = NotSet;
  // The red and underline of the link cover only part of this paragraph, and do not count as
  // something new for the style.
  SelectPars(1, 1);
  Update(-1);
  EXPECT_FALSE(doc->CanUndo());

  // Normal from a 14-point paragraph: its derived style Plain follows, the selected
  // paragraph's characters are reset to the style, the language is not taken.
  Build();
  doc->Par(3)->Format.ParStyle = 3;
  TFormatFontParams font;
  ClearCharFormat(font.Format);
  font.Format.FontSize = 28;
  font.Format.Language = 0x040C;
  SelectPars(1, 1);
  doc->ExecuteOperation(ocFormatFont, &font);
  // Selected again so that the selection's format includes the new size before the update reads
  // it.
  SelectPars(1, 1);
  Update(-1);
  // This 28 is the undo name of a style update; that the size checked next is 28 as well is a
  // coincidence.
  EXPECT_EQ(LastUndoName(), 28);
  EXPECT_EQ((*doc->Styles)[0].CharFormat.FontSize, 28);
  EXPECT_EQ((*doc->Styles)[0].CharFormat.Language, NotSet);
  EXPECT_EQ(At(0, 1).FontSize, 28);  // another Normal paragraph
  EXPECT_EQ(At(3, 1).FontSize, 28);  // a paragraph of the derived style
  // Offset 5 is in the link. Applying a style with reset keeps the link's red; updating a style
  // from the selection does not.
  EXPECT_EQ(At(1, 5).TextColor, DefaultCharFormat.TextColor);  // the selection reset to its style
  doc->Undo(true);
  EXPECT_EQ((*doc->Styles)[0].CharFormat.FontSize, 24);
  EXPECT_EQ(At(0, 1).FontSize, DefaultCharFormat.FontSize);

  // A heading takes its outline level whatever the selection has.
  Build();
  doc->Par(0)->Format.ParStyle = 1;
  doc->Par(0)->Format.OutlineLevel = 4;
  SelectPars(0, 0);
  Update(-1);
  // The paragraph's level 4 gives way to the heading's own 0, while its alignment is taken over.
  // InTable stays unset in the style.
  EXPECT_EQ((*doc->Styles)[1].ParFormat.OutlineLevel, 0);
  EXPECT_EQ((*doc->Styles)[1].ParFormat.Alignment, 2);
  EXPECT_EQ((*doc->Styles)[1].ParFormat.InTable, NotSet);
}

// The list of the selection: changed in place without a foreign user, copied with one.
TEST_F(Styles, UpdateFromSelectionCopiesListsOnlyForForeignUsers) {
  for (const bool foreign : {false, true}) {
    Build();
    TOwnedPtr<TAutoList> list = NewAutoList();
    list->Levels[0].ParFormat.LeftIndent = 360;
    list->Levels[0].ParFormat.FirstIndent = -360;
    TAutoList* raw = list.get();
    const std::int32_t handle = AddList(*doc, std::move(list));
    // The paragraphs are indented by 720, the list level by 360, so the update has a new indent to
    // write into a list definition.
    for (const std::int32_t p : {0, 3}) {
      doc->Par(p)->Format.List = handle;
      doc->Par(p)->Format.ListLevel = 0;
      doc->Par(p)->Format.LeftIndent = 720;
      doc->Par(p)->Format.FirstIndent = -360;
    }
    doc->Par(0)->Format.ParStyle = 2;
    // A foreign user is a paragraph of another style that shares the list: paragraph 3 then has
    // Plain while Body is being updated.
    doc->Par(3)->Format.ParStyle = foreign ? 3 : 2;
    const std::size_t lists = doc->Lists.size();
    SelectPars(0, 0);
    Update(-1);
    const std::int32_t refers = (*doc->Styles)[2].ParFormat.List;
    if (foreign) {
      EXPECT_EQ(doc->Lists.size(), lists + 1);
      EXPECT_NE(refers, handle);
      // The original keeps 360 for paragraph 3, and the style refers to a copy that has the 720.
      EXPECT_EQ(raw->Levels[0].ParFormat.LeftIndent, 360);
      EXPECT_EQ(ResolveList(*doc, refers)->Levels[0].ParFormat.LeftIndent, 720);
    } else {
      EXPECT_EQ(doc->Lists.size(), lists);
      EXPECT_EQ(refers, handle);
      EXPECT_EQ(raw->Levels[0].ParFormat.LeftIndent, 720);
    }
    doc->UndoAll();
    EXPECT_EQ(doc->Lists.size(), lists) << foreign;
    EXPECT_EQ(raw->Levels[0].ParFormat.LeftIndent, 360) << foreign;
  }
}

TEST_F(Styles, TocStylesAreImportedAndMadeAtStepsOf240Twips) {
  Build();
  TStyle& toc1 = doc->Styles->AddNew();
  toc1.Name = "toc 1";
  toc1.BasedOn = 0;
  // The indents of the levels to be made follow from this one: 100 + 240 = 340 for level 2 and 340
  // + 240 = 580 for level 3.
  toc1.ParFormat.LeftIndent = 100;
  IdentifyBuiltInStyles(*doc->Styles);
  TGenerateTOC_Options options;
  options.Levels = 3;
  doc->EnsureTocStyles(nullptr, nullptr, nullptr, options, false);
  const TStyleList& sheet = *doc->Styles;
  // The built-in numbers of the contents levels run on from bsToc1, so level n is bsToc1 + n - 1.
  // Level 4 lies beyond options.Levels and must not appear.
  const std::int32_t t2 = sheet.IndexOfBuiltIn(bsToc1 + 1), t3 = sheet.IndexOfBuiltIn(bsToc1 + 2);
  ASSERT_GE(t2, 0);
  ASSERT_GE(t3, 0);
  EXPECT_GE(sheet.IndexOfBuiltIn(bsTocTitle), 0);
  EXPECT_LT(sheet.IndexOfBuiltIn(bsToc1 + 3), 0);
  EXPECT_EQ(sheet[t2].ParFormat.LeftIndent, 340);
  EXPECT_EQ(sheet[t3].ParFormat.LeftIndent, 580);
  EXPECT_EQ(sheet[t3].NextStyle, t3);

  // A source's "TOC 2" replaces the document's unless the keep flag is on; a second source
  // brings only the listed styles.
  for (const bool keep : {false, true}) {
    Build();
    auto source = NewDoc();
    MakeSheet(*source);
    TStyle& s2 = source->Styles->AddNew();
    s2.Name = "toc 2";
    s2.ParFormat.SpaceAfter = 99;
    TStyle& other = source->Styles->AddNew();
    other.Name = "Other";
    IdentifyBuiltInStyles(*source->Styles);
    TStyle& mine = doc->Styles->AddNew();
    mine.Name = "toc 2";
    mine.ParFormat.SpaceAfter = 11;
    IdentifyBuiltInStyles(*doc->Styles);
    doc->EnsureTocStyles(nullptr, source.get(), nullptr, options, keep);
    const std::int32_t i2 = doc->Styles->IndexOfBuiltIn(bsToc1 + 1);
    ASSERT_GE(i2, 0);
    EXPECT_EQ((*doc->Styles)[i2].ParFormat.SpaceAfter, keep ? 11 : 99);
    EXPECT_LT(doc->Styles->IndexOfName("Other"), 0);
  }
}

TEST_F(Styles, HeaderAndFooterStylesComeFromTheTemplateThenTheDefaultSheet) {
  struct Template : IStyleSeams {
    TDoc* DefaultTemplateDoc(TDoc&, bool& owned) override {
      owned = true;
      auto t = NewDoc();
      MakeSheet(*t);
      TStyle& header = t->Styles->AddNew();
      header.Name = "header";
      header.ParFormat.SpaceAfter = 77;
      header.ParFormat.List = 1;  // a handle of the template: means nothing here
      IdentifyBuiltInStyles(*t->Styles);
      ++Asked;
      return t.release();
    }
    int Asked = 0;
  } templ;
  platform::TScopedService<IStyleSeams> scoped(StyleSeamsSlot, templ);
  Build();
  TOwnedPtr<TAutoList> list = NewAutoList();
  // Makes handle 1 a real list here, so a handle copied unchanged from the template would point at
  // an unrelated list. The header must end up with 0.
  AddList(*doc, std::move(list));  // handle 1 of this document
  doc->EnsureHeaderFooterStyles();
  const TStyleList& sheet = *doc->Styles;
  const std::int32_t header = sheet.IndexOfBuiltIn(bsHeader), footer = sheet.IndexOfBuiltIn(bsFooter);
  ASSERT_GE(header, 0);
  ASSERT_GE(footer, 0);
  EXPECT_EQ(sheet[header].ParFormat.SpaceAfter, 77);
  EXPECT_EQ(sheet[header].ParFormat.List, 0);
  EXPECT_EQ(sheet[header].ParFormat.TabTable, NotSet);
  const TTabTable* tabs = TabManager()->Table(sheet[footer].ParFormat.TabTable);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->Count(), 2);
  // 12240 - 3600 = 8640, so the centre tab stands at 4320 and the right tab at 8640. The template
  // has no footer style, so this one comes from the default sheet.
  EXPECT_EQ(TabPosition((*tabs)[0]), (12240 - 3600) / 2);
  EXPECT_EQ(TabKind((*tabs)[0]), tkCenter);
  EXPECT_EQ(TabPosition((*tabs)[1]), 12240 - 3600);
  EXPECT_EQ(TabKind((*tabs)[1]), tkRight);
  doc->EnsureHeaderFooterStyles();  // both there: nothing asked
  EXPECT_EQ(templ.Asked, 1);

  doc->EnsureBuiltInStyle(bsFootnoteText);
  EXPECT_GE(doc->Styles->IndexOfBuiltIn(bsFootnoteText), 0);
}

// Style sheets from damaged files: every body ends.
TEST_F(Styles, DamagedSheetsNeverLoopOrCrash) {
  // The loop below runs from the first value to the last, so a new kind belongs between BaseLoop
  // and NoNormal and needs a case in the switch.
  enum { BaseLoop, NextLoop, OutOfRange, MissingList, Many, Names, NoNormal };
  for (int kind = BaseLoop; kind <= NoNormal; ++kind) {
    Build();
    TStyleList& sheet = *doc->Styles;
    switch (kind) {
      // The bases form a ring: 0 is based on 3, 3 on 2 and 2 on 0, so a walk up the chain finds no
      // end.
      case BaseLoop: sheet[0].BasedOn = 3; sheet[3].BasedOn = 2; sheet[2].BasedOn = 0; break;
      case NextLoop: sheet[1].NextStyle = 2; sheet[2].NextStyle = 1; break;
      case OutOfRange: sheet[2].BasedOn = 9999; sheet[3].NextStyle = -7; doc->Par(1)->Format.ParStyle = 77; break;
      case MissingList: sheet[0].ParFormat.List = 4242; doc->Par(0)->Format.List = 4242; break;
      case Many:
        for (int i = 0; i < 10000; ++i) {
          TStyle& s = sheet.AddNew();
          s.Name = "s" + std::to_string(i);
          // Count() - 2 is the style added just before this one. Every seventh style therefore
          // hangs on its predecessor, the others on style 0.
          s.BasedOn = i % 7 == 0 ? sheet.Count() - 2 : 0;
        }
        break;
      case Names: sheet[2].Name = ""; sheet[3].Name = "Body"; break;
      case NoNormal: sheet[0].Name = "Not normal"; IdentifyBuiltInStyles(sheet); break;
    }
    TDocRange all;
    doc->GetMainTextRange(all);
    doc->Selection.SetSingleRange(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset);
    doc->UpdateSelectionFormat();
    Apply(0, true);
    SelectPars(0, 0);
    doc->Par(0)->Format.ParStyle = 0;
    doc->UpdateSelectionFormat();
    // Written straight into the selection's format, which gives the update a size to carry over
    // without a formatting operation before it.
    doc->SelCharFormat.FontSize = 30;
    Update(-1);
    doc->EnsureHeaderFooterStyles();
    TGenerateTOC_Options options;
    options.Levels = 9;
    doc->EnsureTocStyles(doc.get(), nullptr, nullptr, options, false);
    doc->UndoAll();
    // Getting here is the main check: a body caught in a ring would never return.
    EXPECT_EQ(doc->ParCount(), 4) << kind;
  }
}

// Random styling, sheet changes and updates between typing and formatting: undoing all gives
// the first document back, styles and list definitions included.
std::vector<std::string> StyledSnapshot(TDoc& doc) {
  std::vector<std::string> out = Snapshot(doc);
  for (std::int32_t i = 0; i < doc.Styles->Count(); ++i) {
    const TStyle& s = (*doc.Styles)[i];
    std::string line = std::string(s.Name.c_str()) + "|" + std::to_string(s.BasedOn) + "|" + std::to_string(s.NextStyle);
    for (int f = 0; f < CharFormatFieldCount; ++f) line += "," + std::to_string(s.CharFormat[f]);
    for (int f = 0; f < ParFormatFieldCount; ++f) line += "," + std::to_string(s.ParFormat[f]);
    out.push_back(line);
  }
  for (const auto& list : doc.Lists) {
    // Of a list definition the line records the left and first indents of its levels.
    std::string line = "list";
    for (const TListLevel& level : list->Levels)
      line += "," + std::to_string(level.ParFormat.LeftIndent) + "," + std::to_string(level.ParFormat.FirstIndent);
    out.push_back(line);
  }
  return out;
}

TEST_F(Styles, UndoAllOfStyleOperationsGivesTheFirstDocument) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    Build();
    TOwnedPtr<TAutoList> list = NewAutoList();
    list->Levels[0].ParFormat.LeftIndent = 360;
    const std::int32_t handle = AddList(*doc, std::move(list));
    doc->Par(3)->Format.List = handle;
    doc->Par(3)->Format.ListLevel = 0;
    // Taken after the list has been set up by hand, because UndoAll goes back to the state before
    // the first recorded operation and no further.
    const auto first = StyledSnapshot(*doc);
    std::mt19937 rng(seed);
    // Both bounds are included. The seed is fixed, but the distribution's results may differ
    // between standard libraries, so a failing seed is sure to repeat only with the same one.
    auto next = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 150; ++i) {
      const std::int32_t a = next(0, doc->ParCount() - 1), b = next(a, doc->ParCount() - 1);
      SelectPars(a, b);
      switch (next(0, 5)) {
        case 0: Apply(next(0, 3), false); break;
        case 1: Apply(next(0, 3), true); break;
        case 2: {
          auto info = std::make_unique<TFormatStyleListInfo>();
          info->OtherStyles = MakeOwned(new TStyleList(doc.get()));
          info->OtherStyles->Assign(*doc->Styles);
          const std::int32_t s = next(0, 3);
          (*info->OtherStyles)[s].CharFormat.FontSize = 2 * next(8, 20);
          info->ChangedStyles = {s};
          info->StyleToApply = next(-1, 3);
          // Copies of the definitions as they are now. The edit of the first list must come after
          // this loop, or Undo would have the edited state to return to.
          for (const auto& l : doc->Lists) {
            info->EarlierLists.push_back(std::make_unique<TAutoList>());
            info->EarlierLists.back()->Assign(*l);
          }
          // In about half of these steps the live list is edited in place; otherwise the copies
          // equal the lists and only the sheet changes.
          if (next(0, 1) != 0) doc->Lists[0]->Levels[0].ParFormat.LeftIndent = 180 * next(1, 6);
          TChangeStyleListParams params;
          params.Info = info.release();
          doc->ExecuteOperation(ocChangeStyleList, &params);
          break;
        }
        case 3: {
          TFormatFontParams font;
          ClearCharFormat(font.Format);
          font.Format[next(0, 1) != 0 ? cfBold : cfFontSize] = next(0, 1) != 0 ? 1 : 2 * next(8, 20);
          doc->ExecuteOperation(ocFormatFont, &font);
          break;
        }
        case 4: {
          TFormatParagraphsParams par;
          ClearParFormat(par.Format);
          par.Format.LeftIndent = 180 * next(0, 4);
          doc->ExecuteOperation(ocFormatParagraphs, &par);
          break;
        }
        // Picks at random between the selection's own style and a named one; with -1 a selection
        // of several styles ends in a message and no history entry.
        default: Update(next(0, 1) != 0 ? -1 : next(0, 3)); break;
      }
    }
    // Some steps leave no history entry, such as an update with nothing new, so this makes sure
    // the run has enough to undo.
    ASSERT_GT(doc->UndoIndex, 20) << seed;
    const auto last = StyledSnapshot(*doc);
    doc->UndoAll();
    EXPECT_EQ(StyledSnapshot(*doc), first) << "seed " << seed;
    doc->RedoAll();
    EXPECT_EQ(StyledSnapshot(*doc), last) << "seed " << seed;
  }
}

}  // namespace
