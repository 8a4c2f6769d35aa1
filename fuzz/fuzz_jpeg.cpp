// JPEG data from outside: libjpeg's errors come back as failure, never as the end of the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBitmap bmp;
  if (DecodeJpeg(data, size, bmp) && !IsValidPictureSize(bmp.Width(), bmp.Height())) std::abort();
  return 0;
}
