/*
 * Reads a PCX file in two stages: the run-length data is expanded into one buffer of all planes
 * and lines, then each pixel is put together from its planes and stored in a 4, 8 or 24-bit
 * bitmap. The header is checked before the buffer is allocated, and the result is built in a local
 * bitmap that replaces the object only at the end.
 */
#include "pictures/Pcx.h"

#include <algorithm>
#include <vector>

bool TPCXImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  if (size < 128) return false;
  const std::uint8_t* h = data;
  const int version = h[1], bits = h[3], planes = h[65];
  if (h[0] != 10 || (version != 0 && version != 2 && version != 5) || (planes != 1 && planes != 3 && planes != 4)) return false;
  auto u16 = [h](int at) { return static_cast<std::int32_t>(h[at] | h[at + 1] << 8); };
  // The header stores inclusive corners, so 0 to 639 is a width of 640.
  const std::int64_t width = static_cast<std::int64_t>(u16(8)) - u16(4) + 1, height = static_cast<std::int64_t>(u16(10)) - u16(6) + 1;
  const std::int64_t bytesPerLine = u16(66);
  if (!IsValidPictureSize(width, height) || bytesPerLine == 0) return false;
  // A row wider than its plane bytes can hold is damaged.
  if (bits < 1 || bytesPerLine * 8 < width * std::min(bits, 8)) return false;
  const std::int64_t lineBytes = planes * bytesPerLine;
  const std::size_t dataSize = size - 128;
  // A run gives at most 63 bytes for 2: a picture its data could not fill for the most part is
  // damaged.
  if (lineBytes * height > static_cast<std::int64_t>(dataSize) * 32 + 65536) return false;
  // Filled with 0, which is what pixels get when the data ends early.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(lineBytes * height), 0);
  {
    std::size_t in = 128, out = 0;
    while (out < buffer.size() && in < size) {
      const std::uint8_t b = data[in++];
      // Bytes from 192 up are run heads with the count in the low 6 bits: 197 repeats the next
      // byte 5 times. A pixel byte of 200 therefore has to be stored as 193, 200. Runs may cross
      // plane and line ends, as the buffer is filled as one stream.
      if (b < 192) {
        buffer[out++] = b;
      } else {
        if (in >= size) break;
        const std::uint8_t v = data[in++];
        const std::size_t n = std::min<std::size_t>(b & 63, buffer.size() - out);
        std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(out), n, v);
        out += n;
      }
    }
  }
  const int depth = bits * planes;
  TBitmap bmp;
  if (depth <= 4) {
    bmp.SetPixelFormat(4);
    bmp.Palette.assign(16, TRGBQuad{});
    // The file stores red, green, blue; TRGBQuad takes blue first.
    for (int i = 0; i < 16; ++i) bmp.Palette[static_cast<std::size_t>(i)] = TRGBQuad{h[16 + 3 * i + 2], h[16 + 3 * i + 1], h[16 + 3 * i], 0};
  } else if (depth == 8) {
    bmp.SetPixelFormat(8);
    bmp.Palette.assign(256, TRGBQuad{});
    if (size >= 128 + 768) {
      const std::uint8_t* p = data + size - 768;
      for (int i = 0; i < 256; ++i) bmp.Palette[static_cast<std::size_t>(i)] = TRGBQuad{p[3 * i + 2], p[3 * i + 1], p[3 * i], 0};
    }
  } else {
    bmp.SetPixelFormat(24);
  }
  bmp.SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  auto byteAt = [&](const std::uint8_t* plane, std::int64_t i) -> std::uint32_t { return i < bytesPerLine ? plane[i] : 0; };
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* line = buffer.data() + y * lineBytes;
    std::uint8_t* row = bmp.ScanLine(static_cast<std::int32_t>(y));
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t value = 0;
      // Plane p supplies the bits from bits * p upwards. With four 1-bit planes holding 1, 0, 1, 0
      // for a pixel, the value is 5; with three 8-bit planes red ends up in the lowest byte, which
      // the 24-bit store below relies on.
      for (int p = planes - 1; p >= 0; --p) {
        const std::uint8_t* plane = line + p * bytesPerLine;
        std::uint32_t v;
        if (bits == 8) v = byteAt(plane, x) << (8 * p);
        else if (bits == 4) v = ((x & 1) == 0 ? byteAt(plane, x / 2) >> 4 : byteAt(plane, x / 2) & 15) << (4 * p);
        else if (bits == 2) v = ((byteAt(plane, x / 4) >> (6 - 2 * (x & 3))) & 3) << (2 * p);
        else v = ((byteAt(plane, x / 8) >> (7 - (x & 7))) & 1) << p;
        value |= v;
      }
      if (depth <= 4) {
        std::uint8_t& b = row[x / 2];
        // Two pixels share a byte, so the other nibble has to be kept.
        b = (x & 1) == 0 ? static_cast<std::uint8_t>((b & 0x0F) | (value & 15) << 4) : static_cast<std::uint8_t>((b & 0xF0) | (value & 15));
      } else if (depth == 8) {
        row[x] = static_cast<std::uint8_t>(value);
      } else {
        row[3 * x + 2] = static_cast<std::uint8_t>(value);
        row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * x] = static_cast<std::uint8_t>(value >> 16);
      }
    }
  }
  // Every refusal returns before this point, so a failed load does not touch the old picture.
  static_cast<TBitmap&>(*this) = std::move(bmp);
  return true;
}
