// Packed lexicons from outside: any bytes decode or are refused as damaged, within the
// store, without a crash, a hang or unbounded memory; a decoded lexicon answers lookups.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "language/Lexicon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  TSpellcheckLexicon lex("", 1033);
  if (!DecodePackedLexicon(file, lex)) return 0;
  fuzz::Check(lex.WordStart.size() == static_cast<std::size_t>(lex.WordCount) + 1);
  fuzz::Check(lex.WordStart.back() == lex.WordStore.size());
  for (std::int32_t i = 0; i < lex.WordCount; ++i) {
    const auto [from, to] = lex.PackedEqualRange(lex.EntryWord(i));
    fuzz::Check(from <= i && i < to);
    lex.EntryTail(i);
  }
  return 0;
}
