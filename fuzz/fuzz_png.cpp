// PNG files from outside: refused or decoded, never read out of bounds or beyond the pixel limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/PNG.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TPNGImage png;
  if (png.LoadFromMemory(data, size)) {
    if (!IsValidPictureSize(png.Width(), png.Height())) std::abort();
    volatile std::uint32_t sink = png.PixelColor(png.Width() - 1, png.Height() - 1);
    (void)sink;
  }
  return 0;
}
