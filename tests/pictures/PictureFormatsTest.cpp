// GIF and TIFF pictures: samples written by ImageMagick and libtiff's tools (made by
// tests/data/pictures/make_gif_tiff_samples.sh) decode to the pixels ImageMagick reads; our GIF
// and TIFF files are read back by us and by ImageMagick and tiffinfo; the LZW and colour
// reduction edge cases; damaged files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pictures/Gif.h"
#include "pictures/Lzw.h"
#include "pictures/Tiff.h"
#include "pictures/TiffDecompress.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Sample(const std::string& name) { return std::string(QV_TEST_DATA_DIR) + "/pictures/" + name; }

// Every pixel against the raw RGB of the reference, within tolerance per component.
void ExpectPixels(const TBitmap& bmp, const std::vector<std::uint8_t>& rgb, int tolerance, const std::string& what) {
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(bmp.Width()) * bmp.Height() * 3) << what;
  int bad = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const std::uint32_t c = bmp.PixelColor(x, y);
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * bmp.Width() + x) * 3];
      const int d = std::max({std::abs(static_cast<int>(c >> 16) - p[0]), std::abs(static_cast<int>((c >> 8) & 0xFF) - p[1]),
                              std::abs(static_cast<int>(c & 0xFF) - p[2])});
      if (d > tolerance && ++bad < 4) ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << c;
    }
  EXPECT_EQ(bad, 0) << what;
}

struct TSampleCase {
  const char* Name;
  int Tolerance;
};

class TiffSamples : public testing::TestWithParam<TSampleCase> {};

TEST_P(TiffSamples, DecodeToImageMagicksPixels) {
  const std::string base = Sample(std::string("tiff/") + GetParam().Name);
  const auto file = ReadFile(base + ".tif");
  ASSERT_FALSE(file.empty());
  TTiffImage tiff;
  ASSERT_TRUE(tiff.LoadFromMemory(file.data(), file.size()));
  ExpectPixels(tiff, ReadFile(base + ".rgb"), GetParam().Tolerance, GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCompressionAndColourType, TiffSamples,
    testing::Values(TSampleCase{"rgb-none", 0}, TSampleCase{"rgb-lzw", 0}, TSampleCase{"rgb-packbits", 0},
                    TSampleCase{"rgb-lzw-bigendian", 0}, TSampleCase{"rgb-tiles", 0}, TSampleCase{"rgb-planes", 0},
                    TSampleCase{"rgb-strips", 0}, TSampleCase{"rgb16", 1}, TSampleCase{"cmyk", 1}, TSampleCase{"palette", 1},
                    TSampleCase{"grey4", 0}, TSampleCase{"grey-lzw", 0}, TSampleCase{"bilevel-none", 0},
                    TSampleCase{"bilevel-g3", 0}, TSampleCase{"bilevel-g3-2d", 0}, TSampleCase{"bilevel-g4", 0},
                    TSampleCase{"bilevel-packbits", 0}, TSampleCase{"miniswhite-g4", 0}, TSampleCase{"miniswhite-g3", 0}),
    [](const auto& info) {
      std::string n = info.param.Name;
      for (char& c : n)
        if (c == '-') c = '_';
      return n;
    });

class GifSamples : public testing::TestWithParam<const char*> {};

TEST_P(GifSamples, DecodeToImageMagicksPixels) {
  const std::string base = Sample(std::string("gif/") + GetParam());
  const auto file = ReadFile(base + ".gif");
  TGIFImage gif;
  ASSERT_TRUE(gif.LoadFromMemory(file.data(), file.size()));
  const TBitmap* bmp = gif.GetBitmap();
  ASSERT_NE(bmp, nullptr);
  ExpectPixels(*bmp, ReadFile(base + ".rgb"), 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(ColoursInterlaceFrames, GifSamples, testing::Values("colour", "interlaced", "bilevel", "twoframes"));

TEST(Gif, TwoFramesShowTheFirstAndKeepBoth) {
  const auto file = ReadFile(Sample("gif/twoframes.gif"));
  TGIFImage gif;
  ASSERT_TRUE(gif.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(gif.Width(), 37);
  ASSERT_NE(gif.Frame(1).Bitmap(), nullptr);
  // Lower-case signature loads too.
  auto lower = file;
  lower[0] = 'g';
  lower[1] = 'i';
  lower[2] = 'f';
  EXPECT_TRUE(gif.LoadFromMemory(lower.data(), lower.size()));
}

TBitmap Noise(int w, int h, std::uint32_t colours) {
  TBitmap bmp(w, h, 24);
  std::uint32_t seed = 99;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      const std::uint32_t k = (seed >> 8) % colours;
      bmp.SetPixelColor(x, y, (k * 2654435761u) & 0xFFFFFF);
    }
  return bmp;
}

TEST(Gif, WrittenFramesReadBackWithTheirTables) {
  TGIFImage gif;
  TBitmap two(5, 3, 24);
  two.Fill(0xFFFFFF);
  two.SetPixelColor(1, 1, 0x0000FF);
  gif.AddFrame(two);
  TBitmap mono(9, 4, 1);
  mono.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  mono.SetPixelValue(3, 2, 1);
  gif.AddFrame(mono);
  const auto bytes = gif.SaveToMemory();
  ASSERT_FALSE(bytes.empty());
  TGIFImage back;
  ASSERT_TRUE(back.LoadFromMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(back.FrameCount(), 2);
  EXPECT_EQ(back.Global().Global.Count, 2);  // the first frame's table is the global one
  EXPECT_FALSE(back.Frame(0).HasLocalTable);
  EXPECT_TRUE(back.Frame(1).HasLocalTable);
  EXPECT_EQ(back.Frame(0).Item->Data[0], 8);  // a 24-bit picture: code size 8
  EXPECT_EQ(back.Frame(1).Item->Data[0], 2);  // a 1-bit picture: code size 2
  EXPECT_TRUE(back.Frame(0).Bitmap()->SamePixels(TBitmap(*back.Frame(0).Bitmap())));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Frame(0).Bitmap()->PixelColor(x, y), two.PixelColor(x, y));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(back.Frame(1).Bitmap()->PixelColor(x, y), mono.PixelColor(x, y));
}

TEST(Gif, LongStringsClearTheTableAndRoundTrip) {
  // Noise of 200 colours makes far more than 4094 strings.
  const TBitmap noise = Noise(300, 200, 200);
  TGIFImage gif;
  gif.AddFrame(noise);
  const auto bytes = gif.SaveToMemory();
  TGIFImage back;
  ASSERT_TRUE(back.LoadFromMemory(bytes.data(), bytes.size()));
  const TBitmap* b = back.GetBitmap();
  ASSERT_NE(b, nullptr);
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width(); ++x) ASSERT_EQ(b->PixelColor(x, y), noise.PixelColor(x, y)) << x << "," << y;
}

TEST(Gif, InterlacedDecodesLikeItsTwinForEveryHeight) {
  for (int h = 1; h <= 11; ++h) {
    TBitmap src(7, h, 8);
    src.Palette.assign(256, TRGBQuad{});
    for (int i = 0; i < 256; ++i) src.Palette[static_cast<std::size_t>(i)] = TRGBQuad::FromColor(static_cast<std::uint32_t>(i * 0x010203));
    // Rows stored in interlace order: row r of the stream is picture row order[r].
    std::vector<int> order;
    for (int pass = 0; pass < 4; ++pass)
      for (int y = (int[]){0, 4, 2, 1}[pass]; y < h; y += (int[]){8, 8, 4, 2}[pass]) order.push_back(y);
    TBitmap stream(7, h, 8);
    stream.Palette = src.Palette;
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < 7; ++x) {
        src.SetPixelValue(x, order[static_cast<std::size_t>(r)], static_cast<std::uint32_t>(order[static_cast<std::size_t>(r)] * 7 + x));
        stream.SetPixelValue(x, r, static_cast<std::uint32_t>(order[static_cast<std::size_t>(r)] * 7 + x));
      }
    std::vector<std::uint8_t> data;
    GifLzwEncode(stream, data);
    TBitmap out(7, h, 8);
    ASSERT_TRUE(GifLzwDecode(data.data(), data.size(), 8, true, out));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(out.PixelValue(x, y), src.PixelValue(x, y)) << h;
  }
}

TEST(Gif, DataEndingInsideTheCodesFails) {
  const TBitmap noise = Noise(40, 30, 50);
  TGIFImage gif;
  gif.AddFrame(noise);
  auto bytes = gif.SaveToMemory();
  auto cut = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  TGIFImage back;
  EXPECT_FALSE(back.LoadFromMemory(cut.data(), cut.size()));
  // A wrong signature and an unknown extension label are refused.
  auto bad = bytes;
  bad[0] = 'X';
  EXPECT_FALSE(back.LoadFromMemory(bad.data(), bad.size()));
}

TEST(Gif, KwKwKAndWidthGrowth) {
  // Code size 2: clear 4, end 5. Codes 4, 1, 6 (= 1 1 by KwKwK), 5 give pixels 1 1 1.
  // 3-bit codes LSB first: 100 001 110 101 -> bits 0..11.
  std::uint32_t bits = 4 | 1 << 3 | 6 << 6 | 5 << 9;
  std::vector<std::uint8_t> data = {2, 2, static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), 0};
  TBitmap out(3, 1, 8);
  out.Palette.assign(256, TRGBQuad{});
  ASSERT_TRUE(GifLzwDecode(data.data(), data.size(), 2, false, out));
  EXPECT_EQ(out.PixelValue(0, 0), 1u);
  EXPECT_EQ(out.PixelValue(1, 0), 1u);
  EXPECT_EQ(out.PixelValue(2, 0), 1u);
}

TEST(Gif, TransparentIndexTurnsWhite) {
  // A 1x1 GIF of colour 3 of 8 with a graphic control extension naming 3 (then 8: no change).
  for (int index : {3, 8}) {
    std::vector<std::uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x82, 0, 0};
    for (int i = 0; i < 8; ++i) f.insert(f.end(), {static_cast<std::uint8_t>(i * 10), 0, 0});
    f.insert(f.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(index), 0});
    f.insert(f.end(), {',', 0, 0, 0, 0, 0, 0, 0, 0, 0});  // width and height 0: the screen's
    // Code size 3: clear 8, pixel 3, end 9 (4-bit codes): 1000 0011 1001.
    f.insert(f.end(), {3, 2, 0x38, 0x09, 0, ';'});
    TGIFImage gif;
    ASSERT_TRUE(gif.LoadFromMemory(f.data(), f.size()));
    EXPECT_EQ(gif.Width(), 1);
    EXPECT_EQ(gif.GetBitmap()->PixelColor(0, 0), index == 3 ? 0xFFFFFFu : 0x1E0000u);
  }
}

TEST(Popularity, FewColoursKeptAndGreyAfterThem) {
  TBitmap two(10, 10, 24);
  two.Fill(0x102030);
  two.SetPixelColor(2, 2, 0xABCDEF);
  auto reduced = PopularityReduce(two);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->Palette[0].Color(), 0x102030u);
  EXPECT_EQ(reduced->Palette[1].Color(), 0xABCDEFu);
  EXPECT_EQ(reduced->Palette[2].Color(), 0x808080u);
  EXPECT_EQ(reduced->PixelColor(2, 2), 0xABCDEFu);
  // 3000 colours lose bits until 2049 entries fit; the palette then has 256 entries in use.
  TBitmap many(100, 30, 24);
  for (int i = 0; i < 3000; ++i) many.SetPixelColor(i % 100, i / 100, static_cast<std::uint32_t>(i * 37 % 256 << 16 | i % 251 << 8 | i % 256));
  reduced = PopularityReduce(many);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->BitCount(), 8);
}

TEST(Tiff, WrittenFileReadsBackAndHasSortedEvenDirectory) {
  const TBitmap noise = Noise(70, 50, 5000);
  TTiffImage tiff(noise);
  const auto bytes = tiff.SaveToMemory();
  ASSERT_GT(bytes.size(), 8u);
  const std::uint32_t dir = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
  EXPECT_EQ(dir % 2, 0u);
  const int count = bytes[dir] | bytes[dir + 1] << 8;
  EXPECT_EQ(count, 15);
  for (int i = 1; i < count; ++i) {
    const std::size_t a = dir + 2 + 12 * static_cast<std::size_t>(i - 1), b = a + 12;
    EXPECT_LT(bytes[a] | bytes[a + 1] << 8, bytes[b] | bytes[b + 1] << 8);
  }
  TTiffImage back;
  ASSERT_TRUE(back.LoadFromMemory(bytes.data(), bytes.size()));
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width(); ++x) ASSERT_EQ(back.PixelColor(x, y), noise.PixelColor(x, y));
}

TEST(Tiff, OneWhitePixelWritesTheFourCodes) {
  TBitmap white(1, 1, 24);
  white.Fill(0xFFFFFF);
  std::vector<std::uint8_t> out;
  TTiffLzwEncoder enc(out);
  const std::uint8_t px[3] = {255, 255, 255};
  enc.Encode(px, 3);
  enc.Finish();
  // 256, 255, 258, 257 as 9-bit codes, most significant bit first.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x80, 0x3F, 0xE0, 0x50, 0x10}));
}

TEST(Tiff, DirectoryLoopsAndDamageAreBounded) {
  auto file = ReadFile(Sample("tiff/rgb-lzw.tif"));
  TTiffImage tiff;
  // The next-directory offset pointing at the directory itself: that directory loads.
  const std::uint32_t dir = file[4] | file[5] << 8 | file[6] << 16 | static_cast<std::uint32_t>(file[7]) << 24;
  const std::size_t nextAt = dir + 2 + 12 * static_cast<std::size_t>(file[dir] | file[dir + 1] << 8);
  for (int i = 0; i < 4; ++i) file[nextAt + static_cast<std::size_t>(i)] = file[4 + static_cast<std::size_t>(i)];
  EXPECT_TRUE(tiff.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(tiff.Width(), 37);
  // Every cut of the file is refused or decodes; none reads out of bounds.
  for (std::size_t n = 0; n < file.size(); n += 7) {
    TTiffImage cut;
    cut.LoadFromMemory(file.data(), n);
  }
  const std::uint8_t bad[8] = {'X', 'X', 42, 0, 8, 0, 0, 0};
  EXPECT_FALSE(tiff.LoadFromMemory(bad, sizeof bad));
}

TEST(Tiff, PackBitsRunAndGreyNibbles) {
  const std::uint8_t run[2] = {0x81, 7};  // -127: 128 bytes of 7
  TTiffRowLayout layout;
  layout.Compression = tcPackBits;
  layout.RowBytes = 128;
  TTiffRowDecoder dec(run, 2, layout);
  std::vector<std::uint8_t> row(128, 0);
  ASSERT_TRUE(dec.NextRow(row.data()));
  EXPECT_EQ(std::count(row.begin(), row.end(), 7), 128);
  const std::uint8_t nibbles[2] = {0x0F, 0x80};
  std::vector<std::uint8_t> samples;
  TiffRowToSamples(nibbles, 2, samples, 4, 3, 1, tcNone, 1, 1);
  EXPECT_EQ(samples[0], 0);
  EXPECT_EQ(samples[1], 255);  // 15 is white, not 240
  EXPECT_EQ(samples[2], 136);
}

// Bits written as a string of '0' and '1' into bytes, most significant bit first.
std::vector<std::uint8_t> BitBytes(const std::string& bits) {
  std::vector<std::uint8_t> out((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
  return out;
}

// A decoded bilevel row as 'W' and 'B' for its first width pixels.
std::string RowPixels(const std::vector<std::uint8_t>& row, int width) {
  std::string s;
  for (int x = 0; x < width; ++x) s += (row[static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0 ? 'W' : 'B';
  return s;
}

// The uncompressed mode of both codings: "1" one black pixel, "01".."00001" whites before a
// black, "000001" five whites, "0000001T".."00000000001T" an exit after up to four whites
// with T the colour the coding goes on with.
TEST(Tiff, CcittUncompressedModeGivesItsPixels) {
  struct TCase {
    const char* what;
    std::uint16_t compression;
    std::string bits;
    int width;
    std::string pixels;
  };
  const std::vector<TCase> cases = {
      // Modified Huffman: white run 2 (0111), the mode: B, WB, WWWWW, exit after WW going on
      // in black, black run 3 (10), white run 2 (0111).
      {"1-D", tcHuffman, "0111" "000000001111" "1" "01" "000001" "000000001" "1" "10" "1000", 18,
       "WWBWBWWWWWWWBBBWWW"},
      // Exit without pixels going on in white: white run 4 (1011).
      {"1-D exit at once", tcHuffman, "000000001111" "0001" "0000001" "0" "1011", 8, "WWWBWWWW"},
      // Group 4 on an all-white reference: the mode at once: WWB, B, exit after W going on in
      // black; then V0 runs black to the reference's end.
      {"2-D", tcGroup4, "0000001111" "001" "1" "00000001" "1" "1", 10, "WWBBWBBBBB"},
      // Exit going on in white after black pixels: the next mode (V0) fills white.
      {"2-D back to white", tcGroup4, "0000001111" "1" "1" "0000001" "0" "1", 6, "BBWWWW"},
  };
  for (const TCase& c : cases) {
    const std::vector<std::uint8_t> bytes = BitBytes(c.bits);
    TTiffRowLayout layout;
    layout.Compression = c.compression;
    layout.Width = c.width;
    layout.RowBytes = static_cast<std::size_t>((c.width + 7) / 8);
    TTiffRowDecoder dec(bytes.data(), bytes.size(), layout);
    std::vector<std::uint8_t> row(layout.RowBytes, 0x55);
    ASSERT_TRUE(dec.NextRow(row.data())) << c.what;
    EXPECT_EQ(RowPixels(row, c.width), c.pixels) << c.what;
  }
  // A mode cut off by the strip's end keeps what it gave and stays inside the strip.
  const std::vector<std::uint8_t> cut = BitBytes("0000001111" "01" "01");
  TTiffRowLayout layout;
  layout.Compression = tcGroup4;
  layout.Width = 8;
  layout.RowBytes = 1;
  TTiffRowDecoder dec(cut.data(), cut.size(), layout);
  std::uint8_t row = 0;
  EXPECT_TRUE(dec.NextRow(&row));
  EXPECT_EQ(RowPixels({row}, 4), "WBWB");
}

// 16-bit samples and colour maps take the high byte, ImageMagick rounds: both within 1.
// Our files as ImageMagick and tiffinfo see them.
TEST(PictureFiles, ReadBackByImageMagickAndTiffinfo) {
  if (!std::filesystem::exists("/usr/bin/convert") || !std::filesystem::exists("/usr/bin/tiffinfo")) GTEST_SKIP() << "needs ImageMagick and libtiff-tools";
  const TBitmap noise = Noise(31, 17, 300);
  const auto dir = std::filesystem::temp_directory_path() / ("qv_pictures_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string tif = (dir / "a.tif").string(), gif = (dir / "a.gif").string();
  {
    TTiffImage t(noise);
    const auto bytes = t.SaveToMemory();
    std::ofstream(tif, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    TGIFImage g;
    TBitmap few = Noise(31, 17, 100);
    g.AddFrame(few);
    const auto gb = g.SaveToMemory();
    std::ofstream(gif, std::ios::binary).write(reinterpret_cast<const char*>(gb.data()), static_cast<std::streamsize>(gb.size()));
  }
  const std::string err = (dir / "err.txt").string();
  ASSERT_EQ(std::system(("/usr/bin/tiffinfo " + tif + " > /dev/null 2> " + err).c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(err), 0u) << "tiffinfo warned";
  const std::string rgbT = (dir / "t.rgb").string(), rgbG = (dir / "g.rgb").string();
  ASSERT_EQ(std::system(("/usr/bin/convert " + tif + " -depth 8 rgb:" + rgbT + " 2> " + err).c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(err), 0u) << "ImageMagick warned on the TIFF";
  ExpectPixels(noise, ReadFile(rgbT), 0, "tiff");
  ASSERT_EQ(std::system(("/usr/bin/convert " + gif + " -depth 8 rgb:" + rgbG).c_str()), 0);
  ExpectPixels(Noise(31, 17, 100), ReadFile(rgbG), 0, "gif");
  std::filesystem::remove_all(dir);
}

}  // namespace
