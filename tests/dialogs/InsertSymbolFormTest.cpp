// The Insert Symbol window on real widgets: codes in decimal and hexadecimal, inserting the
// selected character (or why not), favourites, the special characters, and the chooser.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "dialogs/CharMap.h"
#include "dialogs/EditDialogServices.h"
#include "dialogs/HotKeyDialog.h"
#include "foundation/ui/DlgButtons.h"
#include "shell/HotKeys.h"
#include "tests/support/ModalDialogs.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "dialogs/InsertSymbolForm.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "tests/support/TestSupport.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using dialogs::TInsertSymbolForm;

// Exercises the symbol window with its outside effects replaced by callbacks that record what it
// would insert or run. Each test starts with a fresh window showing the letter A in Liberation
// Sans, enters codes or clicks buttons, and compares the recorded calls. Hot keys, favourites and
// clips are checked in the places where they are kept. Hot keys and the clip folder belong to
// objects shared by the whole process, so the tests that change them put the old values back at
// the end.
class InsertSymbolFormTest : public dialogtest::DialogFixture {
 protected:
  void SetUp() override {
    form = std::make_unique<TInsertSymbolForm>();
    form->InsertCharacter = [this](const AnsiString& font, std::int32_t code) { inserted.emplace_back(font, code); };
    form->RunCommand = [this](std::int32_t command) { commands.push_back(command); };
    // An empty name tells the window that no other font has the character.
    form->FindFontFor = [](std::int32_t) { return AnsiString(); };
    form->SetFontAndChar("Liberation Sans", U'A');
    form->show();
  }
  // Selecting everything first makes the typed text replace the old code. The keys emit
  // textEdited, which setText does not.
  void Type(const char* text) {
    form->CodeEdt->selectAll();
    QTest::keyClicks(form->CodeEdt, text);
  }
  std::unique_ptr<TInsertSymbolForm> form;
  std::vector<std::pair<AnsiString, std::int32_t>> inserted;
  std::vector<std::int32_t> commands;
};

TEST_F(InsertSymbolFormTest, CodesInEitherBaseSelectAndInsert) {
  EXPECT_EQ(form->windowTitle(), "Symbols & Characters");
  EXPECT_EQ(form->CodeEdt->text(), "65");
  // Switching the base rewrites the code but keeps the character: 65 is 41 in hexadecimal.
  form->HexRadBtn->setChecked(true);
  EXPECT_EQ(form->CodeEdt->text(), "41");
  Type("a9");
  EXPECT_EQ(*form->CharMap->SelectedChar(), U'\u00A9');
  form->DecRadBtn->setChecked(true);
  EXPECT_EQ(form->CodeEdt->text(), "169");
  QTest::mouseClick(form->InsertBtn, Qt::LeftButton);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0], (std::pair<AnsiString, std::int32_t>{"Liberation Sans", 169}));
  // A double click in the map inserts too.
  QTest::mouseDClick(form->CharMap, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(inserted.size(), 2u);
}

// "Change..." gives the symbol in its font a hot key through the Hot Key dialog; no key removes it.
TEST_F(InsertSymbolFormTest, ChangeGivesTheSymbolAHotKeyAndNoKeyRemovesIt) {
  THotKeyManager& keys = HotKeyManager();
  // The manager is shared by the process; its list is kept here and put back on the last line.
  const std::vector<AnsiString> saved = keys.SymbolHotKeys;
  // A line holds the font, the code and the key, separated by tabs. This one has the same code 65
  // in another font, to show that both parts have to match.
  keys.SymbolHotKeys = {"Liberation Serif\t65\t" + std::to_string(static_cast<std::int32_t>(MakeHotKey(2, 0x70)))};
  Type("65");
  ASSERT_TRUE(form->HotKeyBtn->isEnabled());
  EXPECT_EQ(form->HotKeyEdt->text(), "(None)");  // the key of the other font is not this one's
  const THotKeyCode key = MakeHotKey(1 | 2 | 4, 0x7A);
  // The dialog is modal and opens during the click below, so its handler must be waiting
  // beforehand.
  testsupport::WhenModalShown<THotKeyForm>([&](THotKeyForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "'Liberation Sans' symbol #65");
    EXPECT_TRUE(dialog.HotKey->SupportsComplexHotKeys);
    dialog.HotKey->SetHotKey(key);
    QTest::mouseClick(dialog.Buttons()->Buttons[0], Qt::LeftButton);
  });
  QTest::mouseClick(form->HotKeyBtn, Qt::LeftButton);
  EXPECT_EQ(keys.FindSymbolHotKey(65, "Liberation Sans"), key);
  EXPECT_EQ(form->HotKeyEdt->text().toStdString(), THotKeyManager::KeyToText(key));
  // The Liberation Serif line from the start and the new one for Liberation Sans.
  EXPECT_EQ(keys.SymbolHotKeys.size(), 2u);
  testsupport::WhenModalShown<THotKeyForm>([&](THotKeyForm& dialog) {
    // A key of 0 stands for no key, and accepting it deletes the symbol's line.
    dialog.HotKey->SetHotKey(0);
    QTest::mouseClick(dialog.Buttons()->Buttons[0], Qt::LeftButton);
  });
  QTest::mouseClick(form->HotKeyBtn, Qt::LeftButton);
  EXPECT_EQ(keys.FindSymbolHotKey(65, "Liberation Sans"), 0u);
  // Only the line of the other font remains, so the removal did not go by the code alone.
  EXPECT_EQ(keys.SymbolHotKeys.size(), 1u);
  EXPECT_EQ(form->HotKeyEdt->text(), "(None)");
  keys.SymbolHotKeys = saved;
}

TEST_F(InsertSymbolFormTest, ACodeTheFontLacksOrAnInvalidOneIsReported) {
  form->CodeEdt->setText("63000");  // a private-use code Liberation Sans has not
  // setText does not emit textEdited, so the signal is sent by hand to make the window read the
  // code.
  emit form->CodeEdt->textEdited(form->CodeEdt->text());
  EXPECT_EQ(*form->CharMap->SelectedChar(), U'A');  // the selection stays
  // With No as the answer Insert gives up and returns false instead of going on.
  presenter.Answer = mrNo;
  EXPECT_FALSE(form->Insert());
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_NE(presenter.Texts.back().find("has no character with code 63000"), std::string::npos);
  // Not a number in decimal, so Insert stops with a different message than for a missing
  // character.
  Type("12x");
  EXPECT_FALSE(form->Insert());
  EXPECT_NE(presenter.Texts.back().find("The specified number is invalid."), std::string::npos);
  EXPECT_TRUE(inserted.empty());
}

TEST_F(InsertSymbolFormTest, FavouritesKeepTheirFont) {
  Type("169");
  QTest::mouseClick(form->AddToFavBtn, Qt::LeftButton);
  QTest::mouseClick(form->AddToFavBtn, Qt::LeftButton);  // the same code and font: nothing new
  // The same character in another font counts as a favourite of its own.
  form->SetFontAndChar("DejaVu Sans", U'\u00A9');
  QTest::mouseClick(form->AddToFavBtn, Qt::LeftButton);
  EXPECT_EQ(form->FavouriteLines(), (std::vector<AnsiString>{"Liberation Sans\t169", "DejaVu Sans\t169"}));
  QTest::mouseClick(form->FavCharMap, Qt::LeftButton, {}, QPoint(5, 5));  // the first favourite
  EXPECT_EQ(form->EditedMap(), form->FavCharMap);
  // The favourites map is the edited one after the click, so its font is inserted and not the
  // DejaVu Sans chosen above.
  form->Insert();
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0].first, "Liberation Sans");
  QTest::mouseClick(form->DelFavBtn, Qt::LeftButton);
  // Two favourites were stored, so the second click empties the list and the button has nothing
  // left to delete.
  QTest::mouseClick(form->DelFavBtn, Qt::LeftButton);
  EXPECT_TRUE(form->FavouriteLines().empty());
  EXPECT_FALSE(form->DelFavBtn->isEnabled());
  // Stored lines that are not a font, a tab and a code of 32..65535 are left out.
  form->SetFavouriteLines({"Symbol\t183", "Symbol\t20", "\t65", "Arial\t66\t1", "Arial\tx"});
  // Code 20 is below 32, the next line has no font, the fourth has a third part and the last has
  // no number; only the first fits.
  EXPECT_EQ(form->FavouriteLines(), (std::vector<AnsiString>{"Symbol\t183"}));
}

TEST_F(InsertSymbolFormTest, SpecialCharactersRunTheirCommands) {
  ASSERT_EQ(form->SpecSymbLstBx->topLevelItemCount(), 22);
  EXPECT_EQ(form->SpecSymbLstBx->topLevelItem(7)->text(1), "1/4 Em Space");
  EXPECT_EQ(form->SpecSymbLstBx->topLevelItem(0)->text(0), QString(QChar(0x2014)));
  // The insert button acts on the current page, so the page of special characters has to be in
  // front for a command to run.
  form->Pages->setCurrentWidget(form->SpecSymbTabSheet);
  form->SpecSymbLstBx->setCurrentItem(form->SpecSymbLstBx->topLevelItem(8));
  QTest::mouseClick(form->InsertBtn, Qt::LeftButton);
  EXPECT_EQ(commands, (std::vector<std::int32_t>{3004}));
}

TEST_F(InsertSymbolFormTest, ChooserHandsBackTheCharacterAndItsFont) {
  AnsiString font = "Liberation Serif";
  WhenModal([](QWidget* w) {
    auto* chooser = static_cast<TInsertSymbolForm*>(w);
    EXPECT_EQ(chooser->InsertBtn->text(), "OK");
    EXPECT_FALSE(chooser->FavCharMap->isVisible());
    chooser->CodeEdt->selectAll();
    QTest::keyClicks(chooser->CodeEdt, "8364");
    chooser->InsertBtn->click();
    // If the code were refused the chooser would stay open and its modal loop would block the
    // test, so it is closed here.
    if (chooser->isVisible()) chooser->reject();
  });
  // The code comes back as the return value and the font through the first argument, which is both
  // input and output.
  EXPECT_EQ(dialogs::ChooseCharacter(font, 'A', nullptr, 1), 8364);
  EXPECT_EQ(font, "Liberation Serif");
  WhenModal([](QWidget* w) { static_cast<TInsertSymbolForm*>(w)->CloseBtn->click(); });
  // Closing without a choice gives 0.
  EXPECT_EQ(dialogs::ChooseCharacter(font, 'A', nullptr, 1), 0);
}

TEST_F(InsertSymbolFormTest, ADoubleClickedSymbolFieldOpensTheWindowOnItsCharacter) {
  // The document window's double click on a SYMBOL field comes here with its code and font.
  TEditDialogServices services;
  auto doc = std::make_unique<TDoc>(false);
  services.ShowInsertSymbolOn(*doc, 0x263A, "DejaVu Sans");
  // Returns the one shared window, the same that the service has just opened.
  TInsertSymbolForm& window = dialogs::InsertSymbolForm();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.FontCmbBx->currentText(), "DejaVu Sans");
  // Checked first because reading an empty optional is undefined.
  ASSERT_TRUE(window.CharMap->SelectedChar().has_value());
  EXPECT_EQ(*window.CharMap->SelectedChar(), U'\u263A');
  // The shared window would otherwise outlive this test and keep its state.
  dialogs::FreeInsertSymbolForm();
}

}  // namespace

namespace {

// "Add to Clip Library" saves the symbol as an RTF clip in the library's "Symbols" folder, made
// when missing, and has the library show the new clip.
TEST_F(InsertSymbolFormTest, AddToClipLibrarySavesTheSymbolAsAClipOfTheSymbolsFolder) {
  testsupport::TempDir dir;
  TOptions* o = Options();
  const AnsiString savedFolder = o->ClipLib.ClipLibraryFolder;
  // Neither this folder nor "Symbols" exists yet in the temporary directory, so saving has to
  // create both.
  o->ClipLib.ClipLibraryFolder = dir.Path() + "/Clips";
  std::vector<AnsiString> shown;
  form->ShowClip = [&](const AnsiString& file) { shown.push_back(file); };
  EXPECT_TRUE(form->ClipBtn->isVisibleTo(form.get()));
  Type("169");
  QTest::mouseClick(form->ClipBtn, Qt::LeftButton);
  // The code is padded with zeros to five digits, 169 becoming 00169.
  const AnsiString file = dir.Path() + "/Clips/Symbols/Liberation Sans (#00169).rtf";
  EXPECT_EQ(shown, (std::vector<AnsiString>{file}));
  TDoc clip(true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = file;
  // Both questions are switched off so that loading the clip does not stop to ask.
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  ASSERT_TRUE(clip.Load(options));
  const TPar* par = clip.Par(0);
  ASSERT_NE(par, nullptr);
  // Guards the read of the first character on the next line.
  ASSERT_GE(par->PlainText.Size(), 1);
  EXPECT_EQ(par->PlainText.Data()[0], 0xA9);
  TCharFormat format;
  par->GetCharFormatAt(0, format);
  EXPECT_EQ(FontManager()->FaceName(format.Font), "Liberation Sans");
  // The options are shared by the process, so the folder is put back for the tests that follow.
  o->ClipLib.ClipLibraryFolder = savedFolder;
  // The names: the font and the code in five digits, or the special character's name.
  EXPECT_EQ(dialogs::SymbolClipFileName({0, "Symbol", 169}), "Symbol (#00169).rtf");
  // Five digits are a minimum: a longer code is written in full.
  EXPECT_EQ(dialogs::SymbolClipFileName({0, "Wingdings", 123456}), "Wingdings (#123456).rtf");
  // The slash of "1/4" cannot stand in a file name and becomes an underscore.
  EXPECT_EQ(dialogs::SymbolClipFileName({3027, "", 0}), "1_4 Em Space.rtf");
}

}  // namespace
