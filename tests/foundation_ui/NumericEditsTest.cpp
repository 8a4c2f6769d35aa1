/*
 * Drives the numeric edits, the scroll bar and the combo box through setters, typed text and
 * simulated keys, and checks values, texts and callback counts. An edit stores an integer scaled
 * by its digits after the separator: with the default two, 1250 shows as 12.5. Text that is
 * invalid or out of range leaves the stored value alone and only makes the edit invalid. The
 * dialog at the end shows the consequence: its form manager validates the registered edits on OK
 * and can keep the dialog open.
 */
#include "foundation/ui/NumericEdits.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTabWidget>
#include <QTest>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/Forms.h"
#include "tests/foundation_ui/UiTestSupport.h"

namespace {

TEST(NumericEdits, ValueTextAndNotifications) {
  uitest::App();
  TValidationEdit e;
  e.SetTailString(" pt");
  int changes = 0;
  e.OnValueChanged = [&] { ++changes; };
  // Limits use the same scale as values, so 10000 means 100, as the range message further down
  // shows.
  e.SetMax(10000);
  e.SetValue(1250);
  EXPECT_EQ(e.text(), "12.5 pt");
  EXPECT_EQ(changes, 1);
  e.SetValue(1250);  // already shown
  EXPECT_EQ(changes, 1);
  e.SetValue(20000);  // out of range: ignored
  EXPECT_EQ(e.Value(), 1250);
  e.setText("7");  // typed
  // Typing goes through the same scaling, "7" becoming 700, and counts as a change just like
  // SetValue.
  EXPECT_EQ(e.Value(), 700);
  EXPECT_EQ(changes, 2);
  e.setText("abc");  // invalid text keeps the old value
  EXPECT_EQ(e.Value(), 700);
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(e.InvalidMessage(), "The specified number is invalid.");
  e.setText("150");
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(e.InvalidMessage(), "The number must be between 0 pt and 100 pt.");
  e.RangeCheck = false;
  EXPECT_TRUE(e.IsValid());
  e.SetEmpty(true);
  EXPECT_TRUE(e.Empty());
  EXPECT_EQ(e.text(), "");
  int before = changes;
  e.SetNumberStyle(nnLowerRoman);  // empty: nothing shown
  EXPECT_EQ(e.text(), "");
  e.SetEmpty(false);
  // The value is still 700 after "abc", "150" and the empty state. Roman style writes the stored
  // integer itself, so it reads "dcc" and not "vii".
  EXPECT_EQ(e.text(), "dcc");
  // Neither a new style nor leaving the empty state changes the value, so no notification is due.
  EXPECT_EQ(changes, before);
}

TEST(NumericEdits, UpDownKeysAndButtons) {
  uitest::App();
  QWidget host;
  TUpDownEdit e(&host);
  e.SetNrOfDigitsAfterSeparator(0);
  e.SetValue(15);
  int steps = 0;
  e.OnStep = [&] { ++steps; };
  QTest::keyClick(&e, Qt::Key_Up);
  // Arrow keys move to the next multiple of 10 instead of adding 10: 15 goes to 20, and 95 later
  // goes to 100. PageDown moves by 1.
  EXPECT_EQ(e.Value(), 20);
  QTest::keyClick(&e, Qt::Key_Down);
  QTest::keyClick(&e, Qt::Key_Down);
  EXPECT_EQ(e.Value(), 0);
  e.SetValue(95);
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(e.Value(), 100);
  e.SetValue(50);
  QTest::keyClick(&e, Qt::Key_PageDown);
  EXPECT_EQ(e.Value(), 49);
  // Five key presses, five steps; the SetValue calls in between do not count.
  EXPECT_EQ(steps, 5);
  // A "+" the user typed is kept.
  e.setText("+30");
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(e.text(), "+40");
  // The arrow buttons sit right of the edit and follow its enabled state.
  e.setGeometry(10, 20, 70, 22);
  host.show();
  // The buttons are placed from the edit's geometry, so that is set first: 10 + 70 plus a gap of 1
  // gives x = 81.
  e.AttachUpDown();
  EXPECT_EQ(e.Buttons()->geometry(), QRect(81, 20, e.Buttons()->width(), 22));
  e.setEnabled(false);
  EXPECT_FALSE(e.Buttons()->isEnabled());
  e.setEnabled(true);
  e.Increment = 0;  // a step of 0 does nothing
  QTest::mouseClick(e.Buttons()->Up, Qt::LeftButton);
  EXPECT_EQ(e.Value(), 40);
}

TEST(NumericEdits, ScrollBarKeepsExactPositions) {
  uitest::App();
  TScrollBar95 bar(Qt::Vertical);
  EXPECT_EQ(bar.PageSize(), 18);
  bar.setRange(0, 1000000);
  int tracked = -1;
  bar.OnTrackBarDragEvent = [&](int p) { tracked = p; };
  // Qt reports a moved slider only while it is held down, so the press has to come before the new
  // position.
  bar.setSliderDown(true);
  bar.setSliderPosition(654321);
  bar.setSliderDown(false);
  // The position is far above 65535, so a 16-bit value anywhere on the way would show up here.
  EXPECT_EQ(tracked, 654321);
  EXPECT_EQ(bar.value(), 654321);
}

TEST(NumericEdits, ComboBoxOpensOnArrowsAndSwallowsTheCancelledSelection) {
  uitest::App();
  TAdvComboBox box;
  box.addItems({"one", "two", "three"});
  box.setCurrentIndex(0);
  std::vector<int> changes;
  int closeUps = 0;
  box.OnSelChange = [&](int i) { changes.push_back(i); };
  box.OnCloseUp = [&] { ++closeUps; };
  box.show();
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_TRUE(box.PopupOpen());
  EXPECT_EQ(box.currentIndex(), 0);  // the list opened instead of changing the selection
  // While the list is open the keys belong to its view, not to the box.
  QTest::keyClick(box.view(), Qt::Key_Down);
  QTest::keyClick(box.view(), Qt::Key_Escape);
  EXPECT_FALSE(box.PopupOpen());
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(box.currentText(), "one");
  EXPECT_TRUE(changes.empty());
  box.setCurrentIndex(2);  // right after Esc: swallowed once
  box.setCurrentIndex(1);
  // Only the second of the two programmatic changes is reported; the mark left by Esc is used up
  // by the first.
  EXPECT_EQ(changes, (std::vector<int>{1}));
  // The hint opens right of the list, or left of the box when the screen cell ends.
  uitest::TRecordingServices services;
  // Right of the list: x = 100 + 150, y = 50 + 22. In the next case the hint would span 950 to
  // 1150, so it ends at the box's left edge instead: 800 - 200 = 600.
  EXPECT_EQ(TComboBoxHint::Position(QRect(100, 50, 120, 22), 150, 200), QPoint(250, 72));
  EXPECT_EQ(TComboBoxHint::Position(QRect(800, 50, 120, 22), 150, 200), QPoint(600, 72));
}

TEST(NumericEdits, ComboHintFollowsTheHighlightedItem) {
  uitest::App();
  uitest::TRecordingServices services;
  TAdvComboBox box;
  box.addItems({"one", "two", "three"});
  int closed = 0;
  box.OnCloseUp = [&] { ++closed; };
  std::vector<int> painted;
  // Created after OnCloseUp was set, so the hint has to keep and call the handler it finds there.
  TComboBoxHint hint(&box, 120, 40, [&](QPainter&, int item, const QRect&) { painted.push_back(item); });
  box.show();
  box.showPopup();
  EXPECT_TRUE(hint.isVisible());
  emit box.highlighted(2);
  EXPECT_EQ(hint.HighlightedItem(), 2);
  hint.grab();  // paints through the handler
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), 2);
  box.hidePopup();
  EXPECT_FALSE(hint.isVisible());
  EXPECT_EQ(closed, 1);  // the box's own close-up handler still runs
}

// A dialog with two numeric edits that checks them on OK.
class TTwoNumbersDialog : public TStdDlgForm {
 public:
  TTwoNumbersDialog() : TStdDlgForm(nullptr, 300, 150) {
    auto* tabs = new QTabWidget(this);
    tabs->setGeometry(5, 5, 290, 100);
    // The edit is itself the tab page here, while the second one sits inside a page widget;
    // bringing the right page forward must work for nested edits too. addTab takes ownership,
    // hence no parent.
    first = new TValidationEdit;
    tabs->addTab(first, "First");
    auto* page = new QWidget;
    second = new TValidationEdit(page);
    tabs->addTab(page, "Second");
    first->SetMax(100);
    second->SetMax(100);
    second->SetNrOfDigitsAfterSeparator(0);
    manager.RegisterEdit(first);
    manager.RegisterEdit(second);
  }
  void DlgButtonsClick(QObject* sender) override {
    TStdDlgForm::DlgButtonsClick(sender);
    // The base class runs first because it sets the result that mrNone then takes back. Testing
    // the sender first keeps other buttons from starting a validation and its message.
    if (sender == Buttons()->Buttons[0] && !manager.ValidateEdits()) SetModalResult(mrNone);
  }
  TValidationEdit* first;
  TValidationEdit* second;
  TDlgFormManager manager;
};

TEST(NumericEdits, OkWithAnOutOfRangeValueNamesTheRangeAndKeepsTheDialog) {
  uitest::App();
  // Records message boxes instead of showing them, so a failed check does not wait for a person.
  uitest::TRecordingPresenter boxes;
  TTwoNumbersDialog d;
  d.show();
  d.second->setText("250");
  QTest::mouseClick(d.Buttons()->Buttons[0], Qt::LeftButton);
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], "The number must be between 0 and 100.");
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QTabWidget*>()->currentIndex(), 1);  // its page came to the front
  EXPECT_EQ(d.focusWidget(), d.second);
  d.second->setText("25");
  QTest::mouseClick(d.Buttons()->Buttons[0], Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), mrOk);
  // The accepted value closes the dialog without another message; the count is still the one from
  // the first try.
  EXPECT_EQ(boxes.Texts.size(), 1u);
}

}  // namespace
