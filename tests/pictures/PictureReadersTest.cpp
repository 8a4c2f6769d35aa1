// PCX, Targa and Photo CD pictures: ImageMagick's samples decode to its pixels, and the row
// orders, colour maps, orientations and damaged headers of small hand-made files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pictures/Pcx.h"
#include "pictures/PhotoCd.h"
#include "pictures/Targa.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void ExpectPixels(const TBitmap& bmp, const std::vector<std::uint8_t>& rgb, const std::string& what) {
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(bmp.Width()) * bmp.Height() * 3) << what;
  int bad = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * bmp.Width() + x) * 3];
      const std::uint32_t want = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
      if (bmp.PixelColor(x, y) != want && ++bad < 4) ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << bmp.PixelColor(x, y) << " for " << want;
    }
  EXPECT_EQ(bad, 0) << what;
}

template <class TImage>
void ExpectSample(const std::string& name) {
  const std::string base = std::string(QV_TEST_DATA_DIR) + "/pictures/" + name;
  const std::string ext = name.substr(0, 3);
  const auto file = ReadFile(base + "." + ext);
  ASSERT_FALSE(file.empty()) << name;
  TImage image;
  ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << name;
  ExpectPixels(image, ReadFile(base + ".rgb"), name);
}

TEST(Pcx, SamplesDecodeToImageMagicksPixels) {
  for (const char* name : {"pcx/palette", "pcx/colour", "pcx/bilevel"}) ExpectSample<TPCXImage>(name);
}

TEST(Targa, SamplesDecodeToImageMagicksPixels) {
  for (const char* name : {"tga/colour", "tga/colour-rle", "tga/colour-alpha", "tga/palette", "tga/palette-rle", "tga/grey", "tga/grey-rle"})
    ExpectSample<TTargaImage>(name);
}

std::vector<std::uint8_t> PcxHeader(int version, int bits, int planes, int w, int h, int bytesPerLine) {
  std::vector<std::uint8_t> f(128, 0);
  f[0] = 10;
  f[1] = static_cast<std::uint8_t>(version);
  f[2] = 1;
  f[3] = static_cast<std::uint8_t>(bits);
  f[8] = static_cast<std::uint8_t>(w - 1);
  f[10] = static_cast<std::uint8_t>(h - 1);
  f[65] = static_cast<std::uint8_t>(planes);
  f[66] = static_cast<std::uint8_t>(bytesPerLine);
  return f;
}

TEST(Pcx, SixteenColoursFromTheHeaderAndRefusedVersions) {
  // 1 bit in 4 planes, 3 pixels: pixel 0 has planes 0 and 2 set (value 5).
  auto f = PcxHeader(5, 1, 4, 3, 1, 1);
  for (int i = 0; i < 16; ++i) f[16 + 3 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 16);
  f.insert(f.end(), {0x80, 0x00, 0x80, 0x00});
  TPCXImage pcx;
  ASSERT_TRUE(pcx.LoadFromMemory(f.data(), f.size()));
  EXPECT_EQ(pcx.PixelColor(0, 0), 0x500000u);
  EXPECT_EQ(pcx.PixelColor(1, 0), 0u);
  for (int version : {3, 4}) {
    auto bad = PcxHeader(version, 8, 1, 3, 1, 4);
    EXPECT_FALSE(pcx.LoadFromMemory(bad.data(), bad.size())) << version;
  }
  // A palette picture smaller than its 768 palette bytes loads with a black palette, in bounds.
  auto small = PcxHeader(5, 8, 1, 2, 2, 2);
  small.insert(small.end(), {0xC4, 7});
  ASSERT_TRUE(pcx.LoadFromMemory(small.data(), small.size()));
  EXPECT_EQ(pcx.PixelValue(1, 1), 7u);
  // A picture the file could never fill is refused.
  auto huge = PcxHeader(5, 8, 3, 255, 255, 255);
  huge[9] = 0x27;  // xmax 10239
  huge[11] = 0x27;
  EXPECT_FALSE(pcx.LoadFromMemory(huge.data(), huge.size()));
}

std::vector<std::uint8_t> TgaHeader(int type, int depth, int w, int h, int descriptor) {
  std::vector<std::uint8_t> f(18, 0);
  f[2] = static_cast<std::uint8_t>(type);
  f[12] = static_cast<std::uint8_t>(w);
  f[14] = static_cast<std::uint8_t>(h);
  f[16] = static_cast<std::uint8_t>(depth);
  f[17] = static_cast<std::uint8_t>(descriptor);
  return f;
}

TEST(Targa, RowOrdersAndColourMaps) {
  // 2 x 2 true colour stored bottom-up: the first stored row is the picture's bottom row.
  auto f = TgaHeader(2, 24, 2, 2, 0);
  f.insert(f.end(), {0, 0, 255, 0, 255, 0, /* top: */ 255, 0, 0, 255, 255, 255});
  TTargaImage tga;
  ASSERT_TRUE(tga.LoadFromMemory(f.data(), f.size()));
  EXPECT_EQ(tga.PixelColor(0, 1), 0xFF0000u);
  EXPECT_EQ(tga.PixelColor(0, 0), 0x0000FFu);
  // Bit 5: rows from the top; bit 4: right to left.
  f[17] = 0x30;
  ASSERT_TRUE(tga.LoadFromMemory(f.data(), f.size()));
  EXPECT_EQ(tga.PixelColor(1, 0), 0xFF0000u);
  EXPECT_EQ(tga.PixelColor(0, 0), 0x00FF00u);
  // A 16-bit colour map entry 0x7C00 is red; a 32-bit map is skipped by its size.
  for (int entryBits : {16, 32}) {
    auto m = TgaHeader(1, 8, 1, 1, 0);
    m[1] = 1;
    m[5] = 2;
    m[7] = static_cast<std::uint8_t>(entryBits);
    if (entryBits == 16) m.insert(m.end(), {0, 0, 0x00, 0x7C});
    else m.insert(m.end(), {0, 0, 0, 0, 0, 0, 255, 0});
    m.push_back(1);
    ASSERT_TRUE(tga.LoadFromMemory(m.data(), m.size()));
    EXPECT_EQ(tga.PixelColor(0, 0), 0xFF0000u) << entryBits;
  }
  // A run-length packet crossing the row's end goes on into the next row.
  auto r = TgaHeader(11, 8, 2, 2, 0x20);
  r.insert(r.end(), {0x83, 9});
  ASSERT_TRUE(tga.LoadFromMemory(r.data(), r.size()));
  EXPECT_EQ(tga.PixelColor(1, 1), 0x090909u);
  // Unknown types and depths are refused.
  auto bad = TgaHeader(5, 24, 1, 1, 0);
  EXPECT_FALSE(tga.LoadFromMemory(bad.data(), bad.size()));
  bad = TgaHeader(2, 12, 1, 1, 0);
  EXPECT_FALSE(tga.LoadFromMemory(bad.data(), bad.size()));
}

TEST(PhotoCd, ConversionOrientationAndShortFiles) {
  EXPECT_EQ(PhotoCdColor(0, 156, 137), 0u);
  EXPECT_EQ(PhotoCdColor(182, 156, 137), 0xFFFFFFu);
  std::vector<std::uint8_t> f(PhotoCdBaseOffset + 3 * 768 * 256, 0);
  for (std::size_t g = 0; g < 256; ++g) {
    const std::size_t at = PhotoCdBaseOffset + g * 3 * 768;
    std::fill_n(f.begin() + static_cast<std::ptrdiff_t>(at + 1536), 384, 156);
    std::fill_n(f.begin() + static_cast<std::ptrdiff_t>(at + 1536 + 384), 384, 137);
  }
  f[PhotoCdBaseOffset + 5] = 182;  // group 0, even row, x = 5
  f[72] = 8;
  TPCDImage pcd;
  ASSERT_TRUE(pcd.LoadFromMemory(f.data(), f.size()));
  EXPECT_EQ(pcd.Width(), 768);
  EXPECT_EQ(pcd.PixelColor(5, 0), 0xFFFFFFu);
  f[72] = 0;
  ASSERT_TRUE(pcd.LoadFromMemory(f.data(), f.size()));
  EXPECT_EQ(pcd.Width(), 512);
  EXPECT_EQ(pcd.PixelColor(0, 767 - 5), 0xFFFFFFu);
  // Cut inside the base image: loads, the rest black; before it: refused.
  ASSERT_TRUE(pcd.LoadFromMemory(f.data(), PhotoCdBaseOffset + 1000));
  EXPECT_FALSE(pcd.LoadFromMemory(f.data(), 100));
}

}  // namespace
