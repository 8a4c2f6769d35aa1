/*
 * Finds the spelling problem at the caret and carries out what is chosen for it.
 * FindSpellingProblemAtCaret returns a snapshot, TSpellingFinding, which the actions take back:
 * those on the text select its Span, those on the spellchecker look that up again by language
 * through CheckerOf. Span holds paragraph offsets, so a finding must be used before the text
 * around it changes. Actions that alter what counts as misspelt restart the background check and
 * repaint its marks.
 */
#include "dialogs/SpellingActions.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Dispatcher.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "foundation/FormatRecords.h"
#include "foundation/Languages.h"
#include "foundation/MessageBox.h"
#include "foundation/Unicode.h"
#include "dialogs/WordCaseDialog.h"
#include "language/AutocorrectOptions.h"
#include "language/BackgroundSpellcheck.h"
#include "language/Spellcheck.h"
#include "language/SpellcheckRun.h"

namespace {

// Bits of the manager's option word. A finding needs both: 0x180 passes the test, 0x80 alone does
// not.
inline constexpr std::uint16_t soAsYouType = 0x80;
inline constexpr std::uint16_t soUnderline = 0x100;

// Either kind of slash ends the folder part, and only the last dot cuts: "my.words.tlx" gives
// "my.words", while ".tlx" stays whole because its dot comes first.
AnsiString DictionaryName(const AnsiString& path) {
  AnsiString name = path;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != AnsiString::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != AnsiString::npos && dot > 0) name.erase(dot);
  return name;
}

TSpellchecker* CheckerOf(const TSpellingFinding& finding) {
  if (!finding.Found || finding.NoSpellchecker) return nullptr;
  return GetSpellcheckManager().GetSpellchecker(finding.Language, true);
}

void RepaintMarks() {
  TSpellcheckManager& m = GetSpellcheckManager();
  m.Background().RestartAll();
  m.Background().RepaintAll();
}

}  // namespace

TSpellingFinding FindSpellingProblemAtCaret(TDoc& doc) {
  TSpellingFinding f;
  TSpellcheckManager& m = GetSpellcheckManager();
  const std::uint16_t options = m.OptionWord();
  if ((options & soAsYouType) == 0 || (options & soUnderline) == 0) return f;
  m.UpdateWordAtCaret(&doc);
  const TMisspeltWordAtCaretPos& w = m.WordAtCaret;
  if (w.WordRange.Length <= 0 || w.LangId == 0x400) return f;
  if (!w.Misspelt && !w.NoSpellchecker) return f;
  // A word without spellchecker counts once checking as you type has marked it so.
  if (!w.Misspelt) {
    // A stamp from another generation means the paragraph's marks are out of date, so they are not
    // consulted.
    const TPar* par = doc.Par(w.WordRange.Par);
    if (par == nullptr || !LanguageServices().SpellMarksShown(doc) ||
        par->SpellStamp != LanguageServices().SpellcheckGeneration())
      return f;
    bool marked = false;
    for (std::int32_t i = 0; i < par->SpellMarkCount() && !marked; ++i) {
      const TSpellMark& mark = par->SpellMark(i);
      // Tests for overlap, with touching ends left out: for a word from 5 to 9, a mark from 3 to 6
      // counts and one starting at 9 does not.
      marked = mark.Color == SpellColorNoChecker && mark.Start < w.WordRange.End() && mark.End > w.WordRange.Offset;
    }
    if (!marked) return f;
  }
  f.Found = true;
  f.Doubled = w.Doubled;
  f.NoSpellchecker = w.NoSpellchecker;
  f.Language = w.LangId;
  GetLanguageName(w.LangId, f.LanguageName);
  f.Word = w.Doubled ? w.DoubledPhrase : w.Word;
  f.Span = w.WordSpan;
  // The start is counted back from the end by the length of the phrase: "the the" (7 bytes) ending
  // at 20 starts at 13.
  if (w.Doubled) f.Span.Start.Offset = w.WordSpan.End.Offset - static_cast<std::int32_t>(w.DoubledPhrase.size());
  if (!w.Doubled) f.Suggestions = w.Suggestions;
  const TLangManager& languages = GetLangManager();
  for (std::size_t i = 0; i < languages.History.size() && f.Languages.size() < 6; ++i) {
    AnsiString name;
    languages.GetLanguageName(languages.History[i], name);
    f.Languages.push_back({languages.History[i], name});
  }
  // Checked after the loop, so the word's own language is offered even when six others filled the
  // list, which makes seven at most.
  if (std::none_of(f.Languages.begin(), f.Languages.end(), [&](const auto& l) { return l.first == w.LangId; }))
    f.Languages.push_back({w.LangId, f.LanguageName});
  // The names keep the order of EditableLexiconNames, so a position here is the index that the
  // dictionary actions below expect.
  if (w.Spellchecker != nullptr)
    for (const TLexiconName& name : w.Spellchecker->EditableLexiconNames) f.Dictionaries.push_back(DictionaryName(name.Path));
  return f;
}

bool SpellcheckersInstalled() { return !GetSpellcheckManager().Spellcheckers.empty(); }

bool IsSelectionMisspeltWord(TDoc& doc) {
  if (doc.Selection.Count() != 1 || !doc.HasSelection()) return false;
  const TDocRange range = doc.Selection.First();
  if (range.Start.Par != range.End.Par) return false;
  const TDocPosition caret = doc.Caret;
  // The finder works from the document's caret, so the caret is moved to the selection's end for
  // the call and put back straight after; otherwise this mere query would leave it moved.
  doc.Caret = range.End;
  const TSpellingFinding f = FindSpellingProblemAtCaret(doc);
  doc.Caret = caret;
  return f.Found && !f.Doubled && f.Span.Start.Par == range.Start.Par && f.Span.Start.Offset == range.Start.Offset &&
         f.Span.End.Offset == range.End.Offset;
}

void ReplaceFoundWord(TDoc& doc, const TSpellingFinding& finding, const AnsiString& suggestion) {
  if (!finding.Found) return;
  doc.SetSelection(finding.Span.Start.Par, finding.Span.Start.Offset, finding.Span.End.Par, finding.Span.End.Offset, 2);
  CheckDocument(GetSpellcheckManager(), doc, scmReplaceWord, suggestion);
}

void DeleteDoubledWord(TDoc& doc, const TSpellingFinding& finding) {
  if (!finding.Found || !finding.Doubled) return;
  // The phrase becomes its first word.
  AnsiString first = finding.Word;
  // In "the the" the space is at 3, so "the" remains and replaces the whole phrase.
  const std::size_t space = first.find(' ');
  if (space != AnsiString::npos) first.erase(space);
  ReplaceFoundWord(doc, finding, first);
}

void IgnoreFoundWordEverywhere(const TSpellingFinding& finding) {
  if (TSpellchecker* checker = CheckerOf(finding)) {
    checker->IgnoreAll(finding.Word);
    RepaintMarks();
  }
}

void ClearIgnoredWords(const TSpellingFinding& finding) {
  TSpellchecker* checker = CheckerOf(finding);
  if (checker == nullptr || !checker->IgnoreList) return;
  // The order matters: the list is emptied, then the word caches, which could still hold results
  // from it, then the generation moves on. The background check restarts last and so works from
  // the cleared state.
  checker->IgnoreList->Clear();
  checker->ClearWordCaches();
  ++GetSpellcheckManager().Generation;
  RepaintMarks();
}

bool AddFoundWordToDictionary(const TSpellingFinding& finding, int index) {
  TSpellchecker* checker = CheckerOf(finding);
  if (checker == nullptr) return false;
  TDialogLanguageSeamsScope seams;
  if (checker->EditableLexiconNames.empty()) {
    AnsiString question = "No custom dictionary is currently available for this language (";
    question += finding.LanguageName;
    question += "). Would you like to create one?";
    if (ShowMessageBox(question, mkConfirmation, mbsYesNo) != mrYes) return false;
    checker->AddLexicon(GetNewUserDictionaryFileName(*checker), LexEditableCreate);
    // The dictionary just created is the first one, so 0 replaces whatever index was passed.
    // Below, -1 is raised to 0 in the same way.
    index = 0;
  }
  const bool added = checker->AddUserWord(finding.Word, std::max(index, 0));
  if (added) RepaintMarks();
  return added;
}

void EditFoundWordDictionary(const TSpellingFinding& finding, int index) {
  if (TSpellchecker* checker = CheckerOf(finding)) {
    TDialogLanguageSeamsScope seams;
    if (checker->EditUserDictionary(std::max(index, 0))) RepaintMarks();
  }
}

void AddFoundWordToAutoCorrect(const TSpellingFinding& finding, const AnsiString& suggestion) {
  if (!finding.Found || suggestion.empty()) return;
  AddAutoCorrectPair(finding.Language, finding.Word, suggestion);
}

void AddAutoCorrectPair(std::int32_t language, const AnsiString& word, const AnsiString& replacement) {
  // Both texts are needed for a pair. If the spacing source is of another type, the cast gives
  // null and the pair is dropped silently.
  if (word.empty() || replacement.empty()) return;
  // The AutoCorrect manager is the program's source of spacing options.
  if (auto* autocorrect = dynamic_cast<TAutocorrectManager*>(&SpacingOptionsSource()))
    autocorrect->GetLangOptions(language).SetPair(word, replacement);
}

void SetFoundWordLanguage(TDoc& doc, const TSpellingFinding& finding, std::int32_t language) {
  if (!finding.Found || language <= 0) return;
  doc.SetSelection(finding.Span.Start.Par, finding.Span.Start.Offset, finding.Span.End.Par, finding.Span.End.Offset, 2);
  TFormatFontParams params;
  ClearCharFormat(params.Format);
  params.Format.Language = language;
  params.Fragment = &doc.Selection;
  doc.UndoNameOverride = 40;  // "change language"
  doc.ExecuteOperation(ocFormatFont, &params);
  // Reset at once, or later operations would carry this undo name too. The selection is cleared
  // only after the operation, because params.Fragment points at it.
  doc.UndoNameOverride = NoUndoNameOverride;
  doc.ClearSelection(1);
  doc.PlaceCaret(finding.Span.End, 4);
  GetLangManager().AddToHistory(static_cast<platform::LangId>(language));
  RepaintMarks();
}
