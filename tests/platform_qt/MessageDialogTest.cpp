/*
 * Drives the message dialog without showing it: tests build a form from a description, press keys
 * or click buttons, and read the answer back. They also check the optional check box and the
 * explanation it reveals, which comes from a registered viewer factory or, when there is none,
 * from a plain label. The form asks for the viewer while it is being constructed, so a factory has
 * to be registered first.
 */
#include "platform/qt/MessageDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/ExplanationViewer.h"
#include "tests/support/QtTestSupport.h"

namespace {

QApplication& App() { return testsupport::EnsureQtApplication(); }

// DefaultButton and CancelButton are indexes into Buttons, so cancel is "&No" with result 7. With
// optional set, the description also gets a check box and an explanation containing formatting
// codes.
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

// The event goes straight to the widget, so the test needs neither keyboard focus nor a running
// event loop.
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
  // Sorting by x compares the order on screen; findChildren gives the order in the object tree,
  // which says nothing about the layout.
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
  // Button is an index into the description's buttons, and -1 means that none has answered yet.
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
  // Closing is told apart from the cancel button: the result is 2 rather than the 7 of "&No", and
  // no button index is given.
  EXPECT_EQ(form.Answer().ModalResult, 2);
  EXPECT_EQ(form.Answer().Button, -1);
}

// Hands out a plain widget of the asked width and a fixed height, keeping what it was given.
class TRecordingViewers : public platform::IExplanationViewerFactory {
 public:
  QWidget* CreateExplanationViewer(QWidget* parent, const AnsiString& text,
                                   const platform::TExplanationStyle& style) override {
    Text = text;
    Style = style;
    // The parent owns the widget and deletes it with the form, so Made must not be used after the
    // form is gone.
    Made = new QWidget(parent);
    Made->setObjectName("viewer");
    Made->resize(style.Width, 77);
    return Made;
  }
  AnsiString Text;
  platform::TExplanationStyle Style;
  QWidget* Made = nullptr;
};

TEST(MessageDialog, TheExplanationComesFromTheRegisteredViewerAndShowsWithTheTick) {
  App();
  const auto d = YesNo(true);
  TRecordingViewers viewers;
  platform::TScopedService registration(platform::ExplanationViewerSlot, viewers);
  platform::TMessageDlgForm form(d);
  ASSERT_NE(viewers.Made, nullptr);
  EXPECT_EQ(viewers.Text, d.ExplanationText);  // the codes are the viewer's to read
  EXPECT_EQ(viewers.Style.Margin, 4);
  EXPECT_EQ(viewers.Style.PointSize, 8);
  EXPECT_EQ(viewers.Made->parentWidget(), &form);
  // Taken before the tick, as the base for the growth: a box 120 high becomes 120 + 77 + 8 = 205
  // with the explanation, and goes back to 120 without it.
  const int boxHeight = form.height();
  // Below the box, as wide as the box less its margins, hidden until the tick.
  EXPECT_EQ(viewers.Made->y(), boxHeight);
  EXPECT_EQ(viewers.Made->height(), 77);
  EXPECT_LT(viewers.Made->width(), form.width());
  // isHidden reads the widget's own state, so it is meaningful although the form is not shown;
  // isVisible would be false throughout.
  EXPECT_TRUE(viewers.Made->isHidden());
  auto* frame = form.findChild<QFrame*>();
  ASSERT_NE(frame, nullptr);
  // The frame reaches 2 pixels beyond the viewer on every side.
  EXPECT_EQ(frame->geometry(), viewers.Made->geometry().adjusted(-2, -2, 2, 2));
  form.findChild<QCheckBox*>()->setChecked(true);
  EXPECT_FALSE(viewers.Made->isHidden());
  EXPECT_FALSE(frame->isHidden());
  EXPECT_EQ(form.height(), boxHeight + 77 + 8);
  form.findChild<QCheckBox*>()->setChecked(false);
  EXPECT_TRUE(viewers.Made->isHidden());
  EXPECT_EQ(form.height(), boxHeight);
  // No explanation label of its own beside the viewer.
  for (auto* label : form.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("Caution"));
}

TEST(MessageDialog, WithoutAViewerTheExplanationIsPlainText) {
  App();
  const auto d = YesNo(true);
  // The registration of the test above ended with its scope, so the slot is empty here.
  platform::TMessageDlgForm form(d);
  QLabel* explanation = nullptr;
  for (auto* label : form.findChildren<QLabel*>())
    if (label->text().contains("Caution")) explanation = label;
  ASSERT_NE(explanation, nullptr);
  // The ^b and ^d codes vanish and each ^p becomes a line break, so two in a row leave an empty
  // line.
  EXPECT_EQ(explanation->text(), "Click Yes or No.\n\nCaution!");
  EXPECT_TRUE(explanation->isHidden());
  form.findChild<QCheckBox*>()->setChecked(true);
  EXPECT_FALSE(explanation->isHidden());
  // A box without the check box makes no viewer at all.
  TRecordingViewers viewers;
  platform::TScopedService registration(platform::ExplanationViewerSlot, viewers);
  const auto plain = YesNo(false);
  platform::TMessageDlgForm plainForm(plain);
  EXPECT_EQ(viewers.Made, nullptr);
}

TEST(MessageDialog, DisplayTexts) {
  EXPECT_EQ(platform::MessageTextToDisplay("a&&b\rc"), "a&b\nc");
  EXPECT_EQ(platform::ExplanationToDisplay("^bYes^d^pNo"), "Yes\nNo");
}

}  // namespace
