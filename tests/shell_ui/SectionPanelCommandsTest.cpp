// The commands of the Sections page on the section the side panel highlights: going to it,
// keeping the caret inside it or going to its start, selecting all of it, and the section
// commands taking the side panel's highlight.
#include <gtest/gtest.h>

#include "document/InsertStream.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/SectionCommands.h"
#include "shell/ui/SectionPanelCommands.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

using namespace editingtest;

// Stands in for the side panel with a highlight the test sets; -1 means none.
struct Panel : ISidePanel {
  int Highlighted = -1;
  int HighlightedSection() override { return Highlighted; }
};

// The stub is declared before the scope built from it, so it is destroyed after that scope.
class SectionPanelCommandsTest : public ::testing::Test {
 protected:
  testsupport::ScopedProcessRoot root;
  TEditingBodiesScope bodies;
  Panel panel;
  platform::TScopedService<ISidePanel> panelScope{SidePanelSlot, panel};
  TCommandManager manager;
};

TEST_F(SectionPanelCommandsTest, GoingToTheSectionKeepsACaretInsideOrGoesToItsStart) {
  auto doc = DocWithSections({{"one"}, {"two", "three"}, {"four"}});
  panel.Highlighted = 1;
  // Confirms that the lookup reaches the stub through the service slot before the commands depend
  // on it.
  EXPECT_EQ(PanelHighlightedSection(), 1);
  // The caret starts at par and offset and should end at wantPar and wantOffset. Section 1 spans
  // paragraphs 1 and 2, so the plain command leaves (2, 3) alone but takes (0, 2) to (1, 0), while
  // the start command goes to (1, 0) from inside and outside alike.
  struct Case {
    TCommandId command;
    std::int32_t par, offset;
    std::int32_t wantPar, wantOffset;
  } cases[] = {{cmGoToPanelSection, 2, 3, 2, 3},
               {cmGoToPanelSection, 0, 2, 1, 0},
               {cmGoToPanelSectionStart, 2, 3, 1, 0},
               {cmGoToPanelSectionStart, 3, 1, 1, 0}};
  for (const Case& c : cases) {
    Caret(*doc, c.par, c.offset);
    EXPECT_TRUE(RunSectionCommand(c.command, *doc, manager));
    EXPECT_EQ(doc->Caret.Par, c.wantPar) << c.command << " " << c.par;
    EXPECT_EQ(doc->Caret.Offset, c.wantOffset) << c.command << " " << c.par;
  }
  // Without a highlight the caret's own section is used: paragraph 3 begins the last section, so
  // the caret stays in it.
  panel.Highlighted = -1;
  Caret(*doc, 3, 1);
  RunSectionCommand(cmGoToPanelSectionStart, *doc, manager);
  EXPECT_EQ(doc->Caret.Par, 3);
}

TEST_F(SectionPanelCommandsTest, SelectingTheSectionSelectsAllOfItsParagraphs) {
  auto doc = DocWithSections({{"one"}, {"two", "three"}, {"four"}});
  panel.Highlighted = 1;
  // The caret begins outside the highlighted section, so selecting the caret's section instead
  // would fail below.
  Caret(*doc, 3, 2);
  EXPECT_TRUE(RunSectionCommand(cmSelectSectionInTheDocumentWindow, *doc, manager));
  ASSERT_EQ(doc->Selection.Count(), 1);
  EXPECT_EQ(doc->Selection.First().Start.Par, 1);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 0);
  EXPECT_EQ(doc->Selection.First().End.Par, 2);
  // The selection ends behind the last character of paragraph 2, not at the start of paragraph 3.
  EXPECT_EQ(doc->Selection.First().End.Offset, ParCharCount(*doc, 2));
  EXPECT_EQ(doc->Caret.Par, 1);
  EXPECT_EQ(doc->Caret.Offset, 0);
  EXPECT_EQ(doc->UndoIndex, -1);
}

TEST_F(SectionPanelCommandsTest, MergingTakesTheSidePanelsHighlight) {
  auto doc = DocWithSections({{"one"}, {"two"}, {"three"}});
  // Section 2 joins section 1, so paragraphs 1 and 2 end up in the same section object.
  panel.Highlighted = 2;
  RunSectionCommand(cmMergeHighlightedAndPreviousSection, *doc, manager);
  doc->UpdateSectionIndex();
  EXPECT_EQ(doc->SectionCount(), 2);
  EXPECT_EQ(doc->SectionOf(1), doc->SectionOf(2));
}

}  // namespace
