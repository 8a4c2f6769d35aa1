// JPEG through libjpeg: a round trip stays close to the picture, damaged data fails without
// ending the program, oversized pictures are refused, and a JPEG written by another program
// decodes to the pixels ImageMagick reads.
#include "platform/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/MemoryLimit.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

TBitmap Smooth(int w, int h) {
  TBitmap bmp(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixelColor(x, y, static_cast<std::uint32_t>((x * 4) << 16 | (y * 4) << 8 | 128));
  return bmp;
}

int MaxDifference(const TBitmap& a, const TBitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int s = 0; s < 24; s += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a.PixelColor(x, y) >> s) & 0xFF) - static_cast<int>((b.PixelColor(x, y) >> s) & 0xFF)));
  return worst;
}

}  // namespace

TEST(Jpeg, RoundTripAtQuality70) {
  const TBitmap picture = Smooth(48, 40);
  TJPEGImage jpeg;
  ASSERT_TRUE(jpeg.Assign(picture));
  EXPECT_EQ(jpeg.CompressionQuality, 70);
  EXPECT_EQ(jpeg.Width(), 48);
  TJPEGImage again;
  ASSERT_TRUE(again.LoadFromMemory(jpeg.Data().data(), jpeg.Data().size()));
  const TBitmap* decoded = again.GetBitmap();
  ASSERT_NE(decoded, nullptr);
  EXPECT_LT(MaxDifference(*decoded, picture), 16);
  again.DropBitmap();
  EXPECT_FALSE(again.HasBitmap());
}

TEST(Jpeg, DamagedAndOversizedDataFails) {
  TJPEGImage jpeg;
  ASSERT_TRUE(jpeg.Assign(Smooth(32, 32)));
  const std::vector<std::uint8_t> good = jpeg.Data();
  TJPEGImage bad;
  EXPECT_FALSE(bad.LoadFromMemory("not a jpeg", 10));
  EXPECT_TRUE(bad.Empty());
  // Cut short: the header reads, the rest decodes as far as it goes.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  TBitmap out;
  DecodeJpeg(cut.data(), cut.size(), out);
  // A frame header of 60000 x 60000 pixels is refused before any allocation.
  std::vector<std::uint8_t> huge = good;
  for (std::size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      break;
    }
  EXPECT_FALSE(bad.LoadFromMemory(huge.data(), huge.size()));
  EXPECT_FALSE(DecodeJpeg(huge.data(), huge.size(), out));
}

TEST(Jpeg, WorkAndMemoryFollowTheData) {
  TJPEGImage jpeg;
  TBitmap white(64, 256, 24);
  white.Fill(0xFFFFFF);
  ASSERT_TRUE(jpeg.Assign(white));
  const std::vector<std::uint8_t> good = jpeg.Data();
  // 8000 x 8000 pixels declared over a file of a few hundred bytes: refused without making
  // the 192 MB bitmap.
  std::vector<std::uint8_t> huge = good;
  for (std::size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0x1F, huge[i + 6] = 0x40, huge[i + 7] = 0x1F, huge[i + 8] = 0x40;
      break;
    }
  EXPECT_TRUE(testsupport::InChildWithMemoryLimit(64 << 20, [&] {
    TBitmap out;
    TJPEGImage image;
    return !DecodeJpeg(huge.data(), huge.size(), out) && !image.LoadFromMemory(huge.data(), huge.size());
  }));

  // Cut in the middle of its data: the rows the data holds are white, the rows after the end
  // are not made up from nothing but stay black.
  std::size_t scan = 0;
  while (scan + 1 < good.size() && !(good[scan] == 0xFF && good[scan + 1] == 0xDA)) ++scan;
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(scan + (good.size() - scan) / 2));
  TBitmap out;
  ASSERT_TRUE(DecodeJpeg(cut.data(), cut.size(), out));
  EXPECT_GT(out.PixelColor(10, 0) & 0xFF, 0xF0u);
  EXPECT_EQ(out.PixelColor(10, 255), 0u);
}

TEST(Jpeg, CorpusThumbnailMatchesImageMagick) {
  const char* env = std::getenv("QV_SHARED_DIR");
  const std::string docx = std::string(env != nullptr ? env : QV_SHARED_DIR) + "/corpus/openpreserve/lorem-ipsum.docx";
  if (!fs::exists(docx) || !fs::exists("/usr/bin/convert") || std::system("command -v unzip >/dev/null") != 0)
    GTEST_SKIP() << "needs the corpus, unzip and ImageMagick";
  testsupport::TempDir dir;
  ASSERT_EQ(std::system(("unzip -qq -o " + docx + " docProps/thumbnail.jpeg -d " + dir.Path()).c_str()), 0);
  const std::string bytes = testsupport::ReadFile(dir.File("docProps/thumbnail.jpeg"));
  TBitmap ours;
  ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), ours));
  ASSERT_EQ(std::system(("/usr/bin/convert " + dir.File("docProps/thumbnail.jpeg") + " " + dir.File("im.bmp")).c_str()), 0);
  const std::string bmp = testsupport::ReadFile(dir.File("im.bmp"));
  TBitmap theirs;
  ASSERT_TRUE(theirs.LoadFromBmp(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()));
  ASSERT_EQ(ours.Width(), theirs.Width());
  EXPECT_LE(MaxDifference(ours, theirs), 2);
}
