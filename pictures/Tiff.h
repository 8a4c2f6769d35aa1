// TIFF pictures. Read: little- and big-endian files, the last directory of the chain, strips
// and tiles, the compressions of TiffDecompress.h, bilevel, grey, palette, RGB (8 and 16 bits,
// 5-5-5), CMYK and CIELab images, into a 1-bit bitmap (bilevel) or a 24-bit one. Written: one
// little-endian RGB strip, LZW with the horizontal predictor, the directory sorted by tag.
//
// Damaged files are refused (the load returns false); what the file does not hold stays black,
// and an unsupported layout or compression gives a picture without its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

class TTiffImage : public TBitmap {
 public:
  TTiffImage() = default;
  explicit TTiffImage(const TBitmap& bitmap) : TBitmap(bitmap) {}

  // Replaces the picture with the file's; false when refused (the picture is then unchanged).
  // A file whose first directory offset is 0 leaves the picture as it was and succeeds.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
  // The picture (switched to 24 bits) as a TIFF file; the resolution is pixelsPerInch.
  std::vector<std::uint8_t> SaveToMemory(std::int32_t xPixelsPerInch = 96, std::int32_t yPixelsPerInch = 96);
};

// Whether the bytes start like a TIFF file ("II*\0" or "MM\0*").
bool IsTiffSignature(const std::uint8_t* data, std::size_t size);
