#include "language/LanguageToolServices.h"

#include "language/Spellcheck.h"

std::int32_t TLanguageToolServices::SpellcheckGeneration() { return GetSpellcheckManager().Generation; }

bool TLanguageToolServices::SpellcheckerRejects(const AnsiString& word, std::int32_t language) {
  TSpellchecker* sc = GetSpellcheckManager().GetSpellchecker(language, true);
  return sc && !word.empty() && sc->CheckWord(word, language, true, nullptr) == SpellMisspelt;
}

TLanguageToolServices& LanguageToolServices() {
  static TLanguageToolServices services;
  return services;
}
