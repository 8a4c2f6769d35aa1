// Text typed into a numeric edit: the first byte picks the notation, the second the implied
// decimals; the rest is the text. Reading must answer without a crash or an overflow, and a
// value read in decimal notation must read back the same from its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const int kStyles[] = {nnDecimal, nnUpperRoman, nnLowerRoman, nnUpperLetters, nnLowerLetters,
                                nnNoteSymbols, nnTwoDigits, 5};
  TNumberNotation n;
  n.Style = kStyles[data[0] % 8];
  n.Digits = data[1] % 10;
  n.Tail = (data[0] & 0x80) ? " pt" : "";
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::int32_t value = 0;
  if (!ParseNumberText(text, n, value)) return 0;
  AnsiString shown = FormatNumberValue(value, n);
  std::int32_t again = 0;
  if (n.Style == nnDecimal && (!ParseNumberText(shown, n, again) || again != value)) std::abort();
  return 0;
}
