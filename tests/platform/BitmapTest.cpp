// The platform bitmap: BMP files of every kind ImageMagick writes read to its pixels, ours read
// back the same, damaged files are refused, and no picture beyond the pixel limit is made.
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/MemoryLimit.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(Bitmap, SamplesReadToImageMagickPixels) {
  const std::string folder = QV_TEST_DATA_DIR "/pictures/bmp/";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".bmp") continue;
    ++count;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = testsupport::ReadFile(entry.path().string());
    const std::string rgb = testsupport::ReadFile(folder + entry.path().stem().string() + ".rgb");
    TBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(bmp.Width(), 13);
    ASSERT_EQ(bmp.Height(), 7);
    for (int i = 0; i < 13 * 7; ++i) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(rgb.data()) + 8 + 3 * i;
      ASSERT_EQ(bmp.PixelColor(i % 13, i / 13), static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2])) << i;
    }
    // What we write reads back the same.
    const std::vector<std::uint8_t> ours = bmp.SaveToBmp();
    TBitmap back;
    ASSERT_TRUE(back.LoadFromBmp(ours.data(), ours.size()));
    EXPECT_EQ(back.BitCount(), bmp.BitCount());
    EXPECT_TRUE(back.SamePixels(bmp));
  }
  EXPECT_EQ(count, 7);
}

TEST(Bitmap, DamagedFilesAreRefused) {
  TBitmap bmp(5, 3, 8);
  bmp.SetPixelValue(4, 2, 7);
  const std::vector<std::uint8_t> good = bmp.SaveToBmp();
  auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> out = good;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
  };
  const std::vector<std::uint8_t> cases[] = {
      with(0, {'B', 'N'}),
      with(14 + 4, {0, 0, 0, 0}),                  // width 0
      with(14 + 4, {0x40, 0x42, 0x0F, 0}),         // a million by 3 rows: more rows than data
      with(14 + 8, {0x10, 0x27, 0, 0}),            // beyond the data
      with(14 + 4, {0xFF, 0xFF, 0, 0}),            // 65535 x 65535 ... with the next
      with(14 + 14, {7, 0}),                       // 7 bits per pixel
      with(14 + 16, {9, 0, 0, 0}),                 // unknown compression
      with(10, {0xFF, 0xFF, 0, 0}),                // pixels beyond the file
      std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
  };
  for (const auto& c : cases) {
    TBitmap out;
    EXPECT_FALSE(out.LoadFromBmp(c.data(), c.size()));
  }
  // Run-length data that runs off the picture stays inside it.
  std::vector<std::uint8_t> rle = with(14 + 16, {1, 0, 0, 0});
  rle.resize(good.size());
  const std::size_t pixels = good[10] | good[11] << 8;
  const std::uint8_t runs[] = {200, 3, 0, 2, 250, 250, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1};
  std::copy(std::begin(runs), std::end(runs), rle.begin() + static_cast<std::ptrdiff_t>(pixels));
  TBitmap out;
  ASSERT_TRUE(out.LoadFromBmp(rle.data(), rle.size()));
  EXPECT_EQ(out.PixelValue(0, 2), 3u);
}

TEST(Bitmap, PixelLimit) {
  TBitmap bmp;
  EXPECT_THROW(bmp.SetSize(20000, 20000), EInvalidGraphic);
  EXPECT_THROW(bmp.SetSize(-1, 5), EInvalidGraphic);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_FALSE(IsValidPictureSize(MaxPicturePixels, 2));
  EXPECT_TRUE(IsValidPictureSize(MaxPicturePixels, 1));
}

TEST(Bitmap, ShortFilesAreRefusedBeforeThePictureIsMade) {
  // 10000 x 10000 pixels of 8 bits declared over five bytes of pixels: refused without the
  // 100 MB bitmap (metafile bitmaps come through the same reader).
  TBitmap small(5, 3, 8);
  std::vector<std::uint8_t> file = small.SaveToBmp();
  for (std::size_t at : {14 + 4, 14 + 8}) file[at] = 0x10, file[at + 1] = 0x27, file[at + 2] = 0, file[at + 3] = 0;
  EXPECT_TRUE(testsupport::InChildWithMemoryLimit(64 << 20, [&] {
    TBitmap out;
    return !out.LoadFromBmp(file.data(), file.size()) && out.Empty();
  }));
}
