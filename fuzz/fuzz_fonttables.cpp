// The TrueType table readers of the font manager over arbitrary bytes: 'cmap', 'name',
// 'head', the design metrics and a whole font file's table directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Fonts.h"
#include "platform/Fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);

  std::vector<std::uint32_t> codePoints;
  bool hasCmap = false;
  GetCmapCodePoints(bytes, codePoints, hasCmap);
  if (codePoints.size() > 65536) __builtin_trap();  // each code point once at most

  int unitsPerEm = 0;
  std::uint16_t macStyle = 0;
  ReadHeadTable(bytes, unitsPerEm, macStyle);

  AnsiString family;
  ReadFamilyName(bytes, family);
  if (family.size() > size) __builtin_trap();

  std::uint16_t style = 0;
  ReadFontFileInfo(bytes, family, style);

  platform::TDesignMetrics metrics;
  if (platform::ReadDesignMetrics(bytes, bytes, bytes, metrics)) {
    platform::ScaleDesignMetrics(metrics, 96, 65536);
    platform::PixelsPerEmForHeight(static_cast<int>(size) - 64, metrics);
  }
  return 0;
}
