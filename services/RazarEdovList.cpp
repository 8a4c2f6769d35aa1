/*
 * Maintains the phrase list in a spellchecker's CompletionCache, either from the document's
 * selection or through an editing callback. Both commands settle on one language, get its
 * spellchecker, tell the user when there is none, and wait for the loader before they touch
 * Phrases. The selection command passes its texts to AddToRazarEdovList, which merges letter-case
 * variants and asks a dictionary lookup about new capitalised texts.
 */
#include "services/RazarEdovList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "document/Document.h"
#include "foundation/Languages.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "language/Spellcheck.h"
#include "language/WordCompletion.h"

namespace {

// Bytes 0xC0 to 0xDE count as accented Latin-1 capitals, except 0xD7, the multiplication sign. The
// cast comes first because std::isupper is undefined for negative values.
bool IsUpper(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isupper(u) != 0 || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
}

char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
  return static_cast<char>(std::tolower(u));
}

AnsiString Lowered(AnsiString text) {
  for (char& c : text) c = Lower(c);
  return text;
}

std::size_t Capitals(const AnsiString& text) { return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsUpper)); }

}  // namespace

TRazarEdovAdd AddToRazarEdovList(TCountedWords& list, AnsiString text, const TDictionaryLookup& lookup) {
  // Leading spaces go before the length test, so ten spaces and 60 characters pass as 60; trailing
  // spaces stay and count. A text of spaces alone is erased whole and ends as Empty.
  text.erase(0, text.find_first_not_of(' ') == AnsiString::npos ? text.size() : text.find_first_not_of(' '));
  if (text.size() > MaxRazarEdovText) return TRazarEdovAdd::Overlong;
  if (text.empty()) return TRazarEdovAdd::Empty;
  const AnsiString lower = Lowered(text);
  for (std::size_t i = 0; i < list.Words.size(); ++i) {
    if (Lowered(list.Words[i]) != lower) continue;
    // Listed in another letter case: the form with fewer capitals stays, used once more.
    const std::int32_t count = list.Counts[i] + 1;
    const AnsiString kept = Capitals(text) < Capitals(list.Words[i]) ? text : list.Words[i];
    // Words and Counts are parallel, so index i leaves both. The new count and the kept spelling
    // were copied beforehand: with "BERLIN" listed 4 times, adding "Berlin" leaves "Berlin" with
    // 5, while a tie in capitals keeps the listed form.
    list.Words.erase(list.Words.begin() + static_cast<std::ptrdiff_t>(i));
    list.Counts.erase(list.Counts.begin() + static_cast<std::ptrdiff_t>(i));
    list.Count(kept, count);
    return TRazarEdovAdd::Counted;
  }
  AnsiString added = text;
  // Without capitals the text goes in as typed. An unknown word, or a missing lookup, gives lower
  // case; a dictionary form is taken when it differs in letter case alone, so "BERLIN" becomes
  // "Berlin". An empty or otherwise different form leaves the typed text.
  if (Capitals(text) > 0) {
    AnsiString form;
    if (!lookup || !lookup(lower, form))
      added = lower;
    else if (!form.empty() && Lowered(form) == lower)
      added = form;
  }
  list.Count(added, 1);
  return TRazarEdovAdd::Added;
}

namespace {

void NoSpellcheckerMessage(std::int32_t language, bool noneLanguage) {
  if (noneLanguage && language == NeutralLanguage) {
    ShowInformation("Razar Edov is not available for text fragments marked with the \"<none>\" language.");
    return;
  }
  AnsiString name;
  GetLangManager().GetLanguageName(language, name);
  ShowInformation("Razar Edov is not available for the \"" + name + "\" language because you do not have a "
                  "spellchecker for this language. Please install a spellchecker for \"" + name + "\" first.");
}

}  // namespace

bool EditRazarEdovList(TDoc& doc, const TRazarEdovEditor& edit) {
  std::int32_t language = doc.SelCharFormat.Language;
  if (language == NotSet) {
    const TDocRange* first = doc.Selection.GetRange(0);
    language = first != nullptr ? doc.GetLanguageAt(first->Start.Par, first->Start.Offset + 1)
                                : doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset);
  }
  TSpellchecker* spellchecker = GetSpellcheckManager().GetSpellchecker(language, true);
  if (spellchecker == nullptr || spellchecker->CompletionCache == nullptr) {
    NoSpellcheckerMessage(language, true);
    return false;
  }
  spellchecker->WaitForPowerTypeLoader();
  TOptions& o = *Options();
  const TEditOptions saved = o.Edit;
  TCountedWords& list = spellchecker->CompletionCache->Phrases;
  // The callback edits a copy, so refusing it leaves the list untouched; the three word-completion
  // options below are then put back from saved.
  std::vector<AnsiString> words = list.Words;
  AnsiString name;
  GetLangManager().GetLanguageName(language, name);
  if (!edit("Razar Edov - " + name, language, words)) {
    o.Edit.PowerType = saved.PowerType;
    o.Edit.PowerType_DontCollectEncDoc = saved.PowerType_DontCollectEncDoc;
    o.Edit.PowerType_SuggAddedLength = saved.PowerType_SuggAddedLength;
    return false;
  }
  TCountedWords edited;
  for (const AnsiString& word : words) {
    if (word.empty() || word.size() > MaxRazarEdovText || edited.Find(word) >= 0) continue;
    // The old list is still whole here, since it is replaced after the loop: a word counted 7
    // times stays at 7, a new one starts at 1.
    const std::int32_t count = list.CountOf(word);
    edited.Count(word, count > 0 ? count : 1);
  }
  list = std::move(edited);
  o.Edit.PowerType_AutoDisabled = false;
  spellchecker->CompletionCache->Changed = true;
  return true;
}

void AddSelectionToRazarEdov(TDoc& doc) {
  std::int32_t language = doc.SelCharFormat.Language;
  // One language, and so one spellchecker, serves all ranges; when the selection mixes languages
  // the caret's decides.
  if (language == NotSet) language = doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset);
  TSpellchecker* spellchecker = GetSpellcheckManager().GetSpellchecker(language, true);
  if (spellchecker == nullptr || spellchecker->CompletionCache == nullptr) {
    NoSpellcheckerMessage(language, false);
    return;
  }
  spellchecker->WaitForPowerTypeLoader();
  TCountedWords& list = spellchecker->CompletionCache->Phrases;
  // True with an empty form is a valid answer: the word is known, and AddToRazarEdovList then
  // keeps the typed capitals.
  const TDictionaryLookup lookup = [spellchecker, language](const AnsiString& lower, AnsiString& form) {
    if (spellchecker->CheckWord(lower, language, false, nullptr) != SpellCorrect) return false;
    spellchecker->GetDictionaryForm(lower, form);
    return true;
  };
  for (std::int32_t i = doc.Selection.Count(); i-- > 0;) {
    const TDocRange* range = doc.Selection.GetRange(i);
    if (range == nullptr) continue;
    AnsiString text;
    doc.GetParagraphRangeText(*range, text);
    if (AddToRazarEdovList(list, text, lookup) == TRazarEdovAdd::Overlong) {
      char message[160];
      std::snprintf(message, sizeof message,
                    "The string that you want to add to Razar Edov is overlong. The maximum allowed is %d characters.",
                    static_cast<int>(MaxRazarEdovText));
      ShowInformation(message);
      continue;
    }
    spellchecker->CompletionCache->Changed = true;
  }
}
