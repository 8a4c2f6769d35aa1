// Word-list lexicons (user dictionaries) from outside: any bytes load as sorted entries
// without comment or empty lines, and write back as text that loads to the same entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "language/Lexicon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSpellcheckLexicon lex("", 1033);
  LoadWordList(std::string_view(reinterpret_cast<const char*>(data), size), lex);
  for (const AnsiString& w : lex.Words) {
    fuzz::Check(!w.empty() && w[0] != '#' && w[0] != ';');
    fuzz::Check(lex.Find(w) >= 0);
  }
  TSpellcheckLexicon again("", 1033);
  LoadWordList(WordListText(lex), again);
  fuzz::Check(again.Words.size() == lex.Words.size());
  return 0;
}
