// The PNG codec: the committed samples (every colour type and depth, interlaced or not, gamma,
// palette transparency, split image data, text before the header) decode to the pixels
// ImageMagick reads from them; damaged files are refused or read as far as they are sound; what
// we write holds only the chunks and filters we promise and reads back the same in ImageMagick.
#include "foundation/PNG.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/MemoryLimit.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;

namespace {

const std::string Samples = QV_TEST_DATA_DIR "/pictures/png/";

// PNG stores its numbers with the highest byte first; the cast keeps the low eight bits of each
// shift.
void Put32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
}
// The length counts the data alone, while the CRC covers type and data but not the length. The
// type must have four characters.
std::string Chunk(const char* type, const std::string& data) {
  std::string out;
  Put32(out, static_cast<std::uint32_t>(data.size()));
  out += std::string(type, 4) + data;
  Put32(out, static_cast<std::uint32_t>(crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4),
                                              reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))));
  return out;
}
std::string Ihdr(std::uint32_t w, std::uint32_t h, int depth, int type, int interlace = 0) {
  std::string d;
  Put32(d, w);
  Put32(d, h);
  d += static_cast<char>(depth);
  d += static_cast<char>(type);
  // Compression and filter method, both 0. The explicit length is needed, because a plain literal
  // would end at the first zero byte.
  d += std::string("\0\0", 2);
  d += static_cast<char>(interlace);
  return Chunk("IHDR", d);
}
std::string Zlib(const std::string& raw) {
  // compressBound gives the worst case, so compress cannot run out of room; n then holds the real
  // length and the string is cut to it.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  out.resize(n);
  return out;
}
const std::string Signature = "\x89PNG\r\n\x1a\n";

struct TChunkInfo {
  std::string Type, Data;
};
// Begins after the 8 signature bytes. Each chunk takes 12 bytes besides its data: length, type and
// CRC. The length is not checked against the file, so this is meant for complete files such as the
// writer's own.
std::vector<TChunkInfo> ChunksOf(const std::vector<std::uint8_t>& png) {
  std::vector<TChunkInfo> out;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t n = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    out.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8), std::string(png.begin() + at + 8, png.begin() + at + 8 + n)});
    at += 12 + n;
  }
  return out;
}

bool Have(const char* path) { return fs::exists(path); }

}  // namespace

TEST(PngReader, SamplesDecodeToImageMagickPixels) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(Samples)) {
    if (entry.path().extension() != ".png") continue;
    ++count;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    TPNGImage png;
    // The temporary returned by ReadFile lives until the end of the full expression, so the
    // pointer stays valid during the call.
    ASSERT_TRUE(png.LoadFromMemory(ReadFile(entry.path().string()).data(), fs::file_size(entry.path())));
    const std::string rgb = ReadFile(Samples + name + ".rgb");
    ASSERT_EQ(png.Width(), 13);
    ASSERT_EQ(png.Height(), 7);
    int wrong = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        // The pixels start 8 bytes into the .rgb file, three bytes each, row by row: x 2, y 1 is
        // at 8 + 3 * 15 = 53.
        const auto* p = reinterpret_cast<const std::uint8_t*>(rgb.data()) + 8 + 3 * (y * 13 + x);
        const std::uint32_t want = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        // The counter grows with each wrong pixel, so at most three are reported for a sample.
        if (png.PixelColor(x, y) != want && wrong++ < 3) ADD_FAILURE() << x << "," << y << std::hex << " got " << png.PixelColor(x, y) << " want " << want;
      }
    // The expected depth follows from the file name. Samples of 2 bits are widened to 4, and 16
    // bit grey is reduced to 8; "grey16" needs its own exclusion because it also begins with
    // "grey1".
    const int bits = name.starts_with("rgb") ? 24 : name.starts_with("grey1") && !name.starts_with("grey16") ? 1
                     : name.starts_with("pal1") ? 1 : (name.starts_with("grey2") || name.starts_with("grey4") || name.starts_with("pal2") || name.starts_with("pal4")) ? 4 : 8;
    EXPECT_EQ(png.BitCount(), bits);
  }
  // Without this, samples that are missing or not found would let the loop pass with nothing
  // checked.
  EXPECT_EQ(count, 36);
}

TEST(PngReader, TwoBitGreyAndSixteenBitGrey) {
  // 2-bit samples 0..3 become 4-bit pixels 0, 5, 10, 15 over a palette repeating 0, 85, 170, 255.
  TPNGImage png;
  // The row is filter 0 and the byte 0x1B, in bits 00 01 10 11: the samples 0, 1, 2 and 3.
  const std::string two = Signature + Ihdr(4, 1, 2, 0) + Chunk("IDAT", Zlib(std::string("\0\x1B", 2))) + Chunk("IEND", "");
  ASSERT_TRUE(png.LoadFromMemory(two.data(), two.size()));
  ASSERT_EQ(png.BitCount(), 4);
  ASSERT_EQ(png.Palette.size(), 16u);
  // The palette repeats every four entries, so pixel value 10 shows 10 % 4 = 2, which is 170.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(png.Palette[i].Red, (i % 4) * 85);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(png.PixelValue(x, 0), static_cast<std::uint32_t>(5 * x));
  // Of each 16 bit sample the high byte is kept: 0x1234 becomes 0x12 and 0xABCD becomes 0xAB.
  const std::string sixteen = Signature + Ihdr(2, 1, 16, 0) + Chunk("IDAT", Zlib(std::string("\0\x12\x34\xAB\xCD", 5))) + Chunk("IEND", "");
  ASSERT_TRUE(png.LoadFromMemory(sixteen.data(), sixteen.size()));
  EXPECT_EQ(png.BitCount(), 8);
  EXPECT_EQ(png.Palette.size(), 256u);
  EXPECT_EQ(png.PixelValue(0, 0), 0x12u);
  EXPECT_EQ(png.PixelValue(1, 0), 0xABu);
}

TEST(PngReader, Refusals) {
  // One filter byte and three zeros are enough for a single pixel of up to 24 bits, so the cases
  // below are not refused for lack of data.
  const std::string idat = Chunk("IDAT", Zlib(std::string("\0\0\0\0", 4)));
  const std::string end = Chunk("IEND", "");
  const std::string palette = Chunk("PLTE", std::string(6, '\x10'));
  // PNG defines the row filters 0 to 4, so 5 is the first invalid one.
  std::string filter5 = Signature + Ihdr(1, 1, 8, 0) + Chunk("IDAT", Zlib(std::string("\5\0", 2))) + end;
  std::string pastEnd = Signature + Ihdr(1, 1, 8, 0) + idat;
  // Cuts off three of the four CRC bytes, so the last chunk claims more than the file holds.
  pastEnd.resize(pastEnd.size() - 3);
  // Each file breaks one rule. In the row length case, 0x7FFFFFFF pixels of 8 bytes need about
  // 2^34 bytes, which in 32 bits would wrap to a small number.
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"signature", "\x89PNG\r\n\x1a\x0b" + Ihdr(1, 1, 8, 0) + idat + end},
      {"PLTE first", Signature + palette + Ihdr(1, 1, 8, 3) + idat + end},
      {"gAMA first", Signature + Chunk("gAMA", std::string("\0\0\xB1\x8F", 4)) + Ihdr(1, 1, 8, 0) + idat + end},
      {"no IDAT", Signature + Ihdr(1, 1, 8, 0) + end},
      {"palette type without PLTE", Signature + Ihdr(1, 1, 8, 3) + idat + end},
      {"PLTE of 7 bytes", Signature + Ihdr(1, 1, 8, 3) + Chunk("PLTE", std::string(7, '\1')) + idat + end},
      {"interlace 2", Signature + Ihdr(1, 1, 8, 0, 2) + idat + end},
      {"colour type 5", Signature + Ihdr(1, 1, 8, 5) + idat + end},
      {"filter type 5", filter5},
      {"chunk past the end", pastEnd},
      {"beyond the pixel limit", Signature + Ihdr(20000, 20000, 8, 2) + idat + end},
      {"row length beyond 32 bits", Signature + Ihdr(0x7FFFFFFF, 1, 16, 6) + idat + end},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    TPNGImage png;
    EXPECT_FALSE(png.LoadFromMemory(c.file.data(), c.file.size())) << c.what;
  }
}

TEST(PngReader, DamageThatIsNotReported) {
  // A damaged CRC, a short image stream, and a palette of more than 256 entries.
  std::string file = Signature + Ihdr(2, 2, 8, 2) + Chunk("IDAT", Zlib(std::string("\0\xFF\0\0\0\xFF\0", 7))) + Chunk("IEND", "");
  // Position 29 is the first CRC byte of the header chunk: 8 of signature, 8 of length and type,
  // 13 of data.
  file[8 + 8 + 13] ^= 0x55;
  TPNGImage png;
  ASSERT_TRUE(png.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(png.PixelColor(0, 0), 0xFF0000u);
  EXPECT_EQ(png.PixelColor(1, 0), 0x00FF00u);
  EXPECT_EQ(png.PixelColor(0, 1), 0u);  // rows the stream does not reach stay black

  std::string entries;
  // Entry i holds its own number, low byte in red and high byte in green, so entry 255 is pure
  // red. Of the 300 entries the first 256 are kept, and the pixel below uses the last of those.
  for (int i = 0; i < 300; ++i) entries += std::string{static_cast<char>(i), static_cast<char>(i >> 8), 0};
  const std::string big = Signature + Ihdr(1, 1, 8, 3) + Chunk("PLTE", entries) + Chunk("IDAT", Zlib(std::string("\0\xFF", 2))) + Chunk("IEND", "");
  ASSERT_TRUE(png.LoadFromMemory(big.data(), big.size()));
  EXPECT_EQ(png.Palette.size(), 256u);
  EXPECT_EQ(png.PixelColor(0, 0), 0xFF0000u);

  // Interlaced, one pixel wide: passes 2, 4 and 6 carry nothing.
  std::string rows;
  // The order in which interlacing delivers the rows of a single column: pass 1 has row 0, pass 3
  // row 4, pass 5 rows 2 and 6, pass 7 the odd ones. Each is a filter byte and a grey value of 30
  // times its row, at most 210.
  for (int y : {0, 4, 2, 6, 1, 3, 5, 7}) rows += std::string{0, static_cast<char>(y * 30)};
  const std::string thin = Signature + Ihdr(1, 8, 8, 0, 1) + Chunk("IDAT", Zlib(rows)) + Chunk("IEND", "");
  ASSERT_TRUE(png.LoadFromMemory(thin.data(), thin.size()));
  for (int y = 0; y < 8; ++y) EXPECT_EQ(png.PixelValue(0, y), static_cast<std::uint32_t>(y * 30));
}

TEST(PngReader, WorkAndMemoryFollowTheImageData) {
  // 10000 x 10000 colour pixels declared over one row of data (the fuzz seed of 109 bytes):
  // refused before a bitmap of the declared size is made, interlaced or not.
  for (int interlace : {0, 1}) {
    // 30001 bytes are one filter byte and 10000 pixels of three bytes, a single row, where the
    // whole picture would need about 300 million.
    const std::string huge = Signature + Ihdr(10000, 10000, 8, 2, interlace) + Chunk("IDAT", Zlib(std::string(30001, '\0'))) + Chunk("IEND", "");
    TPNGImage png;
    EXPECT_FALSE(png.LoadFromMemory(huge.data(), huge.size())) << interlace;
    EXPECT_TRUE(png.Empty());
  }
  const std::string seed = ReadFile(QV_SOURCE_DIR "/fuzz/corpus/png/declared-10000x10000.png");
  // Runs in a child process because the memory limit applies to a whole process. With 64 MB, the
  // declared bitmap could not be allocated.
  EXPECT_TRUE(testsupport::InChildWithMemoryLimit(64 << 20, [&] {
    TPNGImage image;
    return !image.LoadFromMemory(seed.data(), seed.size());
  }));
  TPNGImage png;
  // Colour types and depths without a conversion are refused: rows of depth 0 hold no pixels
  // at all (ten kilobytes of filter bytes would make a black picture of the declared size),
  // and grey with alpha below 8 bits was converted as if of 8 bits, past the ends of its rows.
  const std::string depth0 = Signature + Ihdr(10000, 10000, 0, 2) + Chunk("IDAT", Zlib(std::string(10000, '\0'))) + Chunk("IEND", "");
  EXPECT_FALSE(png.LoadFromMemory(depth0.data(), depth0.size()));
  const std::string seed1bitAlpha = ReadFile(QV_SOURCE_DIR "/fuzz/corpus/png/grey-alpha-1bit.png");
  EXPECT_FALSE(png.LoadFromMemory(seed1bitAlpha.data(), seed1bitAlpha.size()));

  // A picture that compresses as well as deflate allows still loads.
  const std::string flat = Signature + Ihdr(2000, 2000, 8, 0) + Chunk("IDAT", Zlib(std::string(2001 * 2000, '\0'))) + Chunk("IEND", "");
  // Deflate packs at most about 1032 to 1. These 4,002,000 bytes of zeros shrink to some 4 KB, so
  // a size check based on the packed length has to allow that ratio.
  ASSERT_TRUE(png.LoadFromMemory(flat.data(), flat.size()));
  EXPECT_EQ(png.Width(), 2000);

  // Rows beyond the end of the data are not decoded from what the row buffers last held:
  // they stay black.
  const std::string white(5, '\xFF');
  // Two complete rows of the four declared, each a filter byte and five white pixels.
  const std::string shortRows = Signature + Ihdr(5, 4, 8, 0) + Chunk("IDAT", Zlib('\0' + white + '\0' + white)) + Chunk("IEND", "");
  ASSERT_TRUE(png.LoadFromMemory(shortRows.data(), shortRows.size()));
  for (int y = 0; y < 4; ++y) EXPECT_EQ(png.PixelValue(2, y), y < 2 ? 0xFFu : 0u) << y;
}

TEST(PngWriter, ChunksFiltersAndFormats) {
  // Bitmap depth, then the depth and colour type expected in the header. Type 3 uses a palette and
  // type 2 is true colour; a 32 bit bitmap is written as 24 bit.
  struct Case {
    int bits;
    int depth, type;
  } cases[] = {{1, 1, 3}, {4, 4, 3}, {8, 8, 3}, {24, 8, 2}, {32, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TPNGImage png;
    png.SetPixelFormat(c.bits);
    // 37 pixels do not fill whole bytes at 1 or 4 bits, which brings in padding: 5 and 19 bytes a
    // row.
    png.SetSize(37, 9);
    // The left 20 pixels are plain white and the rest vary, so rows mix long runs with changing
    // data.
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 37; ++x) png.SetPixelColor(x, y, x < 20 ? 0xFFFFFF : (x * 7919 + y * 104729) & 0xFFFFFF);
    // Taken before saving, because saving can change the format of png itself, and after drawing,
    // when the colours have already been fitted to the palette.
    const TBitmap before = png;
    const std::vector<std::uint8_t> file = png.SaveToMemory();
    EXPECT_EQ(png.BitCount(), c.bits == 32 ? 24 : c.bits);  // converted in place
    const std::vector<TChunkInfo> chunks = ChunksOf(file);
    std::vector<std::string> types;
    for (const auto& k : chunks) types.push_back(k.Type);
    const std::vector<std::string> palette{"IHDR", "PLTE", "IDAT", "IEND"}, colour{"IHDR", "IDAT", "IEND"};
    EXPECT_EQ(types, c.bits <= 8 ? palette : colour);
    // In the header data, byte 8 is the depth, 9 the colour type and 12 the interlace method.
    EXPECT_EQ(chunks[0].Data[8], c.depth);
    EXPECT_EQ(chunks[0].Data[9], c.type);
    EXPECT_EQ(chunks[0].Data[12], 0);
    if (c.bits <= 8) {
      // The palette is written in full, three bytes an entry: 6, 48 or 768 bytes for 1, 4 or 8
      // bits.
      EXPECT_EQ(chunks[1].Data.size(), 3u << c.bits);
    }
    // No row uses the Up filter.
    uLongf n = 100000;
    std::string raw(n, '\0');
    // The image data is the chunk before IEND, whether or not a palette comes first. The buffer is
    // ample, as the largest case unpacks to 9 * 112 = 1008 bytes.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &n, reinterpret_cast<const Bytef*>(chunks[types.size() - 2].Data.data()),
                         static_cast<uLong>(chunks[types.size() - 2].Data.size())), Z_OK);
    const std::size_t row = c.bits == 32 || c.bits == 24 ? 37 * 3 : (37 * c.bits + 7) / 8;
    ASSERT_EQ(n, 9 * (row + 1));
    // Each row begins with its filter byte, and 2 is the Up filter.
    for (int y = 0; y < 9; ++y) EXPECT_NE(raw[y * (row + 1)], 2);
    TPNGImage back;
    ASSERT_TRUE(back.LoadFromMemory(file.data(), file.size()));
    EXPECT_TRUE(back.SamePixels(before));

    // This comparison is skipped where the tool is not installed; the checks above do not depend
    // on it.
    if (Have("/usr/bin/convert")) {
      testsupport::TempDir dir;
      testsupport::WriteFile(dir.File("a.png"), std::string(file.begin(), file.end()));
      ASSERT_EQ(std::system(("/usr/bin/convert " + dir.File("a.png") + " -depth 8 rgb:" + dir.File("a.rgb")).c_str()), 0);
      const std::string rgb = ReadFile(dir.File("a.rgb"));
      ASSERT_EQ(rgb.size(), 37u * 9 * 3);
      for (int i = 0; i < 37 * 9; ++i) {
        // This output has no header, unlike the stored samples. Pixel i lies at column i % 37 of
        // row i / 37, so 40 is x 3, y 1.
        const auto* p = reinterpret_cast<const std::uint8_t*>(rgb.data()) + 3 * i;
        ASSERT_EQ(before.PixelColor(i % 37, i / 37), static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2])) << i;
      }
    }
  }
  // Rows shorter than five bytes use filter 0.
  TPNGImage tiny;
  tiny.SetSize(1, 3);
  tiny.Fill(0x808080);
  const std::vector<TChunkInfo> chunks = ChunksOf(tiny.SaveToMemory());
  uLongf n = 100;
  std::string raw(n, '\0');
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &n, reinterpret_cast<const Bytef*>(chunks[1].Data.data()), static_cast<uLong>(chunks[1].Data.size())), Z_OK);
  // Cuts the buffer to what was unpacked, so the comparison also checks the length: three rows of
  // a filter byte and three colour bytes.
  raw.resize(n);
  EXPECT_EQ(raw, std::string("\0\x80\x80\x80\0\x80\x80\x80\0\x80\x80\x80", 12));
}
