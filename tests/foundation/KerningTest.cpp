#include "foundation/Kerning.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/Fonts.h"
#include "platform/FakeFonts.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::FontTag;
using platform::TFakeFontBackend;

void PutU16(std::string& s, unsigned v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}
void PutU32(std::string& s, std::uint32_t v) {
  PutU16(s, v >> 16);
  PutU16(s, v & 0xFFFF);
}

struct TPairSpec {
  unsigned Left, Right;
  int Value;
};

// A format-0 subtable of the Microsoft layout (length as given, or the true one).
std::string MsSubtable(const std::vector<TPairSpec>& pairs, unsigned coverage, int length = -1) {
  std::string s;
  PutU16(s, 0);
  PutU16(s, length >= 0 ? unsigned(length) : unsigned(14 + 6 * pairs.size()) & 0xFFFF);
  PutU16(s, coverage);
  PutU16(s, static_cast<unsigned>(pairs.size()));
  PutU16(s, 0);
  PutU16(s, 0);
  PutU16(s, 0);
  for (const auto& p : pairs) {
    PutU16(s, p.Left);
    PutU16(s, p.Right);
    PutU16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.Value)));
  }
  return s;
}

std::string MsKern(const std::vector<std::string>& subtables) {
  std::string s;
  PutU16(s, 0);
  PutU16(s, static_cast<unsigned>(subtables.size()));
  for (const auto& t : subtables) s += t;
  return s;
}

// Glyph of a character in TFakeFontBackend::BuildCmap tables: the character + 1.
unsigned G(char c) { return static_cast<unsigned char>(c) + 1u; }

// A font made of given tables.
class TTableFont : public platform::TFont {
 public:
  TTableFont(std::map<std::uint32_t, std::string> tables, int ppem, int upem = 2048)
      : tables_(std::move(tables)), ppem_(ppem), upem_(upem) {}
  AnsiString FaceName() const override { return "Test"; }
  const platform::TLogFont& LogFont() const override { return lf_; }
  platform::TTextMetrics Metrics() const override { return {}; }
  int UnitsPerEm() const override { return upem_; }
  int PixelsPerEm() const override { return ppem_; }
  bool DesignAdvance(char32_t, int& advance) const override {
    advance = 1000;
    return true;
  }
  std::string FontTable(std::uint32_t tag) const override {
    ++reads;
    auto it = tables_.find(tag);
    return it == tables_.end() ? std::string() : it->second;
  }
  std::int64_t HorizontalScale() const override { return hscale; }

  mutable int reads = 0;
  std::int64_t hscale = 65536;

 private:
  std::map<std::uint32_t, std::string> tables_;
  platform::TLogFont lf_;
  int ppem_, upem_;
};

std::map<std::uint32_t, std::string> LatinTables(const std::string& kern) {
  return {{FontTag('c', 'm', 'a', 'p'), TFakeFontBackend::BuildCmap({{0x20, 0x7E}}, false)},
          {FontTag('k', 'e', 'r', 'n'), kern}};
}

// The tables of a font file on disk (for the project's real fonts).
std::map<std::uint32_t, std::string> FileTables(const std::string& path) {
  std::map<std::uint32_t, std::string> tables;
  std::string d = testsupport::ReadFile(path);
  std::uint16_t n = 0;
  if (!platform::ReadU16BE(d, 4, n)) return tables;
  for (unsigned i = 0; i < n; ++i) {
    std::uint32_t tag = 0, off = 0, len = 0;
    if (!platform::ReadU32BE(d, 12 + 16 * i, tag) || !platform::ReadU32BE(d, 20 + 16 * i, off) ||
        !platform::ReadU32BE(d, 24 + 16 * i, len) || off > d.size() || len > d.size() - off)
      continue;
    tables[tag] = d.substr(off, len);
  }
  return tables;
}

int HeadUnitsPerEm(const std::map<std::uint32_t, std::string>& tables) {
  int upem = 0;
  std::uint16_t style = 0;
  auto it = tables.find(FontTag('h', 'e', 'a', 'd'));
  if (it == tables.end() || !ReadHeadTable(it->second, upem, style)) return 0;
  return upem;
}

const char* const kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

}  // namespace

TEST(KerningTest, ReadsPairsOfMsTableAndScalesThem) {
  std::string kern = MsKern({MsSubtable({{G('A'), G('V'), -152}, {G('A'), G('W'), -76}, {G('T'), G('o'), 100}}, 1)});
  TTableFont font(LatinTables(kern), 32);  // 32 pixels per em, 2048 units
  TCharFormat f = DefaultCharFormat;
  TKerningPairs pairs(f, 32, &font);
  ASSERT_EQ(pairs.PairCount(), 3);
  EXPECT_EQ(pairs.Format.FontSize, 32);
  EXPECT_EQ(pairs.GetKerning('A', 'V'), -2);  // -152 * 32 / 2048 = -2.375
  EXPECT_EQ(pairs.GetKerning('A', 'W'), -1);  // -1.1875
  EXPECT_EQ(pairs.GetKerning('T', 'o'), 2);   // 1.5625
  EXPECT_EQ(pairs.GetKerning('V', 'A'), 0);
  EXPECT_EQ(pairs.GetKerning('A', 'A'), 0);
  EXPECT_EQ(pairs.GetKerning('A', 'X'), 0);
  EXPECT_EQ(pairs.Index['A'].Count, 2);
  EXPECT_EQ(pairs.Index['B'].First, -1);

  // Rounding half away from zero; the horizontal scale of a narrowed font applies.
  TTableFont half(LatinTables(MsKern({MsSubtable({{G('A'), G('V'), -64}, {G('L'), G('T'), 64}}, 1)})), 16);
  TKerningPairs h(f, 16, &half);
  EXPECT_EQ(h.GetKerning('A', 'V'), -1);  // -0.5
  EXPECT_EQ(h.GetKerning('L', 'T'), 1);
  half.hscale = 65536 / 2;
  TKerningPairs n(f, 16, &half);
  EXPECT_EQ(n.GetKerning('A', 'V'), 0);  // -0.25
}

TEST(KerningTest, FontWithoutPairsGivesZero) {
  TTableFont none({{FontTag('c', 'm', 'a', 'p'), TFakeFontBackend::BuildCmap({{0x20, 0x7E}}, false)}}, 32);
  TKerningPairs pairs(DefaultCharFormat, 32, &none);
  EXPECT_EQ(pairs.PairCount(), 0);
  EXPECT_EQ(pairs.Size(), 0);
  for (int a = 0; a < 256; a += 7)
    for (int b = 0; b < 256; b += 5) EXPECT_EQ(pairs.GetKerning(std::uint8_t(a), std::uint8_t(b)), 0);
  TKerningPairs noFont(DefaultCharFormat, 32, nullptr);
  EXPECT_EQ(noFont.GetKerning('A', 'V'), 0);
  // Pairs whose glyphs no 8-bit character shows are left out.
  TTableFont unmapped(LatinTables(MsKern({MsSubtable({{500, 501, -100}}, 1)})), 32);
  EXPECT_EQ(TKerningPairs(DefaultCharFormat, 32, &unmapped).PairCount(), 0);
}

TEST(KerningTest, SubtablesAddUpOverrideReplaceOthersPassedOver) {
  std::string kern = MsKern({
      MsSubtable({{G('A'), G('V'), -100}, {G('T'), G('a'), -50}}, 0x0001),
      MsSubtable({{G('A'), G('V'), -20}}, 0x0001),                   // adds
      MsSubtable({{G('T'), G('a'), -7}}, 0x0009),                    // override
      MsSubtable({{G('A'), G('V'), 1000}}, 0x0005),                  // cross-stream
      MsSubtable({{G('A'), G('V'), 1000}}, 0x0003),                  // minimum
      MsSubtable({{G('A'), G('V'), 1000}}, 0x0000),                  // vertical
  });
  std::vector<TGlyphKerningPair> pairs;
  ReadKernTable(kern, pairs);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].Left, G('A'));
  EXPECT_EQ(pairs[0].Value, -120);
  EXPECT_EQ(pairs[1].Value, -7);
}

TEST(KerningTest, AppleLayoutAndOverflowingLengths) {
  // Apple: u32 version 1.0, u32 count, subtables of u32 length, u16 coverage, u16 tuple index.
  std::string apple;
  PutU32(apple, 0x00010000);
  PutU32(apple, 2);
  for (unsigned coverage : {0x0000u, 0x8000u}) {
    std::string body;
    PutU16(body, 1);
    PutU16(body, 0);
    PutU16(body, 0);
    PutU16(body, 0);
    PutU16(body, G('A'));
    PutU16(body, G('V'));
    PutU16(body, static_cast<std::uint16_t>(-80));
    PutU32(apple, static_cast<std::uint32_t>(8 + body.size()));
    PutU16(apple, coverage);
    PutU16(apple, 0);
    apple += body;
  }
  std::vector<TGlyphKerningPair> pairs;
  ReadKernTable(apple, pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].Value, -80);

  // 11000 pairs do not fit in the 16-bit length: the length wraps, the pairs are all read and
  // the next subtable is still found after them.
  std::vector<TPairSpec> many;
  for (unsigned i = 0; i < 11000; ++i) many.push_back({1000 + i / 100, 2000 + i % 100, -1});
  std::string kern = MsKern({MsSubtable(many, 1), MsSubtable({{G('A'), G('V'), -9}}, 1)});
  ReadKernTable(kern, pairs);
  ASSERT_EQ(pairs.size(), 11001u);
  EXPECT_EQ(pairs[0].Left, G('A'));
  EXPECT_EQ(pairs[0].Value, -9);
}

TEST(KerningTest, DamagedTablesNeverReadOutside) {
  std::string good = MsKern({MsSubtable({{G('A'), G('V'), -152}, {G('A'), G('W'), -76}}, 1),
                             MsSubtable({{G('T'), G('o'), -3}}, 1)});
  std::vector<TGlyphKerningPair> pairs;
  // Every truncation: what is read is a subset of the good pairs.
  for (std::size_t n = 0; n <= good.size(); ++n) {
    ReadKernTable(good.substr(0, n), pairs);
    EXPECT_LE(pairs.size(), 3u);
  }
  // A table that claims many subtables and pairs.
  std::string liar = good;
  liar[3] = '\xFF';  // 255 subtables
  liar[2] = '\xFF';
  liar[4 + 6] = '\x7F';  // nPairs of the first: 0x7F02
  ReadKernTable(liar, pairs);  // what follows is taken for pairs, as far as the bytes go
  EXPECT_LE(pairs.size(), good.size() / 6);
  // Zero and tiny lengths on other formats end the walk.
  std::string zero = MsKern({MsSubtable({}, 0x0201, 0), MsSubtable({{G('A'), G('V'), 1}}, 1)});
  ReadKernTable(zero, pairs);
  EXPECT_TRUE(pairs.empty());
  // Unknown versions give nothing.
  ReadKernTable(std::string("\x00\x02\x00\x01", 4), pairs);
  EXPECT_TRUE(pairs.empty());
  std::string appleLiar;
  PutU32(appleLiar, 0x00010000);
  PutU32(appleLiar, 0xFFFFFFFF);
  PutU32(appleLiar, 0xFFFFFFF0);
  PutU16(appleLiar, 0);
  PutU16(appleLiar, 0);
  PutU16(appleLiar, 0xFFFF);
  ReadKernTable(appleLiar, pairs);
  EXPECT_TRUE(pairs.empty());
  // Subtables whose stated length is shorter than their pairs: each pair is read once.
  std::string appleShort;
  PutU32(appleShort, 0x00010000);
  PutU32(appleShort, 2);
  for (int i = 0; i < 2; ++i) {
    PutU32(appleShort, 8);
    PutU32(appleShort, 0);
    for (unsigned v : {1u, 0u, 0u, 0u, G('A'), G('V'), unsigned(std::uint16_t(-5))}) PutU16(appleShort, v);
  }
  ReadKernTable(appleShort, pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].Value, -10);

  // A 'cmap' that lies about its segment count and range offsets maps nothing out of bounds.
  std::string cmap = TFakeFontBackend::BuildCmap({{0x20, 0x7E}}, false);
  std::vector<std::uint16_t> glyphs;
  std::vector<char32_t> chars{'A', 'V', 0xFFFF, 0x10000};
  MapCharsToGlyphs(cmap, chars, glyphs);
  EXPECT_EQ(glyphs, (std::vector<std::uint16_t>{66, 87, 0, 0}));
  std::string bad = cmap;
  bad[12 + 6] = '\x7F';  // segCountX2 far beyond the table
  MapCharsToGlyphs(bad, chars, glyphs);
  std::string badRange = cmap;
  // idRangeOffset of the first segment (after 14 + 3 * 4 + 2 bytes of the subtable) points away.
  badRange[12 + 14 + 2 * 2 + 2 + 2 * 2 + 2 * 2] = '\x7F';
  MapCharsToGlyphs(badRange, chars, glyphs);
  EXPECT_EQ(glyphs[0], 0);
  for (std::size_t n = 0; n < cmap.size(); ++n) MapCharsToGlyphs(cmap.substr(0, n), chars, glyphs);
}

TEST(KerningTest, RealFontGivesItsOwnAdjustments) {
  if (!std::filesystem::exists(kSans) || !std::filesystem::exists(kMono)) GTEST_SKIP() << "fonts-liberation2 missing";
  auto sans = FileTables(kSans);
  ASSERT_EQ(HeadUnitsPerEm(sans), 2048);
  // Read from the file: A V -152, V A -152, T o -227 design units; A A none.
  TTableFont font(sans, 2048);
  TKerningPairs design(DefaultCharFormat, 2048, &font);
  EXPECT_EQ(design.GetKerning('A', 'V'), -152);
  EXPECT_EQ(design.GetKerning('V', 'A'), -152);
  EXPECT_EQ(design.GetKerning('T', 'o'), -227);
  EXPECT_EQ(design.GetKerning('A', 'A'), 0);
  // At 24 points on a 96 dpi screen (32 pixels per em).
  TTableFont at32(sans, 32);
  TKerningPairs px(DefaultCharFormat, 32, &at32);
  EXPECT_EQ(px.GetKerning('A', 'V'), -2);
  EXPECT_EQ(px.GetKerning('T', 'o'), -4);  // -3.547

  TTableFont mono(FileTables(kMono), 2048);
  TKerningPairs none(DefaultCharFormat, 2048, &mono);
  EXPECT_EQ(none.PairCount(), 0);
  EXPECT_EQ(none.GetKerning('A', 'V'), 0);
}

TEST(KerningTest, ManagerKeepsPairsPerFontAndHeight) {
  TTableFont font(LatinTables(MsKern({MsSubtable({{G('A'), G('V'), -2048}}, 1)})), 10);
  TKerningManager manager;
  TCharFormat f = DefaultCharFormat;
  f.Font = 3;
  TKerningPairs* a = manager.SelectPairs(f, 10, &font);
  int reads = font.reads;
  EXPECT_EQ(a->GetKerning('A', 'V'), -10);
  EXPECT_EQ(manager.SelectPairs(f, 10, &font), a);
  // Fields the same-font test ignores do not matter.
  TCharFormat coloured = f;
  coloured.TextColor = 0x0000FF;
  coloured.FontSize = 99;  // replaced by the height
  EXPECT_EQ(manager.SelectPairs(coloured, 10, nullptr), a);
  EXPECT_EQ(font.reads, reads);

  TKerningPairs* b = manager.SelectPairs(f, 20, &font);
  EXPECT_NE(b, a);
  TCharFormat bold = f;
  bold.Bold = 1;
  TKerningPairs* c = manager.SelectPairs(bold, 10, &font);
  EXPECT_NE(c, a);
  EXPECT_EQ(manager.Items.size(), 3u);
  // An earlier entry is found again and becomes current.
  EXPECT_EQ(manager.SelectPairs(f, 10, nullptr), a);
  EXPECT_EQ(manager.Current(), a);
  EXPECT_EQ(manager.Items.size(), 3u);

  manager.Reset();
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_TRUE(manager.Items.empty());
}

TEST(KerningTest, FontChangeMakesTheNextRequestReadAgain) {
  testsupport::ScopedProcessRoot process;
  TFontManager& fm = *FontManager();
  fm.OnRefresh = ResetKerningPairs;
  TKerningManager& km = *KerningManager();
  TTableFont font(LatinTables(MsKern({MsSubtable({{G('A'), G('V'), -100}}, 1)})), 2048);
  km.SelectPairs(DefaultCharFormat, 2048, &font);
  int reads = font.reads;
  km.SelectPairs(DefaultCharFormat, 2048, &font);
  EXPECT_EQ(font.reads, reads);
  fm.Refresh();
  EXPECT_EQ(km.Current(), nullptr);
  EXPECT_EQ(km.SelectPairs(DefaultCharFormat, 2048, &font)->GetKerning('A', 'V'), -100);
  EXPECT_GT(font.reads, reads);
  FreeKerningManager();
  ResetKerningPairs();  // nothing to reset
}
