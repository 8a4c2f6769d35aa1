// The interactive spellcheck run over a document with the shipped English spellcheckers and a
// scripted dialog: the walk from the caret with the wrap to the text before it, Change All,
// the remainder question, doubled words, cancelling, text without a language, the completion
// message and the run's changes as one undo step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>

#include "document/Document.h"
#include "docfiles/DocLoad.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/HeaderFooterEdit.h"
#include "document/Section.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/DataFolders.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "language/Spellcheck.h"
#include "language/SpellcheckRun.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/TestSupport.h"

namespace {

using langtest::ScopedHome;

// What the dialog was shown and the answers it gives in turn ("change:text", "changeall:text",
// "ignore", "cancel"); without answers left it ignores.
struct ScriptedDialog : ISpellcheckDialog {
  struct Shown {
    std::string Word;
    std::vector<std::string> Suggestions;
    bool Doubled;
  };
  std::vector<Shown> Calls;
  std::deque<std::string> Answers;
  int ShowSpellcheckDialog(TSpellchecker& checker, const AnsiString& word, const std::vector<AnsiString>& suggestions,
                           bool doubled, bool, AnsiString& replacement) override {
    Calls.push_back({word, std::vector<std::string>(suggestions.begin(), suggestions.end()), doubled});
    if (Answers.empty()) return SpellDlgIgnore;
    const std::string a = Answers.front();
    Answers.pop_front();
    if (a == "cancel") return SpellDlgCancel;
    if (a == "ignore") return SpellDlgIgnore;
    const std::size_t colon = a.find(':');
    if (colon != std::string::npos) replacement = a.substr(colon + 1);
    if (a.rfind("changeall", 0) == 0) AddChangeAllPair(checker, word, replacement);
    return SpellDlgChange;
  }
  std::int32_t Language = 0;  // chosen by the language chooser (0: cancelled)
  bool ChooseLanguage(std::int32_t& language) override {
    language = Language;
    return Language != 0;
  }
  std::vector<std::string> Words() const {
    std::vector<std::string> out;
    for (const Shown& s : Calls) out.push_back(s.Word);
    return out;
  }
};

class SpellcheckRun : public ::testing::Test {
 protected:
  SpellcheckRun() : scoped(home.Path()), root(&presenter) {
    folder = GetDataFolder(dfkSpellcheck);
    CopyShippedSpellcheckFiles(std::string(QV_SHIPPED_SPELLCHECK) + "/", folder);
    m = std::make_unique<TSpellcheckManager>(folder);
    m->FindSpellcheckers();
  }

  // Paragraphs of text in the language, the caret at the offset of the first one.
  void SetText(const std::vector<std::string>& pars, std::int32_t language = 0x409, std::int32_t caret = 0) {
    doc = editingtest::NewDoc({""});
    for (std::size_t i = 0; i < pars.size(); ++i) {
      TPar* par = i == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
      testsupport::ContentBuilder b;
      b.Tag(cfLanguage, language).Text(pars[i]).ParEnd();
      par->SetContent(b.bytes);
    }
    editingtest::Caret(*doc, 0, caret);
  }
  std::string Text(int par = 0) {
    std::string t = editingtest::Texts(*doc)[static_cast<std::size_t>(par)];
    if (!t.empty() && t.back() == '\x02') t.pop_back();
    return t;
  }
  TSpellcheckRunCounts Run() { return CheckDocument(*m, *doc, scmInteractive); }

  testsupport::TempDir home;
  ScopedHome scoped;
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root;
  TEditingBodiesScope bodies;
  AnsiString folder;
  std::unique_ptr<TSpellcheckManager> m;
  ScriptedDialog dialog;
  platform::TScopedService<ISpellcheckDialog> dialogScope{SpellcheckDialogSlot, dialog};
  std::unique_ptr<TDoc> doc;
};

TEST_F(SpellcheckRun, WalksFromTheCaretToTheEndThenFromTheStartAndPutsTheCaretBack) {
  SetText({"Teh cat sat there. We recieve wrods here."}, 0x409, 12);
  const TSpellcheckRunCounts counts = Run();
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"recieve", "wrods", "Teh"}));
  ASSERT_FALSE(dialog.Calls.empty());
  ASSERT_FALSE(dialog.Calls[0].Suggestions.empty());
  EXPECT_EQ(dialog.Calls[0].Suggestions[0], "receive");
  EXPECT_FALSE(counts.Aborted);
  EXPECT_EQ(doc->Caret.Offset, 12);
  EXPECT_FALSE(doc->HasSelection());
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(presenter.Texts.back(), "Spellchecking complete.\r0 change(s) made.");

  // A caret inside a word: the word is checked once, at the start of the pass.
  dialog.Calls.clear();
  editingtest::Caret(*doc, 0, 25);
  Run();
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"recieve", "wrods", "Teh"}));
}

TEST_F(SpellcheckRun, ChangeAllReplacesLaterOccurrencesWithoutAskingAndOneUndoTakesAllBack) {
  const std::string original = "I saw teh dog and teh cat by teh door.";
  SetText({original});
  dialog.Answers = {"changeall:the"};
  const TSpellcheckRunCounts counts = Run();
  EXPECT_EQ(Text(), "I saw the dog and the cat by the door.");
  EXPECT_EQ(dialog.Words(), std::vector<std::string>{"teh"}) << "later ones are changed without asking";
  EXPECT_EQ(counts.Changes, 3);
  EXPECT_EQ(presenter.Texts.back(), "Spellchecking complete.\r3 change(s) made.");
  doc->Undo(false);
  EXPECT_EQ(Text(), original) << "one undo takes back every change of the run";

  // The pairs last for one run: the next one asks again.
  dialog.Calls.clear();
  Run();
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"teh", "teh", "teh"}));
}

TEST_F(SpellcheckRun, ChangingAWordKeepsTheWalkOnTheTextAfterIt) {
  SetText({"A recieve, an wrods and a teh."});
  dialog.Answers = {"change:receive", "change:words", "change:the"};
  Run();
  EXPECT_EQ(Text(), "A receive, an words and a the.");
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"recieve", "wrods", "teh"}));
}

TEST_F(SpellcheckRun, WithASelectionTheRemainderIsOffered) {
  SetText({"teh start", "then recieve"});
  doc->SetSelection(0, 1, 0, 2, 2);  // inside "teh": widened to the word
  presenter.Answer = mrNo;
  Run();
  EXPECT_EQ(dialog.Words(), std::vector<std::string>{"teh"});
  ASSERT_GE(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0],
            "Quorvell has finished checking the current selection. Would you like to spellcheck the remainder of "
            "this document?");
  EXPECT_EQ(presenter.Texts.back(), "Spellchecking complete.\r0 change(s) made.");

  presenter.Answer = mrYes;
  dialog.Calls.clear();
  doc->SetSelection(0, 1, 0, 2, 2);
  Run();
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"teh", "recieve"}));
}

// The header/footer commands of a document window, over the first section's containers: 7200
// enters at the header and leaves, 7401 moves to the next container of the kind.
struct ScriptedHeaderFooters : IHeaderFooterServices {
  std::vector<TField*> Headers, Footers;
  std::vector<int> Commands;
  void RunCommand(TDoc& doc, int command) override {
    Commands.push_back(command);
    if (command == 7200) {
      if (doc.EditedHeaderFooter != nullptr) doc.EditedHeaderFooter = nullptr;
      else EditHeaderFooterOfPage(doc, Headers.front(), 0);
    } else if (command == 7401) {
      for (const auto* list : {&Headers, &Footers}) {
        auto it = std::find(list->begin(), list->end(), doc.EditedHeaderFooter);
        if (it != list->end() && it + 1 != list->end()) return EditHeaderFooterOfPage(doc, *(it + 1), 0);
      }
    }
  }
  TField* ContainerOnPage(TDoc&, std::int32_t, bool header) override {
    return header ? Headers.front() : Footers.front();
  }
};

TEST_F(SpellcheckRun, AfterTheBodyTheHeadersThenTheFootersAreCheckedWhenAsked) {
  const std::string rtf =
      "{\\rtf1\\lang1033 {\\header\\lang1033 Teh head\\par}{\\footer\\lang1033 wrods foot\\par}fine text\\sect "
      "{\\header\\lang1033 secnd head\\par}more text\\par}";
  doc = std::make_unique<TDoc>(false);
  ASSERT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true));
  doc->UpdateSectionIndex();
  ScriptedHeaderFooters headerFooters;
  headerFooters.Headers = {doc->Sections[0]->HeaderFooters[hfHeader], doc->Sections[1]->HeaderFooters[hfHeader]};
  headerFooters.Footers = {doc->Sections[0]->HeaderFooters[hfFooter]};
  for (const TField* f : headerFooters.Headers) ASSERT_NE(f, nullptr);
  ASSERT_NE(headerFooters.Footers.front(), nullptr);
  platform::TScopedService<IHeaderFooterServices> scope{HeaderFooterServicesSlot, headerFooters};

  // Asked and declined: the body only.
  presenter.Answer = mrNo;
  Run();
  EXPECT_TRUE(dialog.Words().empty());
  ASSERT_GE(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0],
            "Quorvell has finished checking the body of this document. Would you like to spellcheck its headers and "
            "footers now?");

  // Yes: each header, then the footer, and editing ends where it began.
  presenter.Answer = mrYes;
  presenter.Texts.clear();
  Run();
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"Teh", "secnd", "wrods"}));
  EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
  EXPECT_EQ(headerFooters.Commands.front(), 7200);
  EXPECT_EQ(headerFooters.Commands.back(), 7200);

  // Started in a header: the other ones are offered, and the one the run began in is not
  // checked twice.
  dialog.Calls.clear();
  presenter.Texts.clear();
  EditHeaderFooterOfPage(*doc, headerFooters.Headers[1], 0);
  Run();
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(presenter.Texts[0],
            "Quorvell has finished checking the active header/footer. Would you like to spellcheck the other "
            "headers/footers of this document now?");
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"secnd", "Teh", "wrods"}));
}

TEST_F(SpellcheckRun, DoubledWordsOfferTheSingleWord) {
  SetText({"We saw the the cat."});
  dialog.Answers = {"change:the"};
  Run();
  ASSERT_EQ(dialog.Calls.size(), 1u);
  EXPECT_TRUE(dialog.Calls[0].Doubled);
  EXPECT_EQ(dialog.Calls[0].Word, "the the");
  EXPECT_EQ(dialog.Calls[0].Suggestions, std::vector<std::string>{"the"});
  EXPECT_EQ(Text(), "We saw the cat.");
}

TEST_F(SpellcheckRun, CancelStopsAtOnceAndKeepsTheChangesMade) {
  SetText({"A recieve and teh end with wrods."});
  dialog.Answers = {"change:receive", "cancel"};
  const TSpellcheckRunCounts counts = Run();
  EXPECT_TRUE(counts.Aborted);
  EXPECT_EQ(dialog.Words(), (std::vector<std::string>{"recieve", "teh"}));
  EXPECT_EQ(Text(), "A receive and teh end with wrods.");
  EXPECT_TRUE(presenter.Texts.empty()) << "no completion message after Cancel";
}

TEST_F(SpellcheckRun, TextWithoutALanguageIsSkippedAndReported) {
  SetText({"Teh text has no language."}, 0x400);
  Run();
  EXPECT_TRUE(dialog.Calls.empty());
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0],
            "No specific language coding could be found for any fragment of this document.\rPlease specify which "
            "language you wish Quorvell to use.");

  // A language chosen codes the whole text and the check starts again.
  presenter.Texts.clear();
  dialog.Language = 0x409;
  Run();
  EXPECT_EQ(dialog.Words(), std::vector<std::string>{"Teh"});
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[1], "Spellchecking complete.\r0 change(s) made.");
  dialog.Language = 0;

  // Some text with a language: the completion message warns of the rest.
  presenter.Texts.clear();
  SetText({"Plain words."});
  testsupport::ContentBuilder b;
  b.Tag(cfLanguage, 0x400).Text("Uncoded teh").ParEnd();
  doc->AppendNewPar(stMain)->SetContent(b.bytes);
  Run();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Spellchecking complete.\r0 change(s) made.\r\rCaution! All text fragments", 0), 0u)
      << presenter.Texts[0];
}

TEST_F(SpellcheckRun, ReplaceModeChangesTheSelectedWordAsOneStep) {
  SetText({"We recieve mail."});
  doc->SetSelection(0, 3, 0, 10, 2);
  CheckDocument(*m, *doc, scmReplaceWord, "receive");
  EXPECT_EQ(Text(), "We receive mail.");
  doc->Undo(false);
  EXPECT_EQ(Text(), "We recieve mail.");
}

TEST(SpellcheckFragment, RangesAreWidenedToWordsAndMerged) {
  testsupport::ScopedProcessRoot root;
  auto doc = editingtest::NewDoc({"alpha beta gamma delta"});
  const auto ranges = WidenToWords(*doc, {TDocRange{{0, 2, 0, 0}, {0, 7, 0, 0}}, TDocRange{{0, 8, 0, 0}, {0, 12, 0, 0}},
                                         TDocRange{{0, 20, 0, 0}, {0, 20, 0, 0}}});
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].Start.Offset, 0);
  EXPECT_EQ(ranges[0].End.Offset, 16) << "alpha beta and beta gamma touch: one range";
  EXPECT_EQ(ranges[1].Start.Offset, 17);
  EXPECT_EQ(ranges[1].End.Offset, 22);
}

}  // namespace

namespace {

TEST_F(SpellcheckRun, TheStatusBarShowsTheRunByParagraphs) {
  testsupport::TRecordingProgress<> progress;
  platform::TScopedService<IOperationServices> progressScope{OperationServicesSlot, progress};
  SetText({"One recieve here.", "Two lines.", "Three wrods."});
  Run();
  EXPECT_EQ(progress.Begun, std::vector<AnsiString>{"Spellchecking ..."});
  EXPECT_EQ(progress.Max, 3);
  EXPECT_GE(progress.Steps, 2);  // past the first two paragraphs
  EXPECT_LE(progress.Steps, 3);
  EXPECT_EQ(progress.Ended, 1);

  // From the caret in the last paragraph the wrap to the start is counted too.
  progress = {};
  editingtest::Caret(*doc, 2, 0);
  dialog.Answers = {"cancel"};
  Run();
  EXPECT_EQ(progress.Max, 3);
  EXPECT_EQ(progress.Ended, 1);  // a cancelled run ends its display as well
}

}  // namespace

namespace {

// A word in a Western font but a Russian language: the replacement takes the same face in the
// Cyrillic character set, and one Undo takes back the replacement with its conversion.
TEST_F(SpellcheckRun, TheReplacementTakesTheCharacterSetOfItsLanguage) {
  TFontManager& fonts = *FontManager();
  const std::int32_t western = fonts.FindOrAddFont("Arial", 0, false);
  doc = editingtest::NewDoc({""});
  testsupport::ContentBuilder b;
  b.Tag(cfLanguage, 0x419).Tag(cfFont, western).Text("ab cd ef").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  doc->SetSelection(0, 3, 0, 5, 2);
  const std::int32_t undoBefore = doc->UndoIndex;
  CheckDocument(*m, *doc, scmReplaceWord, "xy");
  EXPECT_EQ(Text(), "ab xy ef");
  TCharFormat replaced, after;
  doc->GetCharFormatAtOffset(*doc->Par(0), 4, replaced);
  doc->GetCharFormatAtOffset(*doc->Par(0), 7, after);
  EXPECT_EQ(fonts.Font(replaced.Font).Charset, 204);  // RUSSIAN_CHARSET
  EXPECT_EQ(fonts.FaceIdOf(replaced.Font), fonts.FaceIdOf(western));
  EXPECT_EQ(after.Font, western) << "the text after the word keeps its font";
  doc->Undo(false);
  EXPECT_EQ(Text(), "ab cd ef");
  EXPECT_EQ(doc->UndoIndex, undoBefore);

  // A font already in the language's character set is left alone: one operation only.
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Tag(cfLanguage, 0x409).Tag(cfFont, western).Text("ab cd").ParEnd().bytes);
  doc->SetSelection(0, 0, 0, 2, 2);
  const std::int32_t plainBefore = doc->UndoIndex;
  CheckDocument(*m, *doc, scmReplaceWord, "zz");
  EXPECT_EQ(doc->UndoIndex, plainBefore + 1);
  TCharFormat kept;
  doc->GetCharFormatAtOffset(*doc->Par(0), 1, kept);
  EXPECT_EQ(kept.Font, western);
}

}  // namespace
