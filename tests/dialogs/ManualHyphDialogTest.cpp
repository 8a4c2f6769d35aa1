// The manual hyphenation dialog: the suggestions preselect the last allowed break, a word
// without them opens with none and "Do&n't Hyphenate" as default, clicks go to the nearest
// allowed gap, Customize redraws the suggestions from the new entry, the dialog keeps its
// place for the next word, and the options dialog's "&Manual..." asks before it switches
// automatic hyphenation off.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/CustomizeHyphDialog.h"
#include "dialogs/HyphenationOptionsDialog.h"
#include "dialogs/ManualHyphDialog.h"
#include "language/Hyphenation.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using dialogs::TManualHyphForm;

class ManualHyphDialogTest : public dialogtest::DialogFixture {};

TEST_F(ManualHyphDialogTest, SuggestionsChooseTheLastAllowedBreak) {
  // "hyphenation" with breaks after 2 and 6; only 2..4 fit on the line.
  TManualHyphForm form(nullptr, "English (US)", nullptr, "hyphenation", {2, 6}, 1, 7);
  EXPECT_EQ(form.windowTitle(), "Manual Hyphenation: English (US)");
  EXPECT_EQ(form.Box->Position, 2);
  EXPECT_TRUE(form.YesBtn->isEnabled());
  EXPECT_TRUE(form.YesBtn->isDefault());
  EXPECT_FALSE(form.Lbl2->isHidden());
  EXPECT_EQ(form.Box->X.size(), 12u);
  EXPECT_GT(form.Box->X[1], 1);
  EXPECT_EQ(form.Box->width(), form.Box->X.back() + 8);
  // The buttons sit right to left: Cancel, Customize, Don't Hyphenate, Hyphenate.
  EXPECT_LT(form.YesBtn->x(), form.NoBtn->x());
  EXPECT_LT(form.NoBtn->x(), form.CustomizeBtn->x());
  EXPECT_LT(form.CustomizeBtn->x(), form.CancelBtn->x());
}

TEST_F(ManualHyphDialogTest, WithoutSuggestionsNothingIsChosen) {
  TManualHyphForm form(nullptr, "English (US)", nullptr, "rhythm", {}, 1, 2);
  EXPECT_EQ(form.Box->Position, -1);
  EXPECT_TRUE(form.Lbl2->isHidden());
  EXPECT_FALSE(form.YesBtn->isEnabled());
  EXPECT_TRUE(form.NoBtn->isDefault());
}

TEST_F(ManualHyphDialogTest, ClicksChooseTheNearestAllowedGap) {
  TManualHyphForm form(nullptr, "English (US)", nullptr, "hyphenation", {2, 6}, 1, 7);
  form.show();
  auto* box = form.Box;
  // On the gap after 3 characters.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->X[3] + 4, box->height() / 2));
  EXPECT_EQ(box->Position, 3);
  // In the grey part at either end: the nearest allowed break.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->X[9] + 4, box->height() / 2));
  EXPECT_EQ(box->Position, 4);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
  EXPECT_EQ(box->Position, 2);
  // The box paints its grey zones and the red suggestion line.
  QImage image(box->size(), QImage::Format_RGB32);
  box->render(&image);
  EXPECT_EQ(image.pixelColor(box->X[0] + 5, 3), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(image.pixelColor(box->X[10] + 5, 3), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(image.pixelColor(box->X[6] + 3, box->height() / 2 + 1).red(), 255);
}

TEST_F(ManualHyphDialogTest, CustomizeRedrawsTheSuggestionsFromTheNewEntry) {
  TLangHyphData data(0x409);
  TManualHyphForm form(nullptr, "English (US)", &data, "hyphenation", {2, 6}, 1, 7);
  WhenModal([](QWidget* w) {
    auto* custom = static_cast<dialogs::TCustomizeHyphForm*>(w);
    EXPECT_EQ(custom->PatternEdt->text(), "hy-phen-ation");
    custom->PatternEdt->setText("hyp-hen-a-tion");
    custom->AddBtn->click();
    custom->OkBtn->click();
  });
  form.CustomizeBtn->click();
  EXPECT_EQ(form.Box->Suggestions, (std::vector<int>{3, 6, 7}));
  EXPECT_EQ(form.Box->Position, 3);
  EXPECT_TRUE(data.UserChanged);
  EXPECT_EQ(data.UserForms, (std::vector<AnsiString>{"hyp-hen-a-tion"}));
}

TEST_F(ManualHyphDialogTest, AnswersAndThePlaceKeptForTheNextWord) {
  std::int32_t position = 0;
  QPoint bottomLeft;
  WhenModal([&](QWidget* w) {
    auto* form = static_cast<TManualHyphForm*>(w);
    form->move(40, 50);
    bottomLeft = QPoint(form->x(), form->y() + form->height());
    form->YesBtn->click();
  });
  EXPECT_TRUE(dialogs::ShowManualHyphenation("hyphenation", 0x409, {2, 6}, 1, 7, position));
  EXPECT_EQ(position, 2);
  QPoint again;
  WhenModal([&](QWidget* w) {
    auto* form = static_cast<TManualHyphForm*>(w);
    again = QPoint(form->x(), form->y() + form->height());
    form->NoBtn->click();
  });
  EXPECT_TRUE(dialogs::ShowManualHyphenation("longerwordhere", 0x409, {}, 1, 2, position));
  EXPECT_EQ(position, -1);
  EXPECT_EQ(again, bottomLeft);
  WhenModal([](QWidget* w) { static_cast<TManualHyphForm*>(w)->CancelBtn->click(); });
  EXPECT_FALSE(dialogs::ShowManualHyphenation("hyphenation", 0x409, {2, 6}, 1, 7, position));
}

TEST_F(ManualHyphDialogTest, ManualInTheOptionsAsksBeforeSwitchingAutomaticOff) {
  THyphenationSettings settings;
  settings.AutoHyphenate = 1;
  std::vector<AnsiString> forms;
  bool changed = false;
  // Answered No: the dialog stays open.
  presenter.Answer = 7;
  THyphOptForm form(nullptr, "English (US)", settings, forms, changed);
  form.ManualBtn->click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Manual and Automatic hyphenation cannot be run concurrently.", 0), 0u);
  EXPECT_TRUE(form.AutoChkBx->isChecked());
  EXPECT_EQ(form.result(), 0);
  // Yes: automatic hyphenation off, the Manual result.
  presenter.Answer = 6;
  WhenModal([](QWidget* w) { static_cast<THyphOptForm*>(w)->ManualBtn->click(); });
  EXPECT_EQ(ShowHyphenationOptions(settings, "English (US)", forms, changed), hoManual);
  EXPECT_EQ(settings.AutoHyphenate, 0);
}

}  // namespace
