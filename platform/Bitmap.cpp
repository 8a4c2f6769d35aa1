/*
 * Keeps a bitmap of 1, 4, 8, 24 or 32 bits per pixel in memory, reads and writes it as BMP data,
 * and converts between depths. The pixel buffer holds its bottom row first, the order of a BMP
 * file with positive height, so saving writes it out in one piece, while y in the methods counts
 * from the top. Pixel access has two levels: raw values (a palette index up to 8 bits, 0xRRGGBB
 * above) and colours, which go through the palette. Loading and depth conversion build a second
 * bitmap and take over its contents only at the end, as both still need the old state or may fail
 * halfway.
 */
#include "platform/Bitmap.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using platform::GetLE16;
using platform::GetLE32;
using platform::PutLE16;
using platform::PutLE32;

// Depths that cannot be stored become 24, so a request for 15 or 16 bits gives a 24-bit bitmap.
int NormalBitCount(int bits) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 32:
      return bits;
    default:
      return 24;
  }
}

// The value of one channel under a bit-field mask, scaled to 0..255.
std::uint8_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no set bit, so the search for the lowest one below would never find an end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
  const std::uint32_t v = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
  // Fewer bits are widened by repeating them (5 bits abcde give abcdeabc).
  std::uint32_t out = 0;
  // For mask 0x7C00 and a full channel, v is 31 and bits is 5: at = 3 gives 248, at = -2 adds 7,
  // together 255. Full intensity thus reaches 255 and zero stays 0.
  for (int at = 8 - bits; at > -bits; at -= bits) out |= at >= 0 ? v << at : v >> -at;
  return static_cast<std::uint8_t>(out);
}

}  // namespace

// One bit gives black and white, 4 bits the 16 standard colours. Other depths get 256 entries:
// those 16, a 6 x 6 x 6 colour cube (216) and 24 greys.
std::vector<TRGBQuad> TBitmap::DefaultPalette(int bitCount) {
  static const std::uint32_t Standard16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  std::vector<TRGBQuad> out;
  if (bitCount == 1) return {TRGBQuad::FromColor(0), TRGBQuad::FromColor(0xFFFFFF)};
  for (std::uint32_t c : Standard16) out.push_back(TRGBQuad::FromColor(c));
  if (bitCount == 4) return out;
  // The cube entry for r, g, b lies at 16 + 36r + 6g + b; steps of 51 run from 0 to 255.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        out.push_back(TRGBQuad{static_cast<std::uint8_t>(b * 51), static_cast<std::uint8_t>(g * 51),
                               static_cast<std::uint8_t>(r * 51), 0});
  for (int i = 1; out.size() < 256; ++i) {
    // The greys run from 10 (i = 1) to 244 (i = 24); black and white are left out, being in the
    // palette already.
    const auto v = static_cast<std::uint8_t>(i * 255 / 25);
    out.push_back(TRGBQuad{v, v, v, 0});
  }
  return out;
}

// Either side being 0 empties the bitmap. A size that is refused throws before anything is
// changed, and new area is filled with 0 bytes, which is index 0 or black.
void TBitmap::SetSize(std::int32_t width, std::int32_t height) {
  if (width == 0 || height == 0) {
    width_ = height_ = 0;
    bits_.clear();
    return;
  }
  if (!IsValidPictureSize(width, height)) throw EInvalidGraphic("picture too large");
  if (width == width_ && height == height_) return;
  std::vector<std::uint8_t> bits(RowBytesFor(width, bitCount_) * static_cast<std::size_t>(height), 0);
  // Keep what overlaps, top rows aligned (as a resized canvas does).
  const std::size_t copy = std::min(RowBytesFor(width, bitCount_), RowBytes());
  for (std::int32_t y = 0; y < std::min(height, height_); ++y)
    std::memcpy(bits.data() + static_cast<std::size_t>(height - 1 - y) * RowBytesFor(width, bitCount_), ScanLine(y), copy);
  // The size may change only after the copy, since ScanLine and RowBytes above still have to
  // describe the old buffer.
  width_ = width;
  height_ = height;
  bits_ = std::move(bits);
}

// Distance is the sum of the three channel differences, at most 765. On a tie the lowest index
// wins, and an empty palette gives 0.
std::size_t TBitmap::NearestPaletteIndex(std::uint32_t rgb) const {
  std::size_t best = 0;
  int bestDistance = 1 << 30;
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Entries beyond what the depth can address are passed over: a 4-bit bitmap with a longer
  // palette searches the first 16 only, so the result always fits a pixel.
  const std::size_t count = std::min<std::size_t>(Palette.size(), std::size_t{1} << std::min(bitCount_, 8));
  for (std::size_t i = 0; i < count; ++i) {
    const int d = std::abs(Palette[i].Red - r) + std::abs(Palette[i].Green - g) + std::abs(Palette[i].Blue - b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// The raw value, without the palette. x is not checked here, so the caller must keep it below the
// width.
std::uint32_t TBitmap::PixelValue(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* row = ScanLine(y);
  switch (bitCount_) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      // Even x sits in the high half of the byte, odd x in the low half.
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
      return row[x];
    case 24: {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    default: {
      const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
  }
}

std::uint32_t TBitmap::PixelColor(std::int32_t x, std::int32_t y) const {
  const std::uint32_t v = PixelValue(x, y);
  if (bitCount_ > 8) return v;
  // An index without a palette entry reads as black.
  return v < Palette.size() ? Palette[v].Color() : 0;
}

// Below 8 bits the neighbouring pixels in the same byte are preserved, and surplus high bits of
// value are dropped.
void TBitmap::SetPixelValue(std::int32_t x, std::int32_t y, std::uint32_t value) {
  std::uint8_t* row = ScanLine(y);
  switch (bitCount_) {
    case 1: {
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<std::uint8_t>((value & 1) ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4:
      row[x >> 1] = static_cast<std::uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | (value & 0x0F)
                                                      : (row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
      break;
    case 8:
      row[x] = static_cast<std::uint8_t>(value);
      break;
    case 24: {
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value >> 8);
      p[2] = static_cast<std::uint8_t>(value >> 16);
      break;
    }
    default: {
      std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value >> 8);
      p[2] = static_cast<std::uint8_t>(value >> 16);
      // The fourth byte is not part of the colour; it is written as 0 and PixelValue ignores it.
      p[3] = 0;
      break;
    }
  }
}

void TBitmap::SetPixelColor(std::int32_t x, std::int32_t y, std::uint32_t rgb) {
  SetPixelValue(x, y, bitCount_ > 8 ? rgb : static_cast<std::uint32_t>(NearestPaletteIndex(rgb)));
}

void TBitmap::Fill(std::uint32_t rgb) {
  if (Empty()) return;
  // Only the top row goes through the palette search; the others are byte copies of it.
  for (std::int32_t x = 0; x < width_; ++x) SetPixelColor(x, 0, rgb);
  for (std::int32_t y = 1; y < height_; ++y) std::memcpy(ScanLine(y), ScanLine(0), RowBytes());
}

void TBitmap::SetPixelFormat(int bitCount) {
  bitCount = NormalBitCount(bitCount);
  // Done before the depth comparison, so that an indexed bitmap without a palette gets one even
  // when its depth stays the same.
  if (bitCount <= 8 && Palette.empty()) Palette = DefaultPalette(bitCount);
  if (bitCount == bitCount_) return;
  if (Empty()) {
    bitCount_ = bitCount;
    return;
  }
  TBitmap converted;
  // Set directly, ahead of SetSize, so that the new buffer is made with rows of the new depth.
  converted.bitCount_ = bitCount;
  // The palette goes along even to 24 or 32 bits, so a later return to an indexed depth finds the
  // same colours again.
  converted.Palette = Palette;
  if (bitCount <= 8 && converted.Palette.size() > (std::size_t{1} << bitCount))
    converted.Palette.resize(std::size_t{1} << bitCount);
  converted.SetSize(width_, height_);
  for (std::int32_t y = 0; y < height_; ++y) {
    for (std::int32_t x = 0; x < width_; ++x) {
      const std::uint32_t colour = PixelColor(x, y);
      // From 8 to 4 bits, index 12 stays 12 even if another entry has the same colour, while index
      // 200 has lost its entry and is matched by colour among the first 16.
      if (bitCount > 8)
        converted.SetPixelValue(x, y, colour);
      else if (bitCount_ <= 8 && PixelValue(x, y) < converted.Palette.size())
        converted.SetPixelValue(x, y, PixelValue(x, y));  // same palette: same index
      else
        converted.SetPixelColor(x, y, colour);
    }
  }
  bits_ = std::move(converted.bits_);
  Palette = std::move(converted.Palette);
  // The old depth has to stand until here, as PixelColor and PixelValue read the source pixels by
  // it.
  bitCount_ = bitCount;
}

// Compares resulting colours, not storage: bitmaps of different depth or palette order can be
// equal.
bool TBitmap::SamePixels(const TBitmap& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  for (std::int32_t y = 0; y < height_; ++y)
    for (std::int32_t x = 0; x < width_; ++x)
      if (PixelColor(x, y) != other.PixelColor(x, y)) return false;
  return true;
}

// Returns false for data it cannot take and leaves this bitmap as it was, because all decoding
// goes into a local one.
bool TBitmap::LoadFromBmp(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t pixelOffset = GetLE32(data + 10);
  const std::uint8_t* info = data + 14;
  const std::uint32_t infoSize = GetLE32(info);
  if (infoSize < 12 || infoSize > size - 14) return false;
  // 64 bits wide, so that negating the lowest 32-bit height below cannot overflow.
  std::int64_t width, height;
  int bits;
  std::uint32_t compression = 0, colorsUsed = 0;
  std::size_t paletteEntrySize = 4;
  if (infoSize == 12) {  // the old core header
    width = GetLE16(info + 4);
    height = static_cast<std::int16_t>(GetLE16(info + 6));
    bits = GetLE16(info + 10);
    paletteEntrySize = 3;
  } else {
    if (infoSize < 40) return false;
    width = static_cast<std::int32_t>(GetLE32(info + 4));
    height = static_cast<std::int32_t>(GetLE32(info + 8));
    bits = GetLE16(info + 14);
    compression = GetLE32(info + 16);
    colorsUsed = GetLE32(info + 32);
  }
  // A negative height says that the rows come top first; its size is the row count.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!IsValidPictureSize(width, height)) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  std::uint32_t masks[3] = {0, 0, 0};
  if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == 3) {  // bit fields, in the header or after it
    if (bits != 16 && bits != 32) return false;
    // Offset 54 fits both cases: right behind a 40-byte header, or the same place inside a longer
    // one.
    const std::size_t at = 14 + 40;
    if (size < at + 12) return false;
    for (int i = 0; i < 3; ++i) masks[i] = GetLE32(data + at + 4 * i);
  } else if (compression == 1 || compression == 2) {
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) || topDown) return false;
  } else if (compression != 0) {
    return false;
  }

  TBitmap out;
  // 16-bit pixels are widened to 24 bits; the other accepted depths are kept.
  out.bitCount_ = bits <= 8 ? bits : (bits == 32 ? 32 : 24);
  if (bits <= 8) {
    // A count of 0 means a full palette, and a larger one is capped. An 8-bit file with 10 colours
    // reads 10 entries and is filled up to 256, so every possible index has one.
    std::size_t entries = colorsUsed != 0 ? colorsUsed : (std::size_t{1} << bits);
    entries = std::min<std::size_t>(entries, std::size_t{1} << bits);
    const std::size_t at = 14 + infoSize + (compression == 3 && infoSize == 40 ? 12 : 0);
    // Dividing the remaining bytes avoids an overflowing product, and testing the offset first
    // keeps the subtraction from wrapping.
    if (at > size || (size - at) / paletteEntrySize < entries) return false;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = data + at + i * paletteEntrySize;
      out.Palette.push_back(TRGBQuad{e[0], e[1], e[2], 0});
    }
    while (out.Palette.size() < (std::size_t{1} << bits)) out.Palette.push_back(TRGBQuad{});
  }
  if (pixelOffset >= size) return false;
  const std::uint8_t* pixels = data + pixelOffset;
  const std::size_t available = size - pixelOffset;
  // Uncompressed rows must all be there before the bitmap is made for them.
  const std::size_t sourceRow = RowBytesFor(width, bits);
  if (compression != 1 && compression != 2 && available / sourceRow < static_cast<std::size_t>(height)) return false;
  out.SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  const std::int32_t w = out.width_, h = out.height_;

  if (compression == 1 || compression == 2) {
    // Run-length encoding, rows from the bottom; what the data does not reach stays 0.
    std::size_t p = 0;
    std::int64_t x = 0, y = 0;  // y counts rows from the bottom
    // Pixels beyond the right edge are dropped, yet x still advances; only an end-of-row code
    // brings it back to 0.
    auto put = [&](std::uint32_t v) {
      if (x < w && y < h) out.SetPixelValue(static_cast<std::int32_t>(x), static_cast<std::int32_t>(h - 1 - y), v);
      ++x;
    };
    while (p + 1 < available && y < h) {
      const std::uint8_t count = pixels[p], value = pixels[p + 1];
      p += 2;
      if (count > 0) {
        // In 4-bit data a run alternates the two halves of its byte: count 3 with value 0x4A gives
        // 4, 10, 4.
        for (int i = 0; i < count; ++i) put(compression == 1 ? value : (i & 1 ? value & 0x0F : value >> 4));
      } else if (value == 0) {
        x = 0, ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (p + 1 >= available) break;
        // A jump: the next two bytes move the position right and up, and the skipped pixels keep
        // index 0.
        x += pixels[p], y += pixels[p + 1];
        p += 2;
      } else {
        // A literal stretch of value pixels, 3 or more since 0 to 2 are codes. Five 4-bit pixels
        // take 3 bytes.
        const std::size_t bytes = compression == 1 ? value : (value + 1u) / 2;
        if (available - p < bytes) break;
        for (int i = 0; i < value; ++i)
          put(compression == 1 ? pixels[p + static_cast<std::size_t>(i)]
                               : (i & 1 ? pixels[p + static_cast<std::size_t>(i / 2)] & 0x0F : pixels[p + static_cast<std::size_t>(i / 2)] >> 4));
        // Literal bytes are padded to an even number, so 3 bytes advance p by 4.
        p += (bytes + 1) & ~std::size_t{1};
      }
    }
  } else {
    for (std::int32_t row = 0; row < h; ++row) {
      const std::uint8_t* src = pixels + static_cast<std::size_t>(row) * sourceRow;
      const std::int32_t y = topDown ? row : h - 1 - row;
      if (bits <= 8 || bits == 24) {
        // Indexed and 24-bit rows have the same layout in file and memory; 16 and 32-bit pixels
        // must pass through the channel masks.
        std::memcpy(out.ScanLine(y), src, std::min(sourceRow, out.RowBytes()));
      } else {
        for (std::int32_t x = 0; x < w; ++x) {
          const std::uint32_t v = bits == 16 ? GetLE16(src + 2 * x) : GetLE32(src + 4 * static_cast<std::size_t>(x));
          out.SetPixelValue(x, y, static_cast<std::uint32_t>(MaskedChannel(v, masks[0])) << 16 |
                                      static_cast<std::uint32_t>(MaskedChannel(v, masks[1])) << 8 | MaskedChannel(v, masks[2]));
        }
      }
    }
  }
  *this = std::move(out);
  return true;
}

// Writes a 40-byte info header and uncompressed rows. An empty bitmap gives headers and any
// palette without pixels, which LoadFromBmp refuses.
std::vector<std::uint8_t> TBitmap::SaveToBmp() const {
  const std::size_t paletteEntries = bitCount_ <= 8 ? (std::size_t{1} << bitCount_) : 0;
  // 54 bytes for 24 and 32 bits, 62 for 1 bit, 1078 for 8 bits.
  const std::size_t offset = 14 + 40 + 4 * paletteEntries;
  std::vector<std::uint8_t> out;
  out.reserve(offset + bits_.size());
  out.push_back('B');
  out.push_back('M');
  PutLE32(out, static_cast<std::uint32_t>(offset + bits_.size()));
  PutLE32(out, 0);
  PutLE32(out, static_cast<std::uint32_t>(offset));
  PutLE32(out, 40);
  PutLE32(out, static_cast<std::uint32_t>(width_));
  PutLE32(out, static_cast<std::uint32_t>(height_));
  PutLE16(out, 1);
  PutLE16(out, static_cast<std::uint32_t>(bitCount_));
  PutLE32(out, 0);
  PutLE32(out, static_cast<std::uint32_t>(bits_.size()));
  PutLE32(out, 3780);  // 96 dpi
  PutLE32(out, 3780);
  PutLE32(out, static_cast<std::uint32_t>(paletteEntries));
  PutLE32(out, 0);
  // Exactly as many entries as the offset above counts on: a short palette is filled up, a long
  // one cut.
  for (std::size_t i = 0; i < paletteEntries; ++i) {
    const TRGBQuad q = i < Palette.size() ? Palette[i] : TRGBQuad{};
    out.push_back(q.Blue);
    out.push_back(q.Green);
    out.push_back(q.Red);
    out.push_back(0);
  }
  out.insert(out.end(), bits_.begin(), bits_.end());
  return out;
}
