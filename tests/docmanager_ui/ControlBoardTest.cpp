// The side panel on a real main window: shown by View > Control Board beside the document
// windows within its width limits, its pages switched by the page buttons, and the Styles and
// Format Palette pages applying to the document's selection, each taken back by one Undo.
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "dialogs/FormatPalette.h"
#include "dialogs/FormatPaletteManager.h"
#include "dialogs/HotKeyDialog.h"
#include "dialogs/StylePanel.h"
#include "docmanager/ui/ControlBoard.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "foundation/ui/DlgButtons.h"
#include "shell/HotKeys.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "view/ui/DocMouseServices.h"

namespace {

class ControlBoardTest : public shelluitest::CommandWindowFixture {
 protected:
  ControlBoardTest() {
    GetMainForm()->resize(900, 700);
    GetMainForm()->show();
    Options()->View.ControlBoard = false;
    Options()->View.ControlBoardTab = 3;
    Options()->View.ControlBoardWidth = 172;
  }
  ~ControlBoardTest() override {
    Options()->View.ControlBoard = false;
    FreeFormatPalette();
  }
  void Run(TCommandId command) {
    CommandManager().SetTargetDoc(doc);
    CommandManager().Execute(command);
    GetMainForm()->UpdateUI();
  }
  // The first paragraph selected whole.
  void SelectFirstParagraph() {
    TypeParagraphs({"Sample paragraph", "second"});
    QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_End, Qt::ShiftModifier);
    GetMainForm()->UpdateUI();
  }

  TControlBoard board;
  platform::TScopedService<ISidePanel> boardScope{SidePanelSlot, board};
};

TEST_F(ControlBoardTest, ControlBoardCommandShowsAndHidesTheStripBesideTheDocuments) {
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(board.Dock(), nullptr);  // made on first need
  Run(cmControlBoard);
  ASSERT_NE(board.Dock(), nullptr);
  EXPECT_TRUE(board.Shown());
  EXPECT_EQ(board.Dock()->minimumWidth(), ControlBoardMinWidth);
  EXPECT_EQ(board.Dock()->maximumWidth(), TControlBoard::MaxWidth(GetMainForm()));
  EXPECT_LT(board.Dock()->geometry().right(), GetMainForm()->MdiArea()->geometry().left());
  // The Styles page was made, with its toolbar; the others wait for their first visit.
  EXPECT_NE(dynamic_cast<TStylePanel*>(board.PageContent(3)), nullptr);
  EXPECT_EQ(board.PageContent(5), nullptr);
  ASSERT_NE(board.PageToolbar(3), nullptr);
  EXPECT_EQ(board.PageToolbar(3)->actions().size(), 7);
  EXPECT_EQ(board.PageButton(3)->toolTip(), "Styles");
  EXPECT_TRUE(board.PageButton(3)->isChecked());
  // A page button switches pages and remembers the page.
  QTest::mouseClick(board.PageButton(5), Qt::LeftButton);
  EXPECT_EQ(Options()->View.ControlBoardTab, 5);
  EXPECT_NE(board.FormatPalettePage(), nullptr);
  EXPECT_EQ(board.FormatPalettePage()->List->count(), 21);
  EXPECT_EQ(board.PageToolbar(5)->actions().size(), 7);  // six commands and the separator
  // Editing an item chooses what to edit from the FMTPALEDIT menu.
  QAction* edit = board.PageToolbar(5)->actions()[2];
  EXPECT_EQ(edit->data().toInt(), cmEditPropertiesOfHighlightedFormat);
  ASSERT_NE(edit->menu(), nullptr);
  EXPECT_EQ(edit->menu()->actions().size(), 4);
  // Pages built later show an empty sheet without a toolbar of theirs yet.
  board.ShowPage(2);
  EXPECT_NE(board.PageContent(2), nullptr);
  Run(cmControlBoard);
  EXPECT_FALSE(board.Shown());
}

TEST_F(ControlBoardTest, WidthIsKeptAndReleasingDeleteGivesTheDocumentTheFocus) {
  ASSERT_NE(doc, nullptr);
  Run(cmControlBoard);
  ASSERT_NE(board.Strip(), nullptr);
  GetMainForm()->resizeDocks({board.Dock()}, {250}, Qt::Horizontal);
  ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return board.Strip()->width() == 250; }));
  EXPECT_EQ(Options()->View.ControlBoardWidth, 250);
  // Narrower than the least width is refused.
  GetMainForm()->resizeDocks({board.Dock()}, {100}, Qt::Horizontal);
  shelluitest::RunLoopFor(20);
  EXPECT_GE(board.Dock()->width(), ControlBoardMinWidth);

  TStylePanel* styles = board.StylePage();
  ASSERT_NE(styles, nullptr);
  GetMainForm()->activateWindow();
  styles->List->setFocus();
  ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return styles->List->hasFocus(); }));
  QTest::keyRelease(styles->List, Qt::Key_Delete);
  EXPECT_TRUE(shelluitest::RunLoopUntil([&] { return form->hasFocus(); }));
}

TEST_F(ControlBoardTest, StylesPageAppliesTheHighlightedStyleAsOneUndoStep) {
  ASSERT_NE(doc, nullptr);
  SelectFirstParagraph();
  Run(cmControlBoard);
  TStylePanel* styles = board.StylePage();
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->List->count(), doc->Styles->Count());
  const std::int32_t before = doc->Par(0)->Format.ParStyle;
  ASSERT_GE(doc->Styles->Count(), 2);
  const std::int32_t heading = before == 1 ? 0 : 1;
  styles->SetHighlighted(heading);
  Run(cmApplyStyleToDocumentSelection);
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, heading);
  Run(cmUndo);
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, before);
}

TEST_F(ControlBoardTest, FormatPaletteItemIsAppliedAndTakenBackByOneUndo) {
  ASSERT_NE(doc, nullptr);
  SelectFirstParagraph();
  Options()->View.ControlBoardTab = 5;
  Run(cmControlBoard);
  TFormatPalManager* palette = board.FormatPalettePage();
  ASSERT_NE(palette, nullptr);
  palette->SetHighlighted(1);  // Bold
  const std::int32_t undoBefore = doc->UndoIndex;
  Run(15830);
  EXPECT_EQ(doc->SelCharFormat.Bold, 1);
  EXPECT_NE(doc->UndoIndex, undoBefore);
  Run(cmUndo);
  EXPECT_EQ(doc->UndoIndex, undoBefore);
  EXPECT_NE(doc->SelCharFormat.Bold, 1);
}

// 706 picks a format from the document: the format under the pointer becomes a new item,
// highlighted, and the pointer is back to editing; 706 again or another page of the panel
// leaves the mode as well.
TEST_F(ControlBoardTest, PickedFormatsBecomeNewItems) {
  ASSERT_NE(doc, nullptr);
  Options()->View.ControlBoardTab = 5;
  Run(cmControlBoard);
  TFormatPalManager* palette = board.FormatPalettePage();
  ASSERT_NE(palette, nullptr);
  Run(cmPickNewFormatFromDocument);
  EXPECT_EQ(MainWindowServices().MouseMode(), 6);
  EXPECT_TRUE(CommandManager().IsChecked(cmPickNewFormatFromDocument));
  TCharFormat picked = DefaultCharFormat;
  picked.Italic = 1;
  DocMouseServices().AddPaletteFormat(*doc, picked);  // what a click in the document does
  Run(cmPointerToolOff);
  EXPECT_EQ(MainWindowServices().MouseMode(), 0);
  ASSERT_EQ(FormatPalette().Count(), 22);
  EXPECT_EQ(palette->Highlighted(), 22);
  EXPECT_EQ(FormatPalette().Item(22).Name, "Format 1");
  EXPECT_EQ(FormatPalette().Item(22).CharFormat.Italic, 1);
  Run(cmPickNewFormatFromDocument);
  Run(cmPickNewFormatFromDocument);
  EXPECT_EQ(MainWindowServices().MouseMode(), 0);
  // Another page ends the mode; the palette's own page keeps it.
  Run(cmPickNewFormatFromDocument);
  board.ShowPage(5);
  EXPECT_EQ(MainWindowServices().MouseMode(), 6);
  board.ShowPage(3);
  EXPECT_EQ(MainWindowServices().MouseMode(), 0);
}

// 15814 gives the highlighted item a hot key in the "Hot Key" dialog; a reserved key keeps the
// dialog open with its message.
TEST_F(ControlBoardTest, AnItemGetsAHotKey) {
  ASSERT_NE(doc, nullptr);
  Options()->View.ControlBoardTab = 5;
  Run(cmControlBoard);
  TFormatPalManager* palette = board.FormatPalettePage();
  ASSERT_NE(palette, nullptr);
  palette->SetHighlighted(2);  // Italic
  const THotKeyCode key = MakeHotKey(1 | 2 | 4, 0x7A);  // Ctrl+Alt+Shift+F11
  ASSERT_LT(HotKeyManager().FindCommand(key), 0);
  std::size_t shown = 0;
  testsupport::WhenModalShown<THotKeyForm>([&](THotKeyForm& form) {
    EXPECT_EQ(form.windowTitle(), "Format Palette item (Italic)");
    EXPECT_FALSE(form.HotKey->SupportsComplexHotKeys);
    form.HotKey->SetHotKey(MakeHotKey(0, 0x24));  // Home: reserved
    QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    shown = presenter.Texts.size();
    form.HotKey->SetHotKey(key);
    QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
  });
  Run(cmFmtpaleditHotKey);
  ASSERT_GE(shown, 1u);
  EXPECT_EQ(presenter.Texts[shown - 1], "The \"" + THotKeyManager::KeyToText(MakeHotKey(0, 0x24)) +
                                            "\" hot key is reserved. Please choose another hot key.");
  EXPECT_EQ(FormatPalette().Item(2).HotKey, static_cast<std::int32_t>(key));
  EXPECT_TRUE(FormatPalette().Modified);
  EXPECT_EQ(FormatPalette().ItemOfHotKey(key), 2);
}

// "Choose Hot Key" lists the keys nothing uses; a double click takes one.
TEST_F(ControlBoardTest, ChooseHotKeyOffersTheUnusedKeys) {
  const THotKeyList unused = HotKeyManager().ListUnusedKeys(false);
  ASSERT_FALSE(unused.empty());
  TChooseHotKeyFrm form(nullptr, false);
  form.show();
  ASSERT_EQ(form.LstBx->count(), static_cast<int>(unused.size()));
  EXPECT_EQ(form.LstBx->item(0)->text().toStdString(), THotKeyManager::KeyToText(unused[0]));
  EXPECT_EQ(form.SelectedKey(), unused[0]);
  const QPoint second = form.LstBx->visualItemRect(form.LstBx->item(1)).center();
  QTest::mouseClick(form.LstBx->viewport(), Qt::LeftButton, {}, second);
  QTest::mouseDClick(form.LstBx->viewport(), Qt::LeftButton, {}, second);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(form.SelectedKey(), unused[1]);
}

TEST_F(ControlBoardTest, SelectingAStylesParagraphsSelectsEachWholeOrSaysThereAreNone) {
  ASSERT_NE(doc, nullptr);
  SelectFirstParagraph();
  Run(cmControlBoard);
  TStylePanel* styles = board.StylePage();
  ASSERT_NE(styles, nullptr);
  const std::int32_t used = doc->Par(0)->Format.ParStyle;
  styles->SetHighlighted(used);
  Run(cmSelectStyleParagraphs);
  EXPECT_TRUE(doc->HasSelection());
  EXPECT_EQ(doc->Selection.First().Start.Par, 0);
  EXPECT_TRUE(presenter.Texts.empty());
  TStyle& unused = doc->Styles->AddNew();
  unused.Name = unused.DisplayName = "Unused";
  GetMainForm()->StylesChanged = true;
  GetMainForm()->UpdateUI();
  styles->SetHighlighted(doc->Styles->Count() - 1);
  Run(cmSelectStyleParagraphs);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("\"Unused\" style"), AnsiString::npos);
}

// The Styles and Format Palette pages as they look on the Qt fonts (reviewed reference
// images): the styles' names drawn in their own formats with the highlighted one framed in
// blue, and the palette's items in their formats.
class ControlBoardLookTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  ControlBoardLookTest() : MainFormFixture(true) {
    Options()->View.ControlBoardTab = 3;
    Options()->View.ControlBoardWidth = 172;
  }
  ~ControlBoardLookTest() override {
    Options()->View.ControlBoard = false;
    FreeFormatPalette();
  }
  testsupport::TQtCanvasBackendScope canvases;
  TControlBoard board;
  platform::TScopedService<ISidePanel> boardScope{SidePanelSlot, board};
};

TEST_F(ControlBoardLookTest, StylesAndFormatPalettePagesLookAsReviewed) {
  TDoc* doc = Open("lo-formatting.rtf", "formatting.rtf");
  ASSERT_NE(doc, nullptr);
  GetMainForm()->resize(900, 700);
  GetMainForm()->show();
  Options()->View.ControlBoard = true;
  GetMainForm()->UpdateUI();
  ASSERT_NE(board.Strip(), nullptr);
  GetMainForm()->resizeDocks({board.Dock()}, {220}, Qt::Horizontal);
  shelluitest::RunLoopFor(20);
  GetMainForm()->UpdateUI();
  QApplication::processEvents();
  testsupport::ExpectLooksLike(board.Strip()->grab().toImage(),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/control-board-styles.png"));
  board.ShowPage(5);
  GetMainForm()->UpdateUI();
  QApplication::processEvents();
  testsupport::ExpectLooksLike(board.Strip()->grab().toImage(),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/control-board-format-palette.png"));
}

}  // namespace
