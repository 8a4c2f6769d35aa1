// The 'kern' table reader and the character-to-glyph lookup of the kerning pairs over
// arbitrary bytes. The input is a 16-bit big-endian length, that many bytes of 'kern' table
// and the rest as the 'cmap' table of a font made of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FormatRecords.h"
#include "foundation/Kerning.h"
#include "platform/Fonts.h"

namespace {

// Serves the two fuzzed tables through the font interface, so the kerning pair code runs on them
// without a real font. Any other tag gets an empty table, and the advance and em size are
// constants, so the results vary only with the two tables and the pixel size.
class TFuzzFont : public platform::TFont {
 public:
  TFuzzFont(std::string kern, std::string cmap, int ppem) : kern_(std::move(kern)), cmap_(std::move(cmap)), ppem_(ppem) {}
  AnsiString FaceName() const override { return "Fuzz"; }
  const platform::TLogFont& LogFont() const override { return lf_; }
  platform::TTextMetrics Metrics() const override { return {}; }
  int UnitsPerEm() const override { return 2048; }
  int PixelsPerEm() const override { return ppem_; }
  bool DesignAdvance(char32_t, int& advance) const override {
    advance = 1000;
    return true;
  }
  std::string FontTable(std::uint32_t tag) const override {
    if (tag == platform::FontTag('k', 'e', 'r', 'n')) return kern_;
    if (tag == platform::FontTag('c', 'm', 'a', 'p')) return cmap_;
    return {};
  }

 private:
  std::string kern_, cmap_;
  platform::TLogFont lf_;
  int ppem_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The stated length is cut to what follows the two bytes: 01 00 asks for 256, but an input of 50
  // bytes gives 48 and leaves 'cmap' empty.
  std::size_t kernSize = std::min<std::size_t>((std::size_t(data[0]) << 8) | data[1], size - 2);
  std::string kern(reinterpret_cast<const char*>(data) + 2, kernSize);
  std::string cmap(reinterpret_cast<const char*>(data) + 2 + kernSize, size - 2 - kernSize);

  std::vector<TGlyphKerningPair> glyphPairs;
  ReadKernTable(kern, glyphPairs);
  if (glyphPairs.size() > kern.size() / 6 + 1) __builtin_trap();  // a pair takes 6 bytes
  // Pairs must rise strictly by Left, then Right, so a repeated pair traps as well as a misplaced
  // one.
  for (std::size_t i = 1; i < glyphPairs.size(); ++i) {
    const auto& a = glyphPairs[i - 1];
    const auto& b = glyphPairs[i];
    if (a.Left > b.Left || (a.Left == b.Left && a.Right >= b.Right)) __builtin_trap();
  }

  std::vector<std::uint16_t> glyphs;
  std::vector<char32_t> chars;
  for (char32_t c = 0; c < 0x120; ++c) chars.push_back(c);
  // The last 16-bit value and the first code point beyond it.
  chars.push_back(0xFFFF);
  chars.push_back(0x10000);
  MapCharsToGlyphs(cmap, chars, glyphs);
  if (glyphs.size() != chars.size()) __builtin_trap();

  // The remainder plus one keeps the pixel size within 1 to 4096, never zero.
  TFuzzFont font(kern, cmap, 1 + (size % 4096));
  TKerningPairs pairs(DefaultCharFormat, 12, &font);
  for (int a = 0; a < 256; a += 3)
    for (int b = 0; b < 256; b += 5) pairs.GetKerning(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b));
  return 0;
}
