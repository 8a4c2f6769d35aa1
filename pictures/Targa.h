// Targa pictures, read only: colour-mapped, true-colour and grey images, uncompressed or run-
// length encoded, of 1, 8, 16, 24 or 32 bits per pixel, in every row order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

class TTargaImage : public TBitmap {
 public:
  // False for an unknown image type or pixel depth, or a picture beyond the pixel limit or far
  // larger than the file could fill; the picture is then unchanged.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
};
