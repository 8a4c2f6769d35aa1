// The Convert Notes dialog on real widgets: the choices a document's notes allow and the notes
// each choice converts.
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/FootnoteConvertDialog.h"
#include "document/Dispatcher.h"
#include "document/Fields.h"
#include "tests/document/EditingTestSupport.h"
#include "foundation/ui/Forms.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

class FootnoteConvertDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  ~FootnoteConvertDialogTest() override { doc.reset(); }
  // Puts the caret in the first paragraph and inserts a note there; kind 1 is a footnote and 2 an
  // endnote. The parameters point to the local options, which live until the call returns.
  void Insert(std::int32_t offset, std::uint8_t kind) {
    editingtest::Caret(*doc, 0, offset);
    TInsertNote_Options options;
    options.Kind = kind;
    TInsertNoteParams params;
    params.Options = &options;
    doc->ExecuteOperation(ocInsertNote, &params);
  }

  // The order of these members matters: the scopes are in place before doc's initializer creates
  // the document, and being destroyed in reverse they outlive it.
  testsupport::ScopedProcessRoot root;
  TEditingBodiesScope bodies;
  TFieldServicesScope fields;
  std::unique_ptr<TDoc> doc = editingtest::NewDoc({"one two three"});
};

TEST_F(FootnoteConvertDialogTest, ChoicesFollowTheNotes) {
  Insert(3, 1);
  Insert(7, 1);
  {
    TConvertNotesForm form(nullptr, *doc);
    EXPECT_EQ(form.windowTitle(), "Convert Notes");
    EXPECT_TRUE(form.FootToEndRadBtn->isEnabled());
    EXPECT_TRUE(form.FootToEndRadBtn->isChecked());
    // With footnotes alone there is nothing to turn into footnotes and nothing to swap.
    EXPECT_FALSE(form.EndToFootRadBtn->isEnabled());
    EXPECT_FALSE(form.SwapRadBtn->isEnabled());
    EXPECT_EQ(form.ChosenNotes().size(), 2u);
  }
  Insert(1, 2);
  // A new form is opened after the endnote is inserted, and now both kinds exist.
  TConvertNotesForm form(nullptr, *doc);
  EXPECT_TRUE(form.SwapRadBtn->isEnabled());
  form.SwapRadBtn->setChecked(true);
  const std::vector<TField*> notes = form.ChosenNotes();
  ASSERT_EQ(notes.size(), 3u);
  // The footnotes come first although the endnote stands before them in the text, at offset 1.
  EXPECT_EQ(notes[0]->IsEndnote, 0);
  EXPECT_EQ(notes[2]->IsEndnote, 1);
  TConvertNotesParams params;
  params.Notes = &notes;
  doc->ExecuteOperation(ocConvertNotes, &params);
  // The swap turns two footnotes and one endnote into one footnote and two endnotes.
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 1);
  EXPECT_EQ(doc->StoryCounts[stEndnotes], 2);
}

// A double click on an enabled choice acts as OK; on a disabled one it does nothing.
TEST_F(FootnoteConvertDialogTest, ADoubleClickOnAChoiceActsAsOk) {
  Insert(3, 1);
  Insert(1, 2);
  TConvertNotesForm form(nullptr, *doc);
  form.show();
  QTest::mouseDClick(form.SwapRadBtn, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_TRUE(form.SwapRadBtn->isChecked());

  // A document without notes leaves the swap choice disabled, so the double click must not close
  // the form.
  auto plain = editingtest::NewDoc({"x"});
  TConvertNotesForm single(nullptr, *plain);
  single.show();
  QTest::mouseDClick(single.SwapRadBtn, Qt::LeftButton);
  EXPECT_TRUE(single.isVisible());
}

}  // namespace
