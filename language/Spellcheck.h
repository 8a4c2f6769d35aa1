// Spellcheckers: one TSpellchecker per description file (".qrvs" in the spellcheck data
// folder) with its lexicons, user dictionaries and in-memory lists, the word lookup, and the
// spellcheck manager that knows every spellchecker, shares lexicons by file name and keeps
// the generation that spelling marks are stamped with.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "language/Lexicon.h"
#include "language/WordRanges.h"
#include "platform/Core.h"

class TBackgroundSpellcheck;
class TCompletionCache;
class TDoc;
class TSpellcheckManager;

// Lookup results.
inline constexpr int SpellCorrect = 0;
inline constexpr int SpellChangeAll = 1;
inline constexpr int SpellMisspelt = 2;

// Lexicon kinds of AddLexicon.
inline constexpr int LexFixed = 0;
inline constexpr int LexEditable = 1;
inline constexpr int LexEditableCreate = 2;

// Manager flags.
inline constexpr std::uint8_t mfRecheckWholeDocument = 1;
inline constexpr std::uint8_t mfPatternMode = 2;
inline constexpr std::uint8_t mfAsYouTypeSuspended = 4;
inline constexpr std::uint8_t mfLigaturesExpanded = 8;

// Spellcheck option bits (Flags2) used by the lookup.
inline constexpr std::uint16_t soIgnoreCapitalized = 0x01;
inline constexpr std::uint16_t soIgnoreAllCaps = 0x02;
inline constexpr std::uint16_t soIgnoreNumbers = 0x04;
inline constexpr std::uint16_t soIgnoreMixedCase = 0x08;
inline constexpr std::uint16_t soStrictCase = 0x20;

// Words longer than this are never split into compound parts.
inline constexpr std::size_t MaxCompoundLength = 1024;

struct TLexiconName {
  AnsiString Path;                       // spellcheck folder + file name
  TSpellcheckLexicon* Lexicon = nullptr;  // loaded lexicon or nullptr
};

// The file-name part of a lexicon value of a description: everything up to the last "\",
// ":" or "/" dropped; empty for an empty name, "." or "..".
AnsiString LexiconFileNamePart(std::string_view value);

// A cache of short texts, each with a tag (a number that tells apart the same text asked in
// other ways) and a value: open addressing over a power of two of slots, at most half of them
// used; once it holds MaxCount texts it starts again empty.
template <class V, std::size_t MaxCount>
class TTextCache {
 public:
  static std::uint64_t Hash(std::string_view text, std::uint64_t tag = 0) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char ch : text) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    h ^= tag * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  }
  std::size_t Size() const { return Count_; }
  const V* Find(std::string_view text, std::uint64_t tag = 0) const {
    if (Count_ == 0) return nullptr;
    const std::size_t i = SlotOf(text, tag, Hash(text, tag));
    return Slots_[i].Used ? &Slots_[i].Value : nullptr;
  }
  // The value of the text, a new one (V{}) when the text was not in the cache.
  V& FindOrInsert(std::string_view text, std::uint64_t tag = 0) {
    const std::uint64_t hash = Hash(text, tag);
    if (Count_ > 0) {
      const std::size_t i = SlotOf(text, tag, hash);
      if (Slots_[i].Used) return Slots_[i].Value;
    }
    if (Count_ >= MaxCount) Clear();
    if ((Count_ + 1) * 2 > Slots_.size()) {
      std::vector<TSlot> old(Slots_.empty() ? 64 : Slots_.size() * 2);
      old.swap(Slots_);
      for (TSlot& slot : old)
        if (slot.Used) Slots_[SlotOf({}, 0, slot.Hash, true)] = std::move(slot);
    }
    TSlot& slot = Slots_[SlotOf({}, 0, hash, true)];
    slot.Used = true;
    slot.Hash = hash;
    slot.Tag = tag;
    slot.Text.assign(text);
    slot.Value = V{};
    ++Count_;
    return slot.Value;
  }
  void Insert(std::string_view text, V value, std::uint64_t tag = 0) { FindOrInsert(text, tag) = std::move(value); }
  void Clear() {
    if (Count_ > 0)
      for (TSlot& slot : Slots_) slot.Used = false;
    Count_ = 0;
  }

 private:
  struct TSlot {
    std::uint64_t Hash = 0;
    std::uint64_t Tag = 0;
    AnsiString Text;
    V Value{};
    bool Used = false;
  };
  // The slot of the text, or the free slot where its search ends (any free one: anyFree).
  std::size_t SlotOf(std::string_view text, std::uint64_t tag, std::uint64_t hash, bool anyFree = false) const {
    const std::size_t mask = Slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; Slots_[i].Used; i = (i + 1) & mask)
      if (!anyFree && Slots_[i].Hash == hash && Slots_[i].Tag == tag && Slots_[i].Text == text) break;
    return i;
  }
  std::vector<TSlot> Slots_;
  std::size_t Count_ = 0;
};

class TSpellchecker {
 public:
  TSpellchecker(TSpellcheckManager& manager, const AnsiString& fileName);
  ~TSpellchecker();
  TSpellchecker(const TSpellchecker&) = delete;
  TSpellchecker& operator=(const TSpellchecker&) = delete;

  std::int32_t LongestPhrase = 3;
  AnsiString FileName;
  bool ConfigValid = false;
  bool LexiconsLoaded = false;
  bool Modified = false;
  std::int32_t LangId = 0;
  bool CollectWords = true;
  std::vector<TLexiconName> FixedLexiconNames;
  std::vector<TLexiconName> EditableLexiconNames;
  std::vector<TSpellcheckLexicon*> Lexicons;  // consulted in this order
  std::unique_ptr<TSpellcheckLexicon> IgnoreList;
  std::unique_ptr<TSpellcheckLexicon> ExceptionsLexicon;
  std::unique_ptr<TSpellcheckLexicon> ReplacementsLexicon;
  std::unique_ptr<TSpellcheckLexicon> ChangeAllList;
  std::vector<AnsiString> Letters;  // one-character strings of the language's letter set
  std::vector<AnsiString> PriorityWords;
  std::vector<AnsiString> UnsplitSuffixes;
  AnsiString CacheFileName;
  // The completion vocabulary and the learnt phrases, read from CacheFileName in the
  // background when the description is loaded.
  std::unique_ptr<TCompletionCache> CompletionCache;
  // Waits for the completion loader (before the lists are used from the GUI thread).
  void WaitForPowerTypeLoader();
  // Option bits (Flags2) the lookups leave out while set (word completion's lookups).
  std::uint16_t SuppressedOptions = 0;

  bool LoadConfig();
  bool SaveConfig();
  void Load();
  void Unload();
  void Reload();
  void LoadLexicon(std::vector<TLexiconName>& names, std::size_t index, bool createIfMissing);
  void ReleaseLexicon(TSpellcheckLexicon* lexicon);
  void AddLexicon(const AnsiString& fileName, int kind);
  void RemoveLexicon(std::size_t index, bool editable);
  bool AddUserWord(const AnsiString& word, int index);
  bool EditUserDictionary(int index);
  void IgnoreAll(const AnsiString& word);
  void NotePhraseLength(std::string_view entry);
  void ClearWordCaches();

  // ---- lookup
  int CheckWord(const AnsiString& word, std::int32_t language, bool useCache,
                std::vector<AnsiString>* suggestions);
  int GetSuggestions(const AnsiString& word, std::int32_t language, std::vector<AnsiString>* suggestions);
  bool LookupWithVariants(const AnsiString& word);
  bool IsCaseCompatible(std::string_view word, std::string_view entry) const;
  bool SplitCompound(const AnsiString& part, int depth);
  void GetDictionaryForm(const AnsiString& word, AnsiString& form);
  // The word at [offset, offset + length) of a paragraph's plain text (one byte a character)
  // is part of a known multi-word entry, or an English parenthesised plural ending: 0; else 2.
  int CheckWordInContext(std::string_view text, std::size_t offset, std::size_t length, std::int32_t language,
                         std::vector<AnsiString>* suggestions, const AnsiString& word);

  const TLexiconCollation& Collation() const { return *Collation_; }
  TSpellcheckManager& Manager() { return Manager_; }

 private:
  bool LookupWord(const AnsiString& word);
  bool LookupInLexicons(std::string_view word);
  // The word has a space and no lexicon has an entry with a space that begins as it does, so
  // none can hold it (the answers kept per beginning until a lexicon changes).
  bool CannotBePhrase(std::string_view word);
  // CannotBePhrase(word + ' '), the phrase lexicons followed already.
  bool CannotBeginPhrase(std::string_view word);
  // The phrase beginnings are brought up to date with the lexicons.
  void FollowPhraseLexicons();
  // Some lexicon has an entry with a space that begins with the equal of start followed by a
  // space (the answers kept until a lexicon changes).
  bool IsPhraseStart(std::string_view start);
  template <class F>
  void ForEachPhraseLexicon(F f) const;
  int CheckWordAt(const AnsiString& word, std::int32_t language, bool useCache,
                  std::vector<AnsiString>* suggestions, int depth);
  std::size_t LongestPart(char first) const;
  bool SplitRest(std::string_view word, std::size_t from, std::vector<std::int8_t>& memo);
  TSpellcheckLexicon* NewWordList() const;
  AnsiString PrepareUserWord(const AnsiString& word) const;
  void AfterListChange();
  std::uint16_t OptionWord() const;

  TSpellcheckManager& Manager_;
  std::unique_ptr<TLexiconCollation> Collation_;
  std::unordered_set<AnsiString> KnownWords_;
  std::unordered_set<AnsiString> UnknownWords_;  // word, then language and options in six bytes
  // The answers of plain questions (the word as asked, tagged with its language and options),
  // in front of the two sets above, so that a word met again is answered without being
  // normalised and hashed twice; emptied with them. A misspelt answer holds only while no word
  // has joined the known words since, since the known words are asked first.
  struct TAnswer {
    std::uint32_t KnownCount = 0;  // KnownAdded_ when a misspelt answer was kept
    std::uint8_t Result = 0;
    bool Ligatures = false;
  };
  TTextCache<TAnswer, 32768> Answers_;
  std::uint32_t KnownAdded_ = 0;
  void RememberAnswer(std::string_view word, std::uint64_t tag, int result, bool ligatures);
  bool Apostrophes_[256] = {};
  std::map<AnsiString, std::pair<AnsiString, int>> DictionaryForms_;
  std::int32_t DictionaryFormsGeneration_ = 0;
  // The word of the GetSuggestions call in progress.
  std::string_view WholeWord_;
  std::int32_t LookupLanguage_ = 0;
  // The lexicons and revisions the phrase beginnings were found with, the bytes all of them
  // take for spaces (none when they differ) and the beginnings found or not.
  std::vector<std::pair<const TSpellcheckLexicon*, std::uint64_t>> PhraseLexicons_;
  std::array<bool, 256> PhraseSpaces_{};
  TTextCache<bool, 65536> PhraseStarts_;
  // The neighbours of a word checked in context that had to be made, left side then right.
  std::array<AnsiString, 22> ContextWords_;
};

// The word at the caret as last examined (for the spelling menu, the status bar and the
// command that goes to the next spelling problem).
struct TMisspeltWordAtCaretPos {
  TWordRange WordRange;
  TDocRange WordSpan;
  TSpellchecker* Spellchecker = nullptr;
  AnsiString Word;
  AnsiString DoubledPhrase;  // the previous word, the spaces and the word
  std::int32_t LangId = 0;
  bool Misspelt = false;
  bool Doubled = false;
  bool NoSpellchecker = false;
  std::vector<AnsiString> Suggestions;
};

class TSpellcheckManager {
 public:
  // The spellcheckers are searched for in folder (with a trailing "/"); empty: the
  // spellcheck data folder.
  explicit TSpellcheckManager(const AnsiString& folder = AnsiString());
  ~TSpellcheckManager();
  TSpellcheckManager(const TSpellcheckManager&) = delete;
  TSpellcheckManager& operator=(const TSpellcheckManager&) = delete;

  std::int32_t Generation = 1;
  std::uint8_t ManagerFlags = 0;
  std::vector<std::unique_ptr<TSpellchecker>> Spellcheckers;
  // Lexicons shared by exact file name, with their use counts.
  std::map<AnsiString, std::unique_ptr<TSpellcheckLexicon>> SharedLexicons;
  // The option word when no options record exists (tests set it through the options).
  std::uint16_t DefaultOptions = 0x1F0;

  const AnsiString& Folder() const { return Folder_; }
  void FindSpellcheckers();
  bool HasSpellchecker(std::int32_t language);
  TSpellchecker* GetSpellchecker(std::int32_t language, bool load);
  TSpellchecker* EnsureLoaded(std::size_t index);
  void DiscardSpellchecker(std::size_t index);
  void ResetChecking();
  void ReloadSpellcheckers();

  // The spellcheck option word ("Flags2"; DefaultOptions without options).
  std::uint16_t OptionWord() const;
  TMisspeltWordAtCaretPos WordAtCaret;
  // Examines the word at the caret of the document (the active document when nullptr).
  void UpdateWordAtCaret(TDoc* doc = nullptr);
  // Background checking of the open documents.
  TBackgroundSpellcheck& Background();

 private:
  TSpellchecker* ExactPass(std::int32_t language, bool load);
  AnsiString Folder_;
  std::unique_ptr<TBackgroundSpellcheck> Background_;
};

// The program's manager: made on first use (searching the spellcheck data folder), freed by
// FreeSpellcheckManager.
TSpellcheckManager& GetSpellcheckManager();
void FreeSpellcheckManager();

// The first path spellcheck folder + "My Dictionary %d.tlx" (%d from 1) for which no file exists.
AnsiString GetNewUserDictionaryFileName(TSpellchecker& spellchecker);

// First run: every shipped description and lexicon of source (the program's "Spellcheck"
// folder) that target lacks is copied there, each created exclusively; a file already in
// target is never replaced. The number of files copied.
int CopyShippedSpellcheckFiles(const AnsiString& source, const AnsiString& target);
// The program's folder of shipped spellcheck files: program folder + "Spellcheck/".
AnsiString ShippedSpellcheckFolder();

// ---- word rules
bool IsApostropheCharacter(unsigned char c, std::int32_t language);
bool IsCompoundingLanguage(std::int32_t language);
// 230 to "ae", 156 to "oe", 198 and 140 to "AE"/"OE" ("Ae"/"Oe" at the start of an otherwise
// lower-case word). True when something changed.
bool ExpandLigatures(AnsiString& word);
// Code 13 to "-", apostrophes to "'"; with stripEndings English and Dutch endings removed; for
// English and French the ligatures expanded.
void NormalizeWord(AnsiString& word, std::int32_t language, bool stripEndings);
AnsiString NormalizeQuotes(const AnsiString& text, std::int32_t language);
