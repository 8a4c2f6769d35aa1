// The find and replace window on real widgets: its layouts, histories, special-code menus and
// format hints, and Ctrl+H in the main window replacing a word all through a document that is
// then saved and undone.
#include "docmanager/ui/FindReplaceForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/SaveCommands.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/ui/UnicodeControls.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Drives one find and replace window both through its own widgets and through the main window's
// keys and commands. The fixture registers part in the service slot and keeps find as a reference
// to the form inside it, so a test can fill a box directly and then run a command that searches
// with that text. Results are read from the document's selection, its paragraphs, the window's
// boxes and the texts the presenter collected. Members are built in declaration order, so part
// must stay above the two that refer to it.
struct FindReplaceFormTest : shelluitest::CommandWindowFixture {
  TFindReplacePart part;
  platform::TScopedService<IFindReplaceForm> partScope{FindReplaceFormSlot, part};
  TFindReplaceForm& find = part.Form();

  std::vector<std::string> Items(QComboBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i).toStdString());
    return out;
  }
  // Joins the stored bytes of the main story's paragraphs, with StoryEnd as an inclusive last
  // index. No separator is added because each paragraph brings its own ending mark, so comparing
  // two results also compares the marks.
  std::string MainText() {
    std::string out;
    for (std::int32_t p = 0; p <= doc->StoryEnd(stMain); ++p) out += testsupport::Bytes(doc->Par(p)->PlainText);
    return out;
  }
  // The search resumes one character after each hit. "colour" does not contain "color", so the
  // counts of the two words are independent and can show 0 and 300 side by side.
  static int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
};

TEST_F(FindReplaceFormTest, MoreLayoutOnTheReplacePageLooksAsReviewed) {
  ASSERT_NE(form, nullptr);
  find.ShowFindReplace(1);
  ASSERT_TRUE(find.isVisible());
  EXPECT_EQ(find.PageControl->currentIndex(), 1);
  EXPECT_TRUE(find.TextToRplcByCmbBx->isVisible());
  EXPECT_FALSE(find.OptPanel->isVisible());  // Less
  EXPECT_EQ(find.MoreLessSpdBtn->text(), "More");
  // Taken before the click, as the baseline that the More layout has to exceed.
  const int lessHeight = find.height();
  QTest::mouseClick(find.MoreLessSpdBtn, Qt::LeftButton);
  EXPECT_EQ(find.More, 1);
  EXPECT_TRUE(find.OptPanel->isVisible());
  EXPECT_TRUE(find.RplcFmtChkBx->isVisible());
  EXPECT_GT(find.height(), lessHeight);
  QTest::mouseClick(find.FindFmtChkBx, Qt::LeftButton);
  EXPECT_TRUE(find.FindFmtPanel->isVisible());
  EXPECT_EQ(find.FindFmtButtons[0]->toolTip(), "No font format specified to search for");
  find.FindFormat.CharFormat.Bold = 1;
  find.FindFormat.StyleName = "Heading 1";
  // The conditions above are written straight into FindFormat, bypassing the buttons, so the
  // layout has to be updated before the tooltips are read.
  find.UpdateLayout(false);
  EXPECT_EQ(find.FindFmtButtons[0]->toolTip(), "Search for bold");
  EXPECT_EQ(find.FindFmtButtons[3]->toolTip(), "Search for \"Heading 1\" style");
  EXPECT_EQ(find.RplcFmtButtons[1]->toolTip(), "No language specified to mark found text with");
  // Both conditions are taken out again before the picture is grabbed, so the window is compared
  // with its format panel open but no format set.
  find.FindFormat.CharFormat.Bold = NotSet;
  find.FindFormat.StyleName.clear();
  find.UpdateLayout(false);
  testsupport::ExpectLooksLike(find.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/find-replace-more.png"));
  // Back to Less: the format boxes are unchecked and their conditions gone.
  QTest::mouseClick(find.MoreLessSpdBtn, Qt::LeftButton);
  EXPECT_FALSE(find.FindFmtChkBx->isChecked());
  EXPECT_FALSE(find.OptPanel->isVisible());
}

TEST_F(FindReplaceFormTest, HistoriesKeepTheRecentListsLengthAndMoveARepeatedTextUp) {
  // The limit for recent documents also caps the search histories, so it has to be set before the
  // first text is added.
  Options()->General.DocsToKeep = 3;
  find.AddToHistory(0, u"one");
  find.AddToHistory(0, u"two");
  find.AddToHistory(0, u"three");
  EXPECT_EQ(Items(*find.TextToFindCmbBx), (std::vector<std::string>{"three", "two", "one"}));
  find.AddToHistory(0, u"ONE");  // not case sensitive: the same text, moved up
  EXPECT_EQ(Items(*find.TextToFindCmbBx), (std::vector<std::string>{"ONE", "three", "two"}));
  // A fourth different text pushes out the last one: "ONE", "three", "two" becomes "four", "ONE",
  // "three".
  find.AddToHistory(0, u"four");
  EXPECT_EQ(Items(*find.TextToFindCmbBx), (std::vector<std::string>{"four", "ONE", "three"}));
  EXPECT_EQ(Options()->Windows.StringsToFind, (std::vector<WideString>{u"four", u"ONE", u"three"}));
  // A form made later lists the stored texts, its box empty.
  TFindReplaceForm second;
  EXPECT_EQ(Items(*second.TextToFindCmbBx), (std::vector<std::string>{"four", "ONE", "three"}));
  EXPECT_TRUE(second.TextToFindCmbBx->currentText().isEmpty());
}

TEST_F(FindReplaceFormTest, TabsBecomeCodesAndTheCodeMenusOfferTheirBoxesCodes) {
  find.ShowFindReplace(0);
  find.TextToFindCmbBx->setEditText("a\tb");
  EXPECT_EQ(find.TextToFindCmbBx->currentText(), "a^tb");
  EXPECT_EQ(find.SpecialCodeMenu(0)->actions().size(), 19);
  EXPECT_EQ(find.SpecialCodeMenu(1)->actions().size(), 11);
  find.TextToFindCmbBx->setEditText("x");
  // The code goes in at the cursor, so the cursor is put after the "x" to get "x^p".
  find.TextToFindCmbBx->lineEdit()->setCursorPosition(1);
  find.SpecialCodeMenu(0)->actions().front()->trigger();
  EXPECT_EQ(find.TextToFindCmbBx->currentText(), "x^p");
}

TEST_F(FindReplaceFormTest, FindWordAtCursorTakesTheWordOrAShortSelection) {
  ASSERT_NE(form, nullptr);
  TypeParagraphs({"alpha beta", "gamma"});
  // "alpha beta" has 10 characters, so the mark sits at offset 10 and an end of 11 takes it in;
  // the box shows it as ^p.
  doc->SetSelection(0, 6, 0, 11, 2);  // "beta" and the mark
  find.ShowFindReplace(0);
  EXPECT_EQ(find.TextToFindCmbBx->currentText(), "beta^p");
  doc->SetSelection(0, 6, 1, 2, 2);  // two paragraphs: the box stays as it was
  find.ShowFindReplace(0);
  EXPECT_EQ(find.TextToFindCmbBx->currentText(), "beta^p");
  // An empty selection with the caret at the same place, inside "gamma": the whole word around it
  // is taken, not just the part after offset 2.
  doc->SetSelection(1, 2, 1, 2, 2);
  doc->SetCaret(1, 2, 0, 4);
  find.ShowFindReplace(0);
  EXPECT_EQ(find.TextToFindCmbBx->currentText(), "gamma");
}

TEST_F(FindReplaceFormTest, EscStopsALongFindAllAndLeavesTheSelectionWhereItWas) {
  ASSERT_NE(form, nullptr);
  // Two matches a paragraph make 6000, enough work for the search to let events through before it
  // is done.
  std::vector<std::string> pars(3000, "a word and a word");
  testsupport::SetMainParagraphs(*doc, pars);
  // Offsets 2 to 6 are the first "word" of paragraph 5. A finished Find All would select the
  // matches, so this single selection still being there shows that the search was stopped.
  doc->SetSelection(5, 2, 5, 6, 2);
  find.ShowFindReplace(0);
  find.TextToFindCmbBx->setEditText("word");
  // The key waits in the queue until the search lets the events through; a typed letter goes
  // nowhere meanwhile.
  QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
  // Posted to the main window rather than sent, since a sent key would be handled at once, before
  // the search has begun.
  QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QTest::mouseClick(find.FindAllBtn, Qt::LeftButton);
  ASSERT_EQ(doc->Selection.Count(), 1);
  EXPECT_EQ(doc->Selection.First().Start.Par, 5);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 2);
  EXPECT_EQ(doc->Selection.First().End.Offset, 6);
  EXPECT_EQ(testsupport::Bytes(doc->Par(5)->PlainText), "a word and a word\x02");
  // The request to cancel must not outlive the search it stopped.
  EXPECT_EQ(CommandManager().Flags & cfCancelRequested, 0u);
}

TEST_F(FindReplaceFormTest, BrowsingByFoundItemSearchesBothWaysAndKeepsTheDirection) {
  ASSERT_NE(form, nullptr);
  TypeParagraphs({"cat one cat", "two cat"});
  // "cat" stands at offsets 0 and 8 of the first paragraph, so from offset 5 the next one is at 8,
  // then comes the one in paragraph 1.
  doc->SetCaret(0, 5, 0, 4);
  Options()->Internal.NavObjType = 0;
  find.TextToFindCmbBx->setEditText("cat");
  ASSERT_TRUE(CommandManager().IsEnabled(cmBrowseNext));
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 8);
  CommandManager().Execute(cmBrowseNext);
  EXPECT_EQ(doc->Selection.First().Start.Par, 1);
  CommandManager().Execute(cmBrowsePrevious);
  EXPECT_EQ(doc->Selection.First().Start.Par, 0);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 8);
  // Browsing backwards must not leave the window's own direction switched to backward.
  EXPECT_EQ(find.Options() & soBackward, 0);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(FindReplaceFormTest, CtrlHReplacesEveryColourThroughTheButtonsAndUndoTakesAllBack) {
  ASSERT_NE(form, nullptr);
  // Empties the document first, so that the count of 300 comes from the typed lines alone.
  QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_Delete);
  std::string text;
  // Each line holds the word twice, so 150 lines give 300 matches.
  for (int i = 0; i < 150; ++i) text += "The colour of line " + std::to_string(i) + " is a colour.\r\n";
  TMemory memory;
  memory.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  TInsertTextParams typing;
  // The parameters only point to the memory block, which therefore has to live until the operation
  // has run.
  typing.Text = &memory;
  doc->ExecuteOperation(ocInsertText, &typing);
  // Typing leaves the caret at the end, so it is moved to the start before the search.
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  const std::string before = MainText();
  ASSERT_EQ(Count(before, "colour"), 300);

  QTest::keyClick(form, Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(find.isVisible());
  ASSERT_EQ(find.PageControl->currentIndex(), 1);
  QTest::keyClicks(find.TextToFindCmbBx->lineEdit(), "colour");
  QTest::keyClicks(find.TextToRplcByCmbBx->lineEdit(), "color");
  QTest::mouseClick(find.ReplaceAllBtn, Qt::LeftButton);
  EXPECT_EQ(Count(MainText(), "colour"), 0);
  EXPECT_EQ(Count(MainText(), "color"), 300);
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(presenter.Texts.back(), "Search complete. Replaced 300 occurrence(s).");
  EXPECT_TRUE(find.isVisible());

  // Answers the save command with a fixed file and the plain text type, so no real dialog waits
  // for input.
  shelluitest::TAcceptingSaveDialog saveDialog;
  saveDialog.target = home.Dir().File("colour.txt");
  saveDialog.type = dfPlainText;
  platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
  CommandManager().Execute(cmSaveDocumentAs);
  const std::string saved = testsupport::ReadFile(home.Dir().File("colour.txt"));
  EXPECT_EQ(Count(saved, "colour"), 0);
  EXPECT_EQ(Count(saved, "color"), 300);

  // A single undo after the save has to bring back all 300 words, so the replacements count as one
  // step and saving keeps the history.
  QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(MainText(), before);
}

}  // namespace
