// The hyphenation engine: the syllable split, the pattern refinement, the user list, the word
// list with its masks, and the data file with its checks.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/MessageBox.h"
#include "foundation/Settings.h"
#include "language/Hyphenation.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes the low byte first whatever the host's byte order.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Patterns and words each carry a byte count in front. The masks carry none and run to the block's
// end, so a reader must work out their length from the words.
std::string Block(const std::string& patterns, const std::string& words, const std::string& masks) {
  std::string b;
  Put32(b, static_cast<std::uint32_t>(patterns.size()));
  b += patterns;
  Put32(b, static_cast<std::uint32_t>(words.size()));
  b += words;
  return b + masks;
}

std::string Compress(const std::string& data) {
  // compressBound gives room for the worst case; compress2 then replaces size with the real
  // length, to which the buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// Written as three 32-bit numbers, 12 bytes an entry, which the directory sizes in the tests below
// count on.
struct TDirEntry {
  std::uint32_t Lang, Offset, Size;
};

// A data file of one compressed block per language; entries may be overridden afterwards.
std::string DataFile(const std::vector<std::pair<std::uint32_t, std::string>>& blocks,
                     std::vector<TDirEntry>* entries = nullptr) {
  std::string file;
  Put32(file, HyphenationMagic);
  std::vector<TDirEntry> dir;
  for (const auto& [lang, block] : blocks) {
    const std::string packed = Compress(block);
    // The offset counts from the file's start and must be taken before the block is appended. The
    // first block therefore lies at 4, right after the magic.
    dir.push_back({lang, static_cast<std::uint32_t>(file.size()), static_cast<std::uint32_t>(packed.size())});
    file += packed;
  }
  if (entries != nullptr) {
    // Just the directory entry is replaced; the blocks stay as written, so an entry can be made to
    // disagree with the file.
    for (std::size_t i = 0; i < entries->size() && i < dir.size(); ++i) dir[i] = (*entries)[i];
  }
  std::string d;
  for (const TDirEntry& e : dir) {
    Put32(d, e.Lang);
    Put32(d, e.Offset);
    Put32(d, e.Size);
  }
  file += d;
  // The directory's size comes last and does not count its own four bytes, so the directory is
  // found from the file's end.
  Put32(file, static_cast<std::uint32_t>(d.size()));
  return file;
}

// Shows the points as hyphens: each is the index of the letter after the break, so 2 in "water"
// gives "wa-ter". The points must ascend, as the walk never goes back for a smaller one.
std::string Hyphenated(const TLangHyphData& data, const std::string& word) {
  std::vector<int> points;
  data.Hyphenate(word, points);
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (next < points.size() && static_cast<std::size_t>(points[next]) == i) {
      out += '-';
      ++next;
    }
    out += word[i];
  }
  return out;
}

class HyphenationEngineTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = dir.File("Hyphenation.dat");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // manager opens the path. Each call replaces the previous file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
  testsupport::TempDir dir;
  testsupport::TRecordingPresenter presenter;
  // Comes after presenter, whose address it takes, and so is destroyed before it.
  testsupport::ScopedProcessRoot root{&presenter};
};

// The split made by rules alone, without patterns or word lists. A full language id such as 1033
// gives the same result as its primary language 9.
TEST_F(HyphenationEngineTest, SyllableSplit) {
  struct Case {
    const char* word;
    std::int32_t language;
    const char* split;
  } cases[] = {
      {"water", 9, "wa-ter"},        {"wasser", 7, "was-ser"},     {"cat", 9, "cat"},
      {"ape", 7, "ape"},             {"unable", 9, "un-able"},     {"underwater", 9, "un-der-wa-ter"},
      {"strength", 9, "strength"},   {"water", 1033, "wa-ter"},    {"psychology", 9, "psy-cho-logy"},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleHyphenate(c.word, c.language), c.split) << c.word;
}

TEST_F(HyphenationEngineTest, PatternsRefineTheSplit) {
  // An even level forbids a break, an odd one allows it; the hyphen moves to an odd neighbour.
  struct Case {
    std::vector<AnsiString> patterns;
    const char* word;
    const char* result;
  } cases[] = {
      {{}, "water", "wa-ter"},
      {{"a2t"}, "water", "water"},            // forbidden, no odd neighbour: deleted
      {{"wa2t", "w1a"}, "water", "water"},    // the left neighbour is the word's first gap: too near
      {{"a2t"}, "waters", "wat-ers"},         // moved right over a consonant
      {{"a2t", "t3e"}, "water", "water"},     // too near the end to move right
      {{"r2f", "e5r"}, "waterfall", "wa-te-rfall"},  // moved left to an odd level
      {{"?2t"}, "water", "water"},             // "?" stands for any letter
      {{".w2a"}, "water", "wa-ter"},           // the gap before "a" is no break of the split
  };
  for (const Case& c : cases) {
    // A digit belongs to the gap where it stands: "a2t" speaks about the gap in "wa-ter". For
    // "waterfall", "r2f" forbids the break before "f", and "e5r" offers an odd level one gap to
    // the left, so "ter-fall" becomes "te-rfall".
    THyphPatterns patterns(c.patterns);
    EXPECT_EQ(PatternHyphenate(c.word, patterns, 9), c.result) << c.word << " " << c.patterns.size();
  }
}

TEST_F(HyphenationEngineTest, UserEntriesWordsAndPatterns) {
  // Words: "abcdefghi" (9 letters, 2-byte mask), front-coded "abcdefghijklmnopqrstuvwxy" (25
  // letters, 4-byte mask), "Zoo" with a 1-byte mask.
  std::string masks;
  masks += std::string("\x10\x01", 2);          // breaks after 4 and 8
  // In each mask, read low byte first, bit n means a break after n letters: 0x10 0x01 sets bits 4
  // and 8, and this one sets bit 24. The explicit length is needed because a plain literal would
  // end at the first zero byte.
  masks += std::string("\x00\x00\x00\x01", 4);  // break after 24
  masks += std::string("\x02", 1);              // break after 1
  // The leading 9 keeps nine letters of the word before, so "abcdefghi" is continued with "jkl"
  // and so on. The masks follow in the order of the words.
  const std::string words = "abcdefghi\r\n9jklmnopqrstuvwxy\r\nZoo\r\n";
  TLangHyphData data(9);
  ASSERT_TRUE(data.LoadCompressed(Compress(Block("a2t\r\n", words, masks))));
  EXPECT_TRUE(data.HasData);
  EXPECT_EQ(Hyphenated(data, "abcdefghi"), "abcd-efgh-i");
  // Lookup ignores case, and the points apply to the word as it was typed.
  EXPECT_EQ(Hyphenated(data, "ABCDEFGHI"), "ABCD-EFGH-I");
  EXPECT_EQ(Hyphenated(data, "abcdefghijklmnopqrstuvwxy"), "abcdefghijklmnopqrstuvwx-y");
  EXPECT_EQ(Hyphenated(data, "zoo"), "z-oo");
  EXPECT_EQ(Hyphenated(data, "water"), "water");  // the pattern forbids the split's break
  // The pattern has no match in "baker", so the rule split stands.
  EXPECT_EQ(Hyphenated(data, "baker"), "ba-ker");

  // User entries outrank both the patterns, which forbid a break in "water", and the word list,
  // which gave "abcd-efgh-i".
  data.SetUserHyphenations({"wat-er", "Abcdefghi", "no-tin-list"});
  EXPECT_EQ(Hyphenated(data, "Water"), "Wat-er");           // over the patterns, any case
  EXPECT_EQ(Hyphenated(data, "abcdefghi"), "abcdefghi");    // no "-": unbreakable
  EXPECT_EQ(Hyphenated(data, "notinlist"), "no-tin-list");

  TLangHyphData none(7);  // no block: only the user list speaks
  // The rules would split this as "was-ser", but without a loaded block they are not consulted.
  EXPECT_EQ(Hyphenated(none, "wasser"), "wasser");
  none.SetUserHyphenations({"was-ser"});
  EXPECT_EQ(Hyphenated(none, "wasser"), "was-ser");
}

TEST_F(HyphenationEngineTest, DamagedBlocksAreRefused) {
  struct Case {
    const char* name;
    std::string block;
  } cases[] = {
      {"mask past the block", Block("", "abcdefghi\r\n", "\x01")},
      {"pattern size past the block", std::string("\xFF\xFF\x00\x00", 4) + "a1b"},
      {"word size past the block", Block("", "", "").substr(0, 4) + std::string("\x40\x00\x00\x00", 4) + "ab"},
      {"front coding longer than the previous word", Block("", "ab\r\n5cd\r\n", "\x00\x00")},
      {"front coding below the digits", Block("", "ab\r\n!cd\r\n", "\x00\x00")},
      {"too short", "ab"},
  };
  // The blocks are compressed correctly, so it is the content that gets refused: a nine-letter
  // word needs two mask bytes but has one, and a pattern size of 65535 is followed by three bytes.
  // After a refusal HasData must stay false.
  for (const Case& c : cases) {
    TLangHyphData data(9);
    EXPECT_FALSE(data.LoadCompressed(Compress(c.block))) << c.name;
    EXPECT_FALSE(data.HasData) << c.name;
  }
  TLangHyphData bomb(9);
  // A run of one letter packs very small, so the packed size gives no hint that the result exceeds
  // MaxHyphenationBlock by 1024 bytes.
  EXPECT_FALSE(bomb.LoadCompressed(Compress(std::string(MaxHyphenationBlock + 1024, 'a')))) << "inflation bomb";
  TLangHyphData cut(9);
  const std::string packed = Compress(Block("a1b\r\n", "", ""));
  EXPECT_FALSE(cut.LoadCompressed(packed.substr(0, packed.size() / 2))) << "stream cut short";
}

TEST_F(HyphenationEngineTest, DataFileDirectory) {
  const std::string english = Block("a2t\r\n", "", "");
  {
    THyphManager manager(Write(DataFile({{9, english}})));
    ASSERT_TRUE(manager.Valid());
    EXPECT_TRUE(manager.HasHyphenationData(1033));
    // 2057 is 2 * 1024 + 9 and 1033 is 1024 + 9: both share the primary language 9 in the low ten
    // bits, and so one block and one data object.
    EXPECT_TRUE(manager.GetLangData(2057).HasData);  // the primary language's block
    EXPECT_EQ(&manager.GetLangData(9), &manager.GetLangData(1033));
    std::vector<int> points;
    manager.Hyphenate(1033, "baker", points);
    EXPECT_EQ(points, std::vector<int>{2});
    EXPECT_TRUE(QueuedMessages().empty());
    EXPECT_FALSE(manager.HasHyphenationData(1031));  // German: no block, reported once
    EXPECT_FALSE(manager.HasHyphenationData(1031));
    ASSERT_EQ(QueuedMessages().size(), 1u);
    EXPECT_NE(QueuedMessages().front().Text.find("does not support"), std::string::npos);
    // The queue outlives the manager, so it is emptied before the next case looks at its own
    // messages.
    ClearQueuedMessages();
  }
  struct Case {
    const char* name;
    std::vector<TDirEntry> entries;
    bool valid;
  };
  const std::string good = DataFile({{9, english}});
  // One 12-byte entry and the 4-byte size end the file, so the directory starts 16 bytes before
  // its end. A block at 4 with this number as its size runs four bytes into the directory.
  const std::uint32_t dirStart = static_cast<std::uint32_t>(good.size() - 16);
  const Case cases[] = {
      {"block into the directory", {{9, 4, dirStart}}, true},
      {"block over the magic", {{9, 0, 20}}, true},
      {"block past the end", {{9, 4, 0xFFFFFFF0u}}, true},
  };
  for (const Case& c : cases) {
    std::vector<TDirEntry> entries = c.entries;
    THyphManager manager(Write(DataFile({{9, english}}, &entries)));
    // A bad entry costs only its own block: the file as a whole stays valid, while the language
    // gets no data.
    EXPECT_EQ(manager.Valid(), c.valid) << c.name;
    EXPECT_FALSE(manager.GetLangData(9).HasData) << c.name;
    ClearQueuedMessages();
  }
  std::string pastEnd = good;
  // The low byte of the directory size changes from 12 to 127, more than this small file holds.
  pastEnd[pastEnd.size() - 4] = '\x7F';  // the directory would begin before the file
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  std::string ragged = good.substr(0, good.size() - 4);
  // Replaces the size with 11, which is no whole number of 12-byte entries.
  Put32(ragged, 11);
  // The last file is just four bytes, too short for both the magic and a directory size.
  for (const std::string& bad : {pastEnd, wrongMagic, ragged, std::string("\xD2\xC3\x07\xAA", 4)}) {
    THyphManager manager(Write(bad));
    EXPECT_FALSE(manager.Valid());
    EXPECT_FALSE(manager.GetLangData(9).HasData);
    // Must be fatal, since front() on an empty queue is undefined.
    ASSERT_FALSE(QueuedMessages().empty());
    EXPECT_NE(QueuedMessages().front().Text.find("wrong version, or is corrupted"), std::string::npos);
    ClearQueuedMessages();
  }
  THyphManager missing(dir.File("none.dat"));
  EXPECT_FALSE(missing.Valid());
  // A file that is absent gets its own message, distinct from the one for a damaged file, and the
  // constructor alone queues it.
  ASSERT_EQ(QueuedMessages().size(), 1u);
  EXPECT_NE(QueuedMessages().front().Text.find("is not installed"), std::string::npos);
  ClearQueuedMessages();
}

TEST_F(HyphenationEngineTest, UserHyphenationsLiveInTheSettings) {
  TRegistryEx store;
  store.BasePath = SettingsBasePath;
  store.WriteLongString("Hyphenation\\9", "com-bi-na-tion||Water");
  TLangHyphData data(1033);
  data.ReadUserHyphenations(store);
  // Reading and saving may move BasePath while they work but must put it back, as the caller goes
  // on using the same store.
  EXPECT_EQ(store.BasePath, SettingsBasePath);
  EXPECT_EQ(Hyphenated(data, "Combination"), "Com-bi-na-tion");
  EXPECT_EQ(Hyphenated(data, "water"), "water");
  data.SetUserHyphenations({"hy-phen", "com-bi-na-tion"});
  data.SaveUserHyphenations(store);
  // Saved through the data of 1033 and read below through that of 9: both use the key of the
  // primary language.
  EXPECT_EQ(store.BasePath, SettingsBasePath);
  TLangHyphData again(9);
  again.ReadUserHyphenations(store);
  // The forms come back sorted, not in the order in which they were set.
  EXPECT_EQ(again.UserForms, (std::vector<AnsiString>{"com-bi-na-tion", "hy-phen"}));
}

#ifdef QV_HYPHENATION_DAT
TEST_F(HyphenationEngineTest, ShippedData) {
  THyphManager manager(QV_HYPHENATION_DAT, true, false);
  ASSERT_TRUE(manager.Valid());
  TLangHyphData& english = manager.GetLangData(1033);
  ASSERT_TRUE(english.HasData);
  // A lower bound rather than an exact count, so the check does not hang on the precise size of
  // the data.
  EXPECT_GT(english.HyphPatterns.size(), 4000u);
  EXPECT_EQ(Hyphenated(english, "water"), "wa-ter");
  EXPECT_EQ(Hyphenated(english, "information"), "in-for-ma-tion");
  // The same manager serves a second language from the same file, each with its own block.
  EXPECT_EQ(Hyphenated(manager.GetLangData(1031), "krankenhaus"), "kran-ken-haus");
}
#endif

}  // namespace
