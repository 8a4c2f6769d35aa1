// The toolbars of the main window: rows built from the settings with the fit rule, the
// overflow form with the switch and More buttons, the generic pictures, Back and Forward,
// the button states, the double-Ctrl switch, and the main window's look with its toolbars.
#include "shell/ui/ToolbarManager.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

// A host with a plain widget for the rows, a window width and a fake clock.
struct TTestHost : testsupport::TTestToolbarHost {
  // Starts the fake clock at 1000 instead of 0; the keystroke times of the double-Ctrl test are
  // added to this same base.
  TTestHost() { Now = 1000; }
};

// Lists the commands of a row in the order of its controls. A control that is not itself a
// TToolbarButton, such as the panel around the switch or More button, gives its command through
// the qvTag property; without that property the entry would be 0.
std::vector<TCommandId> Tags(const TToolbarRow& row) {
  std::vector<TCommandId> tags;
  for (QWidget* c : row.Controls) {
    auto* b = qobject_cast<TToolbarButton*>(c);
    tags.push_back(b != nullptr ? b->Tag : c->property("qvTag").toInt());
  }
  return tags;
}

class ToolbarManagerTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  TTestHost host;
  // host has to stay declared above manager: members are built in order and destroyed in reverse,
  // so the host exists for the manager's whole life.
  TToolbarManager manager{CommandManager(), host, nullptr};
};

TEST_F(ToolbarManagerTest, AWideWindowShowsTheThreeUserToolbarsInOneRowEach) {
  host.Area.show();
  manager.ArrangeToolbars();
  // One bit per toolbar, 1 << its index, so the three user toolbars 0 to 2 give 0b111.
  EXPECT_EQ(manager.ShownToolbars, 0b111);
  for (int i = 0; i < UserToolbarCount; ++i) ASSERT_EQ(manager.Rows[static_cast<std::size_t>(i)].size(), 1u) << i;
  EXPECT_TRUE(manager.Rows[tbPreview].empty());
  const std::vector<TCommandId> standard = Tags(*manager.Rows[tbStandard][0]);
  // The whole list is compared, separators included, so this also proves that the fit rule dropped
  // and moved nothing at this width.
  EXPECT_EQ(standard, manager.Settings.Toolbar(tbStandard).Commands);  // the switch button last, in its panel
  auto* newButton = qobject_cast<TToolbarButton*>(manager.Rows[tbStandard][0]->Controls[0]);
  ASSERT_NE(newButton, nullptr);
  EXPECT_EQ(newButton->ImageIndex, 1);
  EXPECT_FALSE(newButton->toolTip().isEmpty());
  EXPECT_EQ(newButton->popupMode(), QToolButton::MenuButtonPopup);  // 100 has a drop-down
  EXPECT_EQ(newButton->width(), 23 + 11);
  EXPECT_GT(manager.GetToolbarsHeight(), 3 * 21);
}

TEST_F(ToolbarManagerTest, ANarrowWindowOverflowsWithTheSwitchAndMoreButtons) {
  host.Width = 300;
  manager.ArrangeToolbars();
  const auto& rows = manager.Rows[tbStandard];
  // Row 0 is the one in the window and the rest belong to the overflow form, so this asks for at
  // least two overflow rows.
  ASSERT_GT(rows.size(), 2u);
  const std::vector<TCommandId> first = Tags(*rows[0]);
  // The accesses to size() - 2 and end() - 2 below need two entries; the third guarantees that an
  // ordinary entry stands ahead of the switch and More buttons.
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[first.size() - 2], SwitchToolbarsCommand);
  EXPECT_EQ(first.back(), MoreButtonsCommand);
  // QRect::right() is x + width - 1, hence the 1 added to get the true edge, here 294.
  EXPECT_EQ(rows[0]->Controls.back()->geometry().right() + 1, 300 - 6);  // at the right edge
  // Every command is placed once; overflow rows hold neither separators nor the switch.
  std::vector<TCommandId> placed(first.begin(), first.end() - 2);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_LE(rows[r]->UsedRight(), 150);
    for (TCommandId c : Tags(*rows[r])) {
      EXPECT_NE(c, ToolbarSeparator);
      EXPECT_NE(c, SwitchToolbarsCommand);
      placed.push_back(c);
    }
  }
  // Separators are taken out of both lists, because the overflow rows leave them out. What remains
  // is compared in order, so a command that is lost, doubled or moved between rows fails the test.
  std::erase(placed, ToolbarSeparator);
  TCommandList expected = manager.Settings.Toolbar(tbStandard).Commands;
  std::erase(expected, ToolbarSeparator);
  std::erase(expected, SwitchToolbarsCommand);
  EXPECT_EQ(placed, expected);

  // The More button drops the overflow form down, a command closes it.
  auto* more = rows[0]->Controls.back()->findChild<TToolbarButton*>();
  // The row's last control is a panel, not the button, so the button is looked for among its
  // children.
  ASSERT_NE(more, nullptr);
  more->click();
  ASSERT_NE(manager.OverflowForms[tbStandard], nullptr);
  EXPECT_TRUE(manager.OverflowForms[tbStandard]->isVisible());
  EXPECT_TRUE(TToolbarManager::PopupOpen);
  manager.CloseOverflowForms();  // still opening
  EXPECT_TRUE(manager.OverflowForms[tbStandard]->isVisible());
  // Until this call the lock set by the opening makes CloseOverflowForms do nothing, which keeps
  // the form from vanishing while it is still being opened. The same close call then hides the
  // form and resets PopupOpen.
  manager.ClearPopupLock();
  manager.CloseOverflowForms();
  EXPECT_FALSE(manager.OverflowForms[tbStandard]->isVisible());
  // PopupOpen belongs to the class and not to this manager, so a value left true would still be
  // there for the next test.
  EXPECT_FALSE(TToolbarManager::PopupOpen);

  // Wide again: one row, the overflow rows gone.
  host.Width = 2000;
  manager.ArrangeToolbars();
  EXPECT_EQ(manager.Rows[tbStandard].size(), 1u);
}

TEST_F(ToolbarManagerTest, EmptyAndSeparatorOnlyListsAndGenericPictures) {
  // A reference to the manager's own settings: the changes below show only once ArrangeToolbars
  // has run.
  TToolbarSettings& s = manager.Settings;
  s.Toolbar(tbStandard).Commands.clear();
  s.Toolbar(tbFormatting).Commands = {ToolbarSeparator, ToolbarSeparator};
  // Commands with a hint but no picture of their own take the six generic pictures in turn.
  s.Toolbar(tbExtended).Commands = {225, 233, 325, 360, 635, 642, 643};
  manager.ArrangeToolbars();
  // An empty list hides the toolbar although its Visible setting is not touched here, while a list
  // of nothing but separators still gets a row.
  EXPECT_FALSE(manager.IsToolbarShown(tbStandard));
  EXPECT_TRUE(manager.Rows[tbStandard].empty());
  ASSERT_EQ(manager.Rows[tbFormatting].size(), 1u);
  EXPECT_EQ(Tags(*manager.Rows[tbFormatting][0]), (std::vector<TCommandId>{ToolbarSeparator, ToolbarSeparator}));
  std::vector<int> images;
  for (QWidget* c : manager.Rows[tbExtended][0]->Controls) images.push_back(qobject_cast<TToolbarButton*>(c)->ImageIndex);
  const int g = manager.FirstGenericImage;
  ASSERT_GT(g, 0);
  // The pictures are handed out in the order of the commands and start over after six: 225 gets g,
  // 642 gets g + 5 and 643, the seventh, gets g again.
  EXPECT_EQ(images, (std::vector<int>{g, g + 1, g + 2, g + 3, g + 4, g + 5, g}));
}

TEST_F(ToolbarManagerTest, PrintPreviewAndHeaderEditingShowTheFixedToolbars) {
  host.Doc = true;
  host.Preview = true;
  manager.ArrangeToolbars();
  // The preview replaces the user toolbars instead of joining them, so its bit is the only one
  // set.
  EXPECT_EQ(manager.ShownToolbars, 1 << tbPreview);
  EXPECT_EQ(Tags(*manager.Rows[tbPreview][0]), DefaultToolbarCommands(tbPreview, false));
  host.Preview = false;
  host.Header = true;
  manager.ArrangeToolbars();
  // Header editing adds bit 4 to the 0b111 of the user toolbars, which are back now that the
  // preview has ended.
  EXPECT_EQ(manager.ShownToolbars, 0b10111);
  EXPECT_TRUE(manager.Rows[tbPreview].empty());
  manager.Settings.Toolbar(tbExtended).Visible = false;
  manager.ArrangeToolbars();
  // Hiding the Extended toolbar clears bit 2 only, 0b10111 to 0b10011; the header toolbar does not
  // depend on that setting.
  EXPECT_EQ(manager.ShownToolbars, 0b10011);
}

TEST_F(ToolbarManagerTest, CtrlCtrlSwitchesTheSetsAndOtherKeysDoNot) {
  manager.ArrangeToolbars();
  constexpr int Ctrl = 17, A = 0x10041;
  struct TStroke {
    bool Down;
    int Key;
    // The modifiers as they stand after the stroke: 4 is Ctrl and 1 is Shift. Ctrl+Shift is
    // therefore 5, and letting go of Ctrl with Shift still held leaves 1.
    std::uint8_t Modifiers;
    // Time of the stroke on the fake clock, counted from the start of its case. Presses 200 apart
    // switch the sets and presses 600 apart do not, so the limit lies between these spacings.
    std::uint32_t At;
  };
  struct TCase {
    const char* Name;
    std::vector<TStroke> Strokes;
    bool Switches;
  };
  const TCase cases[] = {
      {"Ctrl, Ctrl", {{true, Ctrl, 4, 0}, {false, Ctrl, 0, 50}, {true, Ctrl, 4, 200}, {false, Ctrl, 0, 300}}, true},
      {"Ctrl, A, Ctrl", {{true, Ctrl, 4, 0}, {false, Ctrl, 0, 50}, {true, A, 0, 100}, {false, A, 0, 120},
                         {true, Ctrl, 4, 200}, {false, Ctrl, 0, 300}}, false},
      {"Ctrl+Shift, Ctrl", {{true, Ctrl, 5, 0}, {false, Ctrl, 1, 50}, {true, Ctrl, 4, 200}, {false, Ctrl, 0, 300}}, false},
      {"Ctrl, slow Ctrl", {{true, Ctrl, 4, 0}, {false, Ctrl, 0, 50}, {true, Ctrl, 4, 600}, {false, Ctrl, 0, 700}}, false},
  };
  for (const TCase& c : cases) {
    manager.Alternative = false;
    // Without this reset a Ctrl press remembered from one case could count as the first half of a
    // pair in the next.
    manager.DblCtrlState = 0;
    for (const TStroke& s : c.Strokes) {
      // The clock is set before the key is passed on, because the manager takes the time of a
      // stroke from its host.
      host.Now = 1000 + s.At;
      if (s.Down) manager.KeyDown(s.Key, s.Modifiers);
      else manager.KeyUp(s.Key, s.Modifiers);
    }
    EXPECT_EQ(manager.Alternative, c.Switches) << c.Name;
  }
  // Switched: the rows show the alternative sets.
  manager.Alternative = false;
  // SwitchToolbars rebuilds the rows itself; they are read right after it with no call to
  // ArrangeToolbars.
  manager.SwitchToolbars();
  EXPECT_EQ(Tags(*manager.Rows[tbStandard][0]), DefaultToolbarCommands(tbStandard, true));
  // With the setting off, two Ctrl strokes at one and the same clock time, which would otherwise
  // be a quick pair, leave the alternative sets on.
  manager.Settings.DblCtrl = false;
  for (int i = 0; i < 2; ++i) {
    manager.KeyDown(Ctrl, 4);
    manager.KeyUp(Ctrl, 0);
  }
  EXPECT_TRUE(manager.Alternative);
}

TEST_F(ToolbarManagerTest, OpenToolbarControlLooksInTheOtherSetsSecond) {
  manager.CreatePopupMenus();
  manager.ArrangeToolbars();
  // 12440 (language) has a drop-down on the Standard main set only.
  manager.SwitchToolbars();
  ASSERT_TRUE(manager.Alternative);
  bool opened = false;
  // The timer has to be queued before OpenToolbarControl, which returns only after the drop-down
  // has closed. The popup's own event loop fires the timer; if nothing closed the popup there, the
  // call would not come back.
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      opened = true;
      popup->close();
    }
  });
  // The first pass finds no drop-down for 12440 in the alternative sets now shown, so the manager
  // switches to the main sets and tries once more.
  EXPECT_TRUE(manager.OpenToolbarControl(12440));
  EXPECT_FALSE(manager.Alternative);  // switched in the second pass, and stays
  EXPECT_TRUE(opened);
  EXPECT_FALSE(manager.OpenToolbarControl(424242));
}

TEST_F(ToolbarManagerTest, CustomisingShowsEveryButtonEnabledAndNonePressed) {
  manager.ArrangeToolbars();
  // Setting the flag changes no button by itself; UpdateToolbars applies it. No document is open,
  // so commands such as Bold would be disabled without the flag.
  manager.Flags |= TToolbarManager::tmfCustomizing;
  manager.UpdateToolbars();
  for (int i = 0; i < UserToolbarCount; ++i)
    for (QWidget* c : manager.Rows[static_cast<std::size_t>(i)][0]->Controls)
      if (auto* b = qobject_cast<TToolbarButton*>(c); b != nullptr && !b->IsSeparator()) {
        EXPECT_TRUE(b->isEnabled()) << b->Tag;
        EXPECT_FALSE(b->isChecked()) << b->Tag;
      }
  manager.Flags &= ~TToolbarManager::tmfCustomizing;
  manager.UpdateToolbars();
  // Without a document the Bold button is disabled.
  auto* bold = manager.Rows[tbFormatting][0]->findChild<TToolbarButton*>(QStringLiteral("ToolbarButton12120"));
  // Buttons carry an object name made of ToolbarButton and the command number, so 12120 is found
  // as ToolbarButton12120.
  ASSERT_NE(bold, nullptr);
  EXPECT_FALSE(bold->isEnabled());
}

TEST_F(ToolbarManagerTest, ThePressedCentredButtonStaysPressedAndRowsHaveTheToolbarMenu) {
  manager.ArrangeToolbars();
  auto* centred = manager.Rows[tbFormatting][0]->findChild<TToolbarButton*>(QStringLiteral("ToolbarButton9081"));
  ASSERT_NE(centred, nullptr);
  // click() does nothing on a disabled button, and without a document this one may be disabled, so
  // it is enabled by hand.
  centred->setEnabled(true);
  centred->setCheckable(true);
  centred->setChecked(true);
  // A click on a checked, checkable button normally unchecks it. Pressed is what has to hold it
  // down, so that clicking the alignment already in force does not release it.
  centred->Pressed = true;
  centred->click();
  EXPECT_TRUE(centred->isChecked());

  std::vector<TCommandId> commands;
  // Queued ahead of the event for the same reason as in the drop-down test: the menu holds up
  // sendEvent until it is closed, so its commands must be read from inside its event loop.
  QTimer::singleShot(0, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : popup->actions())
        if (!a->isSeparator()) commands.push_back(a->data().toInt());
      popup->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), manager.Rows[tbStandard][0]->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(manager.Rows[tbStandard][0], &event);
  // Order counts as well as content. If no menu came up, the list stays empty and the comparison
  // fails.
  EXPECT_EQ(commands, (std::vector<TCommandId>{6040, 6041, 6042, 6250, 6270, 6280, 6220}));
}

// The main window with its menu bar and toolbars, as the program shows it at start-up.
TEST_F(ToolbarManagerTest, MainWindowWithItsToolbarsLooksAsReviewed) {
  QFont font(QStringLiteral("Liberation Sans"));
  // A size in pixels does not vary with the screen's resolution as one in points would, which the
  // comparison with a stored picture needs.
  font.setPixelSize(12);
  QApplication::setFont(font, "QMenuBar");
  std::unique_ptr<IToolbarHost> mainHost = MakeMainWindowToolbarHost();
  // A second manager on the real main window's host, as the fixture's own manager works on the
  // test host. mainHost is declared first and so outlives it.
  TToolbarManager program(CommandManager(), *mainHost, nullptr);
  form->resize(600, 400);
  program.ArrangeToolbars();
  form->show();
  // Arranged again because showing the window settles its geometry, and the number of rows depends
  // on the width.
  program.ArrangeToolbars();
  program.UpdateToolbars();
  QWidget* top = form->menuWidget();
  ASSERT_NE(top, nullptr);
  // Lets pending layout and paint events run, so that the grab below shows the finished state.
  QApplication::processEvents();
  EXPECT_GE(program.Rows[tbStandard].size(), 2u);  // 600 pixels are too few for the Standard toolbar
  testsupport::ExpectLooksLike(top->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/main-window-toolbars.png"));
}

}  // namespace
