#include "language/LanguageToolServices.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "language/Spellcheck.h"

std::int32_t TLanguageToolServices::SpellcheckGeneration() { return GetSpellcheckManager().Generation; }

bool TLanguageToolServices::SpellcheckerRejects(const AnsiString& word, std::int32_t language) {
  TSpellchecker* sc = GetSpellcheckManager().GetSpellchecker(language, true);
  return sc && !word.empty() && sc->CheckWord(word, language, true, nullptr) == SpellMisspelt;
}

bool TLanguageToolServices::CheckSpellingSpan(TDoc& doc, std::int32_t par, std::int32_t from, std::int32_t to) {
  return CheckParagraphSpelling(GetSpellcheckManager(), doc, par, from, to);
}

bool CheckParagraphSpelling(TSpellcheckManager& manager, TDoc& doc, std::int32_t parIndex, std::int32_t from,
                            std::int32_t to) {
  TPar* par = doc.Par(parIndex);
  if (par == nullptr) return false;
  par->ResetSpellMarksIfStale();
  const std::int32_t length = std::max(par->CharCount() - 1, 0);  // the mark is no word
  const std::uint8_t* text = par->PlainText.Data();
  auto delimiter = [&](std::int32_t i) { return par->IsWordDelimiterAt(text[i], i); };
  std::int32_t start = std::clamp(from, 0, length);
  std::int32_t end = std::clamp(to, start, length);
  while (start > 0 && !delimiter(start - 1)) --start;
  while (end < length && !delimiter(end)) ++end;
  const std::int32_t marksBefore = par->SpellMarkCount();
  for (std::int32_t i = start; i < end;) {
    if (delimiter(i)) {
      ++i;
      continue;
    }
    std::int32_t j = i;
    while (j < end && !delimiter(j)) ++j;
    const AnsiString word(reinterpret_cast<const char*>(text + i), static_cast<std::size_t>(j - i));
    const std::int32_t language = doc.GetLanguageAt(parIndex, i + 1);
    if (TSpellchecker* checker = manager.GetSpellchecker(language, true)) {
      if (checker->CheckWord(word, language, true, nullptr) == SpellMisspelt) par->AddSpellMark(i, j, SpellColorMisspelled);
    } else {
      par->AddSpellMark(i, j, SpellColorNoChecker);
    }
    i = j;
  }
  if (end > start) par->ExtendCheckedSpan(start, end);
  return par->SpellMarkCount() != marksBefore;
}

TLanguageToolServices& LanguageToolServices() {
  static TLanguageToolServices services;
  return services;
}
