// Spellchecker lexicons in memory: packed lexicons (read only, decoded once into one store
// with a start per entry and a first-byte index) and word lists (plain text, one entry a
// line, edited and written back).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/Collation.h"
#include "platform/Core.h"

inline constexpr std::int32_t LexNotSet = -1;

// A number never handed out before in this process (lexicon revisions).
std::uint64_t NextLexiconRevision();

// Word lists larger than this are refused as damaged.
inline constexpr std::size_t MaxWordListFileSize = 64u << 20;
inline constexpr std::size_t MaxPackedFileSize = 256u << 20;

class TSpellcheckLexicon {
 public:
  // An empty word list (in memory when FileName is empty) sorted under the locale.
  TSpellcheckLexicon(const AnsiString& fileName, std::int32_t locale);

  AnsiString FileName;
  bool IsWordList = true;
  bool Changed = false;
  std::int32_t UseCount = 0;
  // Changes with every change of the entries; no two lexicons ever share one.
  std::uint64_t Revision = NextLexiconRevision();

  // ---- packed lexicons
  std::int32_t WordCount = 0;
  std::vector<std::uint32_t> WordStart;  // WordCount + 1 offsets into WordStore
  std::string WordStore;                 // entries, each ended by a zero byte
  std::array<std::int32_t, 256> FirstIndex{};
  std::array<std::int32_t, 256> LastIndex{};
  std::int32_t LexiconLocale = 0;
  bool HasTails = false;
  std::vector<AnsiString> Alphabet;  // one-character strings, sorted
  // The longest entry word in bytes (bounds the parts tried when splitting compounds).
  std::size_t LongestWord = 0;
  std::array<std::uint16_t, 256> LongestByFirst{};  // by first byte, both cases
  // Every entry carries a tail: the lexicon can only reject words.
  bool OnlyTails = false;

  // The word of entry i (up to its zero byte) and its tail (the corrections after it).
  std::string_view EntryWord(std::int32_t i) const;
  bool EntryHasTail(std::int32_t i) const;
  std::vector<AnsiString> EntryTail(std::int32_t i) const;

  // ---- word lists: sorted under the locale (ignoring case)
  std::vector<AnsiString> Words;
  std::vector<std::int32_t> Objects;  // parallel to Words where used (replacement indexes)
  std::vector<AnsiString> Replacements;

  const TLexiconCollation& Collation() const { return *Collation_; }

  // Word list: adds a word in its sorted place (Changed set); the index.
  std::size_t AddWord(const AnsiString& word, std::int32_t object = 0);
  // Word list: the index of an entry equal to word (ignoring case), or -1.
  std::int64_t Find(std::string_view word) const;
  // Word list: the range [first, last) of entries equal to word (ignoring case).
  std::pair<std::size_t, std::size_t> EqualRange(std::string_view word) const;
  void SortWords();
  void Clear();

  // Packed: the range [first, last) of entries equal to word (ignoring case), searched in
  // the range of its first byte; empty when none.
  std::pair<std::int32_t, std::int32_t> PackedEqualRange(std::string_view word) const;

  // Multi-word entries. The bytes the order takes for a space: none when it passes over
  // spaces. An entry equal to a text with such a byte has one too, and the two are equal up
  // to their first ones: HasPhraseStart tells whether an entry with a space begins with the
  // equal of start (start followed by a space).
  const std::array<bool, 256>& SpaceBytes() const;
  bool HasPhraseStart(std::string_view start) const;

 private:
  std::unique_ptr<TLexiconCollation> Collation_;
  // The texts before the first space of the entries with one, sorted, as of a revision.
  mutable std::vector<AnsiString> PhraseStarts_;
  mutable std::uint64_t PhraseStartsRevision_ = 0;
  mutable std::array<bool, 256> SpaceBytes_{};
  mutable bool SpaceBytesKnown_ = false;
  friend bool DecodePackedLexicon(std::string_view, TSpellcheckLexicon&, AnsiString*);
};

// Decodes a whole packed lexicon file (header and body) into lex. False, with the reason,
// when the file is damaged in any way: a header beyond the limits or the body, a body that
// does not inflate to PackedSize, entries that do not fill exactly WordCount and
// WordStoreSize, a prefix beyond the previous entry, a missing end byte, or entries out of
// the lexicon's order.
bool DecodePackedLexicon(std::string_view file, TSpellcheckLexicon& lex, AnsiString* error = nullptr);

// Whether the first bytes of a file are a packed-lexicon header.
bool IsPackedLexicon(std::string_view file);

// Word lists: the lines of text (CR, LF or CR LF), comment and empty lines dropped (Changed
// is then set). Loading sorts them.
void LoadWordList(std::string_view text, TSpellcheckLexicon& lex);
// The text of a word list as written: one entry a line, CR LF.
std::string WordListText(const TSpellcheckLexicon& lex);
