// The commands of the Lists page on the list the side panel highlights: selecting its
// paragraphs, including the selection in it (refused for a style's list), applying a copy of
// it and detaching it, each undone in one step.
#include <gtest/gtest.h>

#include "dialogs/ListManager.h"
#include "document/Document.h"
#include "document/InsertStream.h"
#include "document/Lists.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ListCommands.h"
#include "shell/ui/ListPanelCommands.h"
#include "shell/ui/ProgramParts.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;

struct Panel : ISidePanel {
  int Highlighted = -1;
  int HighlightedListPlace() override { return Highlighted; }
};

class ListPanelCommandsTest : public ::testing::Test {
 protected:
  ListPanelCommandsTest() {
    // The tests count on this setting showing both lists, First at place 0 and Styled at place 1.
    Options()->View.LstMan_ShowLists = 3;
    doc = NewDoc({"one", "two", "three", "four"});
    doc->Styles = MakeOwned(new TStyleList(doc.get()));
    for (const char* name : {"Normal", "Listed"}) doc->Styles->AddNew().Name = name;
    First = AddList(*doc, NewAutoList());
    Styled = AddList(*doc, NewAutoList());
    (*doc->Styles)[1].ParFormat.List = Styled;
    // Paragraphs 1 and 3 stay without a list, so the tests have somewhere to add one, and First is
    // left with two separate paragraphs.
    for (const std::int32_t p : {0, 2}) doc->Par(p)->Format.List = First;
  }

  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root{&presenter};
  TEditingBodiesScope bodies;
  Panel panel;
  // Declared after panel, so the slot is given up before the panel it points to is destroyed.
  platform::TScopedService<ISidePanel> panelScope{SidePanelSlot, panel};
  TCommandManager manager;
  std::unique_ptr<TDoc> doc;
  std::int32_t First = 0, Styled = 0;
};

TEST_F(ListPanelCommandsTest, TheHighlightedListIsThePanelsPlaceAmongTheShownLists) {
  EXPECT_EQ(PanelHighlightedList(*doc), nullptr);
  panel.Highlighted = 1;
  EXPECT_EQ(PanelHighlightedList(*doc), ResolveList(*doc, Styled));
  panel.Highlighted = 0;
  // The caret stands outside the list, so the selection can only come from the highlight.
  // Paragraphs 0 and 2 do not touch, which gives one range for each.
  Caret(*doc, 3, 0);
  EXPECT_TRUE(RunListCommand(cmSelectListInDocument, *doc, manager));
  ASSERT_EQ(doc->Selection.Count(), 2);
  EXPECT_EQ(doc->Selection.Last().Start.Par, 2);
  // A place past the two shown lists gives nullptr, just as -1 does.
  panel.Highlighted = 7;
  EXPECT_EQ(PanelHighlightedList(*doc), nullptr);
}

TEST_F(ListPanelCommandsTest, IncludingTheSelectionIsRefusedForAStylesList) {
  Caret(*doc, 1, 0);
  panel.Highlighted = 1;
  // A refusal still returns true: the command was handled, by a message. UndoIndex stays at -1, so
  // no undo step was recorded.
  EXPECT_TRUE(RunListCommand(cmAddSelectionToList, *doc, manager));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], StyleControlledListInclusionMessage);
  EXPECT_EQ(doc->UndoIndex, -1);

  panel.Highlighted = 0;
  RunListCommand(cmAddSelectionToList, *doc, manager);
  EXPECT_EQ(doc->Par(1)->Format.List, First);
  // From -1 to 0 is exactly one step, so a single Undo brings back list 0, no list.
  EXPECT_EQ(doc->UndoIndex, 0);
  doc->Undo(true);
  EXPECT_EQ(doc->Par(1)->Format.List, 0);
}

TEST_F(ListPanelCommandsTest, ACopyOfTheHighlightedListIsANewListAndTheHighlightGoes) {
  Caret(*doc, 3, 0);
  panel.Highlighted = 0;
  // Set by hand so that the command has a highlight to clear.
  doc->PanelList = ResolveList(*doc, First);
  const std::size_t lists = doc->Lists.size();
  RunListCommand(cmApplyListTemplate, *doc, manager);
  EXPECT_EQ(doc->Lists.size(), lists + 1);
  const TAutoList* applied = ResolveList(*doc, doc->Par(3)->Format.List);
  ASSERT_NE(applied, nullptr);
  EXPECT_NE(applied, ResolveList(*doc, First));
  // Equal in content but another object: the paragraph does not share First.
  EXPECT_TRUE(applied->SameAs(*ResolveList(*doc, First), false));
  EXPECT_EQ(doc->PanelList, nullptr);
}

}  // namespace
