/*
 * Runs the list operations on small documents and compares texts, formats and number labels before
 * and after, in many cases across Undo and Redo. AddOutline puts a list into a document without
 * touching its paragraphs, Select marks the target, and Apply runs the operation that ties the
 * paragraphs to the list. Numbers reads the computed labels, which are held apart from the typed
 * text. The last test mixes operations at random and checks the labels against a recount.
 */
#include "document/ListOperations.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using editingtest::Caret;
using editingtest::NewDoc;
using editingtest::Snapshot;
using editingtest::Texts;

// The two scopes last for the whole test, while documents are locals of the test bodies and so are
// gone before the scopes end.
class ListOperations : public ::testing::Test {
 protected:
  TEditingBodiesScope bodies_;
  TFieldServicesScope fields_;

  // A list whose level n shows "<0>.<1>....<n>." followed by a tab.
  static TAutoList* AddOutline(TDoc& doc, bool simple = false, std::int32_t format = nfDecimal) {
    auto list = NewAutoList();
    list->Simple = simple;
    for (int level = 0; level < ListLevelCount; ++level) {
      TListLevel& l = list->Levels[static_cast<std::size_t>(level)];
      l.NumberFormat = format;
      // A bullet list gets the same sign on every level and skips the indents set further down.
      if (IsBulletNumberFormat(format)) {
        l.Text = WideString{u'\u2022'};
        continue;
      }
      // The code units 0 to 8 are placeholders for the number of that level, not digits. Level 2
      // holds 0, 1 and 2, each followed by a dot, and shows as "1.1.1." on its first item.
      for (int shown = 0; shown <= level; ++shown) {
        l.Text += static_cast<char16_t>(shown);
        l.Text += u'.';
      }
      // Level 0 gets a left indent of 360, level 1 gets 720 and so on. The first line hangs back
      // by 360, so the label of level 0 starts at 0.
      l.ParFormat.LeftIndent = 360 * (level + 1);
      l.ParFormat.FirstIndent = -360;
    }
    // The pointer is taken before the list is moved into the document. It is good only as long as
    // the document keeps the list.
    TAutoList* raw = list.get();
    AddList(doc, std::move(list));
    return raw;
  }

  // The last character of a paragraph is its end mark, so the selection and the caret stop one
  // before it: for "x" with its mark the count is 2 and the offset 1.
  static void Select(TDoc& doc, std::int32_t first, std::int32_t last) {
    doc.SetSelection(first, 0, last, doc.Par(last)->CharCount() - 1, 2);
    doc.Caret.Par = last;
    doc.Caret.Offset = doc.Par(last)->CharCount() - 1;
  }

  // Any opcode other than ocApplyList runs ocApplyListCopy, which takes a parameter type of its
  // own.
  static void Apply(TDoc& doc, TAutoList* list, std::uint8_t opcode = ocApplyList) {
    TApplyListParams params;
    params.List = list;
    if (opcode == ocApplyList) {
      doc.ExecuteOperation(ocApplyList, &params);
    } else {
      TApplyListCopyParams copy;
      copy.List = list;
      doc.ExecuteOperation(ocApplyListCopy, &copy);
    }
  }

  // The number texts as the paragraph text shows them ("" outside a list).
  static std::vector<std::u16string> Numbers(TDoc& doc) {
    std::vector<std::u16string> out;
    for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
      WideString text;
      doc.Par(p)->GetListNumberText(text);
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(ListOperations, ApplyingRemovesTypedNumbersAndBulletsAndIsOneUndoStep) {
  // The first three beginnings count as typed labels and are removed. "*word" has no space behind
  // the star and the last number has fifteen digits, so both stay as text.
  auto doc = NewDoc({"1. x", "2.\ty", "* word", "*word", "123456789012345. long"});
  TAutoList* list = AddOutline(*doc, true);
  const auto before = Snapshot(*doc);
  Select(*doc, 0, 4);
  Caret(*doc, 1, 4);
  // The selection is set again after the caret was moved, so that all five paragraphs are covered
  // while the caret stays in the second one.
  doc->SetSelection(0, 0, 4, 10, 2);
  Apply(*doc, list);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"x\x02", "y\x02", "word\x02", "*word\x02", "123456789012345. long\x02"}));
  EXPECT_EQ(Numbers(*doc), (std::vector<std::u16string>{u"1. ", u"2. ", u"3. ", u"4. ", u"5. "}));
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 360);
  EXPECT_EQ(doc->Caret.Par, 1);
  // The caret stood at offset 4, behind "2.", the tab and "y". Removing the three characters of
  // the label moves it to 1.
  EXPECT_EQ(doc->Caret.Offset, 1);  // still at the end of its text

  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_EQ(Numbers(*doc)[0], u"");
  doc->Redo();
  EXPECT_EQ(Numbers(*doc)[4], u"5. ");
}

TEST_F(ListOperations, MultilevelListLevelsByIndent) {
  auto three = NewDoc({"a", "b", "c", "d"});
  // Each distinct indent becomes a level in rising order: 0, 720 and 1440 give levels 0, 1 and 2.
  // The second 720 returns to level 1 and counts on as "1.2.".
  const std::int32_t indents[] = {0, 720, 1440, 720};
  for (std::int32_t p = 0; p < 4; ++p) three->Par(p)->Format.LeftIndent = indents[p];
  TAutoList* list = AddOutline(*three);
  Select(*three, 0, 3);
  Apply(*three, list);
  EXPECT_EQ(Numbers(*three), (std::vector<std::u16string>{u"1. ", u"1.1. ", u"1.1.1. ", u"1.2. "}));

  // Nine distinct indents change no level.
  auto nine = NewDoc({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
  for (std::int32_t p = 0; p < 9; ++p) nine->Par(p)->Format.LeftIndent = 100 * p;
  list = AddOutline(*nine);
  Select(*nine, 0, 8);
  Apply(*nine, list);
  for (std::int32_t p = 0; p < 9; ++p) EXPECT_EQ(nine->Par(p)->Format.ListLevel, 0) << p;
}

TEST_F(ListOperations, RemovingTakesTheIndentsOfThePreviousOrdinaryParagraph) {
  auto doc = NewDoc({"plain", "one", "two", "after"});
  doc->Par(0)->Format.LeftIndent = 200;
  doc->Par(3)->Format.LeftIndent = 900;
  TAutoList* list = AddOutline(*doc, true);
  Select(*doc, 1, 2);
  Apply(*doc, list);
  ASSERT_EQ(Numbers(*doc)[2], u"2. ");
  Select(*doc, 2, 2);
  doc->ExecuteOperation(ocRemoveList, nullptr);
  // The paragraph right before the run is in a list, so the one after the run gives them.
  EXPECT_EQ(doc->Par(2)->Format.List, 0);
  EXPECT_EQ(doc->Par(2)->Format.LeftIndent, 900);
  EXPECT_EQ(doc->Par(2)->ListLabel, nullptr);
  // Here the paragraph right before the run is an ordinary one, so its indent of 200 is taken.
  Select(*doc, 1, 1);
  doc->ExecuteOperation(ocRemoveList, nullptr);
  EXPECT_EQ(doc->Par(1)->Format.LeftIndent, 200);
}

TEST_F(ListOperations, ConvertToTextLeavesTheNumbersAsText) {
  auto doc = NewDoc({"x", "y"});
  TAutoList* list = AddOutline(*doc, true);
  Select(*doc, 0, 1);
  Apply(*doc, list);
  const auto listed = Snapshot(*doc);
  TConvertListToTextParams params;
  params.List = list;
  doc->ExecuteOperation(ocConvertListToText, &params);
  // The label's characters come in as they stand in the label: UTF-16 characters, then the tab.
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"\x12\x12\x09x\x02", "\x12\x12\x09y\x02"}));
  // The plain text shows \x12 for each wide character, so the label can be read only from the
  // values of the wide-character tags.
  std::u16string shown;
  for (TContentCursor c(doc->Par(1)->Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == tcWideChar) shown += static_cast<char16_t>(c.Value());
  EXPECT_EQ(shown, u"2.");
  EXPECT_EQ(doc->Par(0)->Format.List, 0);
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 360);  // indents stay
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), listed);
}

TEST_F(ListOperations, DeleteListAndCopies) {
  auto doc = NewDoc({"x", "y", "z"});
  TAutoList* list = AddOutline(*doc, true);
  Select(*doc, 0, 1);
  Apply(*doc, list);
  Select(*doc, 2, 2);
  Apply(*doc, list, ocApplyListCopy);
  // The copy is a second list in the document, which is why its only paragraph starts again at 1.
  ASSERT_EQ(doc->Lists.size(), 2u);
  EXPECT_NE(doc->Par(2)->Format.List, doc->Par(0)->Format.List);
  EXPECT_EQ(Numbers(*doc)[2], u"1. ");  // a list of its own
  EXPECT_TRUE(ParagraphsInSameList(*doc, 0, 1));
  EXPECT_FALSE(ParagraphsInSameList(*doc, 1, 2));
  // Index 3 lies behind the last paragraph and must give false.
  EXPECT_FALSE(ParagraphsInSameList(*doc, 0, 3));
  TDetachListFromStylesParams params;
  params.List = list;
  doc->ExecuteOperation(ocDetachListFromStyles, &params);
  // Only the paragraphs of the given list lose their numbers; the copy keeps its own.
  EXPECT_EQ(Numbers(*doc), (std::vector<std::u16string>{u"", u"", u"1. "}));
  doc->Undo(true);
  EXPECT_EQ(Numbers(*doc)[1], u"2. ");
}

// Deleting a list that a style carries takes it out of the style too, so that the style's
// paragraphs can leave it; undo gives both back.
TEST_F(ListOperations, DeleteListTakesItOutOfItsStyle) {
  auto doc = NewDoc({"x", "y"});
  ASSERT_NE(doc->Styles, nullptr);
  TAutoList* list = AddOutline(*doc, true);
  Select(*doc, 0, 1);
  Apply(*doc, list);
  // The style table may be empty, and the lookup by ParStyle below needs an entry.
  if (doc->Styles->Count() == 0) doc->Styles->AddNew().Name = "Normal";
  // Formats refer to a list by handle, not by pointer. The handle is written into the style
  // directly, outside any operation, so Undo goes back to a style that still has it.
  const std::int32_t handle = doc->Par(0)->Format.List;
  (*doc->Styles)[doc->Par(0)->Format.ParStyle].ParFormat.List = handle;
  ASSERT_TRUE(StyleUsesList(*doc, *list));
  TDetachListFromStylesParams params;
  params.List = list;
  doc->ExecuteOperation(ocDetachListFromStyles, &params);
  EXPECT_FALSE(StyleUsesList(*doc, *list));
  EXPECT_EQ(Numbers(*doc), (std::vector<std::u16string>{u"", u""}));
  doc->Undo(true);
  EXPECT_TRUE(StyleUsesList(*doc, *list));
  EXPECT_EQ(Numbers(*doc), (std::vector<std::u16string>{u"1. ", u"2. "}));
}

TEST_F(ListOperations, ListFullySelectedByLevel) {
  auto doc = NewDoc({"a", "b", "c", "d"});
  TAutoList* list = AddOutline(*doc);
  Select(*doc, 0, 3);
  Apply(*doc, list);
  const std::int32_t levels[] = {1, 2, 2, 1};
  for (std::int32_t p = 0; p < 4; ++p) doc->Par(p)->Format.ListLevel = levels[p];
  // Paragraphs 1 to 3 include both items of level 2, so that level is fully selected. The list as
  // a whole is not, because paragraph 0 is left out.
  doc->SetSelection(1, 0, 3, 0, 2);
  EXPECT_TRUE(ListFullySelected(*doc, *list, 2));
  EXPECT_FALSE(ListFullySelected(*doc, *list, NotSet));
}

TEST_F(ListOperations, NumberFontGrowsInSteps) {
  auto doc = NewDoc({"a"});
  TAutoList* list = AddOutline(*doc, true);
  Select(*doc, 0, 0);
  Apply(*doc, list);
  list->Levels[0].CharFormat.FontSize = 24;
  TResizeListNumberFontParams params;
  params.Grow = 1;
  doc->ExecuteOperation(ocResizeListNumberFont, &params);
  EXPECT_EQ(list->Levels[0].CharFormat.FontSize, 28);
  doc->Undo(true);
  EXPECT_EQ(list->Levels[0].CharFormat.FontSize, 24);
  // At this size growing returns false, while shrinking still returns true.
  list->Levels[0].CharFormat.FontSize = 2000;
  EXPECT_FALSE(ResizeListNumberFont(*doc, true, false));
  EXPECT_TRUE(ResizeListNumberFont(*doc, false, false));
}

TEST_F(ListOperations, ContinuationByKindAndDistance) {
  std::vector<std::string> pars(40, "text");
  struct Case {
    std::int32_t format;
    std::int32_t gap;  // paragraphs between the old list and the new paragraph
    bool joins;
  } cases[] = {
      {nfBullet, 30, true}, {nfDecimal, 0, true}, {nfDecimal, 8, true}, {nfDecimal, 30, false},
  };
  for (const Case& c : cases) {
    auto doc = NewDoc(pars);
    TAutoList* old = AddOutline(*doc, true, c.format);
    // The handle is set directly, so the old list has paragraph 0 as its only item and the gap is
    // exact.
    doc->Par(0)->Format.List = doc->ListHandles.HandleOf(old);
    TAutoList* fresh = AddOutline(*doc, true, c.format);
    // With a gap of 8 the new paragraph is number 9, and with 30 it is number 31, still inside the
    // 40 paragraphs. Bullets join across 30, numbers across 8 but not across 30.
    const std::int32_t at = 1 + c.gap;
    TCompoundFragment fragment;
    fragment.SetSingleRange(at, 0, at, 4);
    EXPECT_EQ(FindContinuableList(*doc, *fresh, &fragment) == old, c.joins) << c.format << " gap " << c.gap;
  }
}

TEST_F(ListOperations, InsertedListsMergeWithTheListAbove) {
  auto doc = NewDoc({"a", "b", "pasted 1", "pasted 2"});
  TAutoList* list = AddOutline(*doc, true);
  Select(*doc, 0, 1);
  Apply(*doc, list);
  TAutoList* pasted = AddOutline(*doc, true);
  Select(*doc, 2, 3);
  Apply(*doc, pasted);
  ASSERT_EQ(Numbers(*doc)[2], u"1. ");
  MergeInsertedLists(*doc, {pasted}, nullptr);
  // Merging changes which list the paragraphs belong to; the labels are recounted here before they
  // are read.
  UpdateListNumbers(*doc);
  EXPECT_EQ(Numbers(*doc), (std::vector<std::u16string>{u"1. ", u"2. ", u"3. ", u"4. "}));
}

TEST_F(ListOperations, EnterInAnEmptyItemEndsTheList) {
  auto doc = NewDoc({"a", ""});
  TAutoList* list = AddOutline(*doc, true);
  doc->SetSelection(0, 0, 1, 0, 2);
  Caret(*doc, 0, 0);
  doc->SetSelection(0, 0, 1, 0, 2);
  Apply(*doc, list);
  // Makes sure the empty paragraph is an item of the list, whatever applying did with it.
  doc->Par(1)->Format.List = doc->Par(0)->Format.List;
  UpdateListNumbers(*doc);
  Caret(*doc, 1, 0);
  editingtest::Type(*doc, "\r");
  // Enter leaves a further paragraph behind the empty item, and neither of the two may be in the
  // list.
  EXPECT_EQ(doc->Par(1)->Format.List, 0);
  EXPECT_EQ(doc->Par(2)->Format.List, 0);
}

// Each paragraph as list, level, indents, text and number.
std::vector<std::string> Lines(TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    const TPar& par = *doc.Par(p);
    WideString number;
    par.GetListNumberText(number);
    // Handle, level, indents, text and label all go into the line, so a difference in one of them
    // breaks the comparison. The label is narrowed to bytes, which cuts a bullet short, but both
    // sides are cut the same way.
    out.push_back(std::to_string(par.Format.List) + "/" + std::to_string(par.Format.ListLevel) + " " +
                  std::to_string(par.Format.FirstIndent) + "," + std::to_string(par.Format.LeftIndent) + " " +
                  testsupport::Bytes(par.PlainText) + " " + std::string(number.begin(), number.end()));
  }
  return out;
}

// Random apply, remove, continue and level steps: after each, every number equals a recount
// from scratch, and undoing the step gives back the document exactly.
TEST_F(ListOperations, RandomStepsKeepNumbersAndUndoExactly) {
  // The fixed seed gives the same steps on every run, so a failing step number can be reproduced.
  std::mt19937 random(5858);
  auto doc = NewDoc(std::vector<std::string>(24, "item"));
  TAutoList* lists[] = {AddOutline(*doc), AddOutline(*doc, true), AddOutline(*doc, true, nfBullet)};
  for (int step = 0; step < 60; ++step) {
    const auto first = static_cast<std::int32_t>(random() % 24);
    // A step covers one to five paragraphs and is cut off at the last one, index 23.
    const auto last = std::min<std::int32_t>(23, first + static_cast<std::int32_t>(random() % 5));
    Select(*doc, first, last);
    const auto before = Lines(*doc);
    const std::int32_t undoIndex = doc->UndoIndex;
    const int kind = static_cast<int>(random() % 4);
    TAutoList* list = lists[random() % 3];
    if (kind == 0) {
      Apply(*doc, list);
    } else if (kind == 1) {
      doc->ExecuteOperation(ocRemoveList, nullptr);
    } else if (kind == 2) {
      // Null means that there is no list to continue, and the drawn list is then applied as it is.
      TAutoList* found = FindContinuableList(*doc, *list, nullptr);
      Apply(*doc, found != nullptr ? found : list);
    } else {
      TFormatParagraphsParams params;
      // The format is cleared first, so the level is the only value the operation is given.
      ClearParFormat(params.Format);
      params.Format.ListLevel = static_cast<std::int32_t>(random() % 3);
      doc->ExecuteOperation(ocFormatParagraphs, &params);
    }
    // A step can leave the document as it was, such as removing lists where there are none. Undo
    // would then take back an earlier step, so it runs only if this one was recorded.
    const bool recorded = doc->UndoIndex != undoIndex;
    const auto after = Lines(*doc);
    // The recount lists the paragraphs whose label it had to change. An empty list means that the
    // operation had already left each label right.
    std::vector<std::int32_t> changed;
    UpdateListNumbers(*doc, &changed);
    EXPECT_TRUE(changed.empty()) << "step " << step << " kind " << kind;
    if (recorded) {
      doc->Undo(true);
      EXPECT_EQ(Lines(*doc), before) << "step " << step << " kind " << kind;
      // Redo brings back the state after the step, so the next step builds on it and not on the
      // undone document.
      doc->Redo();
      EXPECT_EQ(Lines(*doc), after) << "step " << step;
    }
  }
}

}  // namespace
