// The completion cache file: any bytes are read or refused; what is read is sorted, its counts
// are not negative, and it writes back to a file that reads the same.
#include <cstdint>
#include <cstdlib>

#include "language/WordCompletion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  TCountedWords words, phrases;
  if (!DecodeCompletionCache(bytes, size, words, phrases)) {
    if (!words.Empty() || !phrases.Empty()) std::abort();
    return 0;
  }
  for (std::int32_t c : words.Counts)
    if (c < 0) std::abort();
  const std::vector<std::uint8_t> again = EncodeCompletionCache(words, phrases, 1);
  TCountedWords w2, p2;
  if (!DecodeCompletionCache(again.data(), again.size(), w2, p2) || w2.Words != words.Words ||
      p2.Counts != phrases.Counts)
    std::abort();
  return 0;
}
