// The formatting operations of opcodes 0-8: page settings and their clamps, paragraph formats
// with the indent pairing, font formats with the exclusive groups and the word at the caret,
// attribute steps over the font-size list, shrinking the page count, tabs, reset to style and
// paragraph steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/FormatOperations.h"
#include "document/FormatSubOperations.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "platform/ServiceSlot.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;

class Formatting : public EditingTest {};

// Starts from a format in which no attribute is given, so only what a test then assigns is
// applied; a 0 would be a request to turn the attribute off.
TCharFormat Unset() {
  TCharFormat f;
  ClearCharFormat(f);
  return f;
}

// Sets the attributes in on together and names in off those that must then be an explicit 0.
// Strike with double strike leaves only double strike. Emboss with engrave leaves only engrave,
// and shadow and outline are written as 0 too, though the case gave neither. Shadow and outline
// may stay on together.
TEST(FormatRules, ExclusiveAttributeGroups) {
  struct Case {
    std::vector<int> on;
    std::vector<int> off;
  } cases[] = {
      {{cfStrike, cfDoubleStrike}, {cfStrike}},
      {{cfSmallCaps, cfAllCaps}, {cfSmallCaps}},
      {{cfEmboss, cfEngrave}, {cfEmboss, cfShadow, cfOutline}},
      {{cfShadow, cfEmboss}, {cfShadow, cfOutline, cfEngrave}},
      {{cfShadow, cfOutline}, {cfEmboss, cfEngrave}},
  };
  for (const Case& c : cases) {
    TCharFormat f = Unset();
    for (int field : c.on) f[field] = 1;
    EnforceExclusiveAttributes(f);
    for (int field : c.off) EXPECT_EQ(f[field], 0) << field;
    for (int field : c.on) {
      if (std::find(c.off.begin(), c.off.end(), field) == c.off.end()) {
        EXPECT_EQ(f[field], 1) << field;
      }
    }
  }
}

// A step of 2000 or -2000 moves to the neighbouring entry of the size list: 28 goes to 32, 30 to
// 28, and the ends 16 and 144 hold. Small steps on a size are added and clamped, so 1999 plus 5
// stops at 2000. A step of 2150 takes 24 to 36. Character spacing is not plain addition, since 7
// with step 2 gives 10.
TEST(FormatRules, CharacterAttributeSteps) {
  struct Case {
    int attribute, current, step, result;
  } cases[] = {
      {cfFontSize, 20, 2000, 22},  {cfFontSize, 22, 2000, 24},   {cfFontSize, 28, 2000, 32},
      {cfFontSize, 144, 2000, 144}, {cfFontSize, 30, -2000, 28}, {cfFontSize, 16, -2000, 16},
      {cfFontSize, 24, 2, 26},      {cfFontSize, 2, -2, 2},      {cfFontSize, 24, 2150, 36},
      {cfFontSize, 1999, 5, 2000},  {cfCharSpacing, 7, 2, 10},   {cfCharSpacing, 20000, 2, 20000},
      {cfVertOffset, -1000, -1, -1000}, {cfVertOffset, 3, 1, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepCharValue(c.attribute, c.current, c.step), c.result) << c.attribute << " " << c.current << " " << c.step;
}

TEST_F(Formatting, PageSettingsKindsAndClamps) {
  auto doc = NewDoc({"one", "two"});
  doc->Sections.front()->PageSetup.MarginLeft = 1800;
  TChangePageSettingsParams params;
  // Every distance starts as not given. The operation tells the kind of change from the fields
  // that are set, so each call below sets at most one, and the field of the call before is put
  // back to NotSet first.
  for (std::int32_t TPageSetup::*field : {&TPageSetup::MarginLeft, &TPageSetup::MarginRight, &TPageSetup::MarginTop,
                      &TPageSetup::MarginBottom, &TPageSetup::HeaderDistance, &TPageSetup::FooterDistance})
    params.Changes.*field = NotSet;
  MakeRange(0, 0, 1, 0, params.Range);
  params.Changes.MarginRight = 20000;
  doc->ExecuteOperation(ocChangePageSettings, &params);
  // The limit is the page width less the left margin less 180, so 12240 - 1800 - 180 = 10260 is
  // stored in place of 20000.
  EXPECT_EQ(doc->Sections.front()->PageSetup.MarginRight, 12240 - 1800 - 180);
  params.Changes.MarginRight = NotSet;
  params.Changes.HeaderDistance = 9000;
  doc->ExecuteOperation(ocChangePageSettings, &params);
  // The header distance is held to 40 percent of the page height: 15840 * 40 / 100 = 6336, below
  // the 9000 asked for.
  EXPECT_EQ(doc->Sections.front()->PageSetup.HeaderDistance, 15840 * 40 / 100);
  params.Changes.HeaderDistance = NotSet;  // nothing set: the orientation turns
  doc->ExecuteOperation(ocChangePageSettings, &params);
  EXPECT_EQ(doc->Sections.front()->PageSetup.Landscape, 1);
  EXPECT_EQ(doc->Sections.front()->PageSetup.PageWidth, 15840);
  doc->UndoAll();
  const TPageSetup& back = doc->Sections.front()->PageSetup;
  EXPECT_EQ(back.MarginRight, 1800);
  EXPECT_EQ(back.HeaderDistance, 720);
  EXPECT_EQ(back.Landscape, 0);
}

// The edge that is kept is LeftIndent + FirstIndent. In the first case it is 720 + 0, so a new
// first indent of -360 needs a left indent of 1080. In the second, a left indent of 720 given
// alone means that edge, and the old first indent of -360 pushes the stored value to 1080. With
// both given, 100 and 200 are stored as they are.
TEST_F(Formatting, IndentsKeepTheLeftEdgeWhenOnlyOneIsGiven) {
  struct Case {
    int first, left;     // the paragraph's
    int newFirst, newLeft;  // given (NotSet: not given)
    int resultFirst, resultLeft;
  } cases[] = {
      {0, 720, -360, NotSet, -360, 1080},
      {-360, 1080, NotSet, 720, -360, 1080},
      {-360, 1080, 0, NotSet, 0, 720},
      {0, 720, 100, 200, 100, 200},
  };
  for (const Case& c : cases) {
    auto doc = NewDoc({"text"});
    doc->Par(0)->Format.FirstIndent = c.first;
    doc->Par(0)->Format.LeftIndent = c.left;
    TFormatParagraphsParams params;
    ClearParFormat(params.Format);
    params.Format.FirstIndent = c.newFirst;
    params.Format.LeftIndent = c.newLeft;
    doc->ExecuteOperation(ocFormatParagraphs, &params);
    EXPECT_EQ(doc->Par(0)->Format.FirstIndent, c.resultFirst);
    EXPECT_EQ(doc->Par(0)->Format.LeftIndent, c.resultLeft);
  }
}

TEST_F(Formatting, FontFormatOnThreeRangesIsOneUndoStep) {
  auto doc = NewDoc({"aaaa", "bbbb", "cccc"});
  const auto before = Snapshot(*doc);
  doc->SetSelection(0, 1, 0, 2, 2);
  doc->SetSelection(1, 1, 1, 3, 4);
  doc->SetSelection(2, 0, 2, 4, 4);
  TFormatFontParams params;
  params.Format = Unset();
  params.Format.Bold = 1;
  params.Format.Italic = 1;
  params.Format.Strike = 1;
  params.Format.DoubleStrike = 1;
  doc->ExecuteOperation(ocFormatFont, &params);
  ASSERT_EQ(doc->UndoHistory.size(), 1u);
  EXPECT_EQ(doc->HistoryOperation(0)->SubOperations.size(), 3u);
  TCharFormat f;
  doc->Par(1)->GetCharFormatAt(2, f);
  EXPECT_EQ(f.Bold, 1);
  EXPECT_EQ(f.Italic, 1);
  EXPECT_EQ(f.DoubleStrike, 1);
  // The operation applies the exclusive groups itself: both strikes were asked for and only the
  // double one arrives.
  EXPECT_EQ(f.Strike, 0);
  // Offset 3 is the end of the range 1 to 3 and lies outside it, so the last letter stays plain.
  doc->Par(1)->GetCharFormatAt(3, f);
  EXPECT_EQ(f.Bold, 0);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST_F(Formatting, WithoutSelectionTheWordAtTheCaretOrTheTypingFormat) {
  auto doc = NewDoc({"one two"});
  doc->SetFlag(dsDisplayEnabled, true);
  TFormatFontParams params;
  params.Format = Unset();
  params.Format.Bold = 1;
  Caret(*doc, 0, 5);  // inside "two"
  doc->ExecuteOperation(ocFormatFont, &params);
  TCharFormat f;
  // The word covers offsets 4 to 6. Both its ends must be bold, and the last letter of the word
  // before it, at 2, must not.
  doc->Par(0)->GetCharFormatAt(4, f);
  EXPECT_EQ(f.Bold, 1);
  doc->Par(0)->GetCharFormatAt(6, f);
  EXPECT_EQ(f.Bold, 1);
  doc->Par(0)->GetCharFormatAt(2, f);
  EXPECT_EQ(f.Bold, 0);
  EXPECT_EQ(doc->UndoHistory.size(), 1u);

  Caret(*doc, 0, 3);  // at the end of "one": the typing format
  params.Format.Bold = NotSet;
  params.Format.Italic = 1;
  doc->ExecuteOperation(ocFormatFont, &params);
  // The text is not touched, so the history still holds only the bold step; the italic waits in
  // SelCharFormat with the pending flag set.
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  EXPECT_TRUE(doc->Flag(dsCaretFormatPending));
  EXPECT_EQ(doc->SelCharFormat.Italic, 1);
}

TEST_F(Formatting, SizeStepsEachRunOnItsOwn) {
  auto doc = NewDoc({""});
  testsupport::ContentBuilder b;
  // Four runs of one letter, each with its own size. One result worked out from the first run and
  // spread over the selection would give 22 everywhere.
  b.Tag(cfFontSize, 20).Text("a").Tag(cfFontSize, 22).Text("b").Tag(cfFontSize, 28).Text("c").Tag(cfFontSize, 144).Text("d").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  doc->SetSelection(0, 0, 0, 4, 2);
  doc->UpdateSelectionFormat();
  TStepCharAttributeParams params;
  params.Attribute = cfFontSize;
  params.Step = 2000;
  doc->ExecuteOperation(ocStepCharAttribute, &params);
  std::vector<int> sizes;
  TCharFormat f;
  for (int i = 0; i < 4; ++i) {
    doc->Par(0)->GetCharFormatAt(i, f);
    sizes.push_back(f.FontSize);
  }
  EXPECT_EQ(sizes, (std::vector<int>{22, 24, 32, 144}));

  // Text at the smallest size changes nothing.
  auto small = NewDoc({""});
  testsupport::ContentBuilder s;
  s.Tag(cfFontSize, 2).Text("x").ParEnd();
  small->Par(0)->SetContent(s.bytes);
  small->SetSelection(0, 0, 0, 1, 2);
  small->UpdateSelectionFormat();
  params.Step = -2;
  small->ExecuteOperation(ocStepCharAttribute, &params);
  EXPECT_TRUE(small->UndoHistory.empty());
}

// Answers the page count from a field and never looks at the document, so the test decides whether
// shrinking seems to work.
struct TwoPages : IReformatServices {
  std::int32_t PageCount(TDoc&) override { return Pages; }
  std::int32_t Pages = 2;
};

TEST_F(Formatting, ShrinkPageCountMessages) {
  testsupport::TRecordingPresenter boxes;
  platform::TScopedService presenter(platform::MessageDialogPresenterSlot, boxes);
  auto doc = NewDoc({""});
  testsupport::ContentBuilder b;
  b.Tag(cfFontSize, 4).Text("ab").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  TwoPages layout;
  layout.Pages = 1;
  {
    platform::TScopedService scope(ReformatServicesSlot, layout);
    doc->ExecuteOperation(ocShrinkPageCount, nullptr);
  }
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], ShrinkOnePageMessage);

  // The page count never drops: every size reaches the minimum, all is taken back.
  const auto before = Snapshot(*doc);
  layout.Pages = 2;
  {
    platform::TScopedService scope(ReformatServicesSlot, layout);
    doc->ExecuteOperation(ocShrinkPageCount, nullptr);
  }
  ASSERT_EQ(boxes.Texts.size(), 2u);
  EXPECT_EQ(boxes.Texts[1], ShrinkFailedMessage);
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_TRUE(doc->UndoHistory.empty());
}

TEST_F(Formatting, ParagraphSteps) {
  auto doc = NewDoc({"a", "b"});
  doc->Par(0)->Format.SpaceBefore = -20;
  doc->Par(1)->Format.SpaceBefore = -20;
  TStepParAttributeParams params;
  params.Kind = 3;
  doc->SetSelection(0, 0, 1, 1, 2);
  doc->ExecuteOperation(ocStepParAttribute, &params);
  EXPECT_EQ(doc->Par(0)->Format.SpaceBefore, 340);
  EXPECT_EQ(doc->Par(1)->Format.SpaceBefore, 340);
  doc->Undo(true);
  params.Kind = 2;
  doc->ExecuteOperation(ocStepParAttribute, &params);
  EXPECT_EQ(doc->Par(0)->Format.SpaceBefore, 0);

  // Hanging indent: the first line stays where it was.
  params.Kind = 1;
  params.Step = 360;
  doc->Par(0)->Format.LeftIndent = 720;
  doc->Par(0)->Format.FirstIndent = 0;
  Caret(*doc, 0, 0);
  doc->ExecuteOperation(ocStepParAttribute, &params);
  // The left indent grows by 360 and the first indent drops by as much, so the first line still
  // starts at 1080 - 360 = 720.
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 1080);
  EXPECT_EQ(doc->Par(0)->Format.FirstIndent, -360);

  // Demoting at level 8, or in a single-level list, changes nothing.
  auto list = std::make_unique<TAutoList>();
  // The handle is registered while the unique_ptr still holds the list. After the release the
  // document's Lists own it, and the handle goes on resolving to the same object.
  const std::int32_t handle = doc->ListHandles.Register(list.get());
  doc->Lists.push_back(MakeOwned(list.release()));
  doc->Par(1)->Format.List = handle;
  doc->Par(1)->Format.ListLevel = 8;
  // Earlier steps stay in the history, so the check compares with this count and not with an empty
  // history.
  const std::size_t entries = doc->UndoHistory.size();
  params.Kind = 7;
  Caret(*doc, 1, 0);
  doc->ExecuteOperation(ocStepParAttribute, &params);
  EXPECT_EQ(doc->UndoHistory.size(), entries);
  doc->Par(1)->Format.ListLevel = 2;
  doc->ExecuteOperation(ocStepParAttribute, &params);
  EXPECT_EQ(doc->Par(1)->Format.ListLevel, 3);
  doc->ListHandles.Resolve(handle)->Simple = true;
  doc->ExecuteOperation(ocStepParAttribute, &params);
  EXPECT_EQ(doc->Par(1)->Format.ListLevel, 3);
}

TEST_F(Formatting, TabsAndResetToStyle) {
  auto doc = NewDoc({"text"});
  TFormatTabsParams tabs;
  tabs.DefaultTabWidth = 360;
  doc->ExecuteOperation(ocFormatTabs, &tabs);
  EXPECT_EQ(doc->DefaultTab, 360);
  doc->Undo(true);
  EXPECT_EQ(doc->DefaultTab, 720);

  doc->InitAsNewDocument();
  ASSERT_NE(doc->Styles, nullptr);
  doc->Par(0)->Format.ParStyle = 0;
  doc->Par(0)->Format.Alignment = 2;
  // The expected alignment is read from style 0 itself, so the test does not depend on what that
  // style contains in a new document.
  TParFormat normal;
  (*doc->Styles)[0].GetEffectiveFormats(nullptr, &normal, efListIndents);
  TResetToStyleParams reset;
  doc->SetSelection(0, 0, 0, 2, 2);
  doc->ExecuteOperation(ocResetToStyle, &reset);
  EXPECT_EQ(doc->Par(0)->Format.Alignment, normal.Alignment);
  EXPECT_EQ(doc->HistoryOperation(doc->UndoIndex)->UndoName, 5);
}

}  // namespace
