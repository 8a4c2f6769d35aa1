// The side panel in the whole program: View > Control Board opens it beside the document, a
// style chosen on its Styles page and an item of its Format Palette are applied to a selected
// paragraph, and one Undo takes each back; its Sections page follows the caret from section to
// section.
#include <QAction>
#include <QTest>
#include <QToolBar>

#include "dialogs/FormatPalette.h"
#include "dialogs/FormatPaletteManager.h"
#include "dialogs/SectionPanel.h"
#include "dialogs/StylePanel.h"
#include "docmanager/SectionDescription.h"
#include "docmanager/ui/ControlBoard.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

// Runs the complete program on a file from the test's home folder, with a side panel factory that
// hands the panel over and keeps a plain pointer to it. Each test puts its steps in
// setup.OnStarted, which works the window, the document and the panel while RunProgram is running,
// and closes the main window at its end so that RunProgram can return 0. Arguments, parts and
// OnStarted must therefore be set before RunProgram is called. Results come back through local
// variables captured by reference and are checked after the run.
class ControlBoardProgramTest : public shelluitest::ProgramRunFixture {
 protected:
  ControlBoardProgramTest() {
    setup.Arguments = {home.Copy("lo-plain.rtf", "plain.rtf")};
    setup.Parts.SidePanel = [this] {
      auto board = std::make_unique<TControlBoard>();
      board_ = board.get();
      return board;
    };
  }
  // The format palette is shared rather than owned by the panel, so it is freed here and the next
  // test doesn't inherit its state.
  ~ControlBoardProgramTest() override { FreeFormatPalette(); }

  // The editing operations, as the program registers them.
  TEditingBodiesScope editingBodies;
  // Not owned: the program holds the panel. Null until the factory has run, and to be used only
  // inside OnStarted.
  TControlBoard* board_ = nullptr;
};

TEST_F(ControlBoardProgramTest, StyleAndFormatPaletteItemApplyAndUndo) {
  // A failed ASSERT leaves only the lambda, so this flag, set as its last check passes, shows that
  // the steps ran to the end.
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(board_, nullptr);
    TMainForm* main = GetMainForm();
    QWidget* window = TDocWindows::FormOf(*doc);
    ASSERT_NE(window, nullptr);
    // Ctrl+Home and then Shift+End select the first line, which gives both pages something to
    // apply to.
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_End, Qt::ShiftModifier);
    // The option decides which page the panel opens on, so it is set before the command; 3 is the
    // Styles page.
    Options()->View.ControlBoardTab = 3;
    CommandManager().Execute(cmControlBoard);
    ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return board_->Shown(); }));
    EXPECT_TRUE(main->isAncestorOf(board_->Strip()));

    // The Styles page: another style applied, then taken back.
    TStylePanel* styles = board_->StylePage();
    ASSERT_NE(styles, nullptr);
    ASSERT_GE(doc->Styles->Count(), 2);
    const std::int32_t before = doc->Par(0)->Format.ParStyle;
    // Any style but the current one: from style 1 it takes 0, from any other it takes 1. Both
    // exist because the count was checked to be at least 2.
    const std::int32_t other = before == 1 ? 0 : 1;
    styles->SetHighlighted(other);
    CommandManager().Execute(cmApplyStyleToDocumentSelection);
    EXPECT_EQ(doc->Par(0)->Format.ParStyle, other);
    CommandManager().Execute(cmUndo);
    EXPECT_EQ(doc->Par(0)->Format.ParStyle, before);

    // The Format Palette page: its first item (Bold), then taken back.
    QTest::mouseClick(board_->PageButton(5), Qt::LeftButton);
    // A page's content is made on its first visit, so the loop runs until it is there.
    ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return board_->FormatPalettePage() != nullptr; }));
    TFormatPalManager* palette = board_->FormatPalettePage();
    main->UpdateUI();
    ASSERT_EQ(palette->List->count(), 21);
    // Palette items count from 1, while style indexes start at 0.
    palette->SetHighlighted(1);
    // The same index after the Undo shows that applying the item was exactly one step.
    const std::int32_t undoBefore = doc->UndoIndex;
    CommandManager().Execute(15830);
    EXPECT_EQ(doc->SelCharFormat.Bold, 1);
    CommandManager().Execute(cmUndo);
    EXPECT_EQ(doc->UndoIndex, undoBefore);
    EXPECT_NE(doc->SelCharFormat.Bold, 1);
    // Leaves no change for the closing window to ask about.
    doc->SetModified(false);
    checked = true;
    main->close();
  };
  EXPECT_EQ(RunProgram(shelluitest::App(), setup), 0);
  EXPECT_TRUE(checked);
}

// With the program's toolbar manager, the pages' buttons show their commands' toolbar pictures.
TEST_F(ControlBoardProgramTest, ThePagesButtonsShowTheToolbarPictures) {
  setup.Parts.ToolbarManager = MakeProgramToolbarManager;
  int pictured = 0, buttons = 0;
  setup.OnStarted = [&] {
    ASSERT_NE(board_, nullptr);
    Options()->View.ControlBoardTab = 3;
    CommandManager().Execute(cmControlBoard);
    ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return board_->Shown(); }));
    for (QToolBar* bar : board_->Strip()->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (!action->isSeparator() && action->data().toInt() > 0) {
          // Counts only actions that carry a command number; separators and actions without one
          // are skipped.
          ++buttons;
          if (!action->icon().isNull()) ++pictured;
        }
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(shelluitest::App(), setup), 0);
  EXPECT_GT(buttons, 0);
  // One picture is enough, so a command that has none doesn't fail the test.
  EXPECT_GT(pictured, 0);
}

TEST_F(ControlBoardProgramTest, TheSectionsPageFollowsTheCaretIntoAnotherSection) {
  const std::string path = home.Dir().File("sections.rtf");
  // Two \sect marks give three sections of one line each, and \sbkcol makes the later ones start
  // in a new column.
  testsupport::WriteFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 First section.\\par\\sect\\sectd\\sbkcol "
                               "Second section.\\par\\sect\\sectd\\sbkcol Third section.\\par}");
  setup.Arguments = {path};
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->SectionCount(), 3);
    TMainForm* main = GetMainForm();
    QWidget* window = TDocWindows::FormOf(*doc);
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    Options()->View.ControlBoardTab = 2;
    CommandManager().Execute(cmControlBoard);
    ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return board_->Shown() && board_->SectionsPage() != nullptr; }));
    // The page takes up the caret's section during UpdateUI, so each caret move below is followed
    // by this call before the highlight is read.
    main->UpdateUI();
    TSectionPanel* sections = board_->SectionsPage();
    EXPECT_EQ(sections->SectionList()->count(), 3);
    EXPECT_EQ(sections->HighlightedSection(), 0);
    EXPECT_EQ(board_->HighlightedSection(), 0);
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    main->UpdateUI();
    // Sections are numbered from 0, so the end of the document is section 2.
    EXPECT_EQ(sections->HighlightedSection(), 2);
    // The last section is one line high, so a single step up already lands in the second section.
    QTest::keyClick(window, Qt::Key_Up);
    main->UpdateUI();
    EXPECT_EQ(sections->HighlightedSection(), 1);
    checked = true;
    main->close();
  };
  EXPECT_EQ(RunProgram(shelluitest::App(), setup), 0);
  EXPECT_TRUE(checked);
}

// "Create" on the Sections page gives the highlighted section a header of its own, which is
// then edited in place on that section's page; one Undo takes it back.
TEST_F(ControlBoardProgramTest, TheSectionsPageCreatesAHeaderAndEditsItInPlace) {
  const std::string path = home.Dir().File("pages.rtf");
  testsupport::WriteFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 First page.\\par\\sect\\sectd "
                               "Second page.\\par}");
  setup.Arguments = {path};
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->SectionCount(), 2);
    TMainForm* main = GetMainForm();
    Options()->View.ControlBoardTab = 2;
    CommandManager().Execute(cmControlBoard);
    ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return board_->Shown() && board_->SectionsPage() != nullptr; }));
    main->UpdateUI();
    TSectionPanel* sections = board_->SectionsPage();
    // Highlights the second section without moving the caret; the link below acts on the
    // highlighted section.
    sections->HighlightSection(1);
    ASSERT_EQ(sections->HighlightedSection(), 1);
    // Link numbers are the base, plus four for each kind of header or footer, plus the action:
    // kind 1 would begin at base + 4.
    sections->RunLink(slHeaderFooter + 4 * hfHeader + hlCreate);
    TField* header = doc->Sections[1]->HeaderFooters[hfHeader];
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(doc->EditedHeaderFooter, header);
    EXPECT_EQ(doc->EditedPage, 1);
    // After the creation the first section has a header as well, not just the highlighted one.
    EXPECT_NE(doc->Sections[0]->HeaderFooters[hfHeader], nullptr);
    // The creation is the document's first undo step, at index 0, so the one Undo below removes it
    // whole.
    EXPECT_EQ(doc->UndoIndex, 0);
    CommandManager().Execute(cmHeaderAndFooter);  // leave the editing
    CommandManager().Execute(cmUndo);
    EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], nullptr);
    checked = true;
    main->close();
  };
  EXPECT_EQ(RunProgram(shelluitest::App(), setup), 0);
  EXPECT_TRUE(checked);
}

}  // namespace
