// Stories in CP space and the tables that mark places in them (fields, notes, headers), on a
// Word 97 file built here; page-number formats both ways.
#include "formats/WordStories.h"

#include <gtest/gtest.h>

#include "formats/WordWriteTables.h"
#include "platform/LittleEndian.h"
#include "tests/formats/WordTestFiles.h"

using namespace WinWord;

TEST(WordStories, StoriesFieldsNotesAndHeaders) {
  const auto cf = wordtest::Word97File(
      {
          {Fib::PlcfFldMom, MakePlc({3, 8, 12, 100}, {0x13, 33, 0x94, 0xFF, 0x95, 0x80})},
          {Fib::PlcffndRef, MakePlc({5, 20, 100 + 12 + 1}, {1, 0, 0, 0})},
          {Fib::PlcffndTxt, MakePlc({0, 6, 12, 15}, {})},
          {Fib::PlcfHdd, MakePlc({0, 0, 0, 0, 0, 0, 0, 4, 9, 9, 9, 9, 9, 10}, {})},
      },
      {100, 12, 10, 7, 5});
  ASSERT_NE(cf, nullptr);
  const TWordFile file(*cf);
  EXPECT_EQ(StoryStart(file, TWordStory::Main), 0);
  EXPECT_EQ(StoryStart(file, TWordStory::Footnotes), 100);
  EXPECT_EQ(StoryStart(file, TWordStory::Headers), 112);
  EXPECT_EQ(StoryStart(file, TWordStory::Endnotes), 129);  // annotations counted

  const auto marks = ReadFieldMarks(file, Fib::PlcfFldMom);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].Cp, 3);
  EXPECT_EQ(marks[0].Char, 19);
  EXPECT_EQ(marks[0].TypeOrFlags, 33);
  EXPECT_EQ(marks[1].Char, 20);
  EXPECT_EQ(marks[2].Char, 21);
  EXPECT_EQ(marks[2].TypeOrFlags, 0x80);

  const auto notes = ReadNotes(file, false);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].RefCp, 5);
  EXPECT_TRUE(notes[0].AutoNumbered);
  EXPECT_FALSE(notes[1].AutoNumbered);
  EXPECT_EQ(notes[1].TextStart, 6);
  EXPECT_EQ(notes[1].TextEnd, 12);
  EXPECT_TRUE(ReadNotes(file, true).empty());

  const auto ranges = ReadHeaderRanges(file);
  ASSERT_EQ(ranges.size(), 13u);  // six separators, six of one section, the closing mark
  EXPECT_EQ(ranges[6], (std::pair<std::int32_t, std::int32_t>{0, 4}));  // even-page header
  EXPECT_EQ(ranges[7], (std::pair<std::int32_t, std::int32_t>{4, 9}));  // header
  EXPECT_EQ(ranges[8].first, ranges[8].second);                        // no even-page footer
  // Six per section, the separators dropped (the closing mark is a seventh range here).
  const auto sections = ReadSectionHeaderRanges(file);
  ASSERT_EQ(sections.size(), 7u);
  EXPECT_EQ(sections[1], ranges[7]);
}

TEST(WordStories, Word6HeaderTablesListOnlyTheStoriesThatExist) {
  using R = std::pair<std::int32_t, std::int32_t>;
  // The sixth separator (DOP byte 1 bit 5), a header and footer in section 1 (flags 0x0A) and
  // a first-page header in section 2 (0x10).
  const THeaderRanges listed = {{0, 3}, {3, 8}, {8, 12}, {12, 15}};
  EXPECT_EQ(NormalizeHeaderRanges(listed, false, 0x20, {0x0A, 0x10}),
            (THeaderRanges{R{3, 3}, R{3, 8}, R{8, 8}, R{8, 12}, R{12, 12}, R{12, 12},  //
                           R{12, 12}, R{12, 12}, R{12, 12}, R{12, 12}, R{12, 15}, R{15, 15}}));
  // Without the separator the first range is the first section's header; flags asking for
  // more stories than are listed give empty ones.
  EXPECT_EQ(NormalizeHeaderRanges({{0, 5}}, false, 0, {0x03}),
            (THeaderRanges{R{0, 5}, R{5, 5}, R{5, 5}, R{5, 5}, R{5, 5}, R{5, 5}}));
  EXPECT_TRUE(NormalizeHeaderRanges({{0, 5}}, true, 0, {}).empty());
}

TEST(WordStories, EachWord6SeparatorBitMarksItsOwnSlot) {
  // One separator stored in slot i, then one header per section: every header stays in its
  // own section's header slot, whichever separator the file holds (a mask that let only the
  // sixth bit count shifted them).
  using R = std::pair<std::int32_t, std::int32_t>;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const THeaderRanges out =
        NormalizeHeaderRanges({{0, 2}, {2, 6}, {6, 9}}, false, static_cast<std::uint8_t>(1u << i), {0x02, 0x02});
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[1], (R{2, 6}));
    EXPECT_EQ(out[7], (R{6, 9}));
  }
}

TEST(WordStories, DamageRaisesTheReadError) {
  // Falling CPs in a field table, and story counts whose sum leaves the CP range.
  const auto falling = wordtest::Word97File({{Fib::PlcfFldMom, MakePlc({3, 2, 10}, {0x13, 1, 0x15, 0})}}, {10});
  EXPECT_THROW(ReadFieldMarks(TWordFile(*falling), Fib::PlcfFldMom), EWordReadError);
  const auto huge = wordtest::Word97File({}, {0x7FFFFFFF, 0x7FFFFFFF});
  EXPECT_THROW(StoryStart(TWordFile(*huge), TWordStory::Headers), EWordReadError);
}

TEST(WordStories, PageNumberFormats) {
  // nfc: arabic, upper roman, lower roman, upper letter, lower letter.
  const int model[] = {0, 4, 3, 2, 1};
  for (int nfc = 0; nfc < 5; ++nfc) {
    EXPECT_EQ(PageNumberFormatFromNfc(nfc), model[nfc]);
    EXPECT_EQ(NfcFromPageNumberFormat(model[nfc]), nfc);
  }
  EXPECT_EQ(PageNumberFormatFromNfc(22), 0);
  EXPECT_EQ(NfcFromPageNumberFormat(-1), 0);
}
