// Apply Document Template: the preview as one real operation, Cancel taking it back, OK
// without preview, and sources that do not load.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dialogs/ApplyTemplate.h"
#include "document/Section.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/StyleDialogsTestSupport.h"

namespace {

using namespace styletest;

// Drives the real form against a document and three template files that differ in style name and
// left margin, so either value shows which source is in force. Picks go through DocList and
// answers through Buttons(), where index 0 is OK and 1 is Cancel. The document is then judged by
// UndoIndex, CanRedo(), its margin and its styles. The undoBefore baseline is taken at the end of
// the constructor, after the setup's own edit of paragraph 0.
class ApplyTemplate : public StyleSourcesTest {
 protected:
  ApplyTemplate() {
    Template("a.rtf", true, "First", 1000);
    Template("b.rtf", false, "Second", 2000);
    Template("c.rtf", true, "Third", 3000);
    doc->Par(0)->Format.ParStyle = Body;
    undoBefore = doc->UndoIndex;
  }
  std::int32_t MarginLeft() { return doc->PageSetupSectionOf(0)->PageSetup.MarginLeft; }
  bool HasStyle(const char* name) { return doc->Styles->IndexOfDisplayName(name) != -1; }
  // The text must match an entry exactly, since front() needs a non-empty result.
  int Row(TApplyTemplateForm& form, const char* text) {
    return form.DocList->row(form.DocList->findItems(text, Qt::MatchExactly).front());
  }

  std::int32_t undoBefore = 0;
};

TEST_F(ApplyTemplate, PreviewPicksLeaveOneUndoStep) {
  const std::int32_t margin = MarginLeft();
  {
    TApplyTemplateForm form(nullptr, *dispatcher, *doc);
    ASSERT_EQ(form.Sources().size(), 3u);
    EXPECT_TRUE(form.Application().Applied());  // the first source at once
    EXPECT_EQ(MarginLeft(), 1000);
    form.DocList->setCurrentRow(Row(form, "Template \"b.rtf\""));
    EXPECT_EQ(MarginLeft(), 2000);
    EXPECT_TRUE(HasStyle("Second"));
    EXPECT_FALSE(HasStyle("First"));
    form.DocList->setCurrentRow(Row(form, "Template \"c.rtf\""));
    form.Buttons()->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult(), mrOk);
  }
  // Three sources were applied in turn, yet the index rises by one: a pick has to withdraw the
  // previous preview before adding its own. The form is already destroyed here, so closing it must
  // not disturb the result.
  EXPECT_EQ(doc->UndoIndex, undoBefore + 1);
  EXPECT_FALSE(doc->CanRedo());
  EXPECT_EQ(MarginLeft(), 3000);
  EXPECT_TRUE(HasStyle("Third"));
  EXPECT_FALSE(HasStyle("Second"));
  EXPECT_EQ((*doc->Styles)[Body].CharFormat.Bold, 1);
  // One undo has to lead past all three picks to the margin from before the dialog.
  doc->Undo(true);
  EXPECT_EQ(MarginLeft(), margin);
  EXPECT_FALSE(HasStyle("Third"));
}

TEST_F(ApplyTemplate, CancelRestoresAndLeavesNoRedo) {
  const std::int32_t margin = MarginLeft();
  const std::int32_t styles = doc->Styles->Count();
  {
    TApplyTemplateForm form(nullptr, *dispatcher, *doc);
    form.DocList->setCurrentRow(1);
    form.Buttons()->Buttons[1]->Click();
  }
  EXPECT_EQ(doc->UndoIndex, undoBefore);
  EXPECT_FALSE(doc->CanRedo());
  EXPECT_EQ(MarginLeft(), margin);
  EXPECT_EQ(doc->Styles->Count(), styles);
  EXPECT_EQ((*doc->Styles)[Body].CharFormat.Italic, 1);
}

TEST_F(ApplyTemplate, WithoutPreviewOkAppliesOnce) {
  // Set before the form is built, because the check box takes its initial state from this option.
  Options()->Internal.ApplyTemplatePreview = false;
  {
    TApplyTemplateForm form(nullptr, *dispatcher, *doc);
    EXPECT_FALSE(form.Preview->isChecked());
    form.DocList->setCurrentRow(Row(form, "Template \"b.rtf\""));
    EXPECT_EQ(doc->UndoIndex, undoBefore);
    form.Buttons()->Buttons[0]->Click();
  }
  EXPECT_EQ(doc->UndoIndex, undoBefore + 1);
  EXPECT_EQ(MarginLeft(), 2000);

  // Turning the preview off takes an applied preview back.
  Options()->Internal.ApplyTemplatePreview = true;
  TApplyTemplateForm form(nullptr, *dispatcher, *doc);
  // The step left by the first half still counts: one from OK with b.rtf, one from the new form's
  // immediate preview.
  EXPECT_EQ(doc->UndoIndex, undoBefore + 2);
  form.Preview->setChecked(false);
  EXPECT_EQ(doc->UndoIndex, undoBefore + 1);
  EXPECT_FALSE(Options()->Internal.ApplyTemplatePreview);
  form.Buttons()->Buttons[1]->Click();
}

TEST_F(ApplyTemplate, SourceThatDoesNotLoadChangesNothing) {
  Options()->Internal.ApplyTemplatePreview = false;
  const std::int32_t margin = MarginLeft();
  // The form is built while a.rtf still exists, so the source is listed and the failure comes at
  // OK.
  TApplyTemplateForm form(nullptr, *dispatcher, *doc);
  ::unlink(templates.File("a.rtf").c_str());
  form.DocList->setCurrentRow(Row(form, "Template \"a.rtf\""));
  form.Buttons()->Buttons[0]->Click();
  // mrNone means the dialog has not been answered, so another source can still be picked.
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_EQ(presenter.Texts.back(), "Cannot open file \"" + templates.File("a.rtf") + "\".");
  EXPECT_EQ(doc->UndoIndex, undoBefore);
  EXPECT_EQ(MarginLeft(), margin);
}

}  // namespace
