/*
 * Tests the word groups used to decide whether two words count as related: loading them from
 * program resources, keeping them in a cache file, and merging and storing the user's own groups.
 * The fixture registers small resources and gives the program file a fixed time, because the cache
 * carries a stamp of that file and is refused when the stamp differs. Loading a language tries the
 * cache and otherwise builds groups and a sorted index from the resources, then writes the cache
 * again. The tests that do not use the fixture work on user data in memory alone.
 */
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/FrontCoding.h"
#include "foundation/OverusedWords.h"
#include "foundation/ZStream.h"
#include "platform/Resources.h"
#include "tests/support/TestSupport.h"

using testsupport::TempDir;

namespace {

// Resources of a made-up language 61 with groups "close,closes,closed,closing" and
// "allusion,illusion,elusion", front-coded; the program file in a folder of its own.
class OverusedWordsTest : public ::testing::Test {
 protected:
  // The folder variables come first, since the cache path is derived from them. The program file
  // must exist and have its time set before a load, as its date becomes the cache stamp.
  void SetUp() override {
    setenv("XDG_DATA_HOME", home_.File("data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", home_.File("docs").c_str(), 1);
    program_ = home_.File("quorvell");
    testsupport::WriteFile(program_, "program");
    SetFileTime(program_, 1700000000);
    SetProgramLocation(TProgramLocation{program_, home_.Path() + "/", "", false});
    Register(inflected_);
  }
  // The registration refers to entries_, so it has to be withdrawn before the fixture is
  // destroyed.
  void TearDown() override {
    platform::UnregisterResources(entries_);
    SetProgramLocation(TProgramLocation{});
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
  }
  // The entries point straight into the two strings. They are unregistered before inflected_ is
  // assigned, because the assignment can move its buffer. SetUp passes inflected_ itself, which
  // leaves the text as it is.
  void Register(const std::string& inflected) {
    platform::UnregisterResources(entries_);
    inflected_ = inflected;
    entries_[0] = {"TXT", "INFLECTEDFORMS_61", reinterpret_cast<const std::uint8_t*>(inflected_.data()),
                   static_cast<std::uint32_t>(inflected_.size())};
    entries_[1] = {"TXT", "HOMOPHONES_61", reinterpret_cast<const std::uint8_t*>(homophones_.data()),
                   static_cast<std::uint32_t>(homophones_.size())};
    platform::RegisterResources(entries_, 2);
  }
  static void SetFileTime(const std::string& path, time_t when) {
    const utimbuf t{when, when};
    ASSERT_EQ(::utime(path.c_str(), &t), 0);
  }
  // The language number is part of the name, so languages do not share a cache.
  std::string CacheFile() { return GetDataFolder(dfkCommon) + "infl61.tmp"; }

  TempDir home_;
  std::string program_;
  // A control byte stands for letters kept from the word before: \x12 keeps five and \x11 four.
  // "close" gives "closes", then "closed", then "clos" + "ing". The literal is split before the d
  // because d is a hex digit and would be read into the escape. \r ends a group.
  std::string inflected_ = "close,\x12s,\x12" "d,\x11ing\rbe,am\r";
  std::string homophones_ = "allusion,illusion,elusion\r";
  platform::TResourceEntry entries_[2] = {};
};

}  // namespace

TEST_F(OverusedWordsTest, ResourcesLoadIntoIndexesAndACacheThatServesTheNextLoad) {
  TOverusedWords_LangData data(61);
  data.LoadLanguageResources();
  EXPECT_EQ(data.InflectedGroups, (std::vector<AnsiString>{"close,closes,closed,closing", "be,am"}));
  // Lookups depend on this order, which is that of the folded words.
  EXPECT_TRUE(data.InflectedIndex.IsSorted(data.Fold));
  // The capital letter checks that words are folded before they are looked up.
  EXPECT_TRUE(data.WordsShareGroup("Closing", "close", data.InflectedIndex));
  EXPECT_FALSE(data.WordsShareGroup("close", "am", data.InflectedIndex));
  EXPECT_TRUE(data.WordsShareGroup("allusion", "illusion", data.HomophoneIndex));
  ASSERT_GT(GetFileSizeByName(CacheFile()), 0);
  std::vector<std::pair<AnsiString, std::int32_t>> dest;
  data.AddWordGroup("closed", 7, data.InflectedGroups, data.InflectedIndex, dest);
  EXPECT_EQ(dest.size(), 4u);
  // Every word of the group containing "closed" is added, in group order, with the number 7 passed
  // in.
  EXPECT_EQ(dest[3], (std::pair<AnsiString, std::int32_t>{"closing", 7}));

  // Without the resource the cache still serves: it was written for this program file.
  Register("");
  TOverusedWords_LangData cached(61);
  cached.LoadLanguageResources();
  EXPECT_EQ(cached.InflectedGroups, data.InflectedGroups);
  EXPECT_EQ(cached.InflectedIndex.Items, data.InflectedIndex.Items);

  // After a program update the cache is rebuilt from the resources.
  Register("go,went\r");
  // A new file time gives another stamp, so the existing cache no longer fits. The resource text
  // was changed as well, which shows which of the two sources was used.
  SetFileTime(program_, 1800000000);
  TOverusedWords_LangData updated(61);
  updated.LoadLanguageResources();
  EXPECT_EQ(updated.InflectedGroups, (std::vector<AnsiString>{"go,went"}));
}

TEST_F(OverusedWordsTest, ADamagedCacheIsDiscardedAndRebuilt) {
  const TWordFold fold(61);
  std::vector<AnsiString> groups = {"a,b", "c"};
  TWordIndex index;
  // Each word is indexed with the number of its group: "a" and "b" are in group 0, "c" is in group
  // 1.
  index.Add("a", 0);
  index.Add("b", 0);
  index.Add("c", 1);
  const std::int32_t stamp = ProgramFileDateStamp();
  const std::vector<std::uint8_t> good = EncodeWordGroupCache(stamp, groups, index);
  std::vector<AnsiString> g;
  TWordIndex i;
  ASSERT_TRUE(DecodeWordGroupCache(good.data(), good.size(), stamp, g, i, fold));
  EXPECT_EQ(g, groups);

  // Works on a copy, so each case carries exactly one changed byte.
  auto patched = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bad = good;
    bad[at] = value;
    return bad;
  };
  // Offset of the index count: 4 bytes of stamp, 4 of group count, then each group as a 2 byte
  // length and its text, "a,b" and "c". That is 16.
  const std::size_t indexCount = 4 + 4 + (2 + 3) + (2 + 1);
  // Numbers are stored lowest byte first, so the last byte of the file is the top of the last
  // group number and 0x80 there makes it negative. Group number 2 is one too many, as there are
  // groups 0 and 1. Changing the first indexed word from "a" to "z" puts it ahead of "b".
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"another stamp", patched(0, static_cast<std::uint8_t>(good[0] + 1))},
      {"group count beyond the data", patched(4, 200)},
      {"group length beyond the data", patched(8, 250)},
      {"index count beyond the data", patched(indexCount, 90)},
      {"group number beyond the groups", patched(good.size() - 4, 2)},
      {"negative group number", patched(good.size() - 1, 0x80)},
      {"unsorted index", patched(indexCount + 5, 'z')},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 2)},
      {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 4)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeWordGroupCache(c.bytes.data(), c.bytes.size(), stamp, g, i, fold)) << c.what;
    // A refused cache must leave nothing half read behind; before the first case both still hold
    // the good data.
    EXPECT_TRUE(g.empty() && i.Items.empty()) << c.what;
    // Written as a cache file, it is replaced by one built from the resources.
    std::vector<std::uint8_t> packed;
    // The damaged bytes are packed properly, so unpacking succeeds and the checks on the content
    // are what has to refuse them.
    CompressBuffer(c.bytes.data(), c.bytes.size(), packed);
    testsupport::WriteFile(CacheFile(), std::string(packed.begin(), packed.end()));
    TOverusedWords_LangData data(61);
    data.LoadLanguageResources();
    EXPECT_EQ(data.InflectedGroups.size(), 2u) << c.what;
    // Two groups would also fit the damaged cache; six indexed words can only come from the
    // resource, since the cache has three.
    EXPECT_EQ(data.InflectedIndex.Items.size(), 6u) << c.what;
  }
  // Here the unpacking itself fails, and the result must be the same rebuild.
  testsupport::WriteFile(CacheFile(), "not a zlib stream");
  TOverusedWords_LangData data(61);
  data.LoadLanguageResources();
  EXPECT_EQ(data.InflectedGroups.size(), 2u);
}

TEST_F(OverusedWordsTest, ALanguageWithoutResourcesHasEmptyIndexesAndNoCache) {
  TOverusedWords_LangData data(62);
  data.LoadLanguageResources();
  EXPECT_TRUE(data.InflectedGroups.empty());
  EXPECT_TRUE(data.InflectedIndex.Items.empty());
  EXPECT_TRUE(data.HomophoneIndex.Items.empty());
  // A negative size means there is no such file: an empty result is not cached.
  EXPECT_LT(GetFileSizeByName(GetDataFolder(dfkCommon) + "infl62.tmp"), 0);
}

TEST(OverusedUserGroupsTest, GroupsSharingAWordMergeAndLaterGroupsStillIndex) {
  TOverusedWords_LangData data(9);
  data.UserInflectedGroups = {"run,ran", "sprint,Run,runs", "walk,walked", "ran,jog"};
  data.BuildUserIndexes();
  // Merging ignores case and joins whole texts, so "Run" and the second "ran" stay in the group.
  // "ran,jog" joins through "ran". "walk,walked" moves from position 2 to 1, and its index entries
  // must follow.
  EXPECT_EQ(data.UserInflectedGroups, (std::vector<AnsiString>{"run,ran,sprint,Run,runs,ran,jog", "walk,walked"}));
  EXPECT_TRUE(data.WordsShareGroup("sprint", "jog", data.UserInflectedIndex));
  EXPECT_TRUE(data.WordsShareGroup("walked", "walk", data.UserInflectedIndex));
  EXPECT_FALSE(data.WordsShareGroup("walk", "run", data.UserInflectedIndex));
  // Homophone groups do not merge; a word in several groups shares each of them.
  data.UserHomophoneGroups = {"a,b", "b,c", "d"};
  data.BuildUserIndexes();
  EXPECT_TRUE(data.WordsShareGroup("b", "c", data.UserHomophoneIndex));
  EXPECT_TRUE(data.WordsShareGroup("a", "b", data.UserHomophoneIndex));
  // Both words are in a group with "b", but sharing is not passed on from one group to the next.
  EXPECT_FALSE(data.WordsShareGroup("a", "c", data.UserHomophoneIndex));
  EXPECT_FALSE(data.WordsShareGroup("x", "a", data.UserHomophoneIndex));
  EXPECT_TRUE(data.SameWord("Illusion", "ILLUSION"));
}

TEST(OverusedUserGroupsTest, OnlyLanguagesWithUserDataAreStoredAndDamagedRecordsEndTheList) {
  TOverusedWordsList list;
  list.push_back(std::make_unique<TOverusedWords_LangData>(9));
  list.back()->IgnoredPairs = SplitTextLines(EnglishDefaultIgnoredPairs);
  // The built-in ignored pairs do not count as user data, so a language holding nothing else is
  // not stored.
  EXPECT_FALSE(list.back()->HasUserData());
  EXPECT_TRUE(OverusedUserDataToBlock(list).empty());
  list.push_back(std::make_unique<TOverusedWords_LangData>(7));
  list.back()->UnwantedWords = {"eigentlich"};
  const std::vector<std::uint8_t> block = OverusedUserDataToBlock(list);
  TOverusedWordsList back = OverusedUserDataFromBlock(block);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->LanguageId, 7);
  EXPECT_EQ(back[0]->UnwantedWords, (std::vector<AnsiString>{"eigentlich"}));

  // A record whose text length runs past the end stops the list after the sound ones.
  std::vector<std::uint8_t> raw;
  // Damage is added to the unpacked form, because a change to the packed bytes would already fail
  // in unpacking.
  DecompressBuffer(block.data(), block.size(), raw, 0, 1 << 20);
  std::vector<std::uint8_t> damaged = raw;
  // A record for language 12 whose length claims 0x7FFFFFFF bytes while one follows. Adding such a
  // length to a position can overflow a 32-bit number.
  damaged.insert(damaged.end(), {12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'x'});
  EXPECT_EQ(DecodeOverusedUserData(damaged.data(), damaged.size()).size(), 1u);
  damaged = raw;
  // The same with 0xFFFFFFFF, which is -1 when read as signed.
  damaged.insert(damaged.end(), {12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(DecodeOverusedUserData(damaged.data(), damaged.size()).size(), 1u);
}
