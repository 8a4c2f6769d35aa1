// The built-in thesaurus reads the mythes data as data: meanings of a word, damaged and
// truncated data refused without reading past it, and the installed English data.
#include "language/Thesaurus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// A data text and the index that matches it.
struct TFixture {
  // The encoding line, then the bodies back to back, with nothing between them.
  std::string Data;
  // The encoding line, the number of entries, then one "word|offset" line for each; offsets count
  // bytes from the start of Data, its encoding line included.
  std::string Index;
};

// Each offset is taken before its body is appended. With kEntries "happy" starts at 6, after
// "UTF-8\n", and its 66 bytes put "glad" at 72. Bodies are not checked, so a damaged one still
// gets a correct index line.
TFixture Make(const std::vector<std::pair<std::string, std::string>>& entries) {
  TFixture f;
  f.Data = "UTF-8\n";
  std::vector<std::pair<std::string, std::size_t>> lines;
  for (const auto& [word, body] : entries) {
    lines.emplace_back(word, f.Data.size());
    f.Data += body;
  }
  f.Index = "UTF-8\n" + std::to_string(lines.size()) + "\n";
  for (const auto& [word, offset] : lines) f.Index += word + "|" + std::to_string(offset) + "\n";
  return f;
}

// The reader keeps a reference to data, so the string must outlive it; a temporary would not do.
// An offset equal to the size gives an empty read, a larger one fails before substr could throw,
// and a read across the end comes back short.
TThesaurusDataReader ReaderOf(const std::string& data, std::uint64_t* furthest = nullptr) {
  return [&data, furthest](std::uint64_t offset, std::size_t size, std::string& out) {
    if (offset > data.size()) return false;
    out = data.substr(static_cast<std::size_t>(offset), size);
    // Records the end that was asked for, not the end that was delivered, so a request past the
    // data shows up even though substr shortens it.
    if (furthest != nullptr) *furthest = std::max<std::uint64_t>(*furthest, offset + size);
    return true;
  };
}

// The entries are not in alphabetical order, and the accented word is in UTF-8, two bytes for its
// last letter.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"happy", "happy|2\n(adj)|felicitous|glad|well-chosen\n(adj)|content|contented\n"},
    {"glad", "glad|1\n(adj)|happy\n"},
    {"caf\xC3\xA9", "caf\xC3\xA9|1\n(noun)|coffeehouse|coffee shop\n"},
};

TEST(ThesaurusDataTest, MeaningsComeWithTheirPartOfSpeech) {
  const TFixture f = Make(kEntries);
  TThesaurusData data;
  AnsiString error;
  ASSERT_TRUE(data.Open(f.Index, f.Data.size(), ReaderOf(f.Data), error)) << error;
  std::vector<TThesaurusEntry> meanings;
  ASSERT_TRUE(data.Lookup("Happy", meanings, error));
  ASSERT_EQ(meanings.size(), 2u);
  EXPECT_EQ(meanings[0].PartOfSpeech, "(adj)");
  EXPECT_EQ(meanings[0].Synonyms, (std::vector<std::string>{"felicitous", "glad", "well-chosen"}));
  EXPECT_EQ(meanings[1].Synonyms, (std::vector<std::string>{"content", "contented"}));
  // The capital accented letter must be folded as UTF-8 too: C3 89 finds the entry written with C3
  // A9.
  ASSERT_TRUE(data.Lookup("CAF\xC3\x89", meanings, error));
  ASSERT_EQ(meanings.size(), 1u);
  // An unknown word is no error: the call succeeds and empties the list left by the lookup before.
  ASSERT_TRUE(data.Lookup("sad", meanings, error));
  EXPECT_TRUE(meanings.empty());
}

TEST(ThesaurusDataTest, DamagedOrTruncatedDataIsRefusedWithinItsBytes) {
  const TFixture good = Make(kEntries);
  // Damaged indexes.
  for (const std::string& index : {std::string(""), std::string("ISO8859-1\n1\nhappy|6\n"), std::string("UTF-8\nmany\n"),
                                   std::string("UTF-8\n5\nhappy|6\n"), std::string("UTF-8\n1\nhappy|99999\n"),
                                   std::string("UTF-8\n1\nhappy\n"), good.Index.substr(0, good.Index.size() - 8)}) {
    // The last index above loses 8 bytes of its final 9-byte line, so one letter remains with
    // neither bar nor offset, while the count still promises three entries.
    TThesaurusData data;
    AnsiString error;
    EXPECT_FALSE(data.Open(index, good.Data.size(), ReaderOf(good.Data), error)) << index;
    EXPECT_FALSE(error.empty());
  }
  // Damaged entries: found through a good index line, then refused.
  const struct {
    // In turn: fewer meanings than promised, another word than the index names, no meanings, a
    // count that is no number, and text that ends right after its count.
    std::string Body;
  } bodies[] = {{"happy|3\n(adj)|glad\n"}, {"sad|1\n(adj)|glad\n"}, {"happy|0\n"}, {"happy|x\n"}, {"happy|1"}};
  for (const auto& b : bodies) {
    const TFixture f = Make({{"happy", b.Body}});
    std::uint64_t furthest = 0;
    TThesaurusData data;
    AnsiString error;
    // Open must succeed here, because the index is good; the damage lies in the body and comes to
    // light only when Lookup reads it.
    ASSERT_TRUE(data.Open(f.Index, f.Data.size(), ReaderOf(f.Data, &furthest), error));
    std::vector<TThesaurusEntry> meanings;
    EXPECT_FALSE(data.Lookup("happy", meanings, error)) << b.Body;
    EXPECT_TRUE(meanings.empty());
    EXPECT_LE(furthest, f.Data.size());
  }
}

TEST(ThesaurusDataTest, TheInstalledEnglishDataOffersSynonymsOfHappy) {
  struct stat st{};
  if (::stat(ThesaurusIndexFile, &st) != 0) GTEST_SKIP() << "mythes-en-us is not installed (scripts/setup.sh)";
  TThesaurusServices thesaurus(ThesaurusIndexFile, ThesaurusDataFile);
  ASSERT_TRUE(thesaurus.Available());
  std::vector<TThesaurusMeaning> meanings;
  AnsiString error;
  ASSERT_TRUE(thesaurus.Lookup("happy", meanings, error)) << error;
  ASSERT_FALSE(meanings.empty());
  // The synonym may stand under any meaning, so the test does not depend on how the installed data
  // orders them.
  bool glad = false;
  for (const TThesaurusMeaning& m : meanings)
    for (const AnsiString& s : m.Synonyms) glad = glad || s == "glad";
  EXPECT_TRUE(glad);
}

// A leading capital or all capitals carry over to the synonym, but a synonym with capitals of its
// own keeps them: "New York" is not lowered to "New york".
TEST(ThesaurusDataTest, ReplacementsFollowTheCaseOfTheWord) {
  EXPECT_EQ(AdaptThesaurusCase("Happy", "glad"), "Glad");
  EXPECT_EQ(AdaptThesaurusCase("HAPPY", "glad"), "GLAD");
  EXPECT_EQ(AdaptThesaurusCase("happy", "glad"), "glad");
  EXPECT_EQ(AdaptThesaurusCase("Happy", "New York"), "New York");
}

}  // namespace
