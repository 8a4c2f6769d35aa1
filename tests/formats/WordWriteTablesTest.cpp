// The writer's side of the binary structure: a file put together from the FIB writer, the
// piece table, the style sheet, fonts, property pages and lists reads back through the readers.
#include "formats/WordWriteTables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/WordTables.h"
#include "platform/LittleEndian.h"
#include "tests/formats/WordTestFiles.h"

using namespace WinWord;

// The FIB writer, the main stream and the table stream are filled side by side: each table goes to
// the end of the table stream and its offset and size into the FIB. Only when all tables are in
// does the FIB image reach the main stream, and the readers then start from the finished bytes
// alone.
TEST(WordWriteTables, AWrittenFileReadsBack) {
  const std::string text = "Hello written world\r";
  std::vector<std::uint8_t> main = wordtest::FibRoomAndText(text), table;
  TWordFibWriter fib;
  fib.SetLong(Fib::CcpText, static_cast<std::int32_t>(text.size()));
  fib.SetHasPicture();
  auto addTable = [&](const TFibField& field, const std::vector<std::uint8_t>& bytes) {
    fib.SetTable(field, static_cast<std::uint32_t>(table.size()), static_cast<std::uint32_t>(bytes.size()));
    table.insert(table.end(), bytes.begin(), bytes.end());
  };
  // The text starts at FibSize, right behind the FIB room, one byte per character; the character
  // runs below count on that width.
  addTable(Fib::Clx, MakeClx(static_cast<std::int32_t>(text.size()), FibSize, true));

  std::vector<TWordFont> fonts = {{u"Times New Roman", u"", 0, 0}, {u"Symbol", u"", 0, 2}};
  addTable(Fib::SttbfFfn, MakeFontTable(fonts));

  TWordStyle normal, emphasis;
  normal.Empty = false, normal.Sti = 0, normal.Sgc = 1, normal.Name = u"Normal", normal.ParUpx = {0, 0, 0x03, 0x24, 1};
  normal.CharUpx = {0x35, 0x08, 1};
  emphasis.Empty = false, emphasis.Sti = 4094, emphasis.Sgc = 2, emphasis.BaseIstd = 0, emphasis.Name = u"Emph";
  emphasis.CharUpx = {0x36, 0x08, 1};
  // The default-constructed style in the middle keeps slot 1 occupied, so that emphasis stays at
  // index 2. Styles are referred to by index, and dropping an empty one would shift those after
  // it.
  addTable(Fib::Stsh, MakeStyleSheet({normal, TWordStyle{}, emphasis}));

  // 600 character runs of one byte each: more than one page.
  TFkpWriter chpx(false), papx(true);
  // Neighbouring runs always differ (empty, then 1 or 0 by parity), so none could be merged and
  // each must read back with its own start. A run costs 4 bytes of FC and 1 of offset, so a
  // 512-byte page holds at most 101 and 600 runs need six pages or more.
  for (int i = 0; i < 600; ++i)
    chpx.AddRun(1536 + i, 1537 + i, i % 3 == 0 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{0x35, 0x08, static_cast<std::uint8_t>(i % 2)});
  // 2 bytes of style index and 160 times 3 bytes make 482. That fits a page alone, but not beside
  // the first run, whose second FC and 13-byte entry leave 473 bytes at most.
  std::vector<std::uint8_t> bigPapx = {0, 0};
  for (int i = 0; i < 160; ++i) bigPapx.insert(bigPapx.end(), {0x03, 0x24, 2});
  papx.AddRun(1536, 1546, {0, 0, 0x03, 0x24, 1});
  papx.AddRun(1546, 1556, bigPapx);
  std::int32_t chpxPages = 0, papxPages = 0;
  // Finish appends its pages to main and returns the bin table. The text ends at 1556, which is no
  // multiple of 512, yet the bin table can name a page only by its number, so the pages must begin
  // on the next boundary.
  addTable(Fib::PlcfBteChpx, chpx.Finish(main, chpxPages));
  addTable(Fib::PlcfBtePapx, papx.Finish(main, papxPages));
  EXPECT_GE(chpxPages, 2);
  fib.SetLong(Fib::CpnBteChp, chpxPages);

  TWordList list;
  list.Lsid = 77, list.Simple = true;
  TWordListLevel level;
  level.StartAt = 3, level.Nfc = 4, level.Alignment = 2, level.Legal = true, level.Follow = 1, level.DxaIndent = 360;
  level.Chpx = {0x35, 0x08, 1}, level.NumberText = u"\u0000.";
  list.Levels = {level};
  const std::vector<TWordList> lists = {list};
  addTable(Fib::PlcfLst, MakeListTable(lists));
  addTable(Fib::PlfLfo, MakeLfoTable(lists));

  // Copied after the last SetLong and SetTable, since a later change to the writer would not reach
  // these bytes. It overwrites only the room kept at the front, so text and pages stay where the
  // tables say.
  std::copy(fib.Image().begin(), fib.Image().end(), main.begin());
  const std::vector<std::uint8_t> bytes = wordtest::Word97Bytes(main, table);
  ASSERT_FALSE(bytes.empty());
  const auto storage = platform::TCompoundFile::OpenMemory(bytes);
  ASSERT_TRUE(storage);
  const TWordFile word(*storage);

  EXPECT_TRUE(word.IsWord97());
  EXPECT_EQ(word.FibWord(Fib::NFib), 193);
  // 0x0200 selects "1Table", 0x0008 comes from SetHasPicture, and 0x1000 is the extended character
  // flag, which the test does not ask for.
  EXPECT_EQ(word.FibWord(Fib::Flags), 0x1208);
  const TWordPieceTable pieces = word.ReadPieceTable();
  EXPECT_EQ(word.ReadText(pieces, 0, static_cast<std::int32_t>(text.size())), u"Hello written world\r");

  const auto readFonts = ParseFontTable(word.ReadTable(Fib::SttbfFfn), true);
  ASSERT_EQ(readFonts.size(), 2u);
  EXPECT_EQ(readFonts[1].Name, u"Symbol");
  EXPECT_EQ(readFonts[1].Charset, 2);

  const auto styles = ParseStyleSheet(word.ReadTable(Fib::Stsh), true);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[0].Name, u"Normal");
  EXPECT_EQ(styles[0].ParUpx, normal.ParUpx);
  EXPECT_EQ(styles[0].CharUpx, normal.CharUpx);
  EXPECT_TRUE(styles[1].Empty);
  EXPECT_EQ(styles[2].Sgc, 2);
  EXPECT_EQ(styles[2].BaseIstd, 0);
  EXPECT_EQ(styles[2].CharUpx, emphasis.CharUpx);

  TWordPropertyPages chars(word, false), pars(word, true);
  TFkpRun run;
  // A step of 7 shares no factor with 3, so the samples take in both empty and filled runs, on
  // every page.
  for (int i = 0; i < 600; i += 7) {
    ASSERT_TRUE(chars.Find(1536 + i, run)) << i;
    EXPECT_EQ(run.FcStart, 1536 + i);
    EXPECT_EQ(run.Grpprl.size(), i % 3 == 0 ? 0u : 3u) << i;
  }
  ASSERT_TRUE(pars.Find(1550, run));
  // Only the front is compared: a PAPX stores its length in words, so a list may come back with a
  // padding byte.
  EXPECT_EQ(std::vector<std::uint8_t>(run.Grpprl.begin(), run.Grpprl.begin() + static_cast<std::ptrdiff_t>(bigPapx.size())), bigPapx);

  const auto readLists = ReadLists(word);
  ASSERT_EQ(readLists.size(), 1u);
  EXPECT_EQ(readLists[0].Lsid, 77);
  // The test sets no style for the level; 4095 stands for none.
  EXPECT_EQ(readLists[0].Istd[0], 4095);
  ASSERT_EQ(readLists[0].Levels.size(), 1u);
  const TWordListLevel& back = readLists[0].Levels[0];
  EXPECT_EQ(back.StartAt, 3);
  EXPECT_EQ(back.Nfc, 4);
  EXPECT_EQ(back.Alignment, 2);
  EXPECT_TRUE(back.Legal);
  EXPECT_EQ(back.Chpx, level.Chpx);
  EXPECT_EQ(back.NumberText, level.NumberText);
  const auto lfos = ParseLfos(word.ReadTable(Fib::PlfLfo));
  ASSERT_EQ(lfos.size(), 1u);
  EXPECT_EQ(lfos[0].Lsid, 77);
}

TEST(WordWriteTables, OversizedRunsAreRefused) {
  TFkpWriter papx(true);
  // AddRun takes the run without complaint; the error comes from Finish, where 600 bytes cannot
  // fit even an otherwise empty page of 512.
  papx.AddRun(0, 1, std::vector<std::uint8_t>(600, 0));
  std::vector<std::uint8_t> main;
  std::int32_t pages = 0;
  EXPECT_THROW(papx.Finish(main, pages), std::length_error);
}

// Runs with equal properties share them within a page, so that a page holds many more runs than
// copies of a long property list would allow; every run still finds its own properties.
TEST(WordWriteTables, EqualPropertiesShareTheirPlace) {
  for (const bool paragraphs : {false, true}) {
    TFkpWriter fkp(paragraphs);
    const std::vector<std::uint8_t> a(60, 0x11), b(40, 0x22);
    // Equal runs are never neighbours here, so sharing has to reach back past the run before.
    // Separate copies would take 10 * 60 + 10 * 40 = 1000 bytes; shared, the larger paragraph form
    // needs 84 for FCs, 260 for entries and little over 100 for properties.
    for (std::int32_t i = 0; i < 20; ++i) fkp.AddRun(1536 + i, 1537 + i, i % 2 ? a : b);
    std::vector<std::uint8_t> main(1536, 0);
    std::int32_t pages = 0;
    fkp.Finish(main, pages);
    EXPECT_EQ(pages, 1) << paragraphs;
    for (std::int32_t i = 0; i < 20; ++i) {
      TFkpRun run;
      // Taken after Finish, which may move the vector's storage. Main was exactly 1536 bytes long,
      // so the first page starts there and no bin table is needed.
      const std::uint8_t* page = main.data() + 1536;
      ASSERT_TRUE(paragraphs ? FindPapxRun(page, 1536 + i, true, run) : FindChpxRun(page, 1536 + i, run));
      // The size test comes first, as std::equal would otherwise read past a list that is too
      // short.
      EXPECT_EQ(run.Grpprl.size() >= (i % 2 ? a : b).size() &&
                    std::equal((i % 2 ? a : b).begin(), (i % 2 ? a : b).end(), run.Grpprl.begin()),
                true)
          << paragraphs << " run " << i;
    }
  }
}

TEST(WordWriteTables, StoryTablesReadBack) {
  std::vector<std::uint8_t> main(FibSize, 0), table;
  TWordFibWriter fib;
  auto addTable = [&](const TFibField& field, const std::vector<std::uint8_t>& bytes) {
    fib.SetTable(field, static_cast<std::uint32_t>(table.size()), static_cast<std::uint32_t>(bytes.size()));
    table.insert(table.end(), bytes.begin(), bytes.end());
  };
  fib.SetLong(Fib::CcpText, 100), fib.SetLong(Fib::CcpFtn, 20), fib.SetLong(Fib::CcpHdd, 0);
  // Begin, separator and end of one field. The third value is the field type on the begin mark and
  // flags on the other two.
  const std::vector<TWordFieldMark> marks = {{3, 19, 33}, {9, 20, 0}, {11, 21, 0}};
  addTable(Fib::PlcfFldMom, MakeFieldPlc(marks, 100));
  // Two bookmarks whose ends come in the other order than their starts.
  const std::vector<TWordBookmark> bookmarks = {{u"outer", 5, 60}, {u"inner", 10, 20}};
  // Starts are stored as 5, 10 and ends as 20, 60, each in rising order, so a start must name its
  // end: outer takes the second end, inner the first. Pairing by position would give outer the end
  // 20.
  const TWordBookmarkTables bk = MakeBookmarkTables(bookmarks, 120);
  addTable(Fib::SttbfBkmk, bk.Names);
  addTable(Fib::PlcfBkf, bk.Starts);
  addTable(Fib::PlcfBkl, bk.Ends);
  // The texts adjoin, 0 to 8 and 8 to 19, because the table stores only boundaries: the end of one
  // note is the start of the next.
  const TWordNoteTables notes = MakeNoteTables({{30, true, 0, 8}, {70, false, 8, 19}}, 121);
  addTable(Fib::PlcffndRef, notes.References);
  addTable(Fib::PlcffndTxt, notes.Texts);
  addTable(Fib::SttbListNames, MakeListNames(3));
  // The offset is taken before the insert, so it points at the SEPX's two length bytes. The
  // properties lie in the main stream; the section table holds just this offset, or -1 for a
  // section without any.
  const auto fcSepx = static_cast<std::int32_t>(main.size());
  main.insert(main.end(), {3, 0, 0x0A, 0x30, 1});  // a SEPX of 3 bytes: title page on
  addTable(Fib::PlcfSed, MakeSectionTable({{50, -1, {}}, {100, fcSepx, {}}}));
  std::copy(fib.Image().begin(), fib.Image().end(), main.begin());
  const std::vector<std::uint8_t> bytes = wordtest::Word97Bytes(main, table);
  ASSERT_FALSE(bytes.empty());
  const auto storage = platform::TCompoundFile::OpenMemory(bytes);
  const TWordFile word(*storage);

  const auto readMarks = ReadFieldMarks(word, Fib::PlcfFldMom);
  ASSERT_EQ(readMarks.size(), 3u);
  EXPECT_EQ(readMarks[0].TypeOrFlags, 33);
  EXPECT_EQ(readMarks[1].Char, 20);
  EXPECT_EQ(readMarks[2].Char, 21);
  const auto readBookmarks = ReadBookmarks(word);
  ASSERT_EQ(readBookmarks.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(readBookmarks[i].Name, bookmarks[i].Name);
    EXPECT_EQ(readBookmarks[i].Start, bookmarks[i].Start);
    EXPECT_EQ(readBookmarks[i].End, bookmarks[i].End);
  }
  const auto readNotes = ReadNotes(word, false);
  ASSERT_EQ(readNotes.size(), 2u);
  EXPECT_TRUE(readNotes[0].AutoNumbered);
  EXPECT_FALSE(readNotes[1].AutoNumbered);
  EXPECT_EQ(readNotes[1].TextStart, 8);
  EXPECT_EQ(readNotes[1].TextEnd, 19);
  EXPECT_EQ(ParseSttb(word.ReadTable(Fib::SttbListNames), true), std::vector<std::u16string>(3));
  const auto sections = ReadSections(word);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].FcSepx, -1);
  EXPECT_EQ(sections[1].CpLimit, 100);
  // The length bytes are consumed by the reader and are not part of Sepx.
  EXPECT_EQ(sections[1].Sepx, (std::vector<std::uint8_t>{0x0A, 0x30, 1}));
}

// Paragraphs name the lists by LFO numbers that skip 2047: a placeholder of the list before
// stands there, and the numbers after it are one higher.
TEST(WordWriteTables, ListOverridesSkipTheReservedNumber) {
  // List numbers count from 1, and 0 passes through unchanged. The last list must land exactly on
  // 0x7FFF, the shift by one included.
  EXPECT_EQ(LfoNumberOfList(0), 0);
  EXPECT_EQ(LfoNumberOfList(2046), 2046);
  EXPECT_EQ(LfoNumberOfList(2047), 2048);
  EXPECT_EQ(LfoNumberOfList(MaxWordLists), 0x7FFF);
  // The last count without a placeholder, the first with one, and one well beyond: they give 2046,
  // 2048 and 2101 entries.
  for (const std::size_t count : {std::size_t{2046}, std::size_t{2047}, std::size_t{2100}}) {
    std::vector<TWordList> lists(count);
    // Ids start at 65536 and so need more than 16 bits; cut short, they would not match.
    for (std::size_t i = 0; i < count; ++i) lists[i].Lsid = static_cast<std::int32_t>(i + 1 + 65535);
    const std::vector<TWordLfo> lfos = ParseLfos(MakeLfoTable(lists));
    ASSERT_EQ(lfos.size(), count < 2047 ? count : count + 1) << count;
    // LFO numbers count from 1 and the vector from 0, hence the - 1: list 2047 has number 2048 and
    // is found at lfos[2047].
    for (std::size_t n = 1; n <= count; ++n)
      EXPECT_EQ(lfos[static_cast<std::size_t>(LfoNumberOfList(static_cast<std::int32_t>(n))) - 1].Lsid, lists[n - 1].Lsid);
    if (count >= 2047) {
      // Index 2046 is the reserved number 2047; it repeats the id of list 2046, which is
      // lists[2045].
      EXPECT_EQ(lfos[2046].Lsid, lists[2045].Lsid);
    }
  }
}
