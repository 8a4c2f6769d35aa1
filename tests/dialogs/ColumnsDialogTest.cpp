// The Columns dialog on real widgets: the presets, widths that set the spacing of equal
// columns, the scroll bar of many unequal columns, raising the count, and a selection over
// sections of different layouts.
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/ColumnsDialog.h"
#include "document/SectionColumns.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingPresenter.h"

namespace {

class ColumnsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  // Frees the document while the editing bodies and the process root are still there.
  ~ColumnsDialogTest() override { doc.reset(); }

  // Sends real key strokes after clearing the box, so the form reacts as it does to a user, once
  // per character.
  static void Type(TUpDownEdit* edit, const AnsiString& text) {
    edit->clear();
    QTest::keyClicks(edit, AnsiToQ(text));
  }

  testsupport::TRecordingPresenter boxes;
  testsupport::ScopedProcessRoot root{&boxes};
  TEditingBodiesScope bodies;
  std::unique_ptr<TDoc> doc = editingtest::DocWithSections({{"one"}, {"two"}});
};

TEST_F(ColumnsDialogTest, AWidthOfEqualColumnsSetsTheirSpacing) {
  TColumnEditForm form(nullptr, *doc, 0);
  EXPECT_EQ(form.windowTitle(), "Columns");
  // Six inches at 1440 twips an inch, the text width that the presets and spacings below divide
  // up.
  EXPECT_EQ(form.TextWidth(), 8640);
  form.show();
  QTest::mouseClick(form.PresetLists[2]->viewport(), Qt::LeftButton, {},
                    form.PresetLists[2]->visualItemRect(form.PresetLists[2]->item(0)).center());
  ASSERT_EQ(form.Format.ColumnCount, 3);
  EXPECT_TRUE(form.PresetLists[2]->item(0)->isSelected());
  EXPECT_FALSE(form.WidthEdts[1]->isEnabled());  // equal columns: only the first is edited
  Type(form.WidthEdts[0], form.WidthEdts[0]->FormatValue(TwipsToUserUnits(2500)));
  // The box holds the width in user units, and converting there and back can round it, so the
  // expected width takes the same trip instead of being a plain 2500.
  const std::int32_t width = UserUnitsToTwips(TwipsToUserUnits(2500));
  // What three columns leave of the text width is shared by the two gaps: with a width of exactly
  // 2500 that would be (8640 - 7500) / 2 = 570.
  EXPECT_EQ(form.Format.ColumnSpacing, (8640 - width * 3) / 2);
}

TEST_F(ColumnsDialogTest, ManyUnequalColumnsScrollAndARaisedCountMakesThemEqual) {
  TColumnEditForm form(nullptr, *doc, 0);
  form.show();
  form.ChoosePreset(3);  // Left: two unequal columns
  ASSERT_EQ(form.Format.EqualColumns, 0);
  EXPECT_EQ(form.Format.Columns[0].Width, 2640);
  // Going from two columns to four evens out the widths, but the format remains one of
  // individually set columns: EqualColumns stays 0.
  Type(form.ColCountUpDnEdt, "4");
  ASSERT_EQ(form.Format.ColumnCount, 4);
  EXPECT_EQ(form.Format.EqualColumns, 0);
  TColumnExtent equal;
  // The expected width comes from the two-column preset with its count set to 4, measured on the
  // default page by the document's own column calculation.
  TSectionFormat reference = ColumnPresets()[cpTwo];
  reference.ColumnCount = 4;
  TPageSetup letter;
  SetDefaultPageSetup(letter);
  GetColumnExtent(reference, letter, 0, equal);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(form.Format.Columns[static_cast<std::size_t>(c)].Width, equal.Width) << c;

  Type(form.ColCountUpDnEdt, "8");
  EXPECT_TRUE(form.ScrlBar->isVisible());
  EXPECT_TRUE(form.ScrlBar->isEnabled());
  // Three columns are shown at a time, so eight of them scroll by at most 8 - 3 = 5. At 5 the rows
  // show columns 6, 7 and 8, and the third row is the last column.
  EXPECT_EQ(form.ScrlBar->maximum(), 5);
  form.ScrlBar->setValue(5);
  EXPECT_EQ(form.FirstShownColumn, 5);
  EXPECT_EQ(form.ColumnLbls[0]->text(), "6:");
  EXPECT_FALSE(form.SpacingEdts[2]->isVisible());  // the last column has no space after it
}

TEST_F(ColumnsDialogTest, DifferentLayoutsOpenWithoutACountAndAPresetApplies) {
  doc->Sections[0]->Format.ColumnCount = 2;
  doc->Sections[1]->Format.ColumnCount = 3;
  // The selection reaches into both sections, whose counts 2 and 3 disagree; the form then holds
  // NotSet and leaves the count box empty.
  doc->SetSelection(0, 0, 1, 2, 2);
  TColumnEditForm form(nullptr, *doc, 0);
  EXPECT_EQ(form.Format.ColumnCount, NotSet);
  EXPECT_TRUE(form.ColCountUpDnEdt->Empty());
  // The form isn't shown in this test, so isVisible would be false for every control; isVisibleTo
  // tells whether the box would appear along with the form.
  EXPECT_FALSE(form.WidthEdts[0]->isVisibleTo(&form));
  form.ChoosePreset(1);
  EXPECT_EQ(form.Format.ColumnCount, 2);
  EXPECT_EQ(form.ColCountUpDnEdt->Value(), 2);
}

}  // namespace
