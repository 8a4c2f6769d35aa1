// Colour counting, the exact reduction to a palette, the popularity and octree reductions, and
// the bitmap operations.
#include "foundation/ColorReduction.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A 24-bit picture of n distinct colours (then repeating).
TBitmap Colours(int n, int w = 40, int h = 20) {
  TBitmap bmp(w, h, 24);
  // The step 0x010203 is odd, so its multiples stay distinct even after the cut to 24 bits. All n
  // colours appear only while n is at most w * h, 800 by default.
  for (int i = 0; i < w * h; ++i) bmp.SetPixelColor(i % w, i / w, static_cast<std::uint32_t>((i % n) * 0x010203 + 0x102030) & 0xFFFFFF);
  return bmp;
}

std::set<std::uint32_t> ColoursOf(const TBitmap& bmp) {
  std::set<std::uint32_t> out;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) out.insert(bmp.PixelColor(x, y));
  return out;
}

// A smooth photograph-like picture of many colours.
TBitmap Photo(int w, int h) {
  TBitmap bmp(w, h, 24);
  // Each quotient stays below 256 because x < w and y < h, so the channels cannot run into each
  // other: at w = 64 the last column gives 63 * 255 / 64 = 251.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.SetPixelColor(x, y, static_cast<std::uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x + y) * 127 / (w + h))));
  return bmp;
}

}  // namespace

TEST(ReduceBitmapToPalette, BitsFollowTheColourCount) {
  // used is how many leading palette entries must rise strictly. 300 colours do not fit in 256
  // entries, so that picture keeps 24 bits and its used is not read.
  const struct {
    int colours;
    bool eightBits;
    int bits;
    std::size_t used;
  } cases[] = {{2, false, 1, 2}, {3, false, 4, 3}, {16, false, 4, 16}, {17, false, 8, 17}, {256, false, 8, 256},
               {300, false, 24, 0}, {5, true, 8, 17}, {2, true, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colours);
    TBitmap bmp = Colours(c.colours);
    const TBitmap before = bmp;
    PaletteOfEightBits = c.eightBits;
    ReduceBitmapToPalette(bmp);
    // Cleared straight after the call because it is shared state: the transparent case below
    // expects 4 bits and needs it off.
    PaletteOfEightBits = false;
    EXPECT_EQ(bmp.BitCount(), c.bits);
    EXPECT_TRUE(bmp.SamePixels(before));
    if (c.bits <= 8) {
      for (std::size_t i = 1; i < c.used; ++i) EXPECT_LT(bmp.Palette[i - 1].Color(), bmp.Palette[i].Color());
      if (c.eightBits && c.colours == 5) {
        // The picture's colours start at 0x102030, so an entry below 16 can only be padding: 17
        // entries less 5 real ones leave 12.
        int fillers = 0;
        for (std::size_t i = 0; i < 17; ++i) fillers += bmp.Palette[i].Color() < 16;
        EXPECT_EQ(fillers, 12);
      }
    }
  }
  // Transparent pixels become white.
  TBitmap bmp = Colours(3);
  bmp.Transparent = true;
  bmp.TransparentColor = bmp.PixelColor(1, 0);
  ReduceBitmapToPalette(bmp);
  EXPECT_EQ(bmp.BitCount(), 4);
  EXPECT_EQ(bmp.PixelColor(1, 0), 0xFFFFFFu);
  EXPECT_NE(bmp.PixelColor(0, 0), 0xFFFFFFu);
}

TEST(ReduceColors, PaletteSizesAndMethods) {
  const TBitmap photo = Photo(64, 48);
  // The limit is 2^(bits + 1) colours, here 2, 16, 32 and 256, while the result has 8 bits per
  // pixel in each case.
  for (int bits : {0, 3, 4, 7}) {
    SCOPED_TRACE(bits);
    const std::unique_ptr<TBitmap> out = ReduceColors(photo, bits);
    ASSERT_EQ(out->BitCount(), 8);
    ASSERT_EQ(out->Width(), 64);
    EXPECT_LE(ColoursOf(*out).size(), std::size_t{1} << (bits + 1));
    if (bits == 0) {
      EXPECT_EQ(ColoursOf(*out), (std::set<std::uint32_t>{0, 0xFFFFFF}));
    }
    // Each pixel stays near its colour (dithered pictures on average).
    std::int64_t error = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) error += ColorDistance(photo.PixelColor(x, y), out->PixelColor(x, y));
    if (bits == 7) {
      EXPECT_LT(error / (64 * 48), 20);
    }
  }
  // 32 colours are not dithered: equal source colours give equal pixels; 64 are dithered.
  TBitmap flat(320, 8, 24);
  flat.Fill(0x7F8081);
  // Row 0 brings 320 distinct colours, more than 32 or 64 entries can hold. Rows 1 to 7 keep one
  // colour, so their palette indexes show whether it was dithered.
  for (int x = 0; x < 320; ++x) flat.SetPixelColor(x, 0, static_cast<std::uint32_t>(x * 0x050309) & 0xFFFFFF);
  for (int bits : {4, 5}) {
    const std::unique_ptr<TBitmap> out = OctreeReduce(flat, bits);
    std::set<std::uint32_t> indexes;
    for (int y = 1; y < 8; ++y)
      for (int x = 0; x < 320; ++x) indexes.insert(out->PixelValue(x, y));
    EXPECT_EQ(indexes.size() == 1, bits == 4) << bits;
  }
  // Fewer colours than asked: the palette is padded with black, and the picture is exact.
  const TBitmap few = Colours(5);
  const std::unique_ptr<TBitmap> out = ReduceColors(few, 3);
  EXPECT_TRUE(out->SamePixels(few));
  EXPECT_EQ(out->Palette.size(), 16u);
  EXPECT_EQ(out->Palette[15].Color(), 0u);
}

TEST(ColorQuantizer, KeepsAtMostMaxLeaves) {
  TColorQuantizer q(8);
  // The casts wrap at 256 and the multipliers are odd, so the 5000 steps cycle through 256
  // distinct colours. ReduceTree has to lower the leaf count in the end, or the inner loop would
  // not finish.
  for (int i = 0; i < 5000; ++i) {
    q.AddColor(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91), static_cast<std::uint8_t>(i * 13));
    while (q.LeafCount() > 8) q.ReduceTree();
  }
  EXPECT_LE(q.Palette().size(), 8u);
  // One colour alone gives itself.
  TColorQuantizer one(2);
  one.AddColor(10, 20, 30);
  one.AddColor(10, 20, 30);
  EXPECT_EQ(one.Palette(), std::vector<std::uint32_t>{0x0A141E});
}

TEST(BitmapOperations, RotateAndLighten) {
  TBitmap bmp(3, 2, 24);
  // The rows are 1 2 3 and 4 5 6; after the turn they are 3 6, 2 5 and 1 4.
  for (int i = 0; i < 6; ++i) bmp.SetPixelColor(i % 3, i / 3, static_cast<std::uint32_t>(i + 1));
  RotateBitmapCounterClockwise(bmp);
  ASSERT_EQ(bmp.Width(), 2);
  ASSERT_EQ(bmp.Height(), 3);
  EXPECT_EQ(bmp.PixelColor(0, 2), 1u);  // bottom-left is the old top-left
  EXPECT_EQ(bmp.PixelColor(1, 0), 6u);
  TBitmap four(3, 2, 4);
  four.SetPixelValue(0, 0, 5);
  RotateBitmapCounterClockwise(four);
  EXPECT_EQ(four.Width(), 2);
  EXPECT_EQ(four.PixelValue(0, 2), 0u);  // only 8 and 24 bits are copied

  TBitmap light(2, 1, 24);
  light.SetPixelColor(0, 0, 0x000000);
  // 0x64 is 100: inputs 100 apart come out 30 apart, so lightening also flattens contrast.
  light.SetPixelColor(1, 0, 0x646464);
  LightenBitmap(light);
  EXPECT_EQ(light.PixelColor(0, 0), 0xB2B2B2u);  // 178
  EXPECT_EQ(light.PixelColor(1, 0), 0xD0D0D0u);  // 208
}

TEST(ServiceBitmap, GrowsWithinItsMaximaAndNeverShrinks) {
  TServiceBitmap bitmap;
  bitmap.MaxWidth = 300;
  bitmap.MaxHeight = 200;
  bitmap.EnsureSize(100, 50);
  EXPECT_EQ(bitmap.Width(), 100);
  const platform::TCanvas* first = bitmap.Canvas();
  ASSERT_NE(first, nullptr);
  bitmap.EnsureSize(40, 20);  // smaller: the larger one stays
  EXPECT_EQ(bitmap.Canvas(), first);
  EXPECT_EQ(bitmap.Height(), 50);
  // Each side is limited by itself: 1000 is cut to 300, while 60 is under 200 and is taken whole.
  bitmap.EnsureSize(1000, 60);
  EXPECT_EQ(bitmap.Width(), 300);
  EXPECT_EQ(bitmap.Height(), 60);
  TDIBBitmap dib(32);
  EXPECT_EQ(dib.BitCount(), 24);
}
