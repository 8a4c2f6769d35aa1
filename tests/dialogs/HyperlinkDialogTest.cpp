// The Hyperlink and Bookmarks dialogs and the Go To window on real widgets: the checks of the
// target, the links they make, the bookmark picker and the window's numbers.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/BookmarkDialog.h"
#include "dialogs/GoToDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "foundation/MessageBox.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingPresenter.h"

namespace {

// Runs the link, bookmark and go-to forms on a small in-memory document instead of a shown window.
// A typical test places a selection or caret, builds the form on the document, fills its edits and
// presses OK through the form's own button handler. The outcome is then read back from the
// document's fields and text, or from the messages the presenter recorded. The presenter is set up
// with No as its answer, so a target that raises a question is refused. Bookmarks have to be in
// the document before a form is asked to check or list them.
class HyperlinkDialogTest : public ::testing::Test {
 protected:
  // Qt widgets cannot be constructed without a QApplication, so it has to exist before the first
  // form is built.
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  // A destructor body runs before the members are destroyed, so the document goes while the
  // presenter and the service scopes still stand.
  ~HyperlinkDialogTest() override { doc.reset(); }

  // Works through the caret: it is moved to the offset in paragraph 0 and the insert operation
  // runs there. This drops a selection, so tests that need one set it afterwards.
  void Bookmark(const char* name, std::int32_t offset) {
    doc->SetCaret(0, offset, LastLineHint, 0);
    TInsertBookmarkParams params;
    params.Name = name;
    doc->ExecuteOperation(ocInsertBookmark, &params);
  }
  // The result is set to mrOk before the handler runs, and a handler that refuses the input
  // changes it. Whatever is still mrOk afterwards was accepted, so no modal loop is needed.
  static bool PressOk(TStdDlgForm& form) {
    form.SetModalResult(mrOk);
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
    return form.ModalResult() == mrOk;
  }
  // Field positions are brought up to date first, because the edits made by a test shift them. It
  // searches paragraph 0 only and gives nullptr when no hyperlink covers the offset.
  TField* LinkAt(std::int32_t offset) {
    doc->UpdateFieldPositions();
    return doc->FindFieldAt(TDocPosition{0, offset, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkField);
  }
  // Matches a part of any message recorded so far, so a test that asks twice has to clear the
  // texts in between or an old message would count.
  bool Asked(const char* part) const {
    for (const AnsiString& text : presenter.Texts)
      if (text.find(part) != AnsiString::npos) return true;
    return false;
  }

  // Declared before root, which takes its address; members are constructed in declaration order.
  testsupport::TRecordingPresenter presenter{mrNo};
  testsupport::ScopedProcessRoot root{&presenter};
  TEditingBodiesScope bodies;
  TFieldServicesScope fields;
  TFieldBodiesScope fieldBodies;
  THyperlinkBodiesScope hyperlinkBodies;
  // The text has 19 characters, with "go to" at offsets 0 to 5 and "end" starting at 10; the
  // offsets in the tests refer to it.
  std::unique_ptr<TDoc> doc = editingtest::NewDoc({"go to the end of it"});
};

TEST_F(HyperlinkDialogTest, ALinkToABookmarkOfTheDocument) {
  Bookmark("end", 10);
  // Selects "go to", which the form takes over as the link's text.
  doc->SetSelection(0, 0, 0, 5, 2);
  THyperlinkForm form(*doc, nullptr);
  EXPECT_EQ(form.windowTitle(), "Insert Hyperlink");
  EXPECT_TRUE(form.RmvBtn->isHidden());
  EXPECT_TRUE(form.BookmarkBtn->isEnabled());
  EXPECT_EQ(form.TextEdt->text(), "go to");
  form.URLEdt->setText("#end");
  ASSERT_TRUE(PressOk(form));
  TField* link = LinkAt(2);
  ASSERT_NE(link, nullptr);
  AnsiString address, bookmark, tip;
  // "#end" has nothing before the hash, so the address part comes back empty and only the bookmark
  // is filled.
  ParseHyperlinkInstruction(link->Instruction, address, bookmark, tip);
  EXPECT_EQ(address, "");
  EXPECT_EQ(bookmark, "end");
  // The bookmark exists, so OK has nothing to ask.
  EXPECT_TRUE(presenter.Texts.empty());

  // Opened again on the link it edits it; the text that is its own address shows empty.
  doc->SetCaret(0, 2, LastLineHint, 0);
  EXPECT_FALSE(doc->HasSelection());
  EXPECT_EQ(FindFieldAtCaret(*doc, nullptr, ftHyperlink), link);
  THyperlinkForm edit(*doc, nullptr);
  EXPECT_EQ(edit.windowTitle(), "Edit Hyperlink");
  EXPECT_EQ(edit.Edited(), link);
  EXPECT_EQ(edit.URLEdt->text(), "#end");
  EXPECT_FALSE(edit.RmvBtn->isHidden());
}

TEST_F(HyperlinkDialogTest, EditingALinkShowingItsAddressKeepsShowingTheNewOne) {
  doc = editingtest::NewDoc({"see x.org now"});
  // "x.org" takes offsets 4 to 9, so the link gets a text equal to its address.
  doc->SetSelection(0, 4, 0, 9, 2);
  TInsertHyperlinkParams insert;
  insert.Instruction = BuildHyperlinkInstruction("x.org", "", "");
  doc->ExecuteOperation(ocInsertHyperlink, &insert);
  // Counted after the link was inserted, so that the later comparison measures the edit alone.
  const std::size_t steps = doc->UndoHistory.size();
  // Offset 6 is inside the link, which makes the form open for editing rather than inserting.
  doc->SetCaret(0, 6, LastLineHint, 0);
  THyperlinkForm form(*doc, nullptr);
  EXPECT_EQ(form.windowTitle(), "Edit Hyperlink");
  EXPECT_EQ(form.TextEdt->text(), "");
  // Only the address is changed. The text box stays empty, and an empty text means the link shows
  // its address, so the document text has to follow.
  form.URLEdt->setText("y.org/page");
  ASSERT_TRUE(PressOk(form));
  AnsiString text;
  // The end offset 30 lies past the 18 characters of the new text; the comparison shows that just
  // the existing text is returned.
  doc->GetParagraphRangeText(TDocRange{{0, 0, 0, 0}, {0, 30, 0, 0}}, text);
  EXPECT_EQ(text, "see y.org/page now");
  TField* link = LinkAt(6);
  ASSERT_NE(link, nullptr);
  AnsiString address, bookmark, tip;
  ParseHyperlinkInstruction(link->Instruction, address, bookmark, tip);
  EXPECT_EQ(address, "y.org/page");
  // "y.org/page" covers offsets 4 to 14, so 13 is its last character.
  EXPECT_NE(LinkAt(13), nullptr);  // the link covers the whole new text
  // One undo takes back the address and the text.
  EXPECT_EQ(doc->UndoHistory.size(), steps + 1);
  doc->Undo(false);
  doc->GetParagraphRangeText(TDocRange{{0, 0, 0, 0}, {0, 30, 0, 0}}, text);
  EXPECT_EQ(text, "see x.org now");
  // The field is looked up again because the undo may have replaced the one that link points to.
  ParseHyperlinkInstruction(LinkAt(6)->Instruction, address, bookmark, tip);
  EXPECT_EQ(address, "x.org");
}

TEST_F(HyperlinkDialogTest, TargetsThatLookLikeFilesAreQuestioned) {
  struct {
    const char* Target;
    const char* Question;  // nullptr: none
  } const cases[] = {
      {"my%20file.doc", "(\"%20\")"},
      {"notes%4a", "(\"%4a\")"},
      {"report.doc#intro", "a bookmark named \"intro\" within a document called \"report.doc\""},
      {"http://example.org/page.htm#part", nullptr},
      {"http://example.org/my%20page.htm", nullptr},
  };
  // The same "%20" and "#" that raise a question in a bare file name pass without one in an http
  // address.
  for (const auto& c : cases) {
    presenter.Texts.clear();
    doc->SetSelection(0, 0, 0, 2, 2);
    THyperlinkForm form(*doc, nullptr);
    form.URLEdt->setText(c.Target);
    const bool accepted = PressOk(form);
    if (c.Question != nullptr) {
      EXPECT_FALSE(accepted) << c.Target;  // answered No
      EXPECT_TRUE(Asked(c.Question)) << c.Target;
    } else {
      EXPECT_TRUE(accepted) << c.Target;
      EXPECT_TRUE(presenter.Texts.empty()) << c.Target;
      // Takes the accepted link out again, so the next case starts from plain text.
      doc->Undo(false);
    }
  }
  // Of the two escapes, "%2F" is the one reported.
  EXPECT_EQ(HexEscapeInAddress("a%20b%2Fc"), "%2F");
  // A percent sign with no hex digits after it is not an escape.
  EXPECT_EQ(HexEscapeInAddress("100%"), "");
}

TEST_F(HyperlinkDialogTest, AMissingBookmarkAsksAndNoOpensThePicker) {
  Bookmark("real", 3);
  doc->SetSelection(0, 0, 0, 2, 2);
  THyperlinkForm form(*doc, nullptr);
  form.URLEdt->setText("#missing");
  bool pickerShown = false;
  // Has to be registered before OK is pressed, because the picker opens inside that call and
  // blocks it until it is closed.
  testsupport::WhenModalShown<TBookmarkForm>([&](TBookmarkForm& picker) {
    pickerShown = true;
    EXPECT_EQ(picker.NameLstBx->count(), 1);
    picker.NameEdt->setText("real");
    picker.SetModalResult(mrOk);
    picker.DlgButtonsClick(picker.Buttons()->Buttons[0]);
    // Ends the picker's modal loop; without it PressOk below would not return.
    picker.done(mrOk);
  });
  // Choosing a bookmark only replaces the target. This OK still counts as refused, and the user
  // has to confirm again.
  EXPECT_FALSE(PressOk(form));
  EXPECT_TRUE(pickerShown);
  EXPECT_TRUE(Asked("The \"missing\" bookmark could not be found"));
  EXPECT_EQ(form.URLEdt->text(), "#real");
  presenter.Texts.clear();
  EXPECT_TRUE(PressOk(form));
  EXPECT_NE(LinkAt(1), nullptr);
}

TEST_F(HyperlinkDialogTest, MixedFormattingKeepsTheSelectionAsTheLinksContent) {
  doc->SetSelection(0, 0, 0, 5, 2);
  TFormatFontParams bold;
  // Each field is marked as not set, so the operation changes the bold attribute alone.
  for (int i = 0; i < CharFormatFieldCount; ++i) bold.Format[i] = NotSet;
  bold.Format.Bold = 1;
  // Only "go" becomes bold, which leaves the selection "go to" with mixed formatting.
  TDocRange range{{0, 0, 0, 0}, {0, 2, 0, 0}};
  bold.Range = &range;
  doc->ExecuteOperation(ocFormatFont, &bold);
  doc->SetSelection(0, 0, 0, 5, 2);
  THyperlinkForm form(*doc, nullptr);
  EXPECT_TRUE(form.SelectionMode());
  EXPECT_FALSE(form.TextEdt->isEnabled());
  EXPECT_EQ(form.TextEdt->text(), "<<< Current document selection >>>");
  form.URLEdt->setText("http://example.org");
  ASSERT_TRUE(PressOk(form));
  AnsiString text;
  doc->GetParagraphRangeText(TDocRange{{0, 0, 0, 0}, {0, 19, 0, 0}}, text);
  // The placeholder shown in the disabled text box must not reach the document.
  EXPECT_EQ(text, "go to the end of it");
  EXPECT_NE(LinkAt(4), nullptr);
}

TEST_F(HyperlinkDialogTest, TheBookmarksDialogFollowsTheTypedLettersAndRefusesUnknownNames) {
  Bookmark("alpha", 0);
  Bookmark("beta", 3);
  Bookmark("bravo", 6);
  TBookmarkForm form(*doc);
  EXPECT_EQ(form.windowTitle(), "Bookmarks");
  ASSERT_EQ(form.NameLstBx->count(), 3);
  // Real key events are used, since setText would not emit the signals of typing.
  QTest::keyClicks(form.NameEdt, "br");
  EXPECT_EQ(form.NameLstBx->currentItem()->text(), "bravo");
  // The arrow key pressed in the edit moves the list from "bravo" to the name above it and copies
  // that into the edit.
  QTest::keyClick(form.NameEdt, Qt::Key_Up);
  EXPECT_EQ(form.NameEdt->text(), "beta");
  form.NameEdt->setText("gamma");
  EXPECT_FALSE(PressOk(form));
  EXPECT_TRUE(Asked("The \"gamma\" bookmark could not be found in this document."));
  // Names are matched without regard to case, but the result keeps the spelling that was typed.
  form.NameEdt->setText("BETA");
  EXPECT_TRUE(PressOk(form));
  EXPECT_EQ(form.Name, "BETA");
}

TEST(GoToTargetTest, NumbersAndOffsets) {
  // Current and Target count from 0 while a typed number counts from 1: "2" gives 1, "-1" from 4
  // gives 3, and "0" is refused.
  struct {
    const char* Text;
    std::int32_t Current, Maximum;
    bool Valid;
    std::int32_t Target;
  } const cases[] = {
      {"+3", 4, 6, true, 5},   // forwards by 3 from page 5 of 6: page 6
      {"-10", 4, 6, true, 0},  // backwards by 10 from page 5: page 1
      {"", 4, 6, true, 5},     // Next
      {"2", 4, 6, true, 1},    {"-1", 4, 6, true, 3}, {"0", 4, 6, false, 0},
      {"x", 4, 6, false, 0},   {"+", 4, 6, false, 0},
  };
  for (const auto& c : cases) {
    // A value no case expects, so a target left unset would show up.
    std::int32_t target = -99;
    EXPECT_EQ(GoToTarget(c.Text, c.Current, c.Maximum, target), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(target, c.Target) << c.Text;
    }
  }
}

TEST_F(HyperlinkDialogTest, GoToCountsOnlyParagraphsWithTextAndDraftViewHasNoPages) {
  // Text stands in paragraphs 0, 2 and 5, so the window counts three targets and passes over the
  // empty ones.
  doc = editingtest::NewDoc({"first", "", "second", "", "", "third"});
  TGoToForm form;
  form.SetDoc(doc.get());
  form.SelectKind(gkParagraph);
  EXPECT_EQ(form.Maximum(), 3);
  EXPECT_EQ(form.Current(), 0);
  EXPECT_EQ(form.GoToBtn->text(), "&Next");
  form.GoOrNext();
  EXPECT_EQ(doc->Caret.Par, 2);
  // Five forward from the second of three stops at the third, which is paragraph 5.
  form.NumUpDnEdt->setText("+5");
  EXPECT_EQ(form.GoToBtn->text(), "&Go");
  form.GoOrNext();
  EXPECT_EQ(doc->Caret.Par, 5);
  form.NumUpDnEdt->clear();
  EXPECT_FALSE(form.GoToBtn->isEnabled());  // Next on the last one
  EXPECT_TRUE(form.PrevBtn->isEnabled());
  form.Previous();
  EXPECT_EQ(doc->Caret.Par, 2);

  ASSERT_GT(form.GoToLstBx->count(), 0);
  EXPECT_EQ(form.GoToLstBx->item(0)->text(), "Page");
  // Draft view drops the "Page" row, so the rows below move up; the chosen kind has to survive
  // that.
  doc->ViewMode = vmDraft;
  form.Refresh();
  EXPECT_EQ(form.GoToLstBx->item(0)->text(), "Section");
  EXPECT_EQ(form.Kind(), gkParagraph);
  doc->ViewMode = vmPrintLayout;
  form.Refresh();
  EXPECT_EQ(form.GoToLstBx->item(0)->text(), "Page");

  // Bookmarks: the names in the list, Previous off, Go selects the bookmark.
  doc = editingtest::NewDoc({"one two three"});
  form.SetDoc(doc.get());
  Bookmark("two", 4);
  form.SelectKind(gkBookmark);
  EXPECT_FALSE(form.NameCmbBx->isHidden());
  EXPECT_TRUE(form.NumUpDnEdt->isHidden());
  EXPECT_FALSE(form.PrevBtn->isEnabled());
  EXPECT_EQ(form.NameCmbBx->count(), 1);
  // Detaches the form from the document before the form is destroyed.
  form.SetDoc(nullptr);
}

}  // namespace
