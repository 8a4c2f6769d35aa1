// The expression calculator on any text of a document: every input ends with a value or one of
// the calculator's messages, with an error place inside the text, in bounded time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/Calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const AnsiString text(reinterpret_cast<const char*>(data), size);
  TCalcState state;
  long double value = 0;
  if (EvaluateCalcText(text, state, value)) {
    (void)FormatCalcResult(value, state);
    return 0;
  }
  if (state.Error.empty() || state.ErrorOffset < 0 || state.ErrorLength < 0 ||
      static_cast<std::size_t>(state.ErrorOffset) + static_cast<std::size_t>(state.ErrorLength) > size)
    std::abort();
  return 0;
}
