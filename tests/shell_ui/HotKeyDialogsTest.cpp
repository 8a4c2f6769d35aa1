// The hot-key dialogs on the program's hot-key manager: assigning, reassigning, the reserved
// keys, the two-stroke rule of the system hot key, the one key of a font, Restore and Restore
// All, the closing question, Choose Hot Key, Assigned Hot Keys, and the Hot Keys command with
// OK and Cancel.
#include "shell/ui/HotKeyDialogs.h"

#include <QPushButton>
#include <QTimer>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/HotKeys.h"
#include "resources/CommandIds.h"
#include "foundation/Constant.h"
#include "shell/ui/CommandListItem.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// The tests drive the hot-key dialogs over the one shared hot-key manager. They pick a category
// row, then a command row by its object value, put a key in the key box and click a button, and
// then ask the manager what it holds. The fixture's presenter answers the questions the dialogs
// raise and records their texts, so presenter.Answer must be set before the click that asks. The
// manager outlives a test, so the fixture resets it before and after each one.
constexpr THotKeyCode CtrlS = MakeHotKey(4, 'S');
// The first argument adds up the modifiers: 4 is Ctrl and 2 is Alt, so 6 is both together.
constexpr THotKeyCode CtrlAltB = MakeHotKey(6, 'B');

class HotKeyDialogsTest : public shelluitest::CommandWindowFixture {
 protected:
  HotKeyDialogsTest() { Reset(); }
  ~HotKeyDialogsTest() override { Reset(); }
  // Clears the three places where keys are kept: the overrides of plain commands, the keys of
  // commands with a parameter, and the symbol keys. Leaving one out would let a key assigned in
  // one test turn up in the next.
  static void Reset() {
    const std::uint8_t none[4] = {0, 0, 0, 0};
    HotKeyManager().SetOverridesBlob(none, sizeof none);
    for (auto& list : HotKeyManager().ComplexCmdHotKeys) list.clear();
    HotKeyManager().SymbolHotKeys.clear();
  }
  // Selects the category row and the row whose object is value; false when it is not listed.
  static bool Select(THotKeysFrm& dialog, int category, std::int64_t value) {
    // The category comes first because it decides which rows the command list holds. On a false
    // return the dialog stays on this category.
    dialog.CatLstBx->setCurrentRow(category);
    for (int i = 0; i < dialog.CmdLstBx->count(); ++i)
      if (CommandListItemObject(*dialog.CmdLstBx, i) == value) {
        dialog.CmdLstBx->setCurrentRow(i);
        return true;
      }
    return false;
  }
  // Tells only whether the Assign button could be clicked. A refused key or a question answered
  // with No still returns true, so callers check the manager or the presenter afterwards.
  static bool Assign(THotKeysFrm& dialog, THotKeyCode key) {
    dialog.HotKey->SetHotKey(key);
    if (!dialog.AssignBtn->isEnabled()) return false;
    dialog.AssignBtn->click();
    return true;
  }
  // A reference to the same manager the dialogs work on, so a change made in a dialog shows here
  // at once.
  THotKeyManager& keys = HotKeyManager();
};

TEST_F(HotKeyDialogsTest, ColourRowsShowSwatchesAndFontRowsTheirOwnFace) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  dialog.show();
  // Font colours: "Auto" in the automatic text colour, then the colour table's colours.
  dialog.CatLstBx->setCurrentRow(10);
  ASSERT_GT(dialog.CmdLstBx->count(), 2);
  const QImage colours = dialog.CmdLstBx->viewport()->grab().toImage();
  // Reads one pixel inside the swatch, 12 pixels below the top of the row. The sum holds only
  // while the list is not scrolled.
  const auto swatch = [&colours](int row) { return QColor(colours.pixel(14, row * CommandItemHeight + 12)); };
  EXPECT_EQ(swatch(0), QColor(0, 0, 0));
  const TColorRef brown = ColorNames[1].Color;
  // "Auto" takes row 0, so the list runs one ahead of the table: row 2 is ColorNames[1].
  EXPECT_EQ(dialog.CmdLstBx->item(2)->text().toStdString(), ColorNames[1].Name);
  // Red is in the low byte, then green, then blue. A value of 0x003399 unpacks to red 0x99, green
  // 0x33 and blue 0.
  EXPECT_EQ(swatch(2), QColor(brown & 0xFF, (brown >> 8) & 0xFF, (brown >> 16) & 0xFF));
  EXPECT_EQ(QColor(colours.pixel(3, 2 * CommandItemHeight + 4)), QColor(192, 192, 192));  // the silver frame
  // Fonts: the name at the left and again, in its face, at the right end of the row.
  dialog.CatLstBx->setCurrentRow(8);
  ASSERT_GT(dialog.CmdLstBx->count(), 0);
  dialog.CmdLstBx->setCurrentRow(-1);  // (a selected row is drawn in the highlight colour)
  const QImage fonts = dialog.CmdLstBx->viewport()->grab().toImage();
  const QColor base = dialog.CmdLstBx->palette().color(QPalette::Base);
  int inked = 0;
  // Counts the pixels of the first row that differ from the background in a band 36 pixels wide,
  // ending 4 pixels before the right edge. The name at the left does not count unless it reaches
  // that far.
  for (int y = 0; y < CommandItemHeight; ++y)
    for (int x = fonts.width() - 40; x < fonts.width() - 4; ++x) inked += QColor(fonts.pixel(x, y)) != base ? 1 : 0;
  EXPECT_GT(inked, 10);
}

TEST_F(HotKeyDialogsTest, CategoriesAndTheCommandRows) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Hot Keys");
  // The other tests select categories by these row numbers, so a category added or moved changes
  // them all: 7 is all commands, 8 fonts, 9 font sizes, 10 font colours.
  ASSERT_EQ(dialog.CatLstBx->count(), 12);
  EXPECT_EQ(dialog.CatLstBx->item(7)->text().toStdString(), "All Commands");
  EXPECT_EQ(dialog.CatLstBx->item(8)->text().toStdString(), "Fonts");
  EXPECT_EQ(dialog.CatLstBx->visualItemRect(dialog.CatLstBx->item(8)).height(), 25);
  EXPECT_EQ(dialog.CatLstBx->visualItemRect(dialog.CatLstBx->item(0)).height(), 13);
  // File is selected and Save shows Ctrl+S, assigned and original.
  ASSERT_TRUE(Select(dialog, 0, cmSaveDocument));
  EXPECT_EQ(dialog.AssignedLstBx->item(0)->text().toStdString(), THotKeyManager::KeyToText(CtrlS));
  // With its keys as they were originally, the command has nothing to restore, so both controls
  // are off.
  EXPECT_FALSE(dialog.OriginalLstBx->isEnabled());
  EXPECT_FALSE(dialog.RestoreBtn->isEnabled());
  EXPECT_EQ(dialog.CmdLstBx->visualItemRect(dialog.CmdLstBx->item(0)).height(), CommandItemHeight);
  // All Commands: sorted, without the switch command and the box commands.
  dialog.CatLstBx->setCurrentRow(7);
  // Holds the text of the row before. Equal neighbours pass, since two commands may share a text.
  QString last;
  for (int i = 0; i < dialog.CmdLstBx->count(); ++i) {
    const std::int64_t c = CommandListItemObject(*dialog.CmdLstBx, i);
    EXPECT_TRUE(c != 6263 && c <= 199999) << c;
    EXPECT_LE(last.compare(dialog.CmdLstBx->item(i)->text()), 0);
    last = dialog.CmdLstBx->item(i)->text();
  }
  // Font sizes in points with the half points as objects.
  dialog.CatLstBx->setCurrentRow(9);
  ASSERT_GT(dialog.CmdLstBx->count(), 0);
  EXPECT_TRUE(dialog.CmdLstBx->item(0)->text().endsWith(QStringLiteral(" pt")));
  dialog.CatLstBx->setCurrentRow(10);
  EXPECT_EQ(dialog.CmdLstBx->item(0)->text().toStdString(), "Auto");
  EXPECT_EQ(CommandListItemObject(*dialog.CmdLstBx, 0), AutoColorValue);
  dialog.CatLstBx->setCurrentRow(11);
  EXPECT_EQ(dialog.CmdLstBx->item(0)->text().toStdString(), "(None)");
}

// A key belongs to one command at a time, so giving it to 120 takes it from Save, and restoring
// Save has to take it from 120 again. Both directions are checked: the command found by the key,
// and the keys listed for the command.
TEST_F(HotKeyDialogsTest, ReassigningCtrlSAndRestoringSaveTakesItBack) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  ASSERT_TRUE(Select(dialog, 0, 120));
  presenter.Answer = mrNo;
  ASSERT_TRUE(Assign(dialog, CtrlS));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("is already assigned to the \"" +
                                    CommandManager().GetHint(cmSaveDocument, false, true, false) + "\" command"),
            AnsiString::npos)
      << presenter.Texts[0];
  EXPECT_EQ(keys.FindCommand(CtrlS), cmSaveDocument);  // declined: nothing changed
  presenter.Answer = mrYes;
  ASSERT_TRUE(Assign(dialog, CtrlS));
  EXPECT_EQ(keys.FindCommand(CtrlS), 120);
  EXPECT_TRUE(dialog.RestoreBtn->isEnabled());
  // The key in the box now belongs to the selected command, so there is nothing left to assign.
  EXPECT_FALSE(dialog.AssignBtn->isEnabled());
  ASSERT_TRUE(Select(dialog, 0, cmSaveDocument));
  for (int i = 0; i < dialog.AssignedLstBx->count(); ++i)
    EXPECT_NE(dialog.AssignedLstBx->item(i)->text().toStdString(), THotKeyManager::KeyToText(CtrlS));
  ASSERT_TRUE(dialog.RestoreBtn->isEnabled());
  dialog.RestoreBtn->click();
  EXPECT_EQ(keys.FindCommand(CtrlS), cmSaveDocument);
  THotKeyList open = keys.GetCommandKeys(120);
  EXPECT_EQ(std::count(open.begin(), open.end(), CtrlS), 0);
  EXPECT_FALSE(dialog.RestoreBtn->isEnabled());
}

TEST_F(HotKeyDialogsTest, ReservedKeysNeedAltAndRemoveTakesAKeyAway) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  ASSERT_TRUE(Select(dialog, 0, 120));
  // Escape is no key in the box at all; the navigation keys are refused.
  dialog.HotKey->SetHotKey(MakeHotKey(4, 27));
  EXPECT_FALSE(dialog.AssignBtn->isEnabled());
  // The virtual-key codes from Page Up to the Down arrow, each tried with Ctrl.
  for (const int vk : {33, 34, 35, 36, 37, 38, 39, 40}) {
    // Emptied for each key, so that the count of one below speaks for this key alone.
    presenter.Texts.clear();
    ASSERT_TRUE(Assign(dialog, MakeHotKey(4, vk))) << vk;
    ASSERT_EQ(presenter.Texts.size(), 1u) << vk;
    EXPECT_NE(presenter.Texts[0].find("hot key is reserved. Please choose another hot key."), AnsiString::npos);
    EXPECT_NE(keys.FindCommand(MakeHotKey(4, vk)), 120);
  }
  presenter.Answer = mrYes;
  // The same Home key as 36 above, which was refused with Ctrl, is accepted with Alt.
  const THotKeyCode altHome = MakeHotKey(2, 36);
  ASSERT_TRUE(Assign(dialog, altHome));
  EXPECT_EQ(keys.FindCommand(altHome), 120);
  const THotKeyList withAltHome = keys.GetCommandKeys(120);
  // Takes the key's index in the manager's list as its row, which counts on the dialog showing the
  // keys in the same order. With one key before Alt+Home the row is 1.
  dialog.AssignedLstBx->setCurrentRow(static_cast<int>(
      std::find(withAltHome.begin(), withAltHome.end(), altHome) - withAltHome.begin()));
  dialog.RmvBtn->click();
  EXPECT_NE(keys.FindCommand(altHome), 120);
}

TEST_F(HotKeyDialogsTest, ShowNextMisspellingRefusesTwoStrokeKeys) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  ASSERT_TRUE(Select(dialog, 7, cmShowNextMisspelling));
  // The third argument is the second stroke: Ctrl+K, then Y.
  const THotKeyCode chord = MakeHotKey(4, 'K', 'Y');
  ASSERT_TRUE(Assign(dialog, chord));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("cannot be associated with\ra hot key containing any of the following components"),
            AnsiString::npos);
  EXPECT_NE(presenter.Texts[0].find(THotKeyManager::KeyToText(MakeHotKey(3, 'K'))), AnsiString::npos);
  EXPECT_NE(keys.FindCommand(chord), cmShowNextMisspelling);
  // Another command takes the same key.
  presenter.Texts.clear();
  presenter.Answer = mrYes;
  ASSERT_TRUE(Select(dialog, 0, 120));
  ASSERT_TRUE(Assign(dialog, chord));
  // The limit belongs to the command and not to the key, so 120 may hold the chord.
  EXPECT_EQ(keys.FindCommand(chord), 120);
}

TEST_F(HotKeyDialogsTest, AFontHoldsOneKeyAndRestoreAllKeepsSymbolKeys) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  dialog.CatLstBx->setCurrentRow(9);  // font sizes
  ASSERT_GT(dialog.CmdLstBx->count(), 0);
  dialog.CmdLstBx->setCurrentRow(0);
  TVarCommandParam size;
  // The row's object is the size in half points, which is the parameter the manager files the key
  // under.
  size.Value = static_cast<std::int32_t>(CommandListItemObject(*dialog.CmdLstBx, 0));
  ASSERT_TRUE(Assign(dialog, MakeHotKey(6, 'Q')));
  ASSERT_TRUE(Assign(dialog, MakeHotKey(6, 'W')));
  EXPECT_EQ(keys.FindComplexKey(1, size), MakeHotKey(6, 'W'));
  // List 1 holds the keys of font sizes. The second key replaced the first instead of joining it.
  EXPECT_EQ(keys.ComplexCmdHotKeys[1].size(), 1u);
  EXPECT_TRUE(dialog.RmvBtn->isEnabled());
  // A command taking the size's key asks with the parametrised command's text.
  presenter.Answer = mrYes;
  ASSERT_TRUE(Select(dialog, 0, 120));
  ASSERT_TRUE(Assign(dialog, MakeHotKey(6, 'W')));
  // One text in the whole test so far, so the two assignments to the font size asked nothing.
  EXPECT_EQ(presenter.Texts.size(), 1u);
  EXPECT_TRUE(keys.ComplexCmdHotKeys[1].empty());
  EXPECT_EQ(keys.FindCommand(MakeHotKey(6, 'W')), 120);

  // Three fields parted by tabs: the font, the symbol's number and the key code as decimal text.
  keys.SymbolHotKeys.push_back("Symbol\t169\t" + std::to_string(MakeHotKey(6, 'E')));
  dialog.CatLstBx->setCurrentRow(10);
  // Goes to list 2, the font colours, so that Restore All has a parametrised key to clear.
  ASSERT_TRUE(Assign(dialog, MakeHotKey(6, 'R')));
  presenter.Answer = mrNo;
  dialog.RestoreAllBtn->click();
  EXPECT_EQ(keys.FindCommand(MakeHotKey(6, 'W')), 120);
  presenter.Answer = mrYes;
  dialog.RestoreAllBtn->click();
  // Looks at the last text because the earlier questions are still in the list.
  EXPECT_NE(presenter.Texts.back().find("Do you want to restore the original hot keys"), AnsiString::npos);
  EXPECT_FALSE(keys.HasOverride(120));
  EXPECT_TRUE(keys.ComplexCmdHotKeys[2].empty());
  EXPECT_EQ(keys.SymbolHotKeys.size(), 1u);
}

TEST_F(HotKeyDialogsTest, OkWithATypedButUnassignedKeyAsksFirst) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  ASSERT_TRUE(Select(dialog, 0, 120));
  dialog.show();
  dialog.HotKey->setFocus();
  // Sends a real key press, so the key box has to build the key from the event, unlike in Assign.
  QTest::keyClick(dialog.HotKey, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(dialog.AssignBtn->isEnabled());
  presenter.Answer = mrNo;
  // Button 0 is OK and button 1 is Cancel.
  dialog.Buttons()->Buttons[0]->Click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("without assigning the \""), AnsiString::npos);
  EXPECT_TRUE(dialog.isVisible());
  presenter.Answer = mrYes;
  dialog.Buttons()->Buttons[0]->Click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), mrOk);
}

TEST_F(HotKeyDialogsTest, TheDialogLooksAsReviewed) {
  THotKeysFrm dialog(nullptr, keys, CommandManager());
  // A fixed command keeps the lists the same for the comparison with the stored picture.
  ASSERT_TRUE(Select(dialog, 0, cmSaveDocument));
  dialog.show();
  testsupport::ExpectLooksLike(dialog.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/hot-keys-dialog.png"));
}

TEST_F(HotKeyDialogsTest, AssignedHotKeysMarkTheChangedOnesAndCopyAsLines) {
  // The keys go in before the form is made, since its lines are read straight after construction.
  keys.AddKey(120, CtrlAltB);
  keys.SymbolHotKeys.push_back("Symbol\t169\t" + std::to_string(MakeHotKey(6, 'E')));
  TAssignedHotKeysForm form(nullptr, keys, CommandManager());
  EXPECT_EQ(form.windowTitle().toStdString(), "Assigned Hot Keys");
  const AnsiString openHint = CommandManager().GetHint(120, false, true, false);
  // All three start false, so a line that is missing fails the test just as a wrong mark does.
  bool sawChanged = false, sawDefault = false, sawSymbol = false;
  for (const TAssignedHotKeyLine& line : form.Lines) {
    if (line.KeyText == THotKeyManager::KeyToText(CtrlAltB) && line.Description == openHint) sawChanged = line.Marked;
    if (line.KeyText == THotKeyManager::KeyToText(CtrlS)) sawDefault = !line.Marked;
    if (line.Description == "'Symbol' symbol #169") sawSymbol = line.Marked;
  }
  EXPECT_TRUE(sawChanged && sawDefault && sawSymbol);
  // Sorted by key text first; the description decides only between lines with the same key.
  EXPECT_TRUE(std::is_sorted(form.Lines.begin(), form.Lines.end(), [](const auto& a, const auto& b) {
    return std::tie(a.KeyText, a.Description) < std::tie(b.KeyText, b.Description);
  }));
  const AnsiString text = form.ClipboardText();
  EXPECT_NE(text.find(THotKeyManager::KeyToText(CtrlAltB) + "\t" + openHint), AnsiString::npos);
  EXPECT_NE(text.find("\r\n"), AnsiString::npos);
}

// The Hot Keys command opens the dialog; Cancel undoes what it did, OK keeps it and the new
// key runs its command in the document window.
TEST_F(HotKeyDialogsTest, TheCommandWithCancelAndOkAndTheKeyThenToggles) {
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(CommandManager().IsEnabled(cmHotKeys));
  auto drive = [this](bool ok) {
    // Queued before the command runs, because Execute does not return until the modal dialog is
    // closed. The call fires inside the dialog's own event loop.
    QTimer::singleShot(0, [this, ok] {
      auto* dialog = qobject_cast<THotKeysFrm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(Select(*dialog, 4, cmBold) || Select(*dialog, 7, cmBold));
      ASSERT_TRUE(Assign(*dialog, CtrlAltB));
      dialog->Buttons()->Buttons[ok ? 0 : 1]->Click();
    });
    CommandManager().Execute(cmHotKeys);
  };
  presenter.Answer = mrYes;
  // The assignment reaches the manager while the dialog is still open, so Cancel has to take it
  // back.
  drive(false);
  EXPECT_NE(keys.FindCommand(CtrlAltB), cmBold);
  drive(true);
  EXPECT_EQ(keys.FindCommand(CtrlAltB), cmBold);
  TypeParagraphs({"word"});
  // Selects the typed word, so that the bold command has text to act on.
  QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
  // Compares with the state before the key press, so the test does not depend on whether the text
  // starts out bold.
  const bool before = CommandManager().IsChecked(cmBold);
  QTest::keyClick(form, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  shelluitest::RunLoopFor(20);
  EXPECT_NE(CommandManager().IsChecked(cmBold), before);
}

}  // namespace
