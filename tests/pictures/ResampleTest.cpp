// Resampling: identity with the triangle filter, flat pictures stay flat, the fast flag picks
// the triangle filter, and targets of one pixel are resampled with the scale target / source.
#include "pictures/Resample.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TBitmap Noise(int w, int h) {
  TBitmap bmp(w, h, 24);
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      bmp.SetPixelColor(x, y, (seed >> 8) & 0xFFFFFF);
    }
  return bmp;
}

void ExpectFlat(const TBitmap& bmp, std::uint32_t colour) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const std::uint32_t c = bmp.PixelColor(x, y);
      for (int s = 0; s < 24; s += 8) ASSERT_LE(std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((colour >> s) & 0xFF)), 1) << x << "," << y;
    }
}

}  // namespace

TEST(ResampleBitmap, SameSizeWithTheTriangleFilterAndTheFastFlag) {
  const TBitmap noise = Noise(9, 7);
  TBitmap target(9, 7, 24);
  FastResampling = true;
  ResampleBitmap(noise, target);
  FastResampling = false;
  EXPECT_TRUE(target.SamePixels(noise));
  // The Mitchell filter smooths even at the same size.
  ResampleBitmap(noise, target);
  EXPECT_FALSE(target.SamePixels(noise));
}

TEST(ResampleBitmap, FlatPicturesStayFlat) {
  struct Case {
    int sw, sh, tw, th;
    std::uint32_t colour;
  } cases[] = {{1, 1, 10, 10, 0x3080C0}, {40, 30, 13, 7, 0x808080}, {40, 30, 1, 1, 0x808080},
               {5, 1, 1, 1, 0xFF0000}, {7, 5, 30, 21, 0x102030}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.tw) + "x" + std::to_string(c.th));
    TBitmap source(c.sw, c.sh, 24);
    source.Fill(c.colour);
    TBitmap target(c.tw, c.th, 24);
    ResampleBitmap(source, target);
    ExpectFlat(target, c.colour);
  }
}

TEST(ResampleBitmap, OnePixelTargetsAndOtherDepths) {
  EXPECT_FLOAT_EQ(ResampleScale(4, 1), 0.25f);
  EXPECT_FLOAT_EQ(ResampleScale(1, 10), 10.0f);
  EXPECT_FLOAT_EQ(ResampleScale(5, 9), 2.0f);
  // Black and white halves give a grey in between.
  TBitmap halves(8, 1, 24);
  for (int x = 4; x < 8; ++x) halves.SetPixelColor(x, 0, 0xFFFFFF);
  TBitmap one(1, 1, 24);
  ResampleBitmap(halves, one);
  const int grey = static_cast<int>(one.PixelColor(0, 0) & 0xFF);
  EXPECT_GT(grey, 20);
  EXPECT_LT(grey, 235);
  // An 8-bit source is read through a 24-bit copy.
  TBitmap palette(4, 4, 8);
  palette.Palette[3] = TRGBQuad::FromColor(0x336699);
  for (int i = 0; i < 16; ++i) palette.SetPixelValue(i % 4, i / 4, 3);
  TBitmap target(2, 2, 8);
  ResampleBitmap(palette, target);
  EXPECT_EQ(target.BitCount(), 24);
  ExpectFlat(target, 0x336699);
}
