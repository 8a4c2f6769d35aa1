// The paragraph commands on a real document window: what each sets on the selection, that
// each is one undo step, the toggles on mixed paragraphs and the Format Brush's own format.
#include <QApplication>
#include <QTest>

#include "dialogs/ParagraphDialog.h"
#include "dialogs/TabsDialog.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/FormatDescription.h"
#include "foundation/TabTables.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/SaveTestSupport.h"

namespace {

// Runs commands through CommandManager() on a document that the constructor has reduced to two
// paragraphs, "first" and "second", typed as keys into the document window. A test brings the
// paragraphs into a known state with SetField, selects, notes doc->UndoIndex, executes a command
// and reads the format back with Field. That order matters, since SetField works through document
// operations too. Where a command opens a modal dialog, the code that answers it has to be queued
// before the command is executed.
class ParagraphCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  ParagraphCommandsTest() {
    // GoogleTest's fatal assertions cannot stand in a constructor, so a missing window only ends
    // the set-up here, and the tests check form themselves before they use doc.
    if (form == nullptr) return;
    QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Delete);
    QTest::keyClicks(form, "first");
    QTest::keyClick(form, Qt::Key_Return);
    QTest::keyClicks(form, "second");
  }
  // Sets a field of one paragraph by the paragraph operation.
  void SetField(std::int32_t par, int field, std::int32_t value) {
    const TDocRange range{TDocPosition{par, 0}, TDocPosition{par, 1}};
    TFormatParagraphsParams params;
    params.Range = &range;
    // Clearing first and then assigning one field lets calls add up: the tests set spacing before
    // and after by two calls on the same paragraph and count on both.
    ClearParFormat(params.Format);
    params.Format[field] = value;
    doc->ExecuteOperation(ocFormatParagraphs, &params);
  }
  // The selection ends three characters into "second", so the commands must treat a partly
  // selected paragraph as a whole one.
  void SelectBoth() { doc->SetSelection(0, 0, 1, 3, 0); }
  std::int32_t Field(std::int32_t par, int field) const { return doc->Par(par)->Format[field]; }
  // The qualified name reaches the main window; plain form in this class is the document window
  // that takes the keys.
  TMainForm& Main() { return *MainFormFixture::form; }
};

struct TCommandCase {
  TCommandId Command;
  int Field;
  std::int32_t Before0, Before1;  // the two paragraphs' value before
  std::int32_t After;             // both paragraphs' value after
};

TEST_F(ParagraphCommandsTest, EachCommandSetsItsFieldOnBothParagraphsAsOneUndoStep) {
  ASSERT_NE(form, nullptr);
  // Lengths are in twips, so 240 is 12 points and 720 half an inch; for multiple line spacing 240
  // is one line and 360 one and a half. A toggle takes its value off only when both paragraphs
  // have it: first indents 360 and 360 go to 0, while -360 and 0 both go to 720.
  const TCommandCase cases[] = {
      {cmCenteredAlign, pfAlignment, 0, 3, 1},
      {cmJustifiedAlign, pfAlignment, 0, 0, 3},
      {cmAddRemoveSpacingBeforeParagraph, pfSpaceBefore, 240, 240, 0},
      {cmAddRemoveSpacingBeforeParagraph, pfSpaceBefore, 0, 100, 240},  // mixed: sets 240
      {cmAddRemoveSpacingAfterParagraph, pfSpaceAfter, 0, 0, 240},
      {cmAddRemoveFirstLineIndent, pfFirstIndent, 0, 0, 720},
      {cmAddRemoveFirstLineIndent, pfFirstIndent, 360, 360, 0},
      {cmAddRemoveFirstLineIndent, pfFirstIndent, -360, 0, 720},        // mixed: below 1
      {cmKeepWithNextParagraph, pfKeepNext, 0, 1, 1},                   // mixed: sets it on
      {cmKeepWithNextParagraph, pfKeepNext, 1, 1, 0},
      {cmKeepParagraphLinesTogether, pfKeepIntact, 0, 0, 1},
      {cmPageBreakBeforeParagraph, pfPageBreakBefore, 0, 0, 1},
      {cmWidowOrphanControl, pfWidowControl, 1, 1, 0},
      {cmDoubleLineSpacing, pfLineSpacing, 240, 240, 480},
      {cm15LineSpacing, pfLineSpacing, 240, 480, 360},
      {cmIncreaseLeftIndent, pfLeftIndent, 360, 360, 720},
      {cmDecreaseLeftIndent, pfLeftIndent, 720, 720, 360},
  };
  for (const TCommandCase& c : cases) {
    SetField(0, c.Field, c.Before0);
    SetField(1, c.Field, c.Before1);
    // The companion field of the two-field values: multiple spacing, no first-line offset.
    if (c.Field == pfLineSpacing || c.Field == pfLeftIndent) {
      const int other = c.Field == pfLineSpacing ? pfLineRule : pfFirstIndent;
      // The comparison itself is the value: 1 as pfLineRule for line spacing, 0 as pfFirstIndent
      // for the left indent. Without that 0 the first paragraph would enter the indent rows with
      // the -360 left by an earlier row.
      SetField(0, other, c.Field == pfLineSpacing);
      SetField(1, other, c.Field == pfLineSpacing);
    }
    SelectBoth();
    const std::int32_t steps = doc->UndoIndex;
    CommandManager().Execute(c.Command);
    EXPECT_EQ(Field(0, c.Field), c.After) << c.Command;
    EXPECT_EQ(Field(1, c.Field), c.After) << c.Command;
    // Both paragraphs change in one step; a step per paragraph would give steps + 2.
    EXPECT_EQ(doc->UndoIndex, steps + 1) << c.Command;
    CommandManager().Execute(cmUndo);
    // In a mixed row the two values differ, as 0 and 3 for centring, so Undo must bring back each
    // paragraph's own value.
    EXPECT_EQ(Field(0, c.Field), c.Before0) << c.Command;
    EXPECT_EQ(Field(1, c.Field), c.Before1) << c.Command;
  }
}

TEST_F(ParagraphCommandsTest, SpacingBeforeAndAfterTogetherAndTheRuleOfLineSpacing) {
  ASSERT_NE(form, nullptr);
  const TParFormat original = doc->Par(0)->Format;
  SetField(0, pfSpaceBefore, 240);
  SetField(0, pfSpaceAfter, 240);
  // A negative spacing with rule 0 is an exact one, here 15 points. Were only the spacing replaced
  // later, 240 would stand beside rule 0 and not mean a multiple.
  SetField(0, pfLineSpacing, -300);
  SetField(0, pfLineRule, 0);
  doc->SetSelection(0, 0, 0, 2, 0);
  CommandManager().Execute(cmAddRemoveSpacingBeforeAndAfterParagraph);
  EXPECT_EQ(Field(0, pfSpaceBefore), 0);
  EXPECT_EQ(Field(0, pfSpaceAfter), 0);
  CommandManager().Execute(cmAddRemoveSpacingBeforeAndAfterParagraph);
  EXPECT_EQ(Field(0, pfSpaceBefore), 240);
  EXPECT_EQ(Field(0, pfSpaceAfter), 240);
  // An exact spacing becomes single multiple spacing: both fields in one step.
  CommandManager().Execute(cmSingleLineSpacing);
  EXPECT_EQ(Field(0, pfLineSpacing), 240);
  EXPECT_EQ(Field(0, pfLineRule), 1);
  // Reset to the style takes the direct formatting away.
  CommandManager().Execute(cmResetParagraphFormat);
  EXPECT_EQ(Field(0, pfSpaceBefore), original.SpaceBefore);
  EXPECT_EQ(Field(0, pfSpaceAfter), original.SpaceAfter);
  EXPECT_EQ(Field(0, pfLineSpacing), original.LineSpacing);
}

TEST_F(ParagraphCommandsTest, FormatBrushCommandsEditTheBrushAndTakeOffWhatItCarries) {
  ASSERT_NE(form, nullptr);
  ClearParFormatClipboard();
  ClearCharFormatClipboard();
  // With the value 2 the paragraph commands edit ParFormatClipboard() instead of the selection,
  // which is why the undo count must not have moved by the end.
  Main().MouseModeValue = 2;
  const std::int32_t steps = doc->UndoIndex;
  CommandManager().Execute(cmLeftAlign);
  EXPECT_EQ(ParFormatClipboard().ParFormat.Alignment, 0);
  // Repeating a value the brush already carries takes it off. NotSet differs from 0 here, because
  // 0 is a real alignment, left.
  CommandManager().Execute(cmLeftAlign);
  EXPECT_EQ(ParFormatClipboard().ParFormat.Alignment, NotSet);
  // An on/off field goes through three states: NotSet to 1, 1 to 0, and 0 back to NotSet, so the
  // brush can also carry "off".
  CommandManager().Execute(cmKeepWithNextParagraph);
  EXPECT_EQ(ParFormatClipboard().ParFormat.KeepNext, 1);
  CommandManager().Execute(cmKeepWithNextParagraph);
  EXPECT_EQ(ParFormatClipboard().ParFormat.KeepNext, 0);
  CommandManager().Execute(cmKeepWithNextParagraph);  // the brush carries 0: taken off
  EXPECT_EQ(ParFormatClipboard().ParFormat.KeepNext, NotSet);
  CommandManager().Execute(cmDoubleLineSpacing);
  EXPECT_EQ(ParFormatClipboard().ParFormat.LineSpacing, 480);
  // Taking the spacing off must take its rule along, or the brush would still carry a lone
  // LineRule.
  CommandManager().Execute(cmDoubleLineSpacing);
  EXPECT_EQ(ParFormatClipboard().ParFormat.LineSpacing, NotSet);
  EXPECT_EQ(ParFormatClipboard().ParFormat.LineRule, NotSet);
  EXPECT_EQ(doc->UndoIndex, steps);
  Main().MouseModeValue = 0;
  ClearParFormatClipboard();
  ClearCharFormatClipboard();
}

TEST_F(ParagraphCommandsTest, CopyAndPasteTheParagraphFormat) {
  ASSERT_NE(form, nullptr);
  SetField(0, pfAlignment, 2);
  SetField(0, pfSpaceAfter, 120);
  doc->SetSelection(0, 0, 0, 2, 0);
  CommandManager().Execute(cmCopyParagraphFormat);
  ASSERT_TRUE(ParFormatClipboard().HasData);
  doc->SetSelection(1, 0, 1, 2, 0);
  const std::int32_t steps = doc->UndoIndex;
  CommandManager().Execute(cmPasteParagraphFormat);
  EXPECT_EQ(Field(1, pfAlignment), 2);
  EXPECT_EQ(Field(1, pfSpaceAfter), 120);
  EXPECT_EQ(doc->UndoIndex, steps + 1);
  ClearParFormatClipboard();
  ClearCharFormatClipboard();
}

// The Paragraph command: Cancel changes nothing; OK applies what the dialog changed as one
// step and keeps the paragraphs' style.
TEST_F(ParagraphCommandsTest, ParagraphDialogCancelChangesNothingAndOkAppliesOneStep) {
  ASSERT_NE(form, nullptr);
  SelectBoth();
  const std::int32_t steps = doc->UndoIndex;
  const std::int32_t style = Field(0, pfParStyle);
  bool shown = false;
  auto answer = [&](bool ok) {
    // Execute returns only once the modal dialog has closed, so the answer is queued first and
    // runs inside the dialog's own event loop. ok is captured by value because answer has returned
    // by then. A failed ASSERT_ in here leaves just the lambda, which is why the test checks
    // shown.
    QTimer::singleShot(0, [&, ok] {
      ASSERT_TRUE(shelluitest::RunLoopUntil([] { return qobject_cast<TParFormatForm*>(QApplication::activeModalWidget()); }));
      auto* dialog = qobject_cast<TParFormatForm*>(QApplication::activeModalWidget());
      shown = true;
      dialog->AlignCmbBx->setCurrentIndex(2);
      // setCurrentIndex does not emit activated, the signal of a user's choice, so it is sent by
      // hand.
      emit dialog->AlignCmbBx->activated(2);
      dialog->Buttons()->Buttons[ok ? 0 : 1]->Click();
    });
  };
  answer(false);
  CommandManager().Execute(cmParagraph);
  EXPECT_TRUE(shown);
  EXPECT_EQ(doc->UndoIndex, steps);
  EXPECT_EQ(Field(0, pfAlignment), 0);
  shown = false;
  answer(true);
  CommandManager().Execute(cmParagraph);
  EXPECT_TRUE(shown);
  EXPECT_EQ(doc->UndoIndex, steps + 1);
  EXPECT_EQ(Field(0, pfAlignment), 2);
  EXPECT_EQ(Field(1, pfAlignment), 2);
  EXPECT_EQ(Field(0, pfParStyle), style);
}

// The Tabs command: the dialog on the selection's tab table; OK sets the stops and the
// document's default tab width in one step.
TEST_F(ParagraphCommandsTest, TabsCommandAppliesTheEditedTableInOneStep) {
  ASSERT_NE(form, nullptr);
  SelectBoth();
  const std::int32_t steps = doc->UndoIndex;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(shelluitest::RunLoopUntil([] { return qobject_cast<TEditTabsForm*>(QApplication::activeModalWidget()); }));
    auto* dialog = qobject_cast<TEditTabsForm*>(QApplication::activeModalWidget());
    shown = true;
    EXPECT_TRUE(dialog->Table.IsEmpty());
    // Stands in for asking the user: AddStop gets a left stop at 1440 twips, one inch, and true as
    // the acceptance. The click on the right alignment then changes that stop, hence tkRight in
    // the result.
    dialog->AskPosition = [](std::int32_t& tab) {
      tab = MakeTabStop(1440, tkLeft, 0);
      return true;
    };
    dialog->AddStop();
    dialog->AlignRadBtns[tkRight]->click();
    dialog->DefTabStopUpDnEdt->SetValue(TwipsToUserUnits(1440));
    dialog->Buttons()->Buttons[0]->Click();
  });
  CommandManager().Execute(cmTabs);
  ASSERT_TRUE(shown);
  EXPECT_EQ(doc->UndoIndex, steps + 1);
  EXPECT_EQ(doc->DefaultTab, 1440);
  for (std::int32_t par : {0, 1}) {
    // A paragraph's format holds only a number for its tab stops; TabManager() gives the table
    // behind it.
    const TTabTable* table = TabManager()->Table(Field(par, pfTabTable));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Tabs, (std::vector<TTabStop>{MakeTabStop(1440, tkRight, 0)}));
  }
}

// "&Default..." of the Paragraph dialog: No changes nothing; on Yes the default template's
// text takes the format (without the paragraph's style) and the template is saved.
TEST_F(ParagraphCommandsTest, DefaultButtonGivesTheDefaultTemplateTheFormat) {
  ASSERT_NE(form, nullptr);
  shelluitest::TAcceptingSaveDialog saveDialog;
  saveDialog.target = home.Dir().File("Normal.rtf");
  platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
  TParFormatForm dialog(nullptr, doc->SelParFormat, TPageSetup{}, 0);
  dialog.show();
  dialog.AlignCmbBx->setCurrentIndex(2);
  emit dialog.AlignCmbBx->activated(2);
  presenter.Answer = mrNo;
  dialog.DefaultBtn->click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Do you want the current paragraph settings to become the default paragraph settings?", 0), 0u)
      << presenter.Texts[0];
  EXPECT_FALSE(testsupport::Exists(saveDialog.target));
  presenter.Answer = mrYes;
  dialog.DefaultBtn->click();
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 0);  // the document itself is not changed
  // Opening the template makes it the active document, so the next line reads the saved file, not
  // doc.
  ASSERT_TRUE(dispatcher->OpenFile(saveDialog.target));
  EXPECT_EQ(dispatcher->GetActiveDoc()->Par(0)->Format.Alignment, 2);
}

}  // namespace
