// Proportional Font Scaling: the last factor comes back, 100 % is no scaling, and a bad
// percentage keeps the dialog open with its message.
#include <gtest/gtest.h>

#include <QTest>

#include "dialogs/ScaleFontDialog.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Run drives the modal dialog from a callback: it types a percentage, presses OK and returns what
// RunScaleFontDialog reports. The tests then compare that result, the percentage, the stored last
// factor and the messages caught by the presenter.
class ScaleFontDialogTest : public dialogtest::DialogFixture {
 protected:
  // Runs the dialog, types text into its edit and presses OK.
  bool Run(const char* text, std::int32_t& percent) {
    // Registered before the dialog runs, since RunScaleFontDialog does not return until the dialog
    // is closed.
    WhenModal([text](QWidget* w) {
      auto* form = static_cast<TScaleFontForm*>(w);
      // The edit starts with the last factor, so it is selected for the typed text to replace it.
      form->PercentageUpDnEdt->selectAll();
      QTest::keyClicks(form->PercentageUpDnEdt, QString::fromLatin1(text));
      form->Buttons()->Buttons[0]->Click();
      // A refused value leaves the form open. Without this reject the modal call would never
      // return.
      if (form->isVisible()) form->reject();
    });
    return RunScaleFontDialog(nullptr, percent);
  }
};

TEST_F(ScaleFontDialogTest, StartsAtTheLastFactorAndKeepsTheNewOne) {
  Options()->Internal.LastFntScaleFactor = 150;
  {
    TScaleFontForm form(nullptr);
    EXPECT_EQ(form.PercentageUpDnEdt->Value(), 150);
  }
  std::int32_t percent = 0;
  EXPECT_TRUE(Run("80", percent));
  EXPECT_EQ(percent, 80);
  EXPECT_EQ(Options()->Internal.LastFntScaleFactor, 80);
  EXPECT_FALSE(Run("100", percent));
}

TEST_F(ScaleFontDialogTest, BadPercentagesShowTheirMessageAndChangeNothing) {
  for (const char* text : {"0", "1001", "-5", "abc", "1e9"}) {
    SCOPED_TRACE(text);
    Options()->Internal.LastFntScaleFactor = 200;
    // The presenter is shared by all rounds of the loop, so it is emptied for the count of one
    // message to hold in each.
    presenter.Texts.clear();
    std::int32_t percent = 0;
    EXPECT_FALSE(Run(text, percent));
    ASSERT_EQ(presenter.Texts.size(), 1u);
    // Text that is not a plain whole number, 1e9 included, gets the first message. Numbers outside
    // the range, such as 0, 1001 and -5, get the second.
    const AnsiString expected = std::string(text) == "abc" || std::string(text) == "1e9"
                                    ? "The specified number is invalid."
                                    : "The number must be between 1% and 1000%.";
    EXPECT_EQ(presenter.Texts[0], expected);
    EXPECT_EQ(Options()->Internal.LastFntScaleFactor, 200);
  }
}

}  // namespace
