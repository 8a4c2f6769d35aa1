// The family name and style of a font file, as the e-book writer reads them for embedding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/EbookFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TInstalledFontFile face;
  ReadFontFileFace(std::string(reinterpret_cast<const char*>(data), size), face);
  return 0;
}
