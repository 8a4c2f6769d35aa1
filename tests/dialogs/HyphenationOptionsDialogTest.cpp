// The Hyphenation options dialog: its controls from the settings, the zone limited to 0.1 to
// 22 inches, "No limit" for 0, OK reading the settings back, and Cancel undoing Customize.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/CustomizeHyphDialog.h"
#include "dialogs/HyphenationOptionsDialog.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

class HyphenationOptionsDialogTest : public dialogtest::DialogFixture {};

// Runs act on the first modal dialog other than outer (checked from the event loop, with a cap).
void WhenOtherModal(QWidget* outer, std::function<void(QWidget*)> act, int tries = 500) {
  QTimer::singleShot(10, [outer, act = std::move(act), tries]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != outer) return act(modal);
    if (tries > 0) WhenOtherModal(outer, std::move(act), tries - 1);
  });
}

TEST_F(HyphenationOptionsDialogTest, SettingsShowAndComeBack) {
  THyphenationSettings settings;
  settings.AutoHyphenate = 1;
  settings.HyphenateCaps = 0;
  settings.HyphenationZone = 720;
  settings.ConsecutiveHyphenLimit = 0;
  std::vector<AnsiString> forms{"wat-er"};
  bool changed = false;
  THyphOptForm form(nullptr, "English (US)", settings, forms, changed);
  EXPECT_EQ(form.windowTitle(), "Hyphenation: English (US)");
  EXPECT_TRUE(form.AutoChkBx->isChecked());
  EXPECT_FALSE(form.CapsChkBx->isChecked());
  EXPECT_EQ(form.ConsecHyphLimitUpDnEdt->text(), "No limit");
  EXPECT_EQ(form.HyphZoneUpDnEdt->Min(), TwipsToUserUnits(144));
  EXPECT_EQ(form.HyphZoneUpDnEdt->Max(), TwipsToUserUnits(31680));
  ASSERT_TRUE(form.ReadBack());
  EXPECT_EQ(form.Settings.HyphenationZone, 720);
  EXPECT_EQ(form.Settings.ConsecutiveHyphenLimit, 0);
  form.ConsecHyphLimitUpDnEdt->setText("3");
  form.CapsChkBx->setChecked(true);
  ASSERT_TRUE(form.ReadBack());
  EXPECT_EQ(form.Settings.ConsecutiveHyphenLimit, 3);
  EXPECT_EQ(form.Settings.HyphenateCaps, 1);
  form.ConsecHyphLimitUpDnEdt->setText("NO LIMIT");
  ASSERT_TRUE(form.ReadBack());
  EXPECT_EQ(form.Settings.ConsecutiveHyphenLimit, 0);
  form.ConsecHyphLimitUpDnEdt->setText("40000");  // above 32767: refused, the dialog stays
  // The message goes to the test's presenter (no window to close: a waiting closer would
  // close a later test's dialog).
  EXPECT_FALSE(form.ReadBack());
  EXPECT_FALSE(presenter.Texts.empty());
}

TEST_F(HyphenationOptionsDialogTest, CancelUndoesCustomize) {
  THyphenationSettings settings;
  std::vector<AnsiString> forms{"wat-er"};
  bool changed = false;
  WhenModal([](QWidget* w) {
    auto* options = static_cast<THyphOptForm*>(w);
    WhenOtherModal(options, [options](QWidget* inner) {
      auto* custom = static_cast<dialogs::TCustomizeHyphForm*>(inner);
      custom->PatternEdt->setText("com-bi-na-tion");
      custom->AddBtn->click();
      custom->OkBtn->click();
      QTimer::singleShot(0, options, [options] { options->reject(); });
    });
    options->CustomizeBtn->click();
  });
  EXPECT_EQ(ShowHyphenationOptions(settings, "English (US)", forms, changed), hoCancel);
  EXPECT_EQ(forms, (std::vector<AnsiString>{"wat-er"}));
  EXPECT_FALSE(changed);
}

}  // namespace
