/*
 * Checks the two-way conversion between a field dialog's choices and the text of field arguments.
 * BuildFieldArguments turns a choice into switches that end with the merge-format switch, and
 * PresetFieldChoice reads an instruction back into a choice. The form tests then pass choices
 * through real widgets: SetChoice fills the controls, Choice reads them, and the result goes to
 * BuildFieldArguments again. They need a Qt application before the form is built, and a document
 * that already holds the bookmarks the form is to offer.
 */
#include <gtest/gtest.h>

#include "dialogs/FieldArguments.h"

namespace {

constexpr std::int32_t English = 0x409;

// Sets the row and leaves the other members as the type initializes them, so a case states just
// what differs from an untouched choice.
TFieldDialogChoice Row(int row) {
  TFieldDialogChoice c;
  c.Row = row;
  return c;
}

TEST(FieldArguments, BuiltInTheOrderOfTheSwitchesWithMergeFormatLast) {
  struct TCase {
    TFieldDialogChoice Choice;
    const char* Built;
  };
  TFieldDialogChoice date = Row(13);
  date.DateFormat = "dd/MM/yyyy";
  TFieldDialogChoice pages = Row(15);
  // Case and Number are positions in the dialog's lists: here 1 gives Upper and 4 gives ROMAN.
  pages.Case = 1;
  pages.Number = 4;
  TFieldDialogChoice page = Row(18);
  // This has to be set: a Number left alone writes the Arabic switch, as the case for row 9 shows.
  page.Number = nfDefaultNumbering;
  TFieldDialogChoice ref = Row(21);
  ref.Bookmark = "intro";
  ref.Hyperlink = true;
  ref.RelativePosition = true;
  ref.Number = nfDefaultNumbering;
  TFieldDialogChoice style = Row(23);
  style.Style = "Heading 1";
  // This adds \l after the style name; the \n before the name comes with the row and has no member
  // here.
  style.FromBottom = true;
  TFieldDialogChoice note = Row(24);
  note.NoteBookmark = "_Ref3";
  TFieldDialogChoice title = Row(0);
  title.Case = 4;
  for (const TCase& c : {
           TCase{date, "\\@ \"dd/MM/yyyy\" \\* MERGEFORMAT"},  // original case: no case switch
           TCase{pages, "\\* Upper \\* ROMAN \\* MERGEFORMAT"},
           TCase{page, "\\* MERGEFORMAT"},  // the default numbering: no number switch
           TCase{ref, "\"intro\" \\h \\p \\* MERGEFORMAT"},
           TCase{style, "\\n \"Heading 1\" \\l \\* MERGEFORMAT"},
           TCase{note, "\"_Ref3\" \\f \\* MERGEFORMAT"},
           TCase{title, "\\* Caps \\* MERGEFORMAT"},
           TCase{Row(9), "\\k \\* Arabic \\* MERGEFORMAT"},
       })
    EXPECT_EQ(BuildFieldArguments(c.Choice, "", English), c.Built) << c.Choice.Row;
}

// The expected Row is the position in the dialog's field list, not the number passed first: 29
// gives row 7, 69 gives 9, 37 gives 21, 10 gives 23 and 31 gives 13.
TEST(FieldArguments, PresetFromTheInstructionsOfEditedFields) {
  TFieldDialogChoice c;
  PresetFieldChoice(29, "FILENAME \\p", c);
  EXPECT_EQ(c.Row, 7);
  // Starts again from an empty choice, so a value left by the previous instruction can't pass for
  // one just read.
  c = {};
  // The switches stand here without a field name before them. The capitals of the switch value
  // count: roman is Number 3, ROMAN is 4.
  PresetFieldChoice(69, "\\k \\* roman", c);
  EXPECT_EQ(c.Row, 9);
  EXPECT_EQ(c.Number, 3);
  c = {};
  // The quotes keep the space inside the name and are dropped from it. Without a number switch the
  // row falls back to nfDefaultNumbering, not to 0.
  PresetFieldChoice(37, "PAGEREF \"chapter two\" \\p", c);
  EXPECT_EQ(c.Row, 21);
  EXPECT_EQ(c.Bookmark, "chapter two");
  EXPECT_TRUE(c.RelativePosition);
  EXPECT_FALSE(c.Hyperlink);
  EXPECT_EQ(c.Number, nfDefaultNumbering);
  c = {};
  PresetFieldChoice(10, "STYLEREF \"Heading 2\" \\n \\l \\* Lower", c);
  EXPECT_EQ(c.Row, 23);
  EXPECT_EQ(c.Style, "Heading 2");
  EXPECT_TRUE(c.FromBottom);
  EXPECT_EQ(c.Case, 2);
  c = {};
  PresetFieldChoice(31, "DATE \\@ \"d MMMM yyyy\"", c);
  EXPECT_EQ(c.Row, 13);
  EXPECT_EQ(c.DateFormat, "d MMMM yyyy");
  // Built back, an edited code keeps what the controls did not change.
  TFieldDialogChoice keep;
  PresetFieldChoice(37, "PAGEREF old", keep);
  // With the bookmark emptied, the name can come only from the old instruction given as the second
  // argument; it returns in quotes.
  keep.Bookmark.clear();
  EXPECT_EQ(BuildFieldArguments(keep, "PAGEREF old", English), "\"old\" \\* MERGEFORMAT");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The form

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/FieldDialog.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

class FieldFormTest : public testing::Test {
 protected:
  // Widgets can't be created without an application object, so it is made before the first test of
  // the suite.
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  testsupport::ScopedProcessRoot root_;
};

TEST_F(FieldFormTest, RowsShowTheirControlsAndPageReferencesNeedABookmark) {
  TDoc doc(true);
  testsupport::SetMainParagraphs(doc, {"text"});
  TFieldForm form(doc);
  form.Fields->setCurrentRow(21);  // Page Reference, no bookmarks in the document
  EXPECT_FALSE(form.OkEnabled());
  EXPECT_FALSE(form.Bookmarks->isHidden());
  EXPECT_TRUE(form.CaseList->isHidden());
  EXPECT_EQ(form.NumberList->count(), 6);  // with "Use Default Numbering", chosen
  // The value serves as the list index too: the entry for default numbering is the sixth, after
  // the five formats.
  EXPECT_EQ(form.NumberList->currentIndex(), nfDefaultNumbering);
  // Changing the row has to undo what the previous one set up: OK is enabled again, the bookmarks
  // are hidden and the sixth number entry is gone.
  form.Fields->setCurrentRow(15);  // Page Count
  EXPECT_TRUE(form.OkEnabled());
  EXPECT_EQ(form.NumberList->count(), 5);
  EXPECT_TRUE(form.Bookmarks->isHidden());
  form.CaseList->setCurrentIndex(1);
  form.NumberList->setCurrentIndex(4);
  EXPECT_EQ(BuildFieldArguments(form.Choice(), "", 0x409), "\\* Upper \\* ROMAN \\* MERGEFORMAT");
  EXPECT_EQ(form.Description->text().toStdString(),
            "The document total number of pages (as found in the \"Tools | Word Count...\" dialog).");
}

TEST_F(FieldFormTest, AnEditedPageReferenceIsPresetFromItsInstruction) {
  TDoc doc(true);
  testsupport::SetMainParagraphs(doc, {"text"});
  TField* alpha = testsupport::AddTestField(doc, fkBookmark, 0, "alpha");
  TField* beta = testsupport::AddTestField(doc, fkBookmark, 0, "beta");
  testsupport::ContentBuilder content;
  // A bookmark covers the text between the start and end tags that carry its handle: alpha spans
  // "te" and beta spans "xt".
  content.Tag(tcExtentStart, doc.FieldHandles.HandleOf(alpha)).Text("te").Tag(tcExtentEnd, doc.FieldHandles.HandleOf(alpha));
  content.Tag(tcExtentStart, doc.FieldHandles.HandleOf(beta)).Text("xt").Tag(tcExtentEnd, doc.FieldHandles.HandleOf(beta));
  content.ParEnd();
  doc.Par(0)->SetContent(content.bytes);
  // The tags were written straight into the paragraph, so the field positions are marked stale
  // before the form looks for bookmarks.
  doc.SetFlag(dsFieldPositionsStale, true);
  TFieldForm form(doc);
  TFieldDialogChoice choice;
  // Beta is the second bookmark, so a form that stayed on its first entry would build "alpha" and
  // fail.
  PresetFieldChoice(37, "PAGEREF beta \\h", choice);
  form.SetChoice(choice);
  const TFieldDialogChoice shown = form.Choice();
  EXPECT_EQ(shown.Row, 21);
  EXPECT_TRUE(shown.Hyperlink);
  EXPECT_EQ(BuildFieldArguments(shown, "PAGEREF beta \\h", 0x409), "\"beta\" \\h \\* MERGEFORMAT");
}

}  // namespace
