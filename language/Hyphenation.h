// Hyphenation: where a word may be broken. The answer comes, in order of precedence, from the
// user's hyphenated words of the language (kept in the settings), from the language's word
// list with stored hyphen masks, or from a syllable split refined by the language's
// hyphenation patterns. The data of every language ships in "Hyphenation.dat" in the program
// folder; a language's block is inflated when the language is first asked for.
//
// "Hyphenation.dat", little-endian: the magic (4 bytes), language blocks anywhere, the
// directory (12-byte entries: primary language id, offset, compressed size; size 0 means no
// data) and, in the last 4 bytes, the directory's size. A block is a zlib stream of the
// pattern text (4-byte size, then one pattern a line), the word text (4-byte size, then one
// front-coded word a line) and one hyphen mask a word (1 byte for 1..8 characters, 2 for
// 9..16, 3 for 17..24, 4 for longer words and for an empty line).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/HyphenationServices.h"
#include "platform/Core.h"

class TSettingsStorage;

inline constexpr std::uint32_t HyphenationMagic = 0xAA07C3D2;
inline constexpr const char* HyphenationFileName = "Hyphenation.dat";
// The largest block a language may inflate to; larger ones are refused as damaged.
inline constexpr std::size_t MaxHyphenationBlock = 32u * 1024u * 1024u;

// The bytes of a mask for a word of the given length.
inline int HyphenMaskSize(std::size_t length) {
  if (length == 0 || length > 24) return 4;
  return static_cast<int>((length + 7) / 8);
}

// Windows-1252 lower case of a byte and of a text.
char HyphLowerChar(unsigned char c);
AnsiString HyphLowerCase(std::string_view text);
// The letter classes of the syllable split (on lower-case bytes).
bool IsHyphVowel(unsigned char c);

// The compiled patterns of a language: a letter trie, so that every pattern that occurs in a
// word is found in one walk per starting place.
class THyphPatterns {
 public:
  THyphPatterns() = default;
  explicit THyphPatterns(const std::vector<AnsiString>& patterns);
  bool empty() const { return patterns_.empty(); }
  // The gap levels of "." + w + ".": one character a place, "#" where no pattern speaks.
  AnsiString Levels(std::string_view w) const;

 private:
  struct TPattern {
    std::vector<std::pair<std::uint8_t, char>> Digits;  // letter offset, level
  };
  struct TNode {
    std::vector<std::pair<unsigned char, std::int32_t>> Next;
    std::vector<std::int32_t> Ends;  // patterns whose letters end here
  };
  std::int32_t Child(std::int32_t node, unsigned char c) const;
  void Walk(std::int32_t node, std::string_view d, std::size_t start, std::size_t at, AnsiString& v,
            std::vector<std::uint32_t>& seen, std::uint32_t stamp) const;
  std::vector<TPattern> patterns_;
  std::vector<TNode> nodes_;
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t stamp_ = 0;
};

// The syllable split of a lower-case word of the language: the word with "-" at each break.
AnsiString RuleHyphenate(std::string_view w, std::int32_t language);
// The syllable split refined by the patterns.
AnsiString PatternHyphenate(std::string_view w, const THyphPatterns& patterns, std::int32_t language);
// The positions of the hyphens of a hyphenated form (a position p: a hyphen after the first p
// characters), ascending, without the word's edges.
void HyphensToPositions(std::string_view form, std::vector<int>& positions);

class TLangHyphData {
 public:
  explicit TLangHyphData(std::int32_t langId);
  // Reads the inflated block; false (and no data) when it is damaged.
  bool LoadBlock(std::string_view block);
  // Inflates and reads a compressed block; false when it is damaged.
  bool LoadCompressed(std::string_view compressed);

  // The user's hyphenated words: lines with "-" at every allowed break.
  void SetUserHyphenations(const std::vector<AnsiString>& lines);
  void ReadUserHyphenations(TSettingsStorage& store);
  void SaveUserHyphenations(TSettingsStorage& store) const;

  // The allowed break positions of a word, ascending.
  void Hyphenate(std::string_view word, std::vector<int>& positions) const;
  bool HasWords() const { return !HyphWords.empty(); }

  std::int32_t LangId;
  std::vector<AnsiString> HyphPatterns;
  THyphPatterns Patterns;
  std::vector<std::pair<AnsiString, std::uint32_t>> HyphWords;  // sorted, lower case, mask
  std::vector<AnsiString> UserKeys;   // sorted, lower case, without "-"
  std::vector<AnsiString> UserForms;  // in the order of UserKeys
  bool HasData = false;
  bool UserChanged = false;

  // Forgets the points remembered for words (after the lists above were changed directly).
  void ClearCache() const { cache_.clear(); }

 private:
  void Compute(const AnsiString& w, std::vector<int>& positions) const;
  // The points of words asked before: documents repeat their words.
  mutable std::unordered_map<AnsiString, std::vector<int>> cache_;
};

// The hyphenation data of a run: the file kept open, its directory and the languages loaded.
class THyphManager : public IHyphenationServices {
 public:
  // Opens the data file (none when the path is empty). Reports a missing or damaged file.
  // Without userLists the languages get no user hyphenations from the settings.
  explicit THyphManager(const AnsiString& path, bool reportMissing = true, bool userLists = true);
  ~THyphManager() override;

  bool Valid() const { return valid_; }
  // The data of a language's primary language, loaded on first use; never null.
  TLangHyphData& GetLangData(std::int32_t language);
  // Writes the user lists of every loaded language that changed (every one when all is set).
  void SaveUserHyphenations(TSettingsStorage& store, bool all = false);

  bool HasHyphenationData(std::int32_t language) override;
  void Hyphenate(std::int32_t language, const AnsiString& word, std::vector<int>& points) override;

 private:
  struct TEntry {
    std::int32_t LangId;
    std::uint32_t Offset, Size;
  };
  bool ReadBlock(const TEntry& entry, std::string& out);
  void ReportDamaged();
  AnsiString path_;
  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::vector<TEntry> directory_;
  std::vector<std::unique_ptr<TLangHyphData>> loaded_;
  bool valid_ = false;
  bool damageReported_ = false;
  bool userLists_ = true;
};

// The program's manager, made on first use from the program folder's data file.
THyphManager& GetHyphManager();
void FreeHyphManager();

// What the program registers in HyphenationServicesSlot: line building's questions go to the
// program's manager, made when the first one is asked.
IHyphenationServices& HyphenationToolServices();
