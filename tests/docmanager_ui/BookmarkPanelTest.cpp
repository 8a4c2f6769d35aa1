// The side panel's Bookmarks page on real widgets: the list from the document's bookmarks, the
// incremental search, the rename rules with the offer to retarget the links, and deleting.
#include <QTest>

#include <gtest/gtest.h>

#include "docmanager/ui/BookmarkPanel.h"
#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "foundation/MessageBox.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingPresenter.h"

namespace {

// Runs a TBookmarkPage against a one-paragraph document and checks the outcome in the list, in the
// document's own fields and in the message boxes the presenter recorded. Bookmark and the
// hyperlink test change the document through real operations, so the scopes that supply the
// operation and field bodies are members built before the document. The page doesn't follow such
// changes by itself: a test calls Refresh before it reads or highlights rows.
class BookmarkPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  // This body runs before the members are destroyed, so the document goes while the page, the
  // scopes and the process root still exist. By declaration order alone the page would go first.
  ~BookmarkPanelTest() override { doc.reset(); }

  void Bookmark(const char* name, std::int32_t offset) {
    // The bookmark goes in at the caret; in "alpha bravo boat charlie delta" offset 6 is the b of
    // "bravo" and 12 the b of "boat".
    doc->SetCaret(0, offset, LastLineHint, 0);
    TInsertBookmarkParams params;
    params.Name = name;
    doc->ExecuteOperation(ocInsertBookmark, &params);
  }
  void Refresh() {
    TSidePanelRefresh refresh;
    refresh.Doc = doc.get();
    page.RefreshPage(refresh);
  }
  std::vector<AnsiString> Names() {
    std::vector<AnsiString> names;
    for (const auto& [name, field] : doc->UpdateFieldPositions().BookmarkNames) names.push_back(name);
    return names;
  }
  bool Asked(const char* part) const {
    // Searches every text recorded since the last clear, so an older message can match too;
    // RenameRules clears Texts before each case for that reason.
    for (const AnsiString& text : presenter.Texts)
      if (text.find(part) != AnsiString::npos) return true;
    return false;
  }

  // Answers questions with Yes, which accepts the offer to retarget links. It is declared before
  // root, which takes its address.
  testsupport::TRecordingPresenter presenter{mrYes};
  testsupport::ScopedProcessRoot root{&presenter};
  TEditingBodiesScope bodies;
  TFieldServicesScope fields;
  TFieldBodiesScope fieldBodies;
  THyperlinkBodiesScope hyperlinkBodies;
  std::unique_ptr<TDoc> doc = editingtest::NewDoc({"alpha bravo boat charlie delta"});
  TBookmarkPage page{nullptr};
};

TEST_F(BookmarkPanelTest, TheListFollowsTheDocumentAndTheTypedLetters) {
  Refresh();
  // With no bookmarks the list holds one placeholder row and is disabled, so the placeholder can't
  // be picked as a name.
  EXPECT_FALSE(page.List->isEnabled());
  ASSERT_EQ(page.List->count(), 1);
  EXPECT_EQ(page.List->item(0)->text(), "<No bookmark in document>");
  Bookmark("alpha", 0);
  Bookmark("bravo", 6);
  Bookmark("boat", 12);
  Bookmark("charlie", 17);
  Refresh();
  EXPECT_TRUE(page.List->isEnabled());
  ASSERT_EQ(page.List->count(), 4);
  QTest::keyClick(page.List, Qt::Key_B);
  QTest::keyClick(page.List, Qt::Key_O);
  // B fits both "bravo" and "boat"; O extends the prefix to "bo", which only "boat" fits.
  EXPECT_EQ(page.List->currentItem()->text(), "boat");
  EXPECT_EQ(page.List->SearchPrefix, "bo");
  // A letter that continues no name starts a new search.
  QTest::keyClick(page.List, Qt::Key_C);
  // No name begins with "boc", so the prefix shrinks to the new letter alone.
  EXPECT_EQ(page.List->SearchPrefix, "c");
  EXPECT_EQ(page.List->currentItem()->text(), "charlie");
  QTest::keyClick(page.List, Qt::Key_Home);
  EXPECT_EQ(page.List->SearchPrefix, "");
}

TEST_F(BookmarkPanelTest, RenameRules) {
  const std::vector<AnsiString> names = {"alpha", "Bravo", "charlie"};
  struct {
    const char* Name;
    bool Accepted;
    const char* Message;
  } const cases[] = {
      {"", false, "Please specify a name for the bookmark."},
      {"_picturebullets", false, "is a reserved bookmark name"},
      {"9lives", false, "must begin with a letter"},
      {"bravo", false, "Bookmark \"bravo\" already exists."},
      {"CHARLIE", false, "Bookmark \"CHARLIE\" already exists."},
      {"ALPHA", true, nullptr},  // its own name in another case
      {"new name", true, nullptr},
  };
  for (const auto& c : cases) {
    presenter.Texts.clear();
    // Index 0, "alpha", is the name being replaced and doesn't count as a duplicate, so "ALPHA"
    // passes while "bravo" collides with "Bravo" regardless of case.
    EXPECT_EQ(ValidateBookmarkRename(names, 0, c.Name), c.Accepted) << c.Name;
    if (c.Message != nullptr) {
      EXPECT_TRUE(Asked(c.Message)) << c.Name;
    }
  }
  EXPECT_EQ(ReplaceBookmarkDelimiters("a b\"c"), "a_b_c");
}

TEST_F(BookmarkPanelTest, RenamingRetargetsLinksInOneStepAndDeletingTheLastHighlightsTheOneBefore) {
  Bookmark("alpha", 0);
  Bookmark("bravo", 6);
  // Selects "boat", offsets 12 up to 16, so position 13 used below lies inside the link.
  doc->SetSelection(0, 12, 0, 16, 2);
  TInsertHyperlinkParams link;
  // An empty address with a bookmark makes a link within the document.
  link.Instruction = BuildHyperlinkInstruction("", "alpha", "");
  doc->ExecuteOperation(ocInsertHyperlink, &link);
  Refresh();
  page.List->setCurrentRow(0);
  const std::size_t steps = doc->UndoHistory.size();
  page.RenameHighlightedTo(*doc, "first one");
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"first_one", "bravo"}));
  EXPECT_TRUE(Asked("Would you like Quorvell to update these hypertext links"));
  doc->UpdateFieldPositions();
  TField* hyperlink = doc->FindFieldAt(TDocPosition{0, 13, 0, 0}, nullptr, TFieldTypeSet{}, ftHyperlink, fkField);
  ASSERT_NE(hyperlink, nullptr);
  AnsiString address, bookmark, tip;
  ParseHyperlinkInstruction(hyperlink->Instruction, address, bookmark, tip);
  EXPECT_EQ(bookmark, "first_one");
  EXPECT_EQ(doc->UndoHistory.size(), steps + 2);
  // No link still names the old "alpha".
  EXPECT_TRUE(BrokenBookmarkLinks(*doc).empty());

  // Row 1 is the last, so after the deletion the highlight has to fall back to row 0.
  page.List->setCurrentRow(1);
  page.DeleteHighlighted(*doc);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"first_one"}));
  ASSERT_NE(page.Highlighted(), nullptr);
  EXPECT_EQ(page.Highlighted()->Instruction, "first_one");
}

TEST_F(BookmarkPanelTest, ANameWiderThanTheListShowsItsHint) {
  Bookmark("a", 0);
  Bookmark("a_very_long_bookmark_name_indeed", 6);
  Refresh();
  page.resize(90, 200);
  page.show();
  // The item rectangles and the hint's visibility mean something only once the window is laid out
  // and exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  const QRect shortItem = page.List->visualItemRect(page.List->item(0));
  const QRect longItem = page.List->visualItemRect(page.List->item(1));
  page.List->ShowHintAt(longItem.center());
  EXPECT_TRUE(page.List->Hint()->isVisible());
  EXPECT_TRUE(page.List->Hint()->text().contains("a_very_long_bookmark_name_indeed"));
  EXPECT_EQ(page.List->Hint()->height(), longItem.height() + 2);
  // Pointing at a name that fits closes the hint left open by the long one.
  page.List->ShowHintAt(shortItem.center());
  EXPECT_FALSE(page.List->Hint()->isVisible());
  page.hide();
}

}  // namespace
