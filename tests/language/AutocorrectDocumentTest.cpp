// AutoCorrect over a whole document: the order of the paragraphs, the answers of the popup
// (accept, reject, all of a kind, AutoCorrect All, cancel) and one undo step for what was
// accepted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Operation.h"
#include "foundation/Unicode.h"
#include "language/AutocorrectDocument.h"
#include "language/AutocorrectEngine.h"
#include "language/AutocorrectOptions.h"
#include "language/LanguageToolServices.h"
#include "resources/ProgramResources.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

// Runs AutoCorrectDocument over small documents built in memory and checks the text, the caret,
// the undo history and the questions asked. The fixture installs fakes in the service slots for
// its lifetime: one knows no words, the other answers the popup and records each question. A test
// builds its paragraphs with Start, sets the host's answer function or caret where needed, calls
// Run and compares the result with the host's records. Several later tests skip the popup and call
// the description, language and single-rule functions directly.
struct NothingKnown : IAutocorrectSurroundings {
  // 0 means an unknown word, so the spellchecker never holds a change back here; a known word such
  // as THe would be left as typed.
  int CheckWord(const AnsiString&, std::int32_t) override { return 0; }
  bool CapsLockOn() override { return false; }
  void SwitchCapsLockOff() override {}
};

struct Question {
  std::string Description;
  std::string Word;
  std::int32_t Par;
};

// Answers from a function of the question; records the questions, the progress and the end.
struct ScriptedHost : IAutocorrectRunHost {
  // Accepts everything unless a test assigns another function before calling Run.
  std::function<std::uint8_t(const Question&)> Answer = [](const Question&) { return std::uint8_t{acaAccept}; };
  std::vector<Question> Asked;
  int BusyAsks = 0;
  // Stays -1 until ShowCompleted is called, which tells a run that showed no message from one that
  // reported 0 changes.
  int Completed = -1;
  int ProgressTotal = -1, ProgressSteps = 0;
  bool Running = false;
  // Busy calls are polls between questions: they are counted, kept out of Asked and answered with
  // acaNone, which lets the run go on. The call carries no paragraph number, so the paragraph is
  // read from the caret; the order checks therefore rely on the run moving the caret before it
  // asks.
  std::uint8_t Ask(TDoc& doc, const WideString& description, const WideString& word, std::int32_t, bool busy) override {
    if (busy) {
      ++BusyAsks;
      return acaNone;
    }
    Asked.push_back({WideToAnsi(description), WideToAnsi(word), doc.Caret.Par});
    return Answer(Asked.back());
  }
  void BeginRun() override { Running = true; }
  void EndRun() override { Running = false; }
  void StartProgress(const AnsiString& text, std::int32_t total) override {
    EXPECT_EQ(text, "Performing AutoCorrect ...");
    ProgressTotal = total;
  }
  void StepProgress(std::int32_t) override { ++ProgressSteps; }
  void ShowCompleted(std::int32_t changes) override { Completed = changes; }
};

class AutocorrectDocument : public ::testing::Test {
 protected:
  // The body runs after every member below has been constructed, so the resources are registered
  // with the services already in place and before the test's own code starts.
  AutocorrectDocument() { resources::RegisterProgramResources(); }

  // Replaces the document. The new one already has one empty paragraph, which takes the first
  // text; the others are appended. Each is tagged 0x0409 so that the English options apply, and
  // the content is set directly, which leaves no undo step: a test can expect CanUndo to be false
  // once the run is undone.
  void Start(const std::vector<std::string>& pars) {
    doc = editingtest::NewDoc({""});
    for (std::size_t i = 0; i < pars.size(); ++i) {
      testsupport::ContentBuilder b;
      b.Tag(cfLanguage, 0x0409).Text(pars[i]).ParEnd();
      TPar* par = i == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
      par->SetContent(b.bytes);
    }
    editingtest::Caret(*doc, 0, 0);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out = editingtest::Texts(*doc);
    // Drops the closing code 2 so that expected texts can be written as plain sentences. The empty
    // test comes first because back() on an empty string is undefined.
    for (std::string& t : out)
      if (!t.empty() && t.back() == '\x02') t.pop_back();
    return out;
  }
  TAutocorrectRunResult Run() { return AutoCorrectDocument(*doc, manager); }

  // Declaration order matters: members are built from top to bottom and destroyed in reverse. Each
  // scope stands below the object it refers to and so releases it before that object goes, and the
  // document is destroyed first, while the services are still installed.
  testsupport::ScopedProcessRoot root;
  TEditingBodiesScope bodies;
  TAutocorrectManager manager;
  TAutocorrectBodiesScope autocorrectBodies{manager};
  NothingKnown surroundings;
  platform::TScopedService<IAutocorrectSurroundings> surroundingsScope{AutocorrectSurroundingsSlot, surroundings};
  platform::TScopedService<ILanguageServices> languageScope{LanguageServicesSlot, LanguageToolServices()};
  ScriptedHost host;
  platform::TScopedService<IAutocorrectRunHost> hostScope{AutocorrectRunHostSlot, host};
  std::unique_ptr<TDoc> doc;
};

TEST_F(AutocorrectDocument, FromTheCaretToTheEndThenFromTheStart) {
  Start({"One teh.", "Two teh.", "Three teh."});
  editingtest::Caret(*doc, 1, 3);
  const auto ranges = AutocorrectRunRanges(*doc);
  ASSERT_EQ(ranges.size(), 2u);
  // A range is an inclusive pair of first and last paragraph. With the caret in paragraph 1 of 0
  // to 2, the run covers 1 to 2 and then wraps to 0 to 0.
  EXPECT_EQ(ranges[0], std::make_pair(1, 2));
  EXPECT_EQ(ranges[1], std::make_pair(0, 0));
  const TAutocorrectRunResult result = Run();
  ASSERT_EQ(host.Asked.size(), 3u);
  EXPECT_EQ(host.Asked[0].Par, 1);
  EXPECT_EQ(host.Asked[1].Par, 2);
  EXPECT_EQ(host.Asked[2].Par, 0);
  EXPECT_EQ(host.Asked[0].Description, "Replace\r\"teh\" with\r\"the\"");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"One the.", "Two the.", "Three the."}));
  EXPECT_EQ(result.Changes, 3);
  EXPECT_EQ(host.Completed, 3);
  EXPECT_EQ(host.ProgressTotal, 3);
  // One step for each paragraph, including the one reached after wrapping round to the start.
  EXPECT_EQ(host.ProgressSteps, 3);
  EXPECT_FALSE(host.Running) << "the other windows are enabled again";

  editingtest::Caret(*doc, 0, 2);
  EXPECT_EQ(AutocorrectRunRanges(*doc).size(), 1u) << "from the first paragraph: one range";
}

TEST_F(AutocorrectDocument, SelectedRangesInAdjacentParagraphsAreOneRange) {
  Start({"a", "b", "c", "d", "e"});
  // The first selection reaches from paragraph 0 into 1 and the second lies in 2, so they touch
  // and merge into 0 to 2. Paragraph 3 is not selected, which keeps 4 apart.
  doc->SetSelection(0, 0, 1, 1, 2);
  doc->SetSelection(2, 0, 2, 1, 4);
  doc->SetSelection(4, 0, 4, 1, 4);
  const auto ranges = AutocorrectRunRanges(*doc);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], std::make_pair(0, 2));
  EXPECT_EQ(ranges[1], std::make_pair(4, 4));
}

TEST_F(AutocorrectDocument, ThreeAcceptedChangesUndoWithOneUndo) {
  Start({"I saw teh cat adn teh dog."});
  const TAutocorrectRunResult result = Run();
  // teh, adn and teh again; the sentence already starts with a capital, so no fourth change is
  // made.
  EXPECT_EQ(result.Changes, 3);
  EXPECT_EQ(Texts()[0], "I saw the cat and the dog.");
  doc->Undo(false);
  EXPECT_EQ(Texts()[0], "I saw teh cat adn teh dog.");
  // A second step would mean that the accepted changes had been recorded separately.
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(AutocorrectDocument, RejectAllOnAPairSkipsOnlyThatPair) {
  Start({"I saw teh cat adn teh dog adn teh bird."});
  host.Answer = [](const Question& q) {
    // The quotes are part of the search text, so this matches the pair's key as the description
    // shows it.
    return q.Description.find("\"teh\"") != std::string::npos ? std::uint8_t{acaRejectAll} : std::uint8_t{acaAccept};
  };
  const TAutocorrectRunResult result = Run();
  EXPECT_EQ(Texts()[0], "I saw teh cat and teh dog and teh bird.");
  int tehQuestions = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const Question& q : host.Asked) tehQuestions += q.Description.find("\"teh\"") != std::string::npos;
  EXPECT_EQ(tehQuestions, 1) << "asked once, then skipped";
  // The two adn changes; none of the three teh counts.
  EXPECT_EQ(result.Changes, 2);
  doc->Undo(false);
  EXPECT_EQ(Texts()[0], "I saw teh cat adn teh dog adn teh bird.") << "the rejected change left no undo step";
}

TEST_F(AutocorrectDocument, AutoCorrectAllKeepsWhatWasRejectedForAll) {
  Start({"I saw teh cat adn teh dog.", "The cat adn teh bird."});
  host.Answer = [](const Question& q) {
    // The first question is about teh and rejects that pair; the second is about adn and turns
    // questions off. The adn in the second paragraph is then corrected unasked, while teh stays in
    // both.
    return q.Description.find("\"teh\"") != std::string::npos ? std::uint8_t{acaRejectAll} : std::uint8_t{acaAutoCorrectAll};
  };
  Run();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"I saw teh cat and teh dog.", "The cat and teh bird."}));
  EXPECT_EQ(host.Asked.size(), 2u) << "no questions after AutoCorrect All";
}

TEST_F(AutocorrectDocument, CancelKeepsTheAcceptedChangesAsOneStepAndShowsNoMessage) {
  Start({"teh one adn two.", "teh three adn four."});
  // The first paragraph is accepted in full; the first question in the second one, about its teh,
  // ends the run.
  host.Answer = [](const Question& q) { return q.Par == 0 ? std::uint8_t{acaAccept} : std::uint8_t{acaCancel}; };
  const TAutocorrectRunResult result = Run();
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Changes, 3) << "teh, its capital and adn";
  EXPECT_EQ(host.Completed, -1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"The one and two.", "teh three adn four."}));
  // Taking a change back with a plain undo would leave it open to redo, so the run must also clear
  // it from the redo history.
  EXPECT_FALSE(doc->CanRedo()) << "the cancelled change is gone";
  doc->Undo(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"teh one adn two.", "teh three adn four."}));
  EXPECT_GE(host.BusyAsks, 1) << "the popup let input through between paragraphs";
}

TEST_F(AutocorrectDocument, CancelBetweenParagraphs) {
  Start({"teh one.", "teh two.", "teh three."});
  // Only the busy polls cancel; real questions go to the base class and are accepted.
  struct CancelWhenBusy : ScriptedHost {
    std::uint8_t Ask(TDoc& doc, const WideString& d, const WideString& w, std::int32_t l, bool busy) override {
      if (busy) return acaCancel;  // Esc pressed while the next paragraph was being worked on
      return ScriptedHost::Ask(doc, d, w, l, busy);
    }
  } cancelling;
  // Covers the fixture's host until the test ends. It is declared after the host it refers to, so
  // it is released first.
  platform::TScopedService<IAutocorrectRunHost> scope{AutocorrectRunHostSlot, cancelling};
  const TAutocorrectRunResult result = Run();
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"The one.", "teh two.", "teh three."}));
  // The first paragraph was finished before the poll that cancelled, so it alone counts.
  EXPECT_EQ(result.Paragraphs, 1);
  doc->Undo(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"teh one.", "teh two.", "teh three."})) << "one step";
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(AutocorrectDocument, DescriptionsOfTheChanges) {
  // One report is reused for all the cases and is never reset, so fields set earlier keep their
  // values; the rule passed in decides which wording is produced.
  TAutocorrectAt_Report report;
  report.PairKey = u"c)";
  // The description shows ^s as the character B0, to make a no-break space visible, and drops the
  // caret of an unknown code, so ^x becomes a plain x.
  report.PairWith = u"\u00A9^s^x";
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arReplacementPairs, report, manager, 0x0409)),
            "Replace\r\"c)\" with\r\"\xA9\xB0x\"");
  report.PairKey = u"1st";
  report.PairWith = u"1^^st";
  // A superscript start of 0 or more marks a pair that raises part of its text, which gets its own
  // wording instead of the key and replacement.
  report.SuperscriptStart = 1;
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arReplacementPairs, report, manager, 0x0409)),
            "Superscript the abbreviated part");
  report.OldQuote = '"';
  // The expected literals are split after the quote codes because a hex escape takes in every hex
  // digit that follows: the c of curly and the F of French would otherwise become part of the
  // number.
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arQuotes, report, manager, 0x0409)),
            "\"Straight\" quote\rReplace with \x93" "curly\x94 quote");
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arQuotes, report, manager, 0x040C)),
            "\"Straight\" quote\rReplace with \xAB" "French\xBB quote");
  report.OldQuote = '\'';
  report.NewQuote = 0x92;
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arQuotes, report, manager, 0x0409)),
            "Replace straight '\rwith curly \x92");
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arLanguageFlag1, report, manager, 0x040C)),
            "Separate thousands with spaces");
  EXPECT_EQ(WideToAnsi(AutocorrectChangeDescription(arAddSpaces, report, manager, 0x0409)), "Add missing space(s)");
}

// The run works out a paragraph's language once while it changes nothing: what it finds must
// be what the character format at the position says, in one language or several, and a change
// the run is told of must be seen.
TEST_F(AutocorrectDocument, LanguageAtAPositionIsTheCharacterFormats) {
  Start({"abc def", "x"});
  {
    testsupport::ContentBuilder b;
    // English covers offsets 0 to 3, French 4 to 6 and English again from 7. The borders at 4 and
    // 7 are where one language kept for the whole paragraph would give a wrong answer.
    b.Tag(cfLanguage, 0x0409).Text("abc ").Tag(cfLanguage, 0x040C).Text("def").Tag(cfLanguage, 0x0409).Text(" g").ParEnd();
    doc->Par(1)->SetContent(b.bytes);
    testsupport::ContentBuilder untagged;
    // No language tag at all, so the answer has to come from the default format.
    untagged.Text("xyz").ParEnd();
    doc->AppendNewPar(stMain)->SetContent(untagged.bytes);
  }
  auto expectFormatsLanguage = [&] {
    for (std::int32_t par = 0; par < doc->ParCount(); ++par)
      for (std::int32_t offset = 0; offset <= doc->Par(par)->CharCount(); ++offset) {
        TCharFormat f;
        doc->GetCharFormatAt(TDocPosition{par, offset, 0, 0}, f);
        EXPECT_EQ(AutocorrectLanguageAt(*doc, TDocPosition{par, offset, 0, 0}), f.Language) << par << ":" << offset;
      }
  };
  expectFormatsLanguage();
  // The check above ran with no memo alive. From here on one exists, so the next pass fills it.
  TAutocorrectLanguageMemo memo;
  expectFormatsLanguage();
  expectFormatsLanguage();  // from what the memo kept
  testsupport::ContentBuilder french;
  french.Tag(cfLanguage, 0x040C).Text("abc def").ParEnd();
  doc->Par(0)->SetContent(french.bytes);
  // Setting the content directly does not pass through the run, so the memo has to be told. Offset
  // 3 was English before; a kept answer would still be 0x0409.
  TAutocorrectLanguageMemo::Forget();
  EXPECT_EQ(AutocorrectLanguageAt(*doc, TDocPosition{0, 3, 0, 0}), 0x040C);
  expectFormatsLanguage();
}

// The quote and space rules are left out where they have nothing to look at, and still make
// every change they have where they do.
TEST_F(AutocorrectDocument, QuoteAndSpaceChangesOfAWholeRun) {
  Start({"He said \"hi\" to me .", "It is 'so' , right ?", "No quotes here at all", "One,two and three;four"});
  testsupport::ContentBuilder french;
  french.Tag(cfLanguage, 0x040C).Text("Il dit : \"oui\" ; bien !").ParEnd();
  doc->AppendNewPar(stMain)->SetContent(french.bytes);
  const TAutocorrectRunResult result = Run();
  // The no-break space is a special code in the text, made into a string here so it can be joined
  // into the expected line.
  const std::string nb(1, static_cast<char>(pcNoBreakSpace));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"He said \x93hi\x94 to me.", "It is \x91so\x92, right?",
                                               "No quotes here at all", "One, two and three; four",
                                               "Il dit" + nb + ": \xAB" + nb + "oui" + nb + "\xBB; bien" + nb + "!"}));
  std::vector<std::string> descriptions;
  for (const Question& q : host.Asked) descriptions.push_back(q.Description);
  const std::string curly = "\"Straight\" quote\rReplace with \x93" "curly\x94 quote";
  const std::string guillemets = "\"Straight\" quote\rReplace with \xAB" "French\xBB quote";
  const std::string remove = "Spare space(s) or tab(s) - Remove", add = "Add missing space(s)";
  const std::string harden = "Replace ordinary space\rwith nonbreaking space";
  // In document order: three changes in the first paragraph, four in the second, none in the
  // third, two in the fourth and five in the French one, 14 together. The no-break spaces inside
  // the guillemets come with the quote changes and raise no question of their own.
  EXPECT_EQ(descriptions, (std::vector<std::string>{curly, curly, remove, "Replace straight '\rwith curly \x91",
                                                    "Replace straight '\rwith curly \x92", remove, remove, add, add,
                                                    harden, guillemets, guillemets, remove, harden}));
  EXPECT_EQ(result.Changes, 14);
}

// A pair added or removed is found or not at once: the key index follows the list.
TEST_F(AutocorrectDocument, PairsAddedAndRemovedAreFoundOrNot) {
  TAutocorrectLangOptions& english = manager.GetLangOptions(0x0409);
  english.SetPair("qqzzy", "fixed");
  // A key with a hyphen inside must be found as one word.
  english.SetPair("zz-qq", "paired");
  Start({"A qqzzy here, QQZZY there.", "Then zz-qq."});
  Run();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A fixed here, FIXED there.", "Then paired."}));
  const std::int32_t index = english.FindPair("qqzzy");
  // Stops the test when the pair is missing, since erasing at a negative index would be undefined.
  ASSERT_GE(index, 0);
  english.RplcTxt.erase(english.RplcTxt.begin() + index);
  // SetPair needs no such call above, but erasing straight from the list bypasses the index, which
  // must then be rebuilt or it would still describe the old list.
  english.RebuildPairIndex();
  // Builds a fresh document; the manager and its changed options stay the same.
  Start({"A qqzzy here."});
  Run();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A qqzzy here."}));
}

// A run leaves out the operation of a rule that says it has nothing to do at a word: that holds
// only where the rule's operation would change nothing.
TEST_F(AutocorrectDocument, RulesTriedWithoutAnOperationChangeNothingWhereTheySaySo) {
  Start({"teh cat sat . it is 'so' , right ?", "i said \"hi\" to THe man tODAY at 1st and 1/2 past www.example.com now",
         "* a list item", "1. numbered", "One,two  and three;four"});
  TAutocorrectLanguageMemo memo;
  int changing = 0;
  for (std::int32_t par = 0; par < doc->ParCount(); ++par)
    for (std::int32_t offset = 0; offset < doc->Par(par)->CharCount(); ++offset)
      for (int rule = 0; rule <= 13; ++rule) {
        TAutoCorrectAtParams params;
        MakePosition(par, offset, params.Position);
        params.Mode = static_cast<std::uint8_t>(rule);
        // Must be asked before the operation runs, because the operation may change the text that
        // the answer is about.
        const bool may = AutoCorrectRuleMayChange(*doc, manager, params.Position, params.Mode);
        const std::int32_t serial = doc->GetLastOperationSerial();
        doc->ExecuteOperation(ocAutoCorrectAt, &params);
        TAutocorrectLanguageMemo::Forget();
        // An unchanged serial means the operation recorded no change, so there is nothing to
        // compare or undo.
        if (doc->GetLastOperationSerial() == serial) continue;
        // Checked one way only: a rule may announce a possible change and then make none, but it
        // must not change anything after saying it would not.
        EXPECT_TRUE(may) << "rule " << rule << " at " << par << ":" << offset;
        ++changing;
        // Puts the original text back so that the next rule and offset see the same paragraph, and
        // so that the loop bounds still hold.
        doc->Undo(false);
        doc->ClearRedoHistory();
        TAutocorrectLanguageMemo::Forget();
      }
  // Without this the test would pass even if no rule ever changed anything, since the check inside
  // the loop would not be reached.
  EXPECT_GT(changing, 10);
  EXPECT_EQ(Texts()[0], "teh cat sat . it is 'so' , right ?");
}


TEST_F(AutocorrectDocument, TheCaretEndsWhereTheLastRuleLookedWithOrWithoutAutomaticLists) {
  for (const bool lists : {true, false}) {
    root.Options().Autocorrect.AutoLists = lists;
    Start({"One  two three", "Four five six"});
    // Starting in paragraph 1 makes paragraph 0 the last one visited.
    editingtest::Caret(*doc, 1, 0);
    AutoCorrectDocument(*doc, manager, true);
    EXPECT_EQ(Texts()[0], "One two three");
    // From the caret's paragraph to the end, then the first one, to its last offset (after the
    // blank taken out, the rules looked on to the end).
    EXPECT_EQ(doc->Caret.Par, 0) << lists;
    // The count includes the paragraph end: "One two three" has 13 characters and a count of 14,
    // so the caret is expected at offset 13.
    EXPECT_EQ(doc->Caret.Offset, doc->Par(0)->CharCount() - 1) << lists;
  }
  root.Options().Autocorrect.AutoLists = true;
}

}  // namespace
