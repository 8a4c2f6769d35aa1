// Word list definitions and overrides: a table of both kinds of list decoded field by field,
// overrides behind padding words, and damage that raises the read error.
#include "formats/WordLists.h"

#include <gtest/gtest.h>

#include "platform/LittleEndian.h"

using namespace WinWord;
using platform::PutLE16;
using platform::PutLE32;

namespace {

// An LVL: start, nfc, flags, the number text; one paragraph and one character code list.
void PutLevel(std::vector<std::uint8_t>& out, std::int32_t start, std::uint8_t nfc, std::uint8_t flags, const std::u16string& text) {
  const std::vector<std::uint8_t> papx = {0x0F, 0x84, 0x68, 0x01}, chpx = {0x35, 0x08, 0x01};
  PutLE32(out, static_cast<std::uint32_t>(start));
  out.push_back(nfc);
  out.push_back(flags);
  // Nine one-byte positions of level numbers in the text, counted from 1: the first character is
  // the placeholder, and 0 fills the unused rest.
  for (int i = 0; i < 9; ++i) out.push_back(i == 0 ? 1 : 0);
  out.push_back(1);  // follow: space
  PutLE32(out, 0);
  PutLE32(out, 360);
  // The sizes go out character list first, but the lists themselves follow paragraph first.
  // Swapping one pair alone would give each list the other's length.
  out.push_back(static_cast<std::uint8_t>(chpx.size()));
  out.push_back(static_cast<std::uint8_t>(papx.size()));
  out.push_back(0), out.push_back(0);
  out.insert(out.end(), papx.begin(), papx.end());
  out.insert(out.end(), chpx.begin(), chpx.end());
  // The count is in UTF-16 units, not bytes, and no terminator follows.
  PutLE16(out, static_cast<std::uint32_t>(text.size()));
  for (char16_t c : text) PutLE16(out, c);
}

void PutLstf(std::vector<std::uint8_t>& out, std::int32_t lsid, bool simple) {
  PutLE32(out, static_cast<std::uint32_t>(lsid));
  PutLE32(out, 0x12345678);
  // Nine style indexes go out for a simple list too, so the record takes 28 bytes either way.
  for (int i = 0; i < 9; ++i) PutLE16(out, 4095);
  out.push_back(simple ? 1 : 0);
  out.push_back(0);
}

std::vector<std::uint8_t> TwoLists() {
  std::vector<std::uint8_t> t;
  PutLE16(t, 2);
  PutLstf(t, 100, true);
  PutLstf(t, 200, false);
  // The levels follow behind both LSTFs, one for the simple list and nine for the other. The
  // explicit length 2 keeps the leading NUL, at which a plain literal would end.
  PutLevel(t, 1, 0, 0x0C, std::u16string(u"\u0000.", 2));  // legal, no restart
  for (int k = 0; k < 9; ++k) PutLevel(t, k + 1, 23, 2, u"\uf0b7");
  return t;
}

}  // namespace

TEST(WordLists, DefinitionsOfBothKinds) {
  const auto lists = ParseLists(TwoLists());
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].Lsid, 100);
  EXPECT_TRUE(lists[0].Simple);
  ASSERT_EQ(lists[0].Levels.size(), 1u);
  const TWordListLevel& l = lists[0].Levels[0];
  EXPECT_EQ(l.StartAt, 1);
  EXPECT_TRUE(l.Legal);
  EXPECT_TRUE(l.NoRestart);
  EXPECT_EQ(l.Follow, 1);
  EXPECT_EQ(l.DxaIndent, 360);
  EXPECT_EQ(l.Papx, (std::vector<std::uint8_t>{0x0F, 0x84, 0x68, 0x01}));
  EXPECT_EQ(l.Chpx, (std::vector<std::uint8_t>{0x35, 0x08, 0x01}));
  EXPECT_EQ(l.NumberText, std::u16string(u"\u0000.", 2));
  EXPECT_EQ(l.NumberPositions[0], 1);
  EXPECT_EQ(lists[1].Istd[8], 4095);
  ASSERT_EQ(lists[1].Levels.size(), 9u);
  EXPECT_EQ(lists[1].Levels[8].StartAt, 9);
  EXPECT_EQ(lists[1].Levels[8].Nfc, 23);
  EXPECT_EQ(lists[1].Levels[8].Alignment, 2);

  std::vector<std::uint8_t> cut = TwoLists();
  cut.pop_back();  // the last level's text runs past the table
  std::vector<std::uint8_t> many = TwoLists();
  // 200 LSTFs of 28 bytes would need 5600 bytes, far more than the table has.
  many[0] = 200;
  for (const auto& bad : {cut, many}) EXPECT_THROW(ParseLists(bad), EWordReadError);
  EXPECT_TRUE(ParseLists({}).empty());
}

TEST(WordLists, Overrides) {
  // Two LFOs; the second has one override with formatting, behind two padding words.
  std::vector<std::uint8_t> t;
  PutLE32(t, 2);
  for (std::uint8_t levels : {0, 1}) {
    // Each LFO takes 16 bytes: the lsid, eight zero bytes, the override count and three more
    // zeros.
    PutLE32(t, levels ? 200 : 100);
    t.insert(t.end(), 8, 0);
    t.push_back(levels);
    t.insert(t.end(), 3, 0);
  }
  PutLE32(t, 0xFFFFFFFF);
  PutLE32(t, 0xFFFFFFFF);
  PutLE32(t, 5);
  // 0x32 splits into 2 in the low four bits, 0x10 for start-at and 0x20 for formatting. Because of
  // the formatting bit a whole LVL follows.
  t.push_back(0x32);  // level 2, start-at and formatting
  t.insert(t.end(), 3, 0);
  PutLevel(t, 5, 4, 0, u"\u0002)");
  const auto lfos = ParseLfos(t);
  ASSERT_EQ(lfos.size(), 2u);
  EXPECT_EQ(lfos[0].Lsid, 100);
  EXPECT_TRUE(lfos[0].Overrides.empty());
  ASSERT_EQ(lfos[1].Overrides.size(), 1u);
  const TWordLfoLevel& o = lfos[1].Overrides[0];
  EXPECT_EQ(o.Ilvl, 2);
  EXPECT_TRUE(o.HasStartAt);
  EXPECT_TRUE(o.HasFormatting);
  EXPECT_EQ(o.StartAt, 5);
  EXPECT_EQ(o.Level.Nfc, 4);
  EXPECT_EQ(o.Level.NumberText, u"\u0002)");

  std::vector<std::uint8_t> many = t;
  // Gives the count 0x7F0000FF, still positive when signed but far beyond what the table can hold.
  many[0] = 0xFF, many[3] = 0x7F;
  // Keeps the count, two LFOs, the padding and the start-at value, 48 bytes, and stops just before
  // the byte with level and flags.
  std::vector<std::uint8_t> cut(t.begin(), t.begin() + 4 + 32 + 8 + 4);
  for (const auto& bad : {many, cut}) EXPECT_THROW(ParseLfos(bad), EWordReadError);
}
