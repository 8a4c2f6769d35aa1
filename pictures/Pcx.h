// PCX pictures (versions 0, 2 and 5; 1, 3 or 4 planes), read only: 16-colour pictures get the
// header's palette, 256-colour ones the palette of the file's last 768 bytes, others 24 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

class TPCXImage : public TBitmap {
 public:
  // False when the header is refused or the picture is too large for the file or the pixel
  // limit; the picture is then unchanged.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
};
