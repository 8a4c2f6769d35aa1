// TBitmap: a device-independent bitmap of 1, 4, 8, 24 or 32 bits per pixel, with a palette of
// at most 256 entries for the palette formats. Rows are kept bottom-up, 4-byte aligned, 24-bit
// pixels in blue, green, red order, as in a BMP file; ScanLine(0) is the top row. BMP files of
// every common kind are read (1 to 32 bits, RLE4 and RLE8, bit fields, top-down rows) and
// written (uncompressed).
//
// Colour values taken and given by the pixel routines are 0x00RRGGBB.
//
// Every decoder of the program refuses pictures above MaxPicturePixels, so that a damaged or
// hostile file cannot make it allocate without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

inline constexpr std::int64_t MaxPicturePixels = 100'000'000;

// A size a picture may have: both sides at least 1 and at most MaxPicturePixels pixels in all.
inline bool IsValidPictureSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= MaxPicturePixels && height <= MaxPicturePixels &&
         width * height <= MaxPicturePixels;
}

// A picture that cannot be made (too large) or read (damaged).
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TRGBQuad {
  std::uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
  std::uint32_t Color() const { return static_cast<std::uint32_t>(Red) << 16 | static_cast<std::uint32_t>(Green) << 8 | Blue; }
  static TRGBQuad FromColor(std::uint32_t rgb) {
    return TRGBQuad{static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb >> 16), 0};
  }
  bool operator==(const TRGBQuad& o) const { return Blue == o.Blue && Green == o.Green && Red == o.Red; }
};

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(std::int32_t width, std::int32_t height, int bitCount) {
    SetPixelFormat(bitCount);
    SetSize(width, height);
  }
  virtual ~TBitmap() = default;
  TBitmap(const TBitmap&) = default;
  TBitmap& operator=(const TBitmap&) = default;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  int BitCount() const { return bitCount_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Bytes of one stored row (a multiple of 4).
  std::size_t RowBytes() const { return RowBytesFor(width_, bitCount_); }
  static std::size_t RowBytesFor(std::int64_t width, int bitCount) {
    return static_cast<std::size_t>((width * bitCount + 31) / 32 * 4);
  }

  // New pixels are 0 (black, or palette entry 0). 0 x 0 empties the bitmap. A size beyond
  // MaxPicturePixels raises EInvalidGraphic and leaves the bitmap as it was.
  void SetSize(std::int32_t width, std::int32_t height);
  // 1, 4, 8, 24 or 32 (16 is taken as 24); the pixels are converted. A palette format without
  // a palette gets the default palette of its depth; colours going to a palette format take
  // the nearest entry.
  void SetPixelFormat(int bitCount);
  // The palette of a 1, 4 or 8-bit bitmap (at most 2^bits entries used).
  std::vector<TRGBQuad> Palette;
  // The default palettes: black and white; the 16 standard colours; the 16 standard colours,
  // a 6 x 6 x 6 colour cube and greys.
  static std::vector<TRGBQuad> DefaultPalette(int bitCount);

  std::uint8_t* ScanLine(std::int32_t y) { return bits_.data() + RowOffset(y); }
  const std::uint8_t* ScanLine(std::int32_t y) const { return bits_.data() + RowOffset(y); }
  // The stored pixels, bottom row first.
  const std::vector<std::uint8_t>& Bits() const { return bits_; }

  // 0x00RRGGBB of a pixel (through the palette for the palette formats).
  std::uint32_t PixelColor(std::int32_t x, std::int32_t y) const;
  // The palette index (palette formats) or 0x00RRGGBB.
  std::uint32_t PixelValue(std::int32_t x, std::int32_t y) const;
  void SetPixelValue(std::int32_t x, std::int32_t y, std::uint32_t value);
  // Sets a 24 or 32-bit pixel; palette formats take the nearest entry.
  void SetPixelColor(std::int32_t x, std::int32_t y, std::uint32_t rgb);
  void Fill(std::uint32_t rgb);

  // The transparent colour (0x00RRGGBB) is drawn as the background where Transparent is set.
  bool Transparent = false;
  std::uint32_t TransparentColor = 0;

  // Reads a BMP file (with its 14-byte file header). False on a damaged, unsupported or too
  // large picture; the bitmap is then unchanged.
  bool LoadFromBmp(const std::uint8_t* data, std::size_t size);
  // The picture as a BMP file.
  std::vector<std::uint8_t> SaveToBmp() const;

  bool SamePixels(const TBitmap& other) const;
  std::size_t NearestPaletteIndex(std::uint32_t rgb) const;

 private:
  std::size_t RowOffset(std::int32_t y) const { return static_cast<std::size_t>(height_ - 1 - y) * RowBytes(); }
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int bitCount_ = 24;
  std::vector<std::uint8_t> bits_;
};
