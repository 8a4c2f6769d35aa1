// The Overused Words tool as the user drives it: Next finds a word repeated within the
// distance (the last word inside it counts, the first outside does not), inflected forms and
// homophones only when asked, pairs always ignored in either order, numbers never start a
// repetition, a repeated phrase is selected whole; overlong sentences from their limit on with
// the word count on the status bar; Esc while the frequencies are retrieved leaves the aborted
// panel until Resume; and the custom lists cleaned line by line.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string>

#include "dialogs/OverusedWordsForm.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "foundation/ui/StringEditors.h"
#include "language/Repetitions.h"
#include "language/WordForms.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/document/EditingTestSupport.h"

namespace {

// Drives a real TOverusedWordsForm against small documents and checks the outcome through the
// document's selection, the messages caught by the presenter and the stored options. A test opens
// a document, sets the form's controls, clicks a button and compares. The form asks for its
// document through a callback, so documents can change under one form. Word forms come from a fake
// that a test puts in the service slot. Homophone groups live in the language data of
// OptionsHolder, outside the form, so the tests that add them clear them again.
class TFakeForms : public IWordForms {
 public:
  // A word outside the write group is its own only form. The three group members give the same
  // list in the same order, so whichever is met first leads to one shared entry.
  void FormsOf(const AnsiString& word, std::int32_t, std::vector<AnsiString>& forms) override {
    forms.assign(1, word);
    if (word == "write" || word == "wrote" || word == "writes") forms = {"write", "writes", "wrote"};
  }
};

class OverusedWordsFormTest : public dialogtest::DialogFixture {
 protected:
  // The options are reset before the form is built, because tests change them through the form and
  // the first one expects the default distance in a new form. The callback reads doc at the time
  // of the call, so it follows each Open.
  void SetUp() override {
    Options()->OverusedWords = TOverusedWordsOptions{};
    form = std::make_unique<TOverusedWordsForm>(nullptr);
    form->DocumentOf = [this] { return doc.get(); };
  }
  void Open(const std::vector<std::string>& pars) {
    doc = editingtest::NewDoc(pars);
    doc->PlaceCaret(TDocPosition{0, 0, 0, 0}, 4);
  }
  // The texts of the selected ranges after Next, or the message shown.
  std::string Next() {
    // Old messages are dropped first, since a message wins over the selection below and a stale
    // one would hide a successful search.
    presenter.Texts.clear();
    QTest::mouseClick(form->NextBtn, Qt::LeftButton);
    if (!presenter.Texts.empty()) return presenter.Texts.back();
    std::string out;
    // Ranges are joined with a bar, so a found pair reads "alpha|alpha"; with neither message nor
    // selection the result is empty.
    for (std::int32_t i = 0; i < doc->Selection.Count(); ++i) {
      AnsiString text;
      doc->GetParagraphRangeText(*doc->Selection.GetRange(i), text);
      out += (i ? "|" : "") + text;
    }
    return out;
  }
  // The words are all different, so the filler adds distance but no repetition: Filler(2) gives
  // "w0 w1 ".
  static std::string Filler(int words) {
    std::string s;
    for (int i = 0; i < words; ++i) s += "w" + std::to_string(i) + " ";
    return s;
  }
  std::unique_ptr<TDoc> doc;
  // Declared after doc and so destroyed before it; the form never outlives the document its
  // callback returns.
  std::unique_ptr<TOverusedWordsForm> form;
};

TEST_F(OverusedWordsFormTest, TheDistanceCountsTheLastWordInsideIt) {
  EXPECT_EQ(form->MinDistUpDnEdt->value(), 15);
  Open({"alpha " + Filler(14) + "alpha end"});  // the 15th word after the first
  EXPECT_EQ(Next(), "alpha|alpha");
  EXPECT_TRUE(form->PairShown());
  EXPECT_TRUE(form->IgnoreBtn->isEnabled());
  EXPECT_EQ(Next(), "No word repetitions.");  // the shown pair is not found again

  Open({"alpha " + Filler(15) + "alpha end"});  // the 16th
  EXPECT_EQ(Next(), "No word repetitions.");
  // The document is not reopened: the failed search above leaves the pair still to be found once
  // the distance allows it.
  form->MinDistUpDnEdt->setValue(16);
  EXPECT_EQ(Next(), "alpha|alpha");
  EXPECT_EQ(Options()->OverusedWords.MinDistance, 16);
}

TEST_F(OverusedWordsFormTest, InflectionsAndHomophonesOnlyWhenAsked) {
  TFakeForms forms;
  // The fake is declared before the scope that installs it, so it is still alive when the scope
  // ends.
  platform::TScopedService<IWordForms> formsScope(WordFormsSlot, forms);
  TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(9);
  data.UserHomophoneGroups = {"their,there"};
  // The indexes are rebuilt after each direct change of the group list, here and in the cleanup at
  // the end. That cleanup relies on the checks between being EXPECTs, which do not leave the test
  // early.
  data.BuildUserIndexes();
  // Each text runs once with the switch that should find it and once with only the other one, so
  // neither switch can stand in for the other.
  const struct {
    const char* Text;
    bool Inflected;
    bool Homophones;
    const char* Result;
  } cases[] = {
      {"I write and she wrote", true, false, "write|wrote"},
      {"I write and she wrote", false, true, "No word repetitions."},
      {"their cat is there", false, true, "their|there"},
      {"their cat is there", true, false, "No word repetitions."},
  };
  for (const auto& c : cases) {
    Open({c.Text});
    form->InflectChkBx->setChecked(c.Inflected);
    form->HomophoneChkBx->setChecked(c.Homophones);
    EXPECT_EQ(Next(), c.Result) << c.Text << " " << c.Inflected << c.Homophones;
    EXPECT_EQ(form->InflectBtn->isEnabled(), c.Inflected);
  }
  data.UserHomophoneGroups.clear();
  data.BuildUserIndexes();
}

TEST_F(OverusedWordsFormTest, AlwaysIgnoreHoldsInEitherOrder) {
  Open({"green apple green. apple green apple"});
  EXPECT_EQ(Next(), "green|green");
  QTest::mouseClick(form->IgnoreBtn, Qt::LeftButton);
  EXPECT_FALSE(doc->HasSelection());
  EXPECT_FALSE(form->PairShown());
  // Back at the start, the search meets the green words first again, so getting apple shows that
  // the ignored pair was passed over.
  doc->PlaceCaret(TDocPosition{0, 0, 0, 0}, 4);
  EXPECT_EQ(Next(), "apple|apple");
  const TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(9);
  EXPECT_TRUE(IsIgnoredPair("green", "green", data));
  EXPECT_TRUE(IsIgnoredPair("an", "a", data));  // a default pair, read backwards
  EXPECT_FALSE(IsIgnoredPair("apple", "apple", data));
}

TEST_F(OverusedWordsFormTest, NumbersAndUncodedTextNeverStartAndPhrasesAreSelectedWhole) {
  Open({"42 cats and 42 dogs"});
  EXPECT_EQ(Next(), "No word repetitions.");
  // All three words of the phrase repeat within the distance, yet one Next returns them as a
  // single pair, and the commas stay outside the selection.
  Open({"so in the end we saw, in the end, nothing"});
  EXPECT_EQ(Next(), "in the end|in the end");
  // Text coded as no language.
  Open({""});
  // The same words in coded text would be a pair like those above; only the language tag differs.
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Tag(cfLanguage, 0x400).Text("echo and echo").ParEnd().bytes);
  EXPECT_EQ(Next(), "No word repetitions.");
}

TEST_F(OverusedWordsFormTest, OverlongSentencesFromTheLimitOn) {
  // Builds a sentence of exactly the given number of words, "Start" included: sentence(3) is
  // "Start word word."
  auto sentence = [](int words) {
    std::string s = "Start";
    for (int i = 1; i < words; ++i) s += " word";
    return s + ".";
  };
  // With the default limit of 25 the first sentence is one word short, the second just reaches the
  // limit and the third is far below.
  Open({sentence(24) + " " + sentence(25) + " " + sentence(3)});
  form->PgCtrl->setCurrentWidget(form->SentTabSheet);
  EXPECT_EQ(form->SentSizeEdt->value(), 25);
  presenter.Texts.clear();
  QTest::mouseClick(form->SentNextBtn, Qt::LeftButton);
  ASSERT_TRUE(presenter.Texts.empty());
  AnsiString text;
  doc->GetParagraphRangeText(doc->Selection.First(), text);
  EXPECT_EQ(text.substr(0, 5), "Start");
  // sentence(24) has 5 + 23 * 5 + 1 = 121 characters, and one space follows, so the second
  // sentence starts at offset 122.
  EXPECT_EQ(doc->Selection.First().Start.Offset, static_cast<std::int32_t>(sentence(24).size()) + 1);
  EXPECT_EQ(form->LastStatusText, "Words in sentence: 25");
  QTest::mouseClick(form->SentNextBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts, (std::vector<AnsiString>{"No overlong sentences."}));
  // Lowering the limit by one makes the first sentence count, and Prev reaches it from the
  // selected second one.
  form->SentSizeEdt->setValue(24);
  presenter.Texts.clear();
  QTest::mouseClick(form->SentPrevBtn, Qt::LeftButton);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 0);
  EXPECT_EQ(form->LastStatusText, "Words in sentence: 24");
}

TEST_F(OverusedWordsFormTest, EscWhileRetrievingLeavesTheAbortedPanelUntilResume) {
  TFakeForms forms;
  platform::TScopedService<IWordForms> formsScope(WordFormsSlot, forms);
  Open({"write writes wrote write", "zebra 42 42"});
  bool pressEsc = true;
  // The hook runs inside the retrieval and must be set before the tab is chosen, since choosing
  // the tab starts the work. It reads pressEsc by reference, so clearing the flag later lets
  // Resume run to the end.
  form->OnRetrievalStep = [&] {
    if (pressEsc) QTest::keyClick(form->WordLstBx, Qt::Key_Escape);
  };
  form->PgCtrl->setCurrentWidget(form->StatsTabSheet);
  EXPECT_TRUE(form->Aborted());
  EXPECT_EQ(form->WordLstBx->count(), 0);
  // The fixture does not show the form, and in Qt a child of an unshown window is not visible
  // whatever its own state; isHidden tells whether the panel itself was hidden.
  EXPECT_FALSE(form->AbortedPanel->isHidden());
  EXPECT_EQ(form->AbortedPanel->findChild<QLabel*>("AbortedLbl")->text(), "Operation aborted by user.");
  EXPECT_FALSE(form->NextOccBtn->isEnabled());
  pressEsc = false;
  QTest::mouseClick(form->ResumeBtn, Qt::LeftButton);
  EXPECT_FALSE(form->Aborted());
  EXPECT_TRUE(form->AbortedPanel->isHidden());
  ASSERT_GT(form->WordLstBx->count(), 0);
  EXPECT_TRUE(form->NextOccBtn->isEnabled());
  // Numerals come and go without a new analysis.
  const auto* cache = doc->WordFrequencyResult.get();
  const int without = form->WordLstBx->count();
  QTest::mouseClick(form->NumeralsBtn, Qt::LeftButton);
  // 42 occurs twice but makes one list item, hence one more row.
  EXPECT_EQ(form->WordLstBx->count(), without + 1);
  EXPECT_EQ(doc->WordFrequencyResult.get(), cache);
  // The first item is the most frequent; Next Occurence walks it and wraps.
  EXPECT_EQ(form->WordLstBx->item(0)->text(), "write / writes / wrote\t4");
  // Offset 20 lies inside the last "write", which starts at 19, so no occurrence follows and the
  // search goes round to offset 0.
  doc->PlaceCaret(TDocPosition{0, 20, 0, 0}, 4);
  QTest::mouseClick(form->NextOccBtn, Qt::LeftButton);
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(doc->Caret.Offset, 0);
}

TEST_F(OverusedWordsFormTest, UnwantedItemsGoRedAndOnTop) {
  Open({"alpha alpha alpha beta"});
  form->PgCtrl->setCurrentWidget(form->StatsTabSheet);
  // The item text is the word, a tab and its count, so an exact match needs all three.
  const auto beta = form->WordLstBx->findItems("beta\t1", Qt::MatchExactly);
  ASSERT_EQ(beta.size(), 1);
  EXPECT_TRUE(form->WordLstBx->item(0)->text().startsWith("alpha"));
  form->WordLstBx->setCurrentItem(beta.front());
  ASSERT_TRUE(form->AddUnwantedBtn->isEnabled());
  QTest::mouseClick(form->AddUnwantedBtn, Qt::LeftButton);
  // Being unwanted outranks frequency: beta with 1 stands above alpha with 3 until it is removed
  // from the list again.
  EXPECT_TRUE(form->WordLstBx->item(0)->text().startsWith("beta"));
  EXPECT_EQ(form->WordLstBx->item(0)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(form->WordLstBx->currentRow(), 0);  // the item stays selected
  EXPECT_TRUE(form->RemoveUnwantedBtn->isEnabled());
  QTest::mouseClick(form->RemoveUnwantedBtn, Qt::LeftButton);
  EXPECT_TRUE(form->WordLstBx->item(0)->text().startsWith("alpha"));
  // Alphabetical order on request; all occurrences of an item selected at once.
  QTest::mouseClick(form->SortAZBtn, Qt::LeftButton);
  EXPECT_TRUE(Options()->OverusedWords.AlphaSort);
  EXPECT_TRUE(form->Sort90Btn->isChecked() == false);
  EXPECT_EQ(form->WordLstBx->item(form->WordLstBx->count() - 1)->text(), "beta\t1");
  form->WordLstBx->setCurrentRow(0);
  QTest::mouseClick(form->SelectAllOccBtn, Qt::LeftButton);
  // Row 0 is alpha with its three occurrences; the caret ends at the first of them.
  EXPECT_EQ(doc->Selection.Count(), 3);
  EXPECT_EQ(doc->Caret.Offset, 0);
  EXPECT_TRUE(OptionsHolder().GetOverusedWordsData(9).UnwantedWords.empty());
}

TEST_F(OverusedWordsFormTest, CustomHomophonesAreEditedAndReportedAtOnce) {
  Open({"I saw it with my eye"});
  form->InflectChkBx->setChecked(false);
  EXPECT_EQ(Next(), "No word repetitions.");
  std::string caption, label, note;
  bool rejected = false;
  // The handler is set up before the click, because the click does not return until the modal
  // editor has closed. Texts are copied out so that they can be checked afterwards.
  WhenModal([&](QWidget* modal) {
    auto* editor = qobject_cast<TStrLstEditForm*>(modal);
    ASSERT_NE(editor, nullptr);
    caption = editor->windowTitle().toStdString();
    label = editor->MainLbl->text().toStdString();
    if (auto* lbl = editor->findChild<QLabel*>("ExplanationLbl")) note = lbl->text().toStdString();
    editor->StrEdt->SetText(u"single");
    rejected = !editor->AddBtn->isEnabled();  // one item is not a group
    editor->StrEdt->SetText(u"I,eye");
    editor->Add();
    editor->DlgButtonsClick(nullptr);
  });
  QTest::mouseClick(form->HomophoneBtn, Qt::LeftButton);
  EXPECT_EQ(caption.substr(0, 12), "Homophones: ");
  EXPECT_EQ(label, "&Homophones:");
  EXPECT_EQ(note.substr(0, 32), "Enter sets of two or more words.");
  EXPECT_TRUE(rejected);
  TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(9);
  EXPECT_EQ(data.UserHomophoneGroups, (std::vector<AnsiString>{"I,eye"}));
  doc->PlaceCaret(TDocPosition{0, 0, 0, 0}, 4);
  // The new group works without a rebuild by the test, so closing the editor has already brought
  // the search up to date.
  EXPECT_EQ(Next(), "I|eye");
  data.UserHomophoneGroups.clear();
  data.BuildUserIndexes();
}

TEST(OverusedWordsLists, LinesAreCheckedAndCleaned) {
  // The three-word line appears twice: a group may hold two or more words, a pair exactly two. An
  // empty item spoils a line in either mode.
  const struct {
    const char* Line;
    bool Pairs;
    bool Accepted;
  } lines[] = {
      {"close,closing", false, true}, {"bad,worse,worst", false, true}, {"bad,worse,worst", true, false},
      {"problem,", true, false},      {"a,,b", false, false},           {"single", false, false},
  };
  for (const auto& l : lines) EXPECT_EQ(IsCustomListLineAccepted(l.Line, l.Pairs), l.Accepted) << l.Line;
  // Cleaning is milder than the check above: "a,,b" loses its empty item and stays as "a,b", while
  // "lonely" and " , x" are left with one word and go.
  EXPECT_EQ(CleanCustomListLines({"  close , closing ", "lonely", "a,,b", " , x"}),
            (std::vector<AnsiString>{"close,closing", "a,b"}));
}

}  // namespace
