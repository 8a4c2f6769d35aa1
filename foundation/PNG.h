// TPNGImage: a bitmap that reads and writes PNG files. Every colour type and bit depth is read
// into a 1, 4, 8 or 24-bit bitmap: gamma (gAMA) is applied and transparency is composited onto
// white, since documents have no alpha channel. Written are only palette pictures of 1, 4 or 8
// bits and 24-bit colour pictures, not interlaced, with the chunks IHDR, (PLTE), IDAT and IEND.
//
// Damaged files are refused with the silent abort (EAbort) where the file's structure is
// broken; damaged image data is not reported (what cannot be read stays black, and decoding
// ends where the image data ends). Pictures beyond MaxPicturePixels are refused, and so are
// pictures larger than their compressed image data could ever yield and combinations of colour
// type and depth that cannot be converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ZStream.h"
#include "platform/Bitmap.h"

class TPNGImage : public TBitmap {
 public:
  TPNGImage() = default;
  explicit TPNGImage(const TBitmap& bitmap) : TBitmap(bitmap) {}

  // Replaces the bitmap with the picture read from the stream's position. EAbort on refusal.
  void LoadFromStream(TStream& stream);
  // Writes the bitmap as a PNG file; a bitmap of 24 or 32 bits is written (and kept) as 24.
  void SaveToStream(TStream& stream);

  // The same on memory: false when refused.
  bool LoadFromMemory(const void* data, std::size_t size);
  std::vector<std::uint8_t> SaveToMemory();
};

// The PNG signature.
inline constexpr std::uint8_t PngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// The CRC of a chunk: the standard CRC-32 over its type and data.
std::uint32_t ChunkCrc(const std::uint8_t type[4], const std::uint8_t* data, std::size_t size);
// The Paeth predictor of the PNG filters.
std::uint8_t PaethPredictor(int a, int b, int c);
