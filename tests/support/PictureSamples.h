// Small pictures for the tests of pictures in documents: a 4 x 3 bitmap of distinct colours as
// PNG, enhanced metafile and Windows metafile bytes, hexadecimal text, and the pixels a picture
// object draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Pictures.h"
#include "foundation/ColorReduction.h"
#include "platform/MetafileWriter.h"

namespace testsupport {

// A 4 x 3 picture of distinct colours.
inline TBitmap Sample() {
  TBitmap b(4, 3, 24);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(40 * x);
      p[1] = static_cast<std::uint8_t>(70 * y);
      p[2] = static_cast<std::uint8_t>(200 - 30 * x);
    }
  }
  return b;
}

inline std::string PngBytes() {
  TPNGImage png(Sample());
  const std::vector<std::uint8_t> v = png.SaveToMemory();
  return std::string(v.begin(), v.end());
}

inline std::string WmfBytes() {
  auto emf = BitmapToMetafile(Sample());
  platform::TMetafilePict pict;
  auto wmf = platform::ConvertEmfToWmf(*emf, pict);
  return std::string(wmf->Bits().begin(), wmf->Bits().end());
}

// The same with the placeable header of metafile files: a 4 x 3 box at 96 units an inch.
inline std::string PlaceableWmfBytes() {
  std::uint16_t w[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 4, 3, 96, 0, 0, 0};
  for (int i = 0; i < 10; ++i) w[10] ^= w[i];
  std::string head;
  for (std::uint16_t v : w) {
    head += static_cast<char>(v & 0xFF);
    head += static_cast<char>(v >> 8);
  }
  return head + WmfBytes();
}

inline std::string EmfBytes() {
  auto emf = BitmapToMetafile(Sample());
  return std::string(emf->Bits().begin(), emf->Bits().end());
}

// A JPEG header that declares 100,000 x 100,000 pixels.
inline std::string HugeJpeg() {
  const unsigned char b[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x86, 0xA0, 0x86, 0xA0, 0x03, 0x01, 0x22,
                             0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    out += digits[c >> 4];
    out += digits[c & 15];
    if (i % 32 == 31) out += "\r\n";
  }
  return out;
}

inline std::vector<std::uint8_t> Pixels(TDocObject& object) {
  TBitmap b;
  EXPECT_TRUE(object.Image->Render24(b));
  std::vector<std::uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + 3 * b.Width());
  return out;
}

inline const std::vector<std::uint8_t>& SamplePixels() {
  static const std::vector<std::uint8_t> pixels = [] {
    TBitmap b = Sample();
    std::vector<std::uint8_t> out;
    for (int y = 0; y < 3; ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + 12);
    return out;
  }();
  return pixels;
}

}  // namespace testsupport
