// The section commands on a document of sections: the break kind at the caret, merging the
// highlighted section with its neighbours and deleting it, the last one included, each undone
// in one step.
#include <gtest/gtest.h>

#include "document/Operation.h"
#include "resources/CommandIds.h"
#include "foundation/FormatDescription.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/SectionCommands.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

using namespace editingtest;

// Supplies the section commands with a highlight the test sets itself. Sections count from 0, and
// -1 stands for no highlighted section.
struct Panel : IPanelServices {
  std::int32_t Highlighted = -1;
  std::int32_t HighlightedSection() override { return Highlighted; }
};

struct SectionsPage : ISidePanel {
  int Highlighted = -1;
  int HighlightedSection() override { return Highlighted; }
};

// Members are built from top to bottom and destroyed in reverse. The process root therefore
// outlives the rest, and each stub has to stay above the scope that is built from it.
class SectionCommandsTest : public ::testing::Test {
 protected:
  testsupport::ScopedProcessRoot root;
  TEditingBodiesScope bodies;
  Panel panel;
  platform::TScopedService<IPanelServices> panelScope{PanelServicesSlot, panel};
  SectionsPage sections;
  platform::TScopedService<ISidePanel> sectionsScope{SidePanelSlot, sections};
  TCommandManager manager;
};

TEST_F(SectionCommandsTest, TheBreakAtTheCaretChangesItsKind) {
  auto doc = DocWithSections({{"one"}, {"two"}});
  // Paragraph 0 is the whole first section, so the break at the caret is the one this paragraph
  // carries.
  Caret(*doc, 0, 1);
  EXPECT_TRUE(RunSectionCommand(cmSectbreakNextPage, *doc, manager));
  EXPECT_EQ(doc->UndoIndex, -1);  // already a next-page break
  EXPECT_TRUE(RunSectionCommand(cmSectbreakOddPage, *doc, manager));
  EXPECT_EQ(doc->Par(0)->GetSectionBreak()->Format.BreakKind, sbOddPage);
  // UndoIndex is -1 while nothing can be undone and 0 after one step. The next-page command above
  // changed nothing and recorded no step, yet returned true.
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_FALSE(RunSectionCommand(cmInsertSectionBreak, *doc, manager));
}

TEST_F(SectionCommandsTest, MergingWithTheNextKeepsTheNextsSettings) {
  auto doc = DocWithSections({{"one"}, {"two"}, {"three"}});
  // Only the third section gets three columns, so finding 3 after the merge shows whose settings
  // survived.
  doc->Sections[2]->Format.ColumnCount = 3;
  panel.Highlighted = 1;
  RunSectionCommand(cmMergeHighlightedAndNextSection, *doc, manager);
  // Counting sections and finding them by paragraph rely on the section index, so it is refreshed
  // after the merge.
  doc->UpdateSectionIndex();
  ASSERT_EQ(doc->SectionCount(), 2);
  EXPECT_EQ(doc->SectionOf(1)->Format.ColumnCount, 3);
  // The pointers are compared: paragraphs "two" and "three" now share one section object.
  EXPECT_EQ(doc->SectionOf(2), doc->SectionOf(1));
  EXPECT_EQ(doc->UndoIndex, 0);
}

TEST_F(SectionCommandsTest, DeletingTheLastSectionLeavesThePreviousSettingsAtTheEnd) {
  // Deletes section by its index in one, two, three: 2 leaves one and two, 1 leaves one and three.
  struct Case {
    std::int32_t section;
    std::vector<std::string> left;
  } cases[] = {{2, {"one", "two"}}, {1, {"one", "three"}}};
  for (const Case& c : cases) {
    auto doc = DocWithSections({{"one"}, {"two"}, {"three"}});
    // A width (11 inches in twips) and a column count that mark the middle section, to recognise
    // it once it has become the last.
    doc->Sections[1]->PageSetup.PageWidth = 15840;
    doc->Sections[1]->Format.ColumnCount = 2;
    // Taken after the settings above, so that the undo is compared with them included.
    const auto before = Snapshot(*doc);
    DeleteSection(*doc, c.section);
    doc->UpdateSectionIndex();
    ASSERT_EQ(doc->SectionCount(), 2) << c.section;
    EXPECT_EQ(doc->UndoIndex, 0);
    std::vector<std::string> texts;
    for (std::int32_t p = 0; p < doc->StoryCounts[stMain]; ++p) {
      std::string t = testsupport::Bytes(doc->Par(p)->PlainText);
      // Drops the closing character that the plain text carries after the words.
      texts.push_back(t.substr(0, t.size() - 1));
    }
    EXPECT_EQ(texts, c.left) << c.section;
    // In the other case the marked section is itself the deleted one, so its settings are not
    // looked for.
    if (c.section == 2) {
      // The document now ends with what was the second section's setup.
      EXPECT_EQ(doc->SectionOf(1)->PageSetup.PageWidth, 15840);
      EXPECT_EQ(doc->SectionOf(1)->Format.ColumnCount, 2);
      EXPECT_EQ(doc->SectionOf(1), doc->Sections.back().get());
    }
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before) << c.section;
  }
}

// Going to the highlighted section (the caret's without one): 15660 keeps a caret that is inside
// it, 15675 always goes to its start, 15661 selects all of it with the caret at its start.
TEST_F(SectionCommandsTest, GoingToAndSelectingTheHighlightedSection) {
  auto doc = DocWithSections({{"one"}, {"two", "two b"}, {"three"}});
  // Caret fields give the starting position, par and offset the expected one. Paragraphs count
  // through all sections, so section 1 holds paragraphs 1 and 2: a caret at (2, 3) is inside it,
  // one at (3, 2) is not.
  struct Case {
    const char* what;
    TCommandId command;
    int highlighted;
    std::int32_t caretPar, caretOffset;
    std::int32_t par, offset;
  } cases[] = {
      {"inside: stays", cmGoToPanelSection, 1, 2, 3, 2, 3},
      {"outside: to the start", cmGoToPanelSection, 1, 3, 2, 1, 0},
      {"always the start", cmGoToPanelSectionStart, 1, 2, 3, 1, 0},
  };
  for (const Case& c : cases) {
    sections.Highlighted = c.highlighted;
    Caret(*doc, c.caretPar, c.caretOffset);
    EXPECT_TRUE(RunSectionCommand(c.command, *doc, manager)) << c.what;
    EXPECT_EQ(doc->Caret.Par, c.par) << c.what;
    EXPECT_EQ(doc->Caret.Offset, c.offset) << c.what;
    EXPECT_FALSE(doc->HasSelection()) << c.what;
  }
  sections.Highlighted = 1;
  // The caret starts in section 0, so the selection can come only from the highlight.
  Caret(*doc, 0, 1);
  EXPECT_TRUE(RunSectionCommand(cmSelectSectionInTheDocumentWindow, *doc, manager));
  ASSERT_TRUE(doc->HasSelection());
  const TDocRange selected = doc->Selection.First();
  EXPECT_EQ(selected.Start.Par, 1);
  EXPECT_EQ(selected.Start.Offset, 0);
  EXPECT_EQ(selected.End.Par, 2);
  EXPECT_EQ(selected.End.Offset, doc->Par(2)->CharCount());
  EXPECT_EQ(doc->Caret.Par, 1);
  EXPECT_EQ(doc->Caret.Offset, 0);
  EXPECT_EQ(doc->UndoIndex, -1);
}

// The Format Brush applied by a click clears the selection; switched on over a selection
// (bit 0x800) it keeps it.
TEST_F(SectionCommandsTest, TheFormatBrushClearsTheSelectionUnlessSwitchedOnOverIt) {
  for (const bool switchedOn : {false, true}) {
    auto doc = DocWithSections({{"one two"}});
    // Both format clipboards live outside the fixture. They are emptied before each pass and again
    // at the end, so no format is carried into another test.
    ClearCharFormatClipboard();
    CharFormatClipboard().CharFormat.Bold = 1;
    CharFormatClipboard().HasData = true;
    ClearParFormatClipboard();
    doc->Caret = TDocPosition{0, 3, 0, 0};
    doc->SetSelection(0, 0, 0, 3, 2);
    // Sets or clears just this bit and keeps the other flags, as both passes use the same manager.
    manager.Flags = switchedOn ? manager.Flags | 0x800 : manager.Flags & ~0x800u;
    EXPECT_TRUE(RunSectionCommand(cmApplyFormatBrush, *doc, manager));
    TCharFormat format;
    // Offset 2 is the last letter of the selected "one".
    doc->GetCharFormatAt(TDocPosition{0, 2, 0, 0}, format);
    EXPECT_EQ(format.Bold, 1) << switchedOn;
    EXPECT_EQ(doc->HasSelection(), switchedOn);
    EXPECT_EQ(doc->UndoIndex, 0);
  }
  ClearCharFormatClipboard();
  ClearParFormatClipboard();
}

}  // namespace
