#include "platform/qt/MessageDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include "tests/support/QtTestSupport.h"

namespace {

QApplication& App() { return testsupport::EnsureQtApplication(); }

platform::TMessageDialogDescription YesNo(bool optional) {
  platform::TMessageDialogDescription d;
  d.Caption = "Confirm";
  d.Text = "Save \"a&&b\"?\rReally?";
  d.Icon = platform::TDialogIcon::Question;
  d.Buttons = {{"&Yes", 6, 0}, {"&No", 7, 1}, {"&Help", 0, 10}};
  d.DefaultButton = 0;
  d.CancelButton = 1;
  if (optional) {
    d.DontAskCaption = "Do not a&sk again";
    d.ExplanationText = "Click ^bYes^d or ^bNo^d.^p^pCaution!";
  }
  return d;
}

void Key(QWidget& w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

TEST(MessageDialog, ButtonsInTheCallersOrderWithTheirCaptions) {
  App();
  const auto d = YesNo(false);
  platform::TMessageDlgForm form(d);
  const auto buttons = form.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 3);
  std::vector<std::pair<int, QString>> byX;
  for (auto* b : buttons) byX.emplace_back(b->x(), b->text());
  std::sort(byX.begin(), byX.end());
  EXPECT_EQ(byX[0].second, "&Yes");
  EXPECT_EQ(byX[1].second, "&No");
  EXPECT_EQ(byX[2].second, "&Help");
  EXPECT_TRUE(form.findChildren<QCheckBox*>().isEmpty());
  EXPECT_EQ(form.windowTitle(), "Confirm");
}

TEST(MessageDialog, EscPressesTheCancelButtonByKey) {
  App();
  const auto d = YesNo(true);
  platform::TMessageDlgForm form(d);
  form.findChild<QCheckBox*>()->setChecked(true);
  Key(form, Qt::Key_Escape);
  EXPECT_EQ(form.Answer().Button, 1);
  EXPECT_EQ(form.Answer().ModalResult, 7);
  EXPECT_TRUE(form.Answer().ByDialogKey);
  EXPECT_TRUE(form.Answer().DontAskChecked);
}

TEST(MessageDialog, MouseClickIsNotADialogKeyAndHelpKeepsTheBoxOpen) {
  App();
  const auto d = YesNo(true);
  platform::TMessageDlgForm form(d);
  std::map<QString, QPushButton*> byText;
  for (auto* b : form.findChildren<QPushButton*>()) byText[b->text()] = b;
  byText["&Help"]->click();
  EXPECT_EQ(form.Answer().Button, -1);
  byText["&No"]->click();
  EXPECT_EQ(form.Answer().Button, 1);
  EXPECT_FALSE(form.Answer().ByDialogKey);
  EXPECT_FALSE(form.Answer().DontAskChecked);
}

TEST(MessageDialog, CloseButtonAnswersCancelWithoutAButton) {
  App();
  const auto d = YesNo(false);
  platform::TMessageDlgForm form(d);
  form.reject();
  EXPECT_EQ(form.Answer().ModalResult, 2);
  EXPECT_EQ(form.Answer().Button, -1);
}

TEST(MessageDialog, DisplayTexts) {
  EXPECT_EQ(platform::MessageTextToDisplay("a&&b\rc"), "a&b\nc");
  EXPECT_EQ(platform::ExplanationToDisplay("^bYes^d^pNo"), "Yes\nNo");
}

}  // namespace
