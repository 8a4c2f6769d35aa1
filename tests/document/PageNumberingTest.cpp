// The page-numbering operation: the sections of the selection (or the caret's) take a number
// format and first number in one undoable step.
#include <gtest/gtest.h>

#include "document/Dispatcher.h"
#include "document/FieldMarks.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

class PageNumberingTest : public EditingTest {
  // The page fields are brought up to date after the numbering changes.
  TFieldBodiesScope fields_;
};

TEST_F(PageNumberingTest, SelectedSectionsOrTheCaretsSectionAreNumbered) {
  auto doc = DocWithSections({{"a"}, {"b"}, {"c"}});
  ASSERT_EQ(doc->SectionCount(), 3);
  auto sectionOf = [&](std::int32_t par) { return doc->SectionOf(par); };
  TPageNumbersParams params;
  params.Format = 3;
  params.Start = 5;
  // The selection from the first section into the second.
  doc->SetSelection(0, 0, 1, 1, 2);
  const std::int32_t before = doc->UndoIndex;
  doc->ExecuteOperation(ocPageNumbers, &params);
  EXPECT_EQ(doc->UndoIndex, before + 1);
  EXPECT_EQ(sectionOf(0)->PageNumberFormat, 3);
  EXPECT_EQ(sectionOf(1)->PageNumberStart, 5);
  EXPECT_EQ(sectionOf(2)->PageNumberFormat, 0);
  EXPECT_EQ(sectionOf(2)->PageNumberStart, -1);
  doc->Undo(true);
  EXPECT_EQ(sectionOf(0)->PageNumberFormat, 0);
  EXPECT_EQ(sectionOf(1)->PageNumberStart, -1);
  // A caret alone numbers its own section.
  Caret(*doc, 2, 0);
  params.Format = 4;
  params.Start = -1;
  doc->ExecuteOperation(ocPageNumbers, &params);
  EXPECT_EQ(sectionOf(1)->PageNumberFormat, 0);
  EXPECT_EQ(sectionOf(2)->PageNumberFormat, 4);
  doc->Undo(true);
  EXPECT_EQ(sectionOf(2)->PageNumberFormat, 0);
  doc->Redo();
  EXPECT_EQ(sectionOf(2)->PageNumberFormat, 4);
}

}  // namespace
