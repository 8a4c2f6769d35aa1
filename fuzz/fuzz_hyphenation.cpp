// Hyphenation data from outside: a data file (when the bytes start with the magic) or one
// inflated language block. Any bytes load or are refused, without a crash, a hang, a read
// outside the data or unbounded memory; loaded data hyphenates words into points inside them.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/MessageBox.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScratchFiles.h"
#include "language/Hyphenation.h"

namespace {
void Probe(const TLangHyphData& data) {
  std::vector<int> points;
  for (const char* word : {"water", "hyphenation", "abcdefghijklmnopqrstuvwxyz", "aa", "x"}) {
    data.Hyphenate(word, points);
    const int length = static_cast<int>(std::string_view(word).size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      fuzz::Check(points[i] > 0 && points[i] < length);
      if (i > 0) fuzz::Check(points[i] > points[i - 1]);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MessageBoxesSuppressed = true;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 4 && bytes.substr(0, 4) == std::string_view("\xD2\xC3\x07\xAA", 4)) {
    const std::string path = fuzz::ScratchFile("Hyphenation.dat");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    THyphManager manager(path, false, false);
    for (std::int32_t language : {7, 9, 12, 0}) Probe(manager.GetLangData(language));
    return 0;
  }
  TLangHyphData block(9);
  if (block.LoadBlock(bytes)) Probe(block);
  TLangHyphData packed(7);
  if (packed.LoadCompressed(bytes)) Probe(packed);
  return 0;
}
