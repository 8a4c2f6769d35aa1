// The colour palette: its size and buttons for one and two special buttons, a click, "More
// Colors...", Esc, the look of the default palette, the "Customize Colors" dialog and the
// colour combo box.
#include "shell/ui/ColorPalette.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "foundation/Units.h"
#include "foundation/ui/QtText.h"
#include "shell/HotKeys.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Checks the palette form by building it with different command ids and special buttons, then
// reading its geometry, tooltips and checked state. Clicks travel through the form's callbacks
// into the fixture's vectors, so a test sees both what was chosen and whether the list changed.
// The list editor and the combo box are tested on their own objects, with colour choosers and
// timers answering in place of a user. The form takes in changes to its inputs when BuildPalette
// runs, so each change is followed by a new build before the checks. Colours keep red in the low
// byte, so 0x0000FF is red.
constexpr TColorRef Red = 0x0000FF, Black = 0, White = 0xFFFFFF;

class ColorPaletteTest : public shelluitest::MainFormFixture {
 protected:
  ColorPaletteTest() {
    // Returns the fixture's own vector by reference, so a test can assign to colors and the next
    // BuildPalette uses the new list.
    palette.Palette = [this]() -> std::vector<TColorRef>& { return colors; };
    colors = DefaultPaletteColors();
    // The automatic entry stands first and gets no colour button: 41 entries make 40 buttons.
    colors.insert(colors.begin(), AutomaticColor);
    // Tag carries the button's colour, and the special buttons report through the same callback.
    palette.OnColorClick = [this](TColorPalButton& b) { clicked.push_back(b.Tag); };
  }
  // Declared before palette, so it is destroyed after the form whose callback refers to it.
  std::vector<TColorRef> colors;
  TColorPalForm palette;
  std::vector<TColorRef> clicked;
};

TEST_F(ColorPaletteTest, TheDefaultPaletteWithOneOrTwoSpecialButtons) {
  palette.CurrentColor = Red;
  palette.BuildPalette(705);
  // Width is 7 + 8 * 18 + 7 = 158. Height is 7, the special button's 22, five rows of 18, the
  // bottom buttons' 22 and 7 again, which makes 148.
  EXPECT_EQ(palette.size(), QSize(158, 148));
  ASSERT_EQ(palette.ColorButtons.size(), 40u);
  EXPECT_EQ(palette.SpecialButtons[0]->geometry(), QRect(7, 7, 144, 22));
  EXPECT_EQ(palette.SpecialButtons[1], nullptr);
  EXPECT_EQ(palette.ColorButtons[0]->geometry(), QRect(7, 29, 18, 18));
  // Eight buttons fill a row, so index 9 is the second button of the second row, one step of 18
  // right and down.
  EXPECT_EQ(palette.ColorButtons[9]->geometry(), QRect(7 + 18, 29 + 18, 18, 18));
  EXPECT_EQ(palette.ColorButtons[16]->Tag, Red);
  EXPECT_TRUE(palette.ColorButtons[16]->isChecked());  // the current colour
  EXPECT_FALSE(palette.ColorButtons[0]->isChecked());
  EXPECT_EQ(palette.ColorButtons[16]->toolTip(), "Red");
  EXPECT_EQ(palette.ColorButtons[23]->toolTip(), "Gray 40%");
  EXPECT_EQ(palette.MoreButton->geometry(), QRect(7, 148 - 29, 72, 22));
  EXPECT_EQ(palette.CustomizeButton->geometry(), QRect(79, 148 - 29, 72, 22));
  EXPECT_EQ(palette.MoreButton->text(), "More Colors...");
  EXPECT_EQ(palette.CustomizeButton->text(), "Customize...");

  palette.ExtraSpecial = 1;
  palette.SpecialValues[1] = 0x00FFFFFF;
  palette.SpecialCaptions[1] = "(None)";
  palette.BuildPalette(0);
  // The second special button adds its height of 22 to 148 and pushes the colours down from 29 to
  // 51.
  EXPECT_EQ(palette.size(), QSize(158, 170));
  EXPECT_EQ(palette.SpecialButtons[1]->geometry(), QRect(7, 29, 144, 22));
  EXPECT_EQ(palette.ColorButtons[0]->geometry(), QRect(7, 51, 18, 18));

  // An empty palette keeps the special and bottom buttons.
  colors = {AutomaticColor};
  palette.ExtraSpecial = 0;
  palette.BuildPalette(0);
  // With no colour rows the height is 7 + 22 + 22 + 7 = 58.
  EXPECT_EQ(palette.size(), QSize(158, 58));
  EXPECT_TRUE(palette.ColorButtons.empty());
}

// The Highlight and Font Colour palettes name the keys that give their colours, while hot keys
// are shown; other palettes name none.
TEST_F(ColorPaletteTest, TheColourButtonsPalettesShowTheColoursHotKeys) {
  THotKeyManager& keys = HotKeyManager();
  // The key manager is shared by the whole program, so its lists are copied here and put back at
  // the end. Only EXPECT checks stand between, as a failing ASSERT would leave the test before the
  // restore.
  std::vector<AnsiString> saved[ComplexKeyListCount];
  for (int i = 0; i < ComplexKeyListCount; ++i) saved[i] = keys.ComplexCmdHotKeys[i];
  TVarCommandParam red, automatic, yellow;
  red.Value = static_cast<std::int32_t>(Red);
  automatic.Value = AutoColorValue;
  yellow.Value = 0x00FFFF;
  keys.AddComplexKey(2, red, MakeHotKey(4 | 2, 'R'));        // font colour red: Ctrl+Alt+R
  keys.AddComplexKey(2, automatic, MakeHotKey(4 | 2, 'A'));  // font colour Auto
  keys.AddComplexKey(3, yellow, MakeHotKey(4 | 2, 'Y'));     // highlight yellow
  const AnsiString ctrlAltR = THotKeyManager::KeyToText(MakeHotKey(4 | 2, 'R'));
  bool shown = true;
  // Refers to the local variable, so switching shown changes the answer at the next build. The
  // callback must not be called once the test body has ended.
  palette.ShowHotKeys = [&shown] { return shown; };

  palette.SpecialCaptions[0] = "Auto";
  palette.BuildPalette(705);
  EXPECT_EQ(palette.ColorButtons[16]->toolTip(), AnsiToQ("Red (" + ctrlAltR + ")"));
  EXPECT_EQ(palette.ColorButtons[26]->toolTip(), "Yellow");  // a highlight key, not a font colour one
  // With a key the special button's tooltip is the key text alone; without one it falls back to
  // the caption, as checked at the end.
  EXPECT_EQ(palette.SpecialButtons[0]->toolTip(), AnsiToQ(THotKeyManager::KeyToText(MakeHotKey(4 | 2, 'A'))));
  // 704 takes its keys from list 3 and 705 from list 2, so the same buttons now name the other
  // set.
  palette.BuildPalette(704);
  EXPECT_EQ(palette.ColorButtons[16]->toolTip(), "Red");
  EXPECT_EQ(palette.ColorButtons[26]->toolTip(), AnsiToQ("Yellow (" + THotKeyManager::KeyToText(MakeHotKey(4 | 2, 'Y')) + ")"));
  palette.BuildPalette(0);
  EXPECT_EQ(palette.ColorButtons[16]->toolTip(), "Red");
  shown = false;
  palette.BuildPalette(705);
  EXPECT_EQ(palette.ColorButtons[16]->toolTip(), "Red");
  EXPECT_EQ(palette.SpecialButtons[0]->toolTip(), "Auto");
  for (int i = 0; i < ComplexKeyListCount; ++i) keys.ComplexCmdHotKeys[i] = saved[i];
}

TEST_F(ColorPaletteTest, AClickMoreColorsAndEsc) {
  palette.BuildPalette(0);
  palette.show();
  palette.ColorButtons[16]->click();
  palette.SpecialButtons[0]->click();
  EXPECT_EQ(clicked, (std::vector<TColorRef>{Red, AutomaticColor}));

  // A colour from "More Colors..." is applied; the palette itself stays as it was.
  palette.ChooseColor = [](QWidget*, TColorRef& c) {
    // The chooser hands its colour back through the reference, and returning true means it was
    // accepted.
    c = 0x123456;
    return true;
  };
  palette.MoreButton->click();
  EXPECT_EQ(clicked.back(), 0x123456u);
  // Still the automatic entry and 40 colours: the chosen colour was not added to the list.
  EXPECT_EQ(colors.size(), 41u);
  EXPECT_FALSE(palette.isVisible());
  // Cancelled: nothing is chosen.
  palette.ChooseColor = [](QWidget*, TColorRef&) { return false; };
  palette.BuildPalette(0);
  palette.MoreButton->click();
  // Two direct clicks and one accepted colour make three; the cancelled chooser adds none.
  EXPECT_EQ(clicked.size(), 3u);

  palette.show();
  QTest::keyClick(&palette, Qt::Key_Escape);
  EXPECT_FALSE(palette.isVisible());
  EXPECT_EQ(clicked.size(), 3u);
}

TEST_F(ColorPaletteTest, TheDefaultPaletteLooksAsReviewed) {
  // A fixed font and pixel size keep the picture independent of the machine's default font.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  palette.setFont(font);
  palette.CurrentColor = Red;
  palette.BuildPalette(705);
  testsupport::ExpectLooksLike(palette.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/color-palette.png"));
}

TEST_F(ColorPaletteTest, CustomizeColorsEditsTheList) {
  TEditColPalFrm dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Customize Colors");
  dialog.SetColors({Black, Red, White});
  EXPECT_EQ(dialog.LstBx->currentRow(), 0);
  EXPECT_EQ(dialog.LstBx->item(1)->text(), "Red");
  EXPECT_FALSE(dialog.UpBtn->isEnabled());
  EXPECT_TRUE(dialog.DownBtn->isEnabled());

  // Change: the swatch and the name follow at once.
  dialog.ChooseColor = [](QWidget*, TColorRef& c) {
    c = 0x00FF00;
    return true;
  };
  dialog.EditBtnClick();
  EXPECT_EQ(dialog.LstBx->item(0)->text(), "Bright Green");
  EXPECT_EQ(dialog.Colors(), (std::vector<TColorRef>{0x00FF00, Red, White}));
  // New: a listed colour is selected, another one appended.
  dialog.ChooseColor = [](QWidget*, TColorRef& c) {
    c = White;
    return true;
  };
  // White is already at index 2, so it is selected and the count stays 3.
  dialog.NewBtnClick();
  EXPECT_EQ(dialog.LstBx->currentRow(), 2);
  EXPECT_EQ(dialog.LstBx->count(), 3);
  dialog.ChooseColor = [](QWidget*, TColorRef& c) {
    c = 0x010203;
    return true;
  };
  dialog.NewBtnClick();
  EXPECT_EQ(dialog.LstBx->currentRow(), 3);
  // A colour without a name is written as red, green, blue from the low byte up: 0x010203 gives 3,
  // 2, 1.
  EXPECT_EQ(dialog.LstBx->currentItem()->text(), "RGB 3 2 1");
  EXPECT_FALSE(dialog.DownBtn->isEnabled());
  dialog.UpBtnClick();
  // The selection travels with the moved colour, from row 3 to row 2, and White drops below it.
  EXPECT_EQ(dialog.LstBx->currentRow(), 2);
  EXPECT_EQ(dialog.Colors(), (std::vector<TColorRef>{0x00FF00, Red, 0x010203, White}));
  // Delete: the selection stays at its place, goes back from the last, none when empty.
  dialog.DelBtnClick();
  // White moves up into row 2. Deleting it as the last row then takes the selection back to row 1.
  EXPECT_EQ(dialog.LstBx->currentRow(), 2);
  dialog.DelBtnClick();
  EXPECT_EQ(dialog.LstBx->currentRow(), 1);
  dialog.DelBtnClick();
  dialog.DelBtnClick();
  EXPECT_EQ(dialog.LstBx->count(), 0);
  EXPECT_EQ(dialog.LstBx->currentRow(), -1);
  EXPECT_FALSE(dialog.EditBtn->isEnabled());
  EXPECT_FALSE(dialog.DelBtn->isEnabled());
  dialog.RestoreBtnClick();
  EXPECT_EQ(dialog.Colors(), DefaultPaletteColors());
  EXPECT_EQ(dialog.LstBx->currentRow(), 0);
}

TEST_F(ColorPaletteTest, EditColorPaletteKeepsTheAutomaticEntryAndCancelChangesNothing) {
  std::vector<TColorRef> user = {AutomaticColor, Black, Red};
  auto close = [](bool ok) {
    // Must be queued before EditColorPalette, which blocks in the modal dialog; the timer fires
    // inside that dialog's event loop.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<TEditColPalFrm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Removes Black, the dialog's first row, because the automatic entry is not offered for
      // editing.
      dialog->DelBtnClick();
      if (ok)
        dialog->DlgButtonsClick(nullptr);
      else
        dialog->reject();
    });
  };
  close(false);
  EXPECT_FALSE(EditColorPalette(user));
  // The deletion was made on the dialog's own list, so rejecting leaves the caller's vector
  // untouched.
  EXPECT_EQ(user, (std::vector<TColorRef>{AutomaticColor, Black, Red}));
  close(true);
  EXPECT_TRUE(EditColorPalette(user));
  EXPECT_EQ(user, (std::vector<TColorRef>{AutomaticColor, Red}));
}

TEST_F(ColorPaletteTest, TheComboBoxOpensThePaletteAndTakesTheChosenColour) {
  QWidget owner;
  // The owner widget deletes the box as its child, so the test does not.
  auto* box = new TColorPalComboBox(&owner);
  box->resize(120, 22);
  int changes = 0;
  box->OnChange = [&] { ++changes; };
  EXPECT_EQ(box->ChosenColor, NoColor);
  owner.show();
  box->showPopup();
  EXPECT_TRUE(box->PaletteForm->isVisible());
  EXPECT_EQ(box->PaletteForm->SpecialCaptions[0], "Auto");
  box->PaletteForm->ColorButtons[16]->click();
  EXPECT_EQ(box->ChosenColor, Red);
  // One click on a colour reports exactly one change and closes the popup.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(box->PaletteForm->isVisible());
}

}  // namespace
