// Opcode 26 carries out a Click&Type placement as one undoable edit; opcode 25 changes the
// default language undoably and records nothing for the language the document already has.
#include <gtest/gtest.h>

#include "document/ClickAndTypePlacement.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "foundation/TabTables.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

class ClickAndTypeBody : public EditingTest {
 protected:
  // The steps reach the operation in the order given, StepCount growing with each. Placement and
  // params live on the stack and are passed by address, so the operation has to be finished with
  // them when ExecuteOperation returns.
  static void Run(TDoc& doc, std::int32_t target, std::initializer_list<TClickAndTypeStep> steps) {
    TClickAndTypePlacement placement;
    placement.TargetPar = target;
    for (const TClickAndTypeStep& step : steps) placement.Steps[static_cast<std::size_t>(placement.StepCount++)] = step;
    TClickAndTypeParams params;
    params.Placement = &placement;
    doc.ExecuteOperation(ocClickAndType, &params);
  }

  // Follows the paragraph's TabTable through TabManager; a paragraph without a table reads as an
  // empty list, so callers need no null check.
  static std::vector<TTabStop> Tabs(TDoc& doc, std::int32_t par) {
    const TTabTable* table = TabManager()->Table(doc.Par(par)->Format.TabTable);
    return table != nullptr ? table->Tabs : std::vector<TTabStop>{};
  }
};

TEST_F(ClickAndTypeBody, ATabStopAndTabPlaceTheCaretWhereTheClickWas) {
  auto doc = NewDoc({""});
  Caret(*doc, 0, 0);
  const std::string before = Texts(*doc)[0];
  Run(*doc, 0,
      {{ctsSetAlignment, 0, 0}, {ctsClearTabsFrom, 0, 0}, {ctsAddTabStop, 4320, tkLeft}, {ctsInsertTab, 0, 0}});
  EXPECT_EQ(Texts(*doc)[0], "\t" + before);
  EXPECT_EQ(Tabs(*doc, 0), (std::vector<TTabStop>{MakeTabStop(4320, tkLeft, 0)}));
  EXPECT_TRUE(doc->Flag(dsClickAndTypePending));
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(doc->Caret.Offset, 1);
  EXPECT_FALSE(doc->HasSelection());

  doc->Undo(true);
  EXPECT_EQ(Texts(*doc)[0], before);
  EXPECT_TRUE(Tabs(*doc, 0).empty());
  // One Undo took back both the tab character and the tab stop, and nothing is left to undo, so
  // the four steps made a single entry.
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(ClickAndTypeBody, NewParagraphsBelowTheTextTakeTheAlignment) {
  auto doc = NewDoc({"abc"});
  Caret(*doc, 0, 1);
  // Paragraph 2 does not exist yet: the first step adds 2 to the 1 present, giving indexes 0 to 2,
  // and only then can the alignment step reach its target.
  Run(*doc, 2, {{ctsAddParagraphs, 2, 0}, {ctsSetAlignment, 2, 0}});
  ASSERT_EQ(doc->ParCount(), 3);
  EXPECT_EQ(Texts(*doc)[0].substr(0, 3), "abc");
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 0);
  EXPECT_EQ(doc->Par(1)->Format.Alignment, 0);
  EXPECT_EQ(doc->Par(2)->Format.Alignment, 2);
  EXPECT_EQ(doc->Caret.Par, 2);
  doc->Undo(true);
  EXPECT_EQ(doc->ParCount(), 1);
}

TEST_F(ClickAndTypeBody, StopsFromAPositionOnAreRemovedAndAStopAtTheSamePlaceReplaced) {
  auto doc = NewDoc({"x"});
  Caret(*doc, 0, 0);
  Run(*doc, 0, {{ctsAddTabStop, 1000, tkLeft}, {ctsAddTabStop, 3000, tkLeft}, {ctsAddTabStop, 2000, tkRight}});
  // From 1000, 2000 and 3000 the clearing step takes 2000 itself and 3000; the centred stop then
  // lands on 1000, where the left one gives way to it instead of standing beside it.
  Run(*doc, 0, {{ctsClearTabsFrom, 2000, 0}, {ctsAddTabStop, 1000, tkCenter}});
  EXPECT_EQ(Tabs(*doc, 0), (std::vector<TTabStop>{MakeTabStop(1000, tkCenter, 0)}));
}

TEST_F(ClickAndTypeBody, OnlyACaretOffsetRecordsNothing) {
  auto doc = NewDoc({"abc"});
  Caret(*doc, 0, 1);
  Run(*doc, 0, {{ctsSetCaretTab, 2, 0}});
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_FALSE(doc->Flag(dsClickAndTypePending));
}

TEST_F(ClickAndTypeBody, TheDefaultLanguageChangesUndoablyAndTheSameOneRecordsNothing) {
  auto doc = NewDoc({"abc"});
  const std::int32_t old = doc->DefaultLanguage;
  TChangeDefaultLanguageParams params;
  params.Language = old;
  doc->ExecuteOperation(ocChangeDefaultLanguage, &params);
  EXPECT_FALSE(doc->CanUndo());

  // Picks a value sure to differ from the old one, whichever language the document starts with.
  params.Language = old == 0x0407 ? 0x0409 : 0x0407;
  doc->ExecuteOperation(ocChangeDefaultLanguage, &params);
  EXPECT_EQ(doc->DefaultLanguage, params.Language);
  ASSERT_TRUE(doc->CanUndo());
  EXPECT_STREQ(UndoNameText(doc->HistoryOperation(0)->UndoName), "change default language");
  doc->Undo(true);
  EXPECT_EQ(doc->DefaultLanguage, old);
}

}  // namespace
