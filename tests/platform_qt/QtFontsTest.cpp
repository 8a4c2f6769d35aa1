/*
 * Compares what TQtFontBackend and the font manager report with numbers read straight from a font
 * file. TFontFile is a small separate reader, so an error in the tested code can't also shape the
 * expected values. Design units are scaled by pixel size over units per em and rounded to the
 * nearest pixel. The fixture needs the Qt application and a FONTCONFIG_FILE setting, because the
 * expected faces depend on which fonts are visible.
 */
#include "platform/qt/QtFonts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <map>

#include "foundation/Fonts.h"
#include "foundation/ProcessRoot.h"
#include "platform/CodePage.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kSerifFile = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// The Qt application object for the font database, made once.
void EnsureGuiApplication() { testsupport::EnsureQtApplication(); }

// Reads a font file the plain way, independently of the code under test.
class TFontFile {
 public:
  // The table count stands at byte 4. The directory follows the 12-byte header with 16 bytes per
  // table: the tag first, the offset at 8 and the length at 12.
  explicit TFontFile(const std::string& path) : bytes_(testsupport::ReadFile(path)) {
    int n = U16(4);
    for (int i = 0; i < n; ++i) {
      std::size_t rec = 12 + 16 * i;
      tables_[bytes_.substr(rec, 4)] = {U32(rec + 8), U32(rec + 12)};
    }
  }
  bool Valid() const { return bytes_.size() > 12 && tables_.count("head"); }
  // Font files store the high byte first. The casts stop a byte of 0x80 or more from turning
  // negative, and at() throws on an offset past the end.
  unsigned U16(std::size_t at) const { return (std::uint8_t(bytes_.at(at)) << 8) | std::uint8_t(bytes_.at(at + 1)); }
  unsigned U32(std::size_t at) const { return (U16(at) << 16) | U16(at + 2); }
  std::size_t Table(const std::string& tag) const { return tables_.at(tag).first; }
  int UnitsPerEm() const { return static_cast<int>(U16(Table("head") + 18)); }
  int WinAscent() const { return static_cast<int>(U16(Table("OS/2") + 74)); }
  int WinDescent() const { return static_cast<int>(U16(Table("OS/2") + 76)); }
  // The glyph of a BMP character from the format 4 subtable of platform 3, encoding 1.
  unsigned Glyph(unsigned ch) const {
    std::size_t cmap = Table("cmap");
    for (unsigned i = 0; i < U16(cmap + 2); ++i) {
      std::size_t rec = cmap + 4 + 8 * i;
      if (U16(rec) != 3 || U16(rec + 2) != 1) continue;
      std::size_t sub = cmap + U32(rec + 4);
      unsigned segs = U16(sub + 6) / 2;
      // Four parallel arrays with one 16-bit entry per segment; the extra 2 skips a padding word
      // between the end and start codes.
      std::size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                  ranges = deltas + 2 * segs;
      for (unsigned s = 0; s < segs; ++s) {
        if (ch > U16(ends + 2 * s) || ch < U16(starts + 2 * s)) continue;
        unsigned ro = U16(ranges + 2 * s);
        // The sum wraps at 16 bits, which is how negative deltas work: 65 + 65507 = 65572, and the
        // mask leaves glyph 36.
        if (ro == 0) return (ch + U16(deltas + 2 * s)) & 0xFFFF;
        // The range offset counts bytes from its own entry in the array, so that entry's position
        // is part of the address.
        unsigned g = U16(ranges + 2 * s + ro + 2 * (ch - U16(starts + 2 * s)));
        // Glyph 0 means the character is missing. It must not get the delta, which would turn it
        // into some other glyph.
        return g ? (g + U16(deltas + 2 * s)) & 0xFFFF : 0;
      }
    }
    return 0;
  }
  int Advance(unsigned glyph) const {
    unsigned metrics = U16(Table("hhea") + 34);
    // The width table may hold fewer records than there are glyphs; those past the end share the
    // last advance.
    if (glyph >= metrics) glyph = metrics - 1;
    return static_cast<int>(U16(Table("hmtx") + 4 * glyph));
  }

 private:
  std::string bytes_;
  std::map<std::string, std::pair<unsigned, unsigned>> tables_;
};

class QtFontsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureGuiApplication(); }
  // Without this setting the system's own fonts could appear, and the lists and substitutes would
  // vary by machine. A failed ASSERT here also keeps the test body from running.
  void SetUp() override { ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr); }

  // The programs' set-up: the Qt backend under the process root.
  platform::TQtFontBackend qtFonts;
  // Built from qtFonts, so it must stay declared after it and is destroyed before it.
  TProcessRoot root{qtFonts};
  platform::TQtFontBackend* backend = &qtFonts;
};

TEST_F(QtFontsTest, OnlyTheProjectsFontsAreEnumerated) {
  std::map<AnsiString, int> firstCharset;
  for (const auto& face : backend->EnumFaces()) {
    EXPECT_TRUE(face.Name.rfind("Liberation", 0) == 0 || face.Name.rfind("DejaVu", 0) == 0 ||
                face.Name == "Carlito" || face.Name == "Caladea")
        << face.Name;
    EXPECT_TRUE(face.PitchAndFamily & platform::TMPF_VECTOR) << face.Name;
    // emplace keeps the first charset seen for a name; later entries for the same face don't
    // replace it.
    firstCharset.emplace(face.Name, face.Charset);
  }
  // Asserted first because operator[] below would quietly add a missing name with charset 0.
  ASSERT_TRUE(firstCharset.count("Liberation Serif"));
  EXPECT_EQ(firstCharset["Liberation Serif"], platform::ANSI_CHARSET);
  EXPECT_TRUE(firstCharset.count("Liberation Mono"));
  EXPECT_TRUE(firstCharset.count("DejaVu Sans"));
}

TEST_F(QtFontsTest, MetricsComeFromTheFontFile) {
  TFontFile file(kSerifFile);
  ASSERT_TRUE(file.Valid());
  ASSERT_EQ(file.UnitsPerEm(), 2048);
  platform::TLogFont lf;
  lf.FaceName = "Liberation Serif";
  // Minus 64 asks for an em of 64 pixels. With 2048 units per em, 32 design units make one pixel.
  lf.Height = -64;
  auto font = backend->CreateFont(lf);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FaceName(), "Liberation Serif");
  EXPECT_EQ(font->UnitsPerEm(), 2048);
  EXPECT_EQ(font->PixelsPerEm(), 64);
  std::string head = font->FontTable(platform::FontTag('h', 'e', 'a', 'd'));
  int upem = 0;
  std::uint16_t style = 0;
  ASSERT_TRUE(ReadHeadTable(head, upem, style));
  EXPECT_EQ(upem, 2048);
  AnsiString family;
  EXPECT_TRUE(ReadFamilyName(font->FontTable(platform::FontTag('n', 'a', 'm', 'e')), family));
  EXPECT_EQ(family, "Liberation Serif");

  for (char ch : {'A', 'W', 'i', ' '}) {
    // The expected advance comes from the file alone: character to glyph, then glyph to width. A
    // design width of 1479 would give 46.2 and so 46 pixels.
    int design = file.Advance(file.Glyph(static_cast<unsigned char>(ch)));
    int advance = -1;
    ASSERT_TRUE(font->DesignAdvance(static_cast<unsigned char>(ch), advance)) << ch;
    EXPECT_EQ(advance, design) << ch;
    EXPECT_EQ(font->PixelAdvance(static_cast<unsigned char>(ch)),
              static_cast<int>(std::floor(design * 64.0 / 2048 + 0.5)))
        << ch;
  }
  platform::TTextMetrics tm = font->Metrics();
  // Ascent and descent are rounded separately and then added, so the height can differ by a pixel
  // from rounding their sum.
  EXPECT_EQ(tm.Ascent, static_cast<int>(std::floor(file.WinAscent() * 64.0 / 2048 + 0.5)));
  EXPECT_EQ(tm.Descent, static_cast<int>(std::floor(file.WinDescent() * 64.0 / 2048 + 0.5)));
  EXPECT_EQ(tm.Height, tm.Ascent + tm.Descent);
}

TEST_F(QtFontsTest, AliasesGiveTheMetricCompatibleFaces) {
  std::map<AnsiString, AnsiString> expected = {
      {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"},
      {"Symbol", "DejaVu Sans"},               {"No Such Face", "DejaVu Sans"}};
  // The font reports the face really used and not the name asked for; an unknown name ends at
  // DejaVu Sans.
  for (const auto& [asked, given] : expected) {
    platform::TLogFont lf;
    lf.FaceName = asked;
    lf.Height = -16;
    auto font = backend->CreateFont(lf);
    ASSERT_NE(font, nullptr) << asked;
    EXPECT_EQ(font->FaceName(), given) << asked;
  }
}

TEST_F(QtFontsTest, FontManagerMeasuresWithTheSubstitutedFace) {
  TFontManager m;
  EXPECT_EQ(m.Font(m.DocumentFont).Installed, 0);  // "Times New Roman" is an alias only
  int serif = m.IndexOfFamily("Liberation Serif");
  ASSERT_GE(serif, 0);
  TCharFormat f = DefaultCharFormat;
  f.CharScale = 100;
  f.Font = m.DocumentFont;
  TSharedFont* times = m.SelectFont(f, -16, nullptr, false, false);
  ASSERT_NE(times, nullptr);
  ASSERT_EQ(m.SubstFrom.size(), 1u);
  EXPECT_EQ(m.SubstFrom[0], "Times New Roman");
  EXPECT_EQ(m.SubstTo[0], "Liberation Serif");

  TFontFile file(kSerifFile);
  // At 16 pixels per em one pixel is 128 design units, so a width of 1479 would round from 11.55
  // to 12.
  int expected = static_cast<int>(std::floor(file.Advance(file.Glyph('A')) * 16.0 / 2048 + 0.5));
  EXPECT_EQ(times->Widths['A'], expected);
  // The same face by its own name measures the same.
  f.Font = m.FindOrAddFont("Liberation Serif", 0, false);
  TSharedFont* direct = m.SelectFont(f, -16, nullptr, false, false);
  EXPECT_EQ(direct->Widths, times->Widths);
  EXPECT_EQ(direct->Handle->FaceName(), "Liberation Serif");
  // A face found under its own name needs no substitute, so the list doesn't grow.
  EXPECT_EQ(m.SubstFrom.size(), 1u);
  // Code page 1252 characters map through the code page: 0x93 is a left double quote.
  int quote = -1;
  // Widths is indexed by the code page byte, while the font is asked by Unicode value; 0x93 and
  // 0x201C must lead to the same glyph.
  ASSERT_TRUE(direct->Handle->DesignAdvance(0x201C, quote));
  EXPECT_EQ(direct->Widths[0x93], static_cast<int>(std::floor(quote * 16.0 / 2048 + 0.5)));
}

TEST_F(QtFontsTest, PrivateFontFilesAndDamagedFiles) {
  testsupport::TempDir dir;
  // The explicit length keeps the zero bytes. The first four bytes look like a font header, so the
  // file has to be turned down for what follows them.
  testsupport::WriteFile(dir.File("broken.ttf"), std::string("\0\1\0\0broken", 10));
  EXPECT_FALSE(backend->AddFontFile(dir.File("broken.ttf")));
  EXPECT_FALSE(backend->AddFontFile(dir.File("missing.ttf")));
  // A file that was never added can't be removed, and the call says so.
  EXPECT_FALSE(backend->RemoveFontFile(dir.File("missing.ttf")));
  testsupport::WriteFile(dir.File("copy.ttf"), testsupport::ReadFile(kSerifFile));
  EXPECT_TRUE(backend->AddFontFile(dir.File("copy.ttf")));
  // Taking the copy out again keeps it from staying registered for later tests in this process.
  EXPECT_TRUE(backend->RemoveFontFile(dir.File("copy.ttf")));
}

}  // namespace
