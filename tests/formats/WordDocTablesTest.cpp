// Fonts, styles, sections, bookmarks and the DOP: the corpus's Word file decodes to what it
// holds, small tables of both layouts built here decode field by field, and damage raises the
// read error.
#include "formats/WordDocTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formats/WordTables.h"
#include "platform/LittleEndian.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordCorpus.h"

namespace fs = std::filesystem;
using namespace WinWord;

namespace {

void PutWide(std::vector<std::uint8_t>& out, const std::u16string& s) {
  for (char16_t c : s) platform::PutLE16(out, c);
}

// A Word 97 font record as the writer puts it down, with an alternate name.
std::vector<std::uint8_t> Ffn97(const std::u16string& name, const std::u16string& alt, std::uint8_t charset) {
  std::vector<std::uint8_t> r(40, 0);
  PutWide(r, name);
  platform::PutLE16(r, 0);
  if (!alt.empty()) {
    r[5] = static_cast<std::uint8_t>(name.size() + 1);
    PutWide(r, alt);
    platform::PutLE16(r, 0);
  }
  r[0] = static_cast<std::uint8_t>(r.size() - 1);
  r[4] = charset;
  return r;
}

}  // namespace

TEST(WordDocTables, FontTables) {
  std::vector<std::uint8_t> t = {2, 0, 0, 0};
  for (const auto& r : {Ffn97(u"Times New Roman", u"", 0), Ffn97(u"MS Mincho", u"\uff2d\uff33", 128)}) t.insert(t.end(), r.begin(), r.end());
  const auto fonts = ParseFontTable(t, true);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].Name, u"Times New Roman");
  EXPECT_TRUE(fonts[0].AltName.empty());
  EXPECT_EQ(fonts[1].Name, u"MS Mincho");
  EXPECT_EQ(fonts[1].AltName, u"\uff2d\uff33");
  EXPECT_EQ(fonts[1].Charset, 128);

  // Word 6: the total size, records with the 8-bit name at byte 6.
  const std::vector<std::uint8_t> word6 = {18, 0, 9, 0, 0, 0, 0, 0, 'A', 'r', 'i', 0, 5, 0, 0, 0, 2, 0, 'Z'};
  const auto fonts6 = ParseFontTable(word6, false);  // the byte behind the total size is not read
  ASSERT_EQ(fonts6.size(), 2u);
  EXPECT_EQ(fonts6[0].Name, u"Ari");
  EXPECT_EQ(fonts6[1].Name, u"");
  EXPECT_EQ(fonts6[1].Charset, 2);

  std::vector<std::uint8_t> past = t;
  past[4] = 200;  // a record longer than the table
  std::vector<std::uint8_t> many = t;
  many[0] = 3;
  std::vector<std::uint8_t> shortRecord = {1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const auto& bad : {past, many, shortRecord}) EXPECT_THROW(ParseFontTable(bad, true), EWordReadError);
}

TEST(WordDocTables, StyleSheets) {
  // Word 97: three slots (a paragraph style, an empty slot, a character style), STD base of 10.
  std::vector<std::uint8_t> t;
  platform::PutLE16(t, 18);
  std::vector<std::uint8_t> stshi(18, 0);
  stshi[0] = 3, stshi[2] = 10;
  t.insert(t.end(), stshi.begin(), stshi.end());
  auto std97 = [](std::uint16_t sti, std::uint16_t sgc, std::uint16_t base, const std::u16string& name,
                  const std::vector<std::vector<std::uint8_t>>& upxs) {
    std::vector<std::uint8_t> s;
    platform::PutLE16(s, sti), platform::PutLE16(s, sgc | base << 4), platform::PutLE16(s, 0 | 0 << 4);
    platform::PutLE16(s, 0), platform::PutLE16(s, 0);
    platform::PutLE16(s, static_cast<std::uint32_t>(name.size()));
    PutWide(s, name);
    platform::PutLE16(s, 0);
    for (const auto& u : upxs) {
      if (s.size() % 2) s.push_back(0);
      platform::PutLE16(s, static_cast<std::uint32_t>(u.size()));
      s.insert(s.end(), u.begin(), u.end());
    }
    return s;
  };
  for (const auto& s : {std97(0, 1, 4095, u"Normal", {{0, 0, 0x03, 0x24}, {0x35, 0x08, 1}}), std::vector<std::uint8_t>{},
                        std97(4094, 2, 4095, u"Strong", {{0x35, 0x08, 1}})}) {
    platform::PutLE16(t, static_cast<std::uint32_t>(s.size()));
    t.insert(t.end(), s.begin(), s.end());
  }
  const auto styles = ParseStyleSheet(t, true);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_FALSE(styles[0].Empty);
  EXPECT_EQ(styles[0].Name, u"Normal");
  EXPECT_EQ(styles[0].Sgc, 1);
  EXPECT_EQ(styles[0].BaseIstd, 4095);
  EXPECT_EQ(styles[0].ParUpx, (std::vector<std::uint8_t>{0, 0, 0x03, 0x24}));
  EXPECT_EQ(styles[0].CharUpx, (std::vector<std::uint8_t>{0x35, 0x08, 1}));
  EXPECT_TRUE(styles[1].Empty);
  EXPECT_EQ(styles[2].Sti, 4094);
  EXPECT_EQ(styles[2].Name, u"Strong");
  EXPECT_EQ(styles[2].CharUpx, (std::vector<std::uint8_t>{0x35, 0x08, 1}));

  std::vector<std::uint8_t> manyStyles = t;
  manyStyles[2] = 0xFF, manyStyles[3] = 0x7F;
  std::vector<std::uint8_t> longName = t;
  longName[20 + 2 + 10] = 0x7F;  // the first style's name length
  EXPECT_THROW(ParseStyleSheet(manyStyles, true), EWordReadError);
  // A style whose name or properties run past it is dropped; one past the sheet ends it.
  std::vector<std::uint8_t> longProperties = t;
  longProperties[20 + 2 + 10 + 2 + 12 + 2] = 0x7F;  // the first style's paragraph UPX size
  for (const auto& damaged : {longName, longProperties}) {
    const auto kept = ParseStyleSheet(damaged, true);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(kept[0].Empty);
    EXPECT_TRUE(kept[0].Name.empty());
    EXPECT_EQ(kept[2].Name, u"Strong");
  }
  const std::vector<std::uint8_t> cut(t.begin(), t.end() - 2);
  const auto sheet = ParseStyleSheet(cut, true);
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0].Name, u"Normal");
}

// The corpus's Word file: its fonts, styles, sections and DOP.
TEST(WordDocTables, CorpusTables) {
  if (!fs::exists(testsupport::CorpusWordPath())) GTEST_SKIP() << "needs the corpus";
  const auto cf = testsupport::OpenCorpusWordFile();
  ASSERT_NE(cf, nullptr);
  const TWordFile file(*cf);
  const auto fonts = ParseFontTable(file.ReadTable(Fib::SttbfFfn), true);
  ASSERT_EQ(fonts.size(), 7u);
  EXPECT_EQ(fonts[0].Name, u"Times New Roman");
  EXPECT_EQ(fonts[1].Name, u"Symbol");
  EXPECT_EQ(fonts[1].Charset, 2);
  EXPECT_EQ(fonts[4].Name, u"\uff2d\uff33 \u660e\u671d");
  EXPECT_EQ(fonts[4].Charset, 128);
  EXPECT_EQ(fonts[6].Name, u"Cambria Math");

  const auto styles = ParseStyleSheet(file.ReadTable(Fib::Stsh), true);
  ASSERT_EQ(styles.size(), 17u);
  EXPECT_EQ(styles[0].Name, u"Normal");
  EXPECT_EQ(styles[0].Sti, 0);
  EXPECT_EQ(styles[0].ParUpx, (std::vector<std::uint8_t>{0, 0}));  // istd 0, no codes
  EXPECT_TRUE(styles[1].Empty);
  EXPECT_EQ(styles[10].Name, u"Default Paragraph Font");
  EXPECT_EQ(styles[10].Sti, 65);
  EXPECT_EQ(styles[15].Name, u"Plain Text");
  EXPECT_EQ(styles[15].BaseIstd, 0);
  EXPECT_EQ(styles[16].Sti, 4094);  // a user style
  EXPECT_EQ(styles[16].CharUpx.size(), 16u);

  // One section to the end of the text, its SEPX in the main stream.
  const auto sections = ReadSections(file);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_GT(sections[0].CpLimit, file.FibLong(Fib::CcpText));
  EXPECT_EQ(sections[0].Sepx.size(), 50u);
  EXPECT_TRUE(ReadBookmarks(file).empty());
  const auto dop = ReadDop(file);
  EXPECT_EQ(platform::GetLE16(dop.data() + 10), 720);  // default tab width
}
