// BMP files from outside, plain and run-length encoded: refused or read within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBitmap bmp;
  if (bmp.LoadFromBmp(data, size)) {
    if (!IsValidPictureSize(bmp.Width(), bmp.Height())) std::abort();
    volatile std::uint32_t sink = bmp.PixelColor(bmp.Width() - 1, 0);
    (void)sink;
  }
  return 0;
}
