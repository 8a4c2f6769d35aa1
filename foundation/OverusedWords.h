// The language data of the overused-words tool: built-in groups of inflected forms and of
// homophones shipped as text resources ("INFLECTEDFORMS_<id>" and "HOMOPHONES_<id>", one group a
// line, items front-coded), the user's own groups, ignored word pairs and unwanted words kept
// in the settings, and the word indexes built from them.
//
// The inflection index of a language is cached in "infl<id>.tmp" in the common data folder: a
// zlib stream of the program file's date stamp, the groups and the sorted index. A cache of
// another program file, or one that does not read back whole and sound, is rebuilt.
//
// Word indexes are sorted by the words with letter case folded in the language's code page,
// so that look-ups and the cache's order check need no locale calls.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Core.h"

// Case folding of one language's 8-bit text.
class TWordFold {
 public:
  explicit TWordFold(std::int32_t languageId = 9);
  int Compare(std::string_view a, std::string_view b) const;
  bool Equal(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }

 private:
  std::array<std::uint8_t, 256> Fold_{};
};

struct TWordIndexEntry {
  AnsiString Word;
  std::int32_t Group = 0;
  friend bool operator==(const TWordIndexEntry&, const TWordIndexEntry&) = default;
};

// Words, each with the number of its group, sorted by the fold.
class TWordIndex {
 public:
  std::vector<TWordIndexEntry> Items;
  void Clear() { Items.clear(); }
  void Add(const AnsiString& word, std::int32_t group) { Items.push_back({word, group}); }
  void Sort(const TWordFold& fold);
  bool IsSorted(const TWordFold& fold) const;
  // The first entry equal to the word, -1 when none.
  std::int32_t Find(std::string_view word, const TWordFold& fold) const;
  // The groups of every entry equal to the word.
  std::vector<std::int32_t> GroupsOf(std::string_view word, const TWordFold& fold) const;
};

inline constexpr const char* EnglishDefaultIgnoredPairs = "a,a\r\na,an\r\nan,an\r\nas,as\r\nof,of\r\nthe,the\r\nto,to\r\n";

class TOverusedWords_LangData {
 public:
  explicit TOverusedWords_LangData(std::int32_t languageId);

  std::int32_t LanguageId;  // a primary language (the low 10 bits)
  TWordFold Fold;
  std::vector<AnsiString> InflectedGroups;
  TWordIndex InflectedIndex;
  TWordIndex HomophoneIndex;
  std::vector<AnsiString> UserInflectedGroups;
  std::vector<AnsiString> UserHomophoneGroups;
  TWordIndex UserInflectedIndex;
  TWordIndex UserHomophoneIndex;
  std::vector<AnsiString> IgnoredPairs;  // sorted
  std::vector<AnsiString> UnwantedWords;  // sorted
  std::vector<AnsiString> ScratchIndex;  // sorted with regard to case, for the tool
  AnsiString DefaultIgnoredPairs;
  // Answers of the word-forms test, keyed by the two words joined with "/".
  std::map<AnsiString, bool> InflectedFormsCache;

  // The built-in indexes (the inflections through the cache) and the user's.
  void LoadLanguageResources();
  void BuildUserIndexes();
  // Equal in the language's locale with case ignored.
  bool SameWord(const AnsiString& a, const AnsiString& b) const;
  // Some group of the index holds both words.
  bool WordsShareGroup(const AnsiString& word1, const AnsiString& word2, const TWordIndex& index) const;
  // When the word is in the index, every word of its group appended to dest with data.
  void AddWordGroup(const AnsiString& word, std::int32_t data, const std::vector<AnsiString>& groups,
                    const TWordIndex& index, std::vector<std::pair<AnsiString, std::int32_t>>& dest) const;
  // Whether anything differs from the built-in state and so needs saving.
  bool HasUserData() const;
};

// The lines of a list as stored: each ended by CR LF.
AnsiString JoinCrLfLines(const std::vector<AnsiString>& lines);

// The groups of a word-group resource with their index; with a cache name, through that cache
// file in the common data folder (compressed at the given level).
std::vector<AnsiString> LoadWordGroupIndex(TWordIndex& index, const AnsiString& resourceName,
                                           const AnsiString& cacheName, const TWordFold& fold, int cacheLevel = 6);

// The cache's content: the stamp, the groups and the index, and back. Reading checks every
// count, length and group number and that the index is sorted; false (lists empty) otherwise.
std::vector<std::uint8_t> EncodeWordGroupCache(std::int32_t stamp, const std::vector<AnsiString>& groups,
                                               const TWordIndex& index);
bool DecodeWordGroupCache(const std::uint8_t* data, std::size_t size, std::int32_t stamp,
                          std::vector<AnsiString>& groups, TWordIndex& index, const TWordFold& fold);
inline constexpr std::size_t MaxWordGroupCache = 64u << 20;

// The program file's date stamp: its modification time as a packed date and time (the year
// from 1980 in bits 25-31, month, day, hours, minutes and seconds / 2 below); 0 when unknown.
std::int32_t ProgramFileDateStamp();

// The settings block LangCustomData: records of the language id and the four lists.
using TOverusedWordsList = std::vector<std::unique_ptr<TOverusedWords_LangData>>;
// Unpacks a block (inflated) into new entries without loading their resources; a damaged
// record ends the list.
TOverusedWordsList DecodeOverusedUserData(const std::uint8_t* data, std::size_t size);
// The block of the entries that hold user data (empty when none does), compressed.
std::vector<std::uint8_t> OverusedUserDataToBlock(const TOverusedWordsList& list);
TOverusedWordsList OverusedUserDataFromBlock(const std::vector<std::uint8_t>& block);
