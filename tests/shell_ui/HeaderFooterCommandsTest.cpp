// The header/footer commands through the command manager on a real document window: entering
// makes the missing containers in one undoable step, switching moves between the page's
// header and footer, leaving puts the caret back; white space and print preview give way.
#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/HeaderFooterEdit.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/HeaderFooterCommands.h"
#include "document/DocumentFlags.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

class HeaderFooterCommandsTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  HeaderFooterCommandsTest() { doc = Open("lo-plain.rtf", "plain.rtf"); }
  ~HeaderFooterCommandsTest() override { Options()->View.HideWhiteSpace = false; }

  bool EditsSlot(int slot) const {
    return doc->EditedHeaderFooter != nullptr &&
           doc->EditedHeaderFooter == doc->Sections.front()->HeaderFooters[static_cast<std::size_t>(slot)] &&
           doc->StoryOf(doc->Caret.Par) == stHeadersFooters;
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
};

TEST_F(HeaderFooterCommandsTest, EnterSwitchAndLeaveThroughTheCommands) {
  ASSERT_NE(doc, nullptr);
  TCommandManager& commands = CommandManager();
  ASSERT_EQ(doc->Sections.front()->HeaderFooters[hfHeader], nullptr);
  doc->SetCaret(0, 2, 0, 0);
  EXPECT_FALSE(commands.IsEnabled(cmSwitchBetweenHeaderAndFooter));
  EXPECT_FALSE(commands.IsChecked(cmHeaderAndFooter));

  commands.Execute(cmHeaderAndFooter);
  EXPECT_TRUE(EditsSlot(hfHeader));
  EXPECT_EQ(doc->EditedPage, 0);
  EXPECT_TRUE(commands.IsChecked(cmHeaderAndFooter));
  EXPECT_TRUE(commands.IsEnabled(cmSwitchBetweenHeaderAndFooter));
  // The six containers came in one step of the history.
  ASSERT_EQ(doc->UndoIndex, 0);
  for (const TField* container : doc->Sections.front()->HeaderFooters) EXPECT_NE(container, nullptr);

  commands.Execute(cmSwitchBetweenHeaderAndFooter);
  EXPECT_TRUE(EditsSlot(hfFooter));
  commands.Execute(cmSwitchBetweenHeaderAndFooter);
  EXPECT_TRUE(EditsSlot(hfHeader));

  commands.Execute(cmHeaderAndFooter);
  EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(doc->Caret.Offset, 2);
  EXPECT_FALSE(commands.IsEnabled(cmSwitchBetweenHeaderAndFooter));
  // Entering again makes nothing new.
  commands.Execute(cmHeaderAndFooter);
  EXPECT_TRUE(EditsSlot(hfHeader));
  EXPECT_EQ(doc->UndoIndex, 0);
}

TEST_F(HeaderFooterCommandsTest, WhiteSpaceIsShownAndPreviewLeftBeforeEditing) {
  ASSERT_NE(doc, nullptr);
  TCommandManager& commands = CommandManager();
  Options()->View.HideWhiteSpace = true;
  commands.Execute(cmHeaderAndFooter);
  EXPECT_FALSE(Options()->View.HideWhiteSpace);
  EXPECT_TRUE(EditsSlot(hfHeader));
  // Print preview leaves header/footer editing first; from the preview, editing leaves it.
  commands.Execute(cmPrintPreview);
  EXPECT_NE(doc->PreviewMode, 0);
  EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
  ToggleHeaderFooterEditing(*doc, nullptr, NotSet, nullptr);
  EXPECT_EQ(doc->PreviewMode, 0);
  EXPECT_TRUE(EditsSlot(hfHeader));
}

TEST_F(HeaderFooterCommandsTest, NextHeaderOnTheLastPageAndTheHiddenText) {
  ASSERT_NE(doc, nullptr);
  TCommandManager& commands = CommandManager();
  commands.Execute(cmHeaderAndFooter);
  ASSERT_TRUE(EditsSlot(hfHeader));
  TField* edited = doc->EditedHeaderFooter;
  const std::int32_t page = doc->EditedPage;
  // One section, one page: nothing after it and nothing before it.
  ShowNeighbourHeaderFooter(*doc, true);
  ShowNeighbourHeaderFooter(*doc, false);
  EXPECT_EQ(doc->EditedHeaderFooter, edited);
  EXPECT_EQ(doc->EditedPage, page);
  // The document text hidden and shown again while the header is edited.
  commands.Execute(cmShowHideDocumentText);
  EXPECT_TRUE(doc->Flag(dsHideDocumentText));
  commands.Execute(cmShowHideDocumentText);
  EXPECT_FALSE(doc->Flag(dsHideDocumentText));
}

}  // namespace
