// Photo CD pictures, read only: the base image (768 x 512, turned upright for a portrait picture)
// of an image pack, from luma and chroma into 24 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

// Where the base image starts.
inline constexpr std::size_t PhotoCdBaseOffset = 0x30000;

class TPCDImage : public TBitmap {
 public:
  // False for a file that ends before its base image; a base image cut short leaves the pixels
  // it does not reach black.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
};

// One pixel from luma and chroma, 0x00RRGGBB.
std::uint32_t PhotoCdColor(int y, int c1, int c2);
