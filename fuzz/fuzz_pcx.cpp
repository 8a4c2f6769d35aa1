// Pcx files from outside: refused or decoded, never read out of bounds or beyond the pixel
// limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pictures/Pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TPCXImage image;
  if (image.LoadFromMemory(data, size) && !image.Empty()) {
    if (!IsValidPictureSize(image.Width(), image.Height())) std::abort();
    volatile std::uint32_t sink = image.PixelColor(image.Width() - 1, image.Height() - 1);
    (void)sink;
  }
  return 0;
}
