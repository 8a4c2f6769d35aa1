/*
 * Drives the dialog base classes with simulated keys and clicks and compares the outcome with
 * fixed numbers. Where a form would reach out to the main window, the help or the command manager,
 * a TRecordingServices object created first in the test supplies the screen and records the calls.
 * The tests cover the button bar, the way closing passes through the Cancel handler, the placement
 * of windows and file dialogs, and the transfer between edits and data. uitest::App() comes first
 * in the tests that create widgets, since Qt needs its application object before them.
 */
#include "foundation/ui/Forms.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTabWidget>
#include <QTimer>
#include <QTest>

#include "foundation/FormatRecords.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "tests/foundation_ui/UiTestSupport.h"

namespace {

// A standard dialog that counts its Cancel handling and may refuse to close.
class TCountingDialog : public TStdDlgForm {
 public:
  explicit TCountingDialog(QWidget* parent) : TStdDlgForm(parent, 400, 300) {}
  // The base class handles the click first and sets the result; resetting it to mrNone before that
  // would be undone. Buttons[1] is Cancel.
  void DlgButtonsClick(QObject* sender) override {
    TStdDlgForm::DlgButtonsClick(sender);
    if (sender == Buttons()->Buttons[1]) {
      ++cancels;
      if (keepOpen) SetModalResult(mrNone);
    }
  }
  int cancels = 0;
  bool keepOpen = false;
};

TEST(Forms, ButtonBarGeometryAndOrder) {
  uitest::App();
  TCountingDialog d(nullptr);
  ASSERT_NE(d.Buttons()->Buttons[0], nullptr);
  EXPECT_EQ(d.Buttons()->Buttons[0]->geometry(), QRect(238, 270, 74, 22));
  EXPECT_EQ(d.Buttons()->Buttons[1]->geometry(), QRect(318, 270, 74, 22));
  EXPECT_EQ(d.Buttons()->Buttons[2], nullptr);
  EXPECT_EQ(d.Buttons()->LastClickedKind, 255);
  // The character at position k is the place, from the left, of button k (0 OK, 1 Cancel, 2
  // Apply); a space means no such button and is not counted. With the dialog 400 wide, x is 398 -
  // 80 * (count - place): in "021" OK has place 0 of 3 and stands at 158, Cancel has place 2 and
  // stands at 318.
  struct Case {
    const char* indexes;
    int okX, cancelX, applyX;  // -1: no button
  } cases[] = {
      {"10", 318, 238, -1},
      {"0 1", 238, -1, 318},
      {"021", 158, 318, 238},
      {"05", 238, -1, -1},  // a digit not below the count makes nothing, but counts
  };
  for (const Case& c : cases) {
    d.Buttons()->ButtonIndexes = c.indexes;
    d.Buttons()->CreateButtons();
    int xs[] = {c.okX, c.cancelX, c.applyX};
    for (int k = 0; k < 3; ++k) {
      TDlgButton* b = d.Buttons()->Buttons[k];
      if (xs[k] < 0) {
        EXPECT_EQ(b, nullptr) << c.indexes << " " << k;
      } else {
        ASSERT_NE(b, nullptr) << c.indexes << " " << k;
        EXPECT_EQ(b->x(), xs[k]) << c.indexes << " " << k;
      }
    }
  }
  // The last case, "05", makes one button. Old buttons merely marked for later deletion would
  // still be found here, so rebuilding must delete them at once.
  EXPECT_EQ(d.findChildren<TDlgButton*>().size(), 1);  // the rebuilt bar left nothing behind
}

TEST(Forms, CloseCheckRunsTheCancelHandlingOnce) {
  uitest::App();
  {
    // The close button (or Esc) clicks Cancel in code once; the dialog closes.
    TCountingDialog d(nullptr);
    d.show();
    d.close();
    EXPECT_EQ(d.cancels, 1);
    EXPECT_FALSE(d.isVisible());
    // The kind is recorded although no button was pressed: closing goes through the same click
    // handling as the button.
    EXPECT_EQ(d.Buttons()->LastClickedKind, 1);
    EXPECT_EQ(d.result(), mrCancel);
  }
  {
    // A handler that resets the result keeps the dialog open.
    TCountingDialog d(nullptr);
    d.keepOpen = true;
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.cancels, 1);
    EXPECT_TRUE(d.isVisible());
    // Has to be cleared before the click, or the handler would reset the result again and the
    // dialog would stay open.
    d.keepOpen = false;
    // Pressing Cancel itself runs the handling once, and the close check adds none.
    QTest::mouseClick(d.Buttons()->Buttons[1], Qt::LeftButton);
    EXPECT_EQ(d.cancels, 2);
    EXPECT_FALSE(d.isVisible());
  }
  {
    // OK closes with OK; without a bar a dialog closes freely.
    TCountingDialog d(nullptr);
    d.show();
    QTest::mouseClick(d.Buttons()->Buttons[0], Qt::LeftButton);
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(d.cancels, 0);
    TFormEx plain(nullptr);
    plain.show();
    plain.close();
    EXPECT_FALSE(plain.isVisible());
  }
}

TEST(Forms, HelpKeyShowsTheTopicOfThePage) {
  uitest::App();
  uitest::TRecordingServices services;
  TFormEx form(nullptr);
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_TRUE(services.HelpTopics.empty());
  form.SetHelpContext(500);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowContextHelpButtonHint);
  auto* tabs = new QTabWidget(&form);
  tabs->addTab(new QWidget, "a");
  tabs->addTab(new QWidget, "b");
  tabs->setCurrentIndex(1);
  QTest::keyClick(&form, Qt::Key_F1);
  // The topic is the form's context plus the index of the current page: 500 + 1. The first F1,
  // pressed before a context was set, recorded nothing.
  EXPECT_EQ(services.HelpTopics, (std::vector<std::int32_t>{501}));
}

TEST(Forms, PlacementOnTheMainWindowsScreen) {
  uitest::App();
  uitest::TRecordingServices services;
  services.Origin = {1024, 0};
  services.Screen = {1024, 768};
  // Centred across, with a third of the free height above: (1024 - 300) / 2 = 362 and (768 - 150)
  // / 3 = 206. The origin is added because the main window's screen begins at x 1024.
  EXPECT_EQ(DialogPlacement(300, 150), (TPoint{1024 + 362, 206}));
  TFloatingNonModalForm f(nullptr);
  f.resize(200, 100);
  f.SavedLeft = -5000;
  f.SavedTop = 5000;
  f.ShowFloating();
  // The saved position lies far outside the screen and is pulled back to the nearest edges: left
  // to 1024, top to 768 less the form's height.
  EXPECT_EQ(f.pos(), QPoint(1024, 768 - f.height()));
  EXPECT_EQ(f.ShowCount, 1);
  f.move(1500, 300);
  f.hide();
  f.ShowFloating();  // later showings keep where the user left it
  EXPECT_EQ(f.pos(), QPoint(1500, 300));
  EXPECT_EQ(f.ShowCount, 2);
  TFloatingNonModalForm g(nullptr);
  g.resize(200, 100);
  g.ShowFloating();  // never placed: centred at the bottom
  // (1024 - 200) / 2 = 412 across and 768 - 100 = 668 down.
  EXPECT_EQ(g.pos(), QPoint(1024 + 412, 668));
}

TEST(Forms, FileDialogsArePlacedAndRememberTheirView) {
  uitest::App();
  uitest::TRecordingServices services;
  RememberedViewMode(TFileDialogKind::Plain) = vmDetails;
  QFileDialog dialog;
  QFileDialog::ViewMode seen = QFileDialog::List;
  QPoint placedAt;
  // ExecFileDialog does not return until the dialog is closed, so the checks are queued beforehand
  // and run inside its event loop. The view is changed before reject() to show that it is
  // remembered even when the dialog is cancelled.
  QTimer::singleShot(0, &dialog, [&] {
    seen = dialog.viewMode();
    placedAt = dialog.pos();
    dialog.setViewMode(QFileDialog::List);
    dialog.reject();
  });
  ExecFileDialog(dialog, TFileDialogKind::Plain);
  EXPECT_EQ(seen, QFileDialog::Detail);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  TPoint expected = DialogPlacement(dialog.frameGeometry().width(), dialog.frameGeometry().height());
  EXPECT_EQ(placedAt, QPoint(expected.x, expected.y));
  EXPECT_EQ(RememberedViewMode(TFileDialogKind::Plain), vmList);
  // The kinds are remembered separately; the change made in the Plain dialog does not reach this
  // one.
  EXPECT_EQ(RememberedViewMode(TFileDialogKind::Picture), 28715);
}

TEST(Forms, CommandFormsHandClipboardKeysToTheCommandManager) {
  uitest::App();
  uitest::TRecordingServices services;
  TCommandForm form;
  QTest::keyClick(&form, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_Delete);
  QTest::keyClick(&form, Qt::Key_A);
  // Four commands for five keys: the plain A is not handed on.
  EXPECT_EQ(services.Commands, (std::vector<TCommandId>{3420, 3340, 3360, 3200}));
}

TEST(Forms, NonFlickListBoxErasesBelowItsItems) {
  platform::TRegion area = TNonFlickListBox::EraseArea({0, 0, 170, 300}, 10, 4, 16);
  // Ten items with the fourth index on top leave six below it: 6 * 16 = 96, where the area to
  // erase begins. In the next check ten items need 160 and the box is 100 high, so nothing is left
  // to erase.
  EXPECT_EQ(area, platform::TRegion(TRect{0, 96, 170, 300}));
  EXPECT_TRUE(TNonFlickListBox::EraseArea({0, 0, 170, 100}, 10, 0, 16).IsEmpty());
}

TEST(Forms, DataTransferLeavesEditsBeingTypedIn) {
  uitest::App();
  QWidget host;
  TValidationEdit a(&host), b(&host);
  host.show();
  b.setText("oops");
  TDlgFormManager m;
  m.RegisterEdit(&a);
  m.RegisterEdit(&b);
  int writes = 0;
  // Plays the part of a dialog that writes its data into the edits, but merely counts the ones it
  // would be allowed to write.
  m.OnSetDataToControls = [&](TDlgFormManager* mgr) {
    for (TValidationEdit* e : mgr->Edits)
      if (mgr->IsUnmodified(e)) ++writes;
  };
  m.OnGetDataFromControls = [&](QObject*) { m.CollectPendingEdits(); };
  m.ControlChanged(&a);  // not active yet: nothing
  EXPECT_EQ(writes, 0);
  m.Active = true;
  m.ControlChanged(&a);  // a is being changed, b holds invalid text: neither is written
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(m.ChangingControl, nullptr);
  m.RefreshingAll = true;
  m.CollectPendingEdits();
  EXPECT_TRUE(m.ModifiedEdits.empty());
  m.RefreshingAll = false;
  a.SetEmpty(true);
  // An empty edit has no value to use, yet it passes ValidateEdits below, so code that reads the
  // edits must ask both.
  EXPECT_FALSE(m.HasUsableValue(&a));
  b.SetEmpty(true);
  EXPECT_TRUE(m.ValidateEdits());  // empty edits are never reported
}

}  // namespace
