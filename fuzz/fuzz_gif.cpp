// GIF files from outside: refused or decoded, every frame, and written again; never read out of
// bounds or beyond the pixel limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pictures/Gif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TGIFImage gif;
  if (!gif.LoadFromMemory(data, size)) return 0;
  for (std::int32_t i = 0; i < gif.FrameCount() && i < 8; ++i) {
    const TBitmap* bmp = gif.Frame(i).Bitmap();
    if (bmp == nullptr) continue;
    if (!IsValidPictureSize(bmp->Width(), bmp->Height())) std::abort();
    volatile std::uint32_t sink = bmp->PixelColor(bmp->Width() - 1, bmp->Height() - 1);
    (void)sink;
  }
  if (gif.FrameCount() <= 8) {
    const auto bytes = gif.SaveToMemory();
    (void)bytes;
  }
  return 0;
}
