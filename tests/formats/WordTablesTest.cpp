// String tables, bin tables and FKPs, and DTTM dates: small pages and tables built here (the
// forms of both layouts, and damage that must raise the read error) and the corpus's Word file.
#include "formats/WordTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/LittleEndian.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordCorpus.h"

namespace fs = std::filesystem;
using namespace WinWord;

TEST(WordTables, Dttm) {
  EXPECT_EQ(DttmToDate(0), 0);
  EXPECT_EQ(DateToDttm(0), 0u);
  const TDateTime leapDay = EncodeDateTime(2024, 2, 29, 13, 45, 30);
  const std::uint32_t dttm = DateToDttm(leapDay);
  EXPECT_EQ(dttm, (124u << 20) | (2u << 16) | (29u << 11) | (13u << 6) | 45u);
  EXPECT_DOUBLE_EQ(DttmToDate(dttm), EncodeDateTime(2024, 2, 29, 13, 45));  // seconds dropped
  // Not a valid date: the moment now.
  for (std::uint32_t bad : {(123u << 20) | (2u << 16) | (29u << 11), (124u << 20) | (13u << 16) | (1u << 11),
                            (124u << 20) | (1u << 16) | (1u << 11) | (60u)})
    EXPECT_LT(std::fabs(DttmToDate(bad) - CurrentDateTime()), 1.0 / 1440) << std::hex << bad;
}

TEST(WordTables, StringTables) {
  const std::vector<std::u16string> names = {u"", u"Heading", u"\u00c5ngstr\u00f6m \u4e2d"};
  EXPECT_EQ(ParseSttb(MakeSttb(names), true), names);
  // Word 97 without 0xFFFF: 8-bit strings, here with two bytes of extra data each.
  const std::vector<std::uint8_t> narrow = {2, 0, 2, 0, 3, 'c', 'a', 0xE9, 0xAA, 0xBB, 1, 'x', 0xCC, 0xDD};
  EXPECT_EQ(ParseSttb(narrow, true), (std::vector<std::u16string>{u"ca\u00e9", u"x"}));
  // Word 6: the total size, then strings with a length byte.
  const std::vector<std::uint8_t> word6 = {9, 0, 3, 'o', 'n', 'e', 2, 't', 'w', 0xFF, 0xFF};
  EXPECT_EQ(ParseSttb(word6, false), (std::vector<std::u16string>{u"one", u"tw"}));
  EXPECT_TRUE(ParseSttb({}, true).empty());

  std::vector<std::uint8_t> longString = MakeSttb(names);
  longString[8] = 0x40;  // the second string's length
  std::vector<std::uint8_t> manyStrings = MakeSttb(names);
  manyStrings[2] = 0xFF;  // more strings than the table holds
  std::vector<std::uint8_t> extraPastEnd = narrow;
  extraPastEnd[4] = 9;
  for (const auto& bad : {longString, manyStrings, extraPastEnd, std::vector<std::uint8_t>{0xFF, 0xFF, 1}})
    EXPECT_THROW(ParseSttb(bad, true), EWordReadError);
  EXPECT_THROW(ParseSttb({20, 0, 5, 'a'}, false), EWordReadError);
}

namespace {

// An FKP with runs [10, 20), [20, 35), [35, 50) and entries of entrySize bytes whose first
// byte is the word offset given.
std::vector<std::uint8_t> Page(std::size_t entrySize, const std::vector<std::uint8_t>& offsets) {
  std::vector<std::uint8_t> page(FkpSize, 0);
  const std::int32_t fcs[] = {10, 20, 35, 50};
  for (std::size_t i = 0; i <= offsets.size(); ++i) platform::SetLE32(page, 4 * i, static_cast<std::uint32_t>(fcs[i]));
  for (std::size_t i = 0; i < offsets.size(); ++i) page[4 * (offsets.size() + 1) + entrySize * i] = offsets[i];
  page[FkpSize - 1] = static_cast<std::uint8_t>(offsets.size());
  return page;
}

}  // namespace

TEST(WordTables, CharacterPages) {
  std::vector<std::uint8_t> page = Page(1, {0, 100, 255});
  page[200] = 2, page[201] = 0x35, page[202] = 1;  // CHPX of run 1 at word 100
  page[510] = 0;                                   // run 2 at word 255: an empty CHPX
  TFkpRun run;
  ASSERT_TRUE(FindChpxRun(page.data(), 12, run));
  EXPECT_EQ(run.FcStart, 10);
  EXPECT_TRUE(run.Grpprl.empty());  // word offset 0: the default format
  ASSERT_TRUE(FindChpxRun(page.data(), 34, run));
  EXPECT_EQ(run.FcLimit, 35);
  EXPECT_EQ(run.Grpprl, (std::vector<std::uint8_t>{0x35, 1}));
  ASSERT_TRUE(FindChpxRun(page.data(), 49, run));
  EXPECT_TRUE(run.Grpprl.empty());
  EXPECT_FALSE(FindChpxRun(page.data(), 50, run));
  EXPECT_FALSE(FindChpxRun(page.data(), 9, run));

  page[510] = 3;  // a CHPX running past the page
  EXPECT_THROW(FindChpxRun(page.data(), 40, run), EWordReadError);
  std::vector<std::uint8_t> tooMany = page;
  tooMany[FkpSize - 1] = 120;  // more runs than the page holds
  EXPECT_THROW(FindChpxRun(tooMany.data(), 12, run), EWordReadError);
}

TEST(WordTables, ParagraphPages) {
  // Word 97: run 0 with cw 2, run 1 with the cw 0 form; Word 6 entries of 7 bytes.
  std::vector<std::uint8_t> page = Page(13, {100, 120, 0});
  page[200] = 2, page[201] = 5, page[202] = 0, page[203] = 0x03, page[204] = 1;
  page[240] = 0, page[241] = 1, page[242] = 7, page[243] = 0;
  TFkpRun run;
  ASSERT_TRUE(FindPapxRun(page.data(), 10, true, run));
  EXPECT_EQ(run.Grpprl, (std::vector<std::uint8_t>{5, 0, 0x03, 1}));
  ASSERT_TRUE(FindPapxRun(page.data(), 25, true, run));
  EXPECT_EQ(run.Grpprl, (std::vector<std::uint8_t>{7, 0}));
  ASSERT_TRUE(FindPapxRun(page.data(), 40, true, run));
  EXPECT_TRUE(run.Grpprl.empty());

  std::vector<std::uint8_t> word6 = Page(7, {100, 0, 0});
  word6[200] = 1, word6[201] = 4, word6[202] = 0;
  ASSERT_TRUE(FindPapxRun(word6.data(), 15, false, run));
  EXPECT_EQ(run.Grpprl, (std::vector<std::uint8_t>{4, 0}));

  page[200] = 200;  // 400 bytes from offset 200
  EXPECT_THROW(FindPapxRun(page.data(), 10, true, run), EWordReadError);
  page[4 * 4] = 255;  // run 0 at word 255, its cw 0 form has no second byte on the page
  page[510] = 0;
  EXPECT_THROW(FindPapxRun(page.data(), 10, true, run), EWordReadError);
}

TEST(WordTables, BinTables) {
  std::vector<std::uint8_t> table;
  for (std::uint32_t fc : {1536u, 2000u, 3000u}) platform::PutLE32(table, fc);
  for (std::uint32_t pn : {4u, 7u}) platform::PutLE32(table, pn);
  const TWordBinTable bins = TWordBinTable::Parse(table, true);
  EXPECT_EQ(bins.PageFor(1536), 4);
  EXPECT_EQ(bins.PageFor(1999), 4);
  EXPECT_EQ(bins.PageFor(2000), 7);
  EXPECT_EQ(bins.PageFor(3000), -1);
  // Word 6: u16 page numbers, entries of 6 bytes in all.
  const std::vector<std::uint8_t> word6 = {0, 6, 0, 0, 0, 8, 0, 0, 3, 0};
  EXPECT_EQ(TWordBinTable::Parse(word6, false).PageFor(0x700), 3);
}

// The corpus's Word file: the properties of its text are found through the bin tables, and each
// paragraph's style is one of the style sheet's.
TEST(WordTables, CorpusPropertiesAreFound) {
  if (!fs::exists(testsupport::CorpusWordPath())) GTEST_SKIP() << "needs the corpus";
  const auto cf = testsupport::OpenCorpusWordFile();
  ASSERT_NE(cf, nullptr);
  const TWordFile file(*cf);
  const std::vector<std::uint8_t> stsh = file.ReadTable(Fib::Stsh);
  ASSERT_GE(stsh.size(), 4u);
  const std::uint16_t styles = platform::GetLE16(stsh.data() + 2);
  const TWordBinTable chpx = TWordBinTable::Parse(file.ReadTable(Fib::PlcfBteChpx), true);
  const TWordBinTable papx = TWordBinTable::Parse(file.ReadTable(Fib::PlcfBtePapx), true);
  ASSERT_GT(chpx.Plc.Count(), 0u);
  ASSERT_GT(papx.Plc.Count(), 0u);
  const TWordPieceTable pieces = file.ReadPieceTable();
  std::vector<std::uint8_t> page(FkpSize);
  int paragraphs = 0;
  for (const TWordPiece& piece : pieces.Pieces) {
    const std::int32_t width = piece.Compressed ? 1 : 2;
    for (std::int32_t cp = piece.Cp; cp < piece.CpEnd;) {
      const std::int32_t fc = static_cast<std::int32_t>(piece.Fc) + (cp - piece.Cp) * width;
      TFkpRun c, p;
      file.ReadMain(chpx.PageFor(fc) * 512, page.data(), FkpSize);
      ASSERT_TRUE(FindChpxRun(page.data(), fc, c)) << fc;
      file.ReadMain(papx.PageFor(fc) * 512, page.data(), FkpSize);
      ASSERT_TRUE(FindPapxRun(page.data(), fc, true, p)) << fc;
      ASSERT_GE(p.Grpprl.size(), 2u);
      EXPECT_LT(platform::GetLE16(p.Grpprl.data()), styles);
      ++paragraphs;
      cp += std::max<std::int32_t>(1, (std::min(c.FcLimit, p.FcLimit) - fc) / width);
    }
  }
  EXPECT_GT(paragraphs, 5);
}

namespace {

// A Word 6 file: two CHPX pages (3 and 4) with runs from 1536 and 1556, and a bin table that
// names only the first; or page 4 of other bytes.
std::unique_ptr<platform::TCompoundFile> Word6WithIncompleteBins(std::uint16_t flags, bool secondPageOfRuns = true) {
  std::vector<std::uint8_t> main(FibSize, 0);
  platform::SetLE32(main, 0, Word6Ident | 101u << 16);
  main[0x0A] = static_cast<std::uint8_t>(flags);
  for (const std::int32_t first : {1536, 1556}) {
    std::vector<std::uint8_t> page(FkpSize, 0);
    for (std::size_t i = 0; i <= 2; ++i) platform::SetLE32(page, 4 * i, static_cast<std::uint32_t>(first + 10 * static_cast<std::int32_t>(i)));
    page[FkpSize - 1] = 2;
    if (first == 1556 && !secondPageOfRuns) std::fill(page.begin(), page.end(), 0xFF);
    main.insert(main.end(), page.begin(), page.end());
  }
  std::vector<std::uint8_t> bins;
  platform::PutLE32(bins, 1536), platform::PutLE32(bins, 1556), platform::PutLE16(bins, 3);
  platform::SetLE32(main, static_cast<std::size_t>(Fib::PlcfBteChpx.Word6), static_cast<std::uint32_t>(main.size()));
  platform::SetLE32(main, static_cast<std::size_t>(Fib::PlcfBteChpx.Word6 + 4), static_cast<std::uint32_t>(bins.size()));
  main.insert(main.end(), bins.begin(), bins.end());
  platform::TCompoundFileWriter writer;
  writer.CreateStream(MainStreamName)->Write(main.data(), main.size());
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(writer.Finish(bytes));
  return platform::TCompoundFile::OpenMemory(bytes);
}

}  // namespace

TEST(WordTables, SequentialPagesWhenTheBinTableIsIncomplete) {
  const auto plain = Word6WithIncompleteBins(0);
  const TWordFile file(*plain);
  TWordPropertyPages pages(file, false);
  TFkpRun run;
  ASSERT_TRUE(pages.Find(1540, run));
  EXPECT_FALSE(pages.Sequential());
  ASSERT_TRUE(pages.Find(1560, run));  // not in the bin table: the page after the last one
  EXPECT_TRUE(pages.Sequential());
  EXPECT_EQ(run.FcStart, 1556);
  ASSERT_TRUE(pages.Find(1570, run));
  EXPECT_EQ(run.FcStart, 1566);
  // The page after the last lies past the stream: a position past the last run takes it.
  ASSERT_TRUE(pages.Find(9999, run));
  EXPECT_EQ(run.FcStart, 1566);

  // A page after the bin table's that holds no runs is not read as one: positions past the
  // last run take the last run.
  const auto other = Word6WithIncompleteBins(0, false);
  const TWordFile otherFile(*other);
  TWordPropertyPages within(otherFile, false);
  ASSERT_TRUE(within.Find(1560, run));
  EXPECT_EQ(run.FcStart, 1546);
  ASSERT_TRUE(within.Find(1540, run));
  EXPECT_EQ(run.FcStart, 1536);

  // A complex file does not look further.
  const auto complex = Word6WithIncompleteBins(FibComplex);
  const TWordFile complexFile(*complex);
  TWordPropertyPages strict(complexFile, false);
  EXPECT_TRUE(strict.Find(1540, run));
  EXPECT_FALSE(strict.Find(1560, run));
}

TEST(WordTables, PageNumbersStoredModulo65536) {
  // The page of the runs lies past 32 MB of the main stream; the bin table names it as 2.
  const std::size_t page = 65536 + 2;
  std::vector<std::uint8_t> main(page * FkpSize, 0);
  platform::SetLE32(main, 0, Word97Ident | 193u << 16);
  main[0x0B] = 0x02;
  std::vector<std::uint8_t> fkp(FkpSize, 0);
  platform::SetLE32(fkp, 0, 1536), platform::SetLE32(fkp, 4, 1546);
  fkp[FkpSize - 1] = 1;
  main.insert(main.end(), fkp.begin(), fkp.end());
  std::vector<std::uint8_t> bins;
  platform::PutLE32(bins, 1536), platform::PutLE32(bins, 1546), platform::PutLE32(bins, 2);
  platform::SetLE32(main, static_cast<std::size_t>(Fib::PlcfBteChpx.Word97 + 4), static_cast<std::uint32_t>(bins.size()));
  platform::TCompoundFileWriter writer;
  writer.CreateStream(MainStreamName)->Write(main.data(), main.size());
  writer.CreateStream(Table1StreamName)->Write(bins.data(), bins.size());
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer.Finish(bytes));
  const auto storage = platform::TCompoundFile::OpenMemory(bytes);
  const TWordFile file(*storage);
  TWordPropertyPages pages(file, false);
  TFkpRun run;
  ASSERT_TRUE(pages.Find(1540, run));
  EXPECT_EQ(run.FcLimit, 1546);
  EXPECT_FALSE(pages.Find(1600, run));
}
