// The Page Settings dialog on real widgets: orientation and the paper list, the minimum text
// between the margins, the printable-area question, the custom paper entry and the apply-to
// list limited to this section.
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/PageSettingsDialog.h"
#include "document/ApplyTo.h"
#include "foundation/PaperSizes.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingPresenter.h"
#include "view/Pagination.h"

namespace {

// Runs TPageFormatForm on a one-paragraph document and a default page setup that each test alters
// before opening the form. Input goes in through real clicks, typed text or emitted signals, and
// the results are read from the form's Setup, its lists and the messages recorded in boxes. Ok
// both shows the form and presses its first button, so a test can call it again on a form that
// refused to close.
class PageSettingsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  PageSettingsDialogTest() : doc(editingtest::NewDoc({"text"})) { SetDefaultPageSetup(letter); }
  ~PageSettingsDialogTest() override { doc.reset(); }

  // The twips are turned into the user's unit and written in the edit's own format before being
  // typed, so the callers do not depend on the unit in use.
  static void Type(TUpDownEdit* edit, std::int32_t twips) {
    edit->clear();
    QTest::keyClicks(edit, AnsiToQ(edit->FormatValue(TwipsToUserUnits(twips))));
  }
  static bool Ok(TPageFormatForm& form) {
    form.show();
    QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
    // A refused OK leaves a result other than mrOk, which is how the tests see that the dialog
    // stayed open.
    return form.ModalResult() == mrOk;
  }

  testsupport::TRecordingPresenter boxes;
  // The root takes the address of boxes, so boxes has to be declared first; it is then also
  // destroyed last.
  testsupport::ScopedProcessRoot root{&boxes};
  std::unique_ptr<TDoc> doc;
  TPageSetup letter;
};

TEST_F(PageSettingsDialogTest, LandscapeLetterStaysLetter) {
  TPageFormatForm form(nullptr, *doc, letter, 0);
  EXPECT_EQ(form.windowTitle(), "Page Settings");
  EXPECT_EQ(form.PredefPageInfoCmbBx->count(), PredefinedPaperSizeCount);
  // The row is remembered instead of written as a number, so the test does not depend on the order
  // of the paper table.
  const int letterRow = form.PredefPageInfoCmbBx->currentIndex();
  form.show();
  QTest::mouseClick(form.LandscapeRadBtn, Qt::LeftButton);
  // 15840 by 12240 twips is 11 by 8.5 inches at 1440 twips to the inch: letter with its sides
  // swapped.
  EXPECT_EQ(form.Setup.PageWidth, 15840);
  EXPECT_EQ(form.Setup.PageHeight, 12240);
  EXPECT_EQ(form.Setup.Landscape, 1);
  EXPECT_EQ(form.PredefPageInfoCmbBx->currentIndex(), letterRow);
  // Back to portrait swaps again; a paper chosen in landscape comes turned.
  QTest::mouseClick(form.PortraitRadBtn, Qt::LeftButton);
  EXPECT_EQ(form.Setup.PageWidth, 12240);
  EXPECT_TRUE(Ok(form));
}

TEST_F(PageSettingsDialogTest, MarginsMustLeaveTextRoom) {
  struct Case {
    // The text width left is 10000 - 5000 - 4900 = 100 twips in the refused case and 10000 - 5000
    // - 4820 = 180 in the accepted one.
    std::int32_t width, left, right;
    bool accepted;
  } cases[] = {{10000, 5000, 4900, false}, {10000, 5000, 4820, true}};
  for (const Case& c : cases) {
    boxes.Texts.clear();
    TPageSetup setup = letter;
    setup.PageWidth = c.width;
    setup.MarginLeft = c.left;
    setup.MarginRight = c.right;
    TPageFormatForm form(nullptr, *doc, setup, 0);
    EXPECT_EQ(Ok(form), c.accepted) << c.right;
    if (!c.accepted) {
      ASSERT_EQ(boxes.Texts.size(), 1u);
      EXPECT_EQ(boxes.Texts[0], MarginsTooWideMessage);
    } else {
      EXPECT_TRUE(boxes.Texts.empty());
    }
  }
}

TEST_F(PageSettingsDialogTest, CustomSizeIsTheLastPaperEntryUntilAPaperIsChosen) {
  TPageSetup setup = letter;
  // Only the width is changed; 9000 twips with the height of letter matches no listed paper, so
  // the list gets one extra row.
  setup.PageWidth = 9000;
  TPageFormatForm form(nullptr, *doc, setup, 0);
  ASSERT_EQ(form.PredefPageInfoCmbBx->count(), PredefinedPaperSizeCount + 1);
  EXPECT_EQ(form.PredefPageInfoCmbBx->currentIndex(), CustomPaperSize);
  EXPECT_EQ(form.PredefPageInfoCmbBx->currentText(), "custom");
  form.show();
  // Choosing the first paper removes the custom entry.
  form.PredefPageInfoCmbBx->setCurrentIndex(0);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it to make the form act.
  emit form.PredefPageInfoCmbBx->activated(0);
  EXPECT_EQ(form.PredefPageInfoCmbBx->count(), PredefinedPaperSizeCount);
  EXPECT_EQ(form.Setup.PageWidth, PredefinedPages[0].Width);
  // Typing a size of its own brings it back.
  Type(form.PageWidthUpDnEdt, 9000);
  // The expected width takes the same way through the user's unit as the typed one, so any
  // rounding there is the same on both sides.
  EXPECT_EQ(form.Setup.PageWidth, UserUnitsToTwips(TwipsToUserUnits(9000)));
  EXPECT_EQ(form.PredefPageInfoCmbBx->count(), PredefinedPaperSizeCount + 1);
}

// Stands in for the printer: whatever paper is asked about, it needs 360 twips at the sides and
// 800 at top and bottom.
struct MinMargins : view::IPaginationShellServices {
  void GetPrinterMinMargins(std::int32_t, std::int32_t, bool, std::int32_t& left, std::int32_t& top,
                            std::int32_t& right, std::int32_t& bottom) override {
    left = right = 360;
    top = bottom = 800;
  }
};

TEST_F(PageSettingsDialogTest, HeaderDistanceCountsForThePrintableAreaOnlyWithHeaders) {
  MinMargins printer;
  platform::TScopedService<view::IPaginationShellServices> scope(view::PaginationShellSlot, printer);
  // The recorder answers the printable-area question with Yes, the answer that raises the values.
  boxes.Answer = mrYes;
  TPageSetup setup = letter;
  setup.HeaderDistance = 400;  // below the printer's top minimum; the margins are inside
  {
    // Without a header the distance of 400 is not looked at, so OK passes with no question.
    TPageFormatForm form(nullptr, *doc, setup, 0);
    EXPECT_TRUE(Ok(form));
    EXPECT_TRUE(boxes.Texts.empty());
  }
  TField* header = testsupport::AddTestField(*doc, fkHeaderFooter);
  // The field is hung into the section by hand before the second form opens, and taken out by hand
  // at the end of the test.
  doc->Sections[0]->HeaderFooters[hfHeader] = header;
  TPageFormatForm form(nullptr, *doc, setup, 0);
  EXPECT_FALSE(Ok(form));  // Yes raises the values and stays
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0].rfind("One or more margins are set outside", 0), 0u);
  // Both distances end at the printer's 800, although only a header was added.
  EXPECT_EQ(form.Setup.HeaderDistance, 800);
  EXPECT_EQ(form.Setup.FooterDistance, 800);
  EXPECT_TRUE(Ok(form));  // the raised values are kept as they are, not rounded below the minimum
  // The count is still one, so the second OK asked nothing.
  EXPECT_EQ(boxes.Texts.size(), 1u);
  doc->Sections[0]->HeaderFooters[hfHeader] = nullptr;
}

TEST_F(PageSettingsDialogTest, OnlyThisSectionWithTheFlag) {
  TPageFormatForm limited(nullptr, *doc, letter, psOnlyThisSection);
  // The flag leaves one entry and locks the list; without it the same document starts at the whole
  // document.
  ASSERT_EQ(limited.ApplyToCmbBx->count(), 1);
  EXPECT_EQ(limited.ApplyToCmbBx->currentText(), "This section");
  EXPECT_FALSE(limited.ApplyToCmbBx->isEnabled());
  TPageFormatForm full(nullptr, *doc, letter, 0);
  EXPECT_EQ(full.ApplyToCmbBx->currentText(), "Whole document");
}

}  // namespace
