// Word completion: each spellchecker's completion vocabulary (words with the number of times
// they were met) and the phrases the user typed, kept between runs in a compressed ".cache"
// file beside the spellchecker's description and read by a background thread at start; the
// ranked completions of the word being typed, and the learning of phrases from correctly
// typed words.
//
// The ".cache" file, little-endian: magic 0xBFE54B04; the vocabulary text's size (with its
// final zero byte), 4 x the vocabulary entries, the phrase text's size, 4 x the phrase
// entries; then one zlib stream of the vocabulary text (entries joined by CR LF, a zero byte
// after the last), its signed 32-bit counts, the phrase text and the phrase counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "document/Positions.h"
#include "platform/Core.h"

class TDoc;
class TSpellchecker;
namespace platform {
struct TResourceEntry;
}
class TSpellcheckManager;
struct TWordRange;

inline constexpr std::uint32_t CompletionCacheMagic = 0xBFE54B04u;
inline constexpr std::size_t CompletionCacheHeaderSize = 20;
// Neither a cache file nor its inflated body may be larger.
inline constexpr std::size_t MaxCompletionCache = 64u << 20;

// Case-insensitive order of the lists (code page 1252 letters folded), exact bytes on a tie.
int CompareCompletionText(std::string_view a, std::string_view b);

// A sorted list of texts with their counts.
class TCountedWords {
 public:
  std::vector<AnsiString> Words;
  std::vector<std::int32_t> Counts;

  std::size_t Size() const { return Words.size(); }
  bool Empty() const { return Words.empty(); }
  void Clear();
  // The entry equal to the text (exact), -1 when none.
  std::int32_t Find(std::string_view text) const;
  std::int32_t CountOf(std::string_view text) const;
  // A new text goes in with firstCount, a present one gets one more.
  void Count(const AnsiString& text, std::int32_t firstCount);
  // The entries that begin with the prefix, letter case ignored: [first, last).
  std::pair<std::size_t, std::size_t> PrefixRange(std::string_view prefix) const;
  // Sorts entries read in another order.
  void Sort();
};

// The file's bytes and back. Decoding refuses a short or foreign header, sizes that do not
// fit the limits, a body that inflates to another size, text without its zero byte or with
// another number of lines than counts, and negative counts; the lists are then empty.
std::vector<std::uint8_t> EncodeCompletionCache(const TCountedWords& vocabulary, const TCountedWords& phrases,
                                                int level = 6);
bool DecodeCompletionCache(const std::uint8_t* data, std::size_t size, TCountedWords& vocabulary,
                           TCountedWords& phrases);

// The completion lists of one spellchecker and their loader thread. The loader owns the lists
// until it publishes them (a release store that Loading reads with acquire); the GUI thread
// touches them only after WaitForLoader or when Loading is false.
class TCompletionCache {
 public:
  TCompletionCache() = default;
  ~TCompletionCache();
  TCompletionCache(const TCompletionCache&) = delete;
  TCompletionCache& operator=(const TCompletionCache&) = delete;

  TCountedWords Vocabulary;
  TCountedWords Phrases;
  // Something was learnt since the lists were read.
  bool Changed = false;

  // Reads fileName in a thread of idle priority; a missing or damaged file gives the built-in
  // vocabulary of the language (the resource "COMPLETION_<primary language>", if any).
  void StartLoading(const AnsiString& fileName, std::int32_t language);
  bool Loading() const { return Running_.load(std::memory_order_acquire); }
  // Raises the loader to normal priority and waits for it.
  void WaitForLoader();
  // Writes the file at compression level 6 when both lists hold entries; false when nothing
  // was written (the file is then left as it was) or on an error.
  bool Save(const AnsiString& fileName);
  // The loader fell back on the built-in vocabulary.
  bool Rebuilt() const { return Rebuilt_; }

 private:
  void Run(AnsiString fileName, const platform::TResourceEntry* builtIn);
  std::thread Thread_;
  std::atomic<bool> Running_{false};
  bool Rebuilt_ = false;
};

// The built-in vocabulary of a language into the lists (false when it has none).
bool LoadBuiltInVocabulary(std::int32_t language, TCountedWords& vocabulary, TCountedWords& phrases);

// What the last completion found: the candidates in display order and the typed text they
// replace.
struct TCompletionResult {
  std::vector<AnsiString> Words;
  TSpellchecker* Spellchecker = nullptr;
  TDocPosition SpanStart;
  std::int32_t SpanLength = 0;
};

struct TCompletionSettings {
  bool Enabled = true;
  bool Overwrite = false;
  std::int32_t AddedLength = 2;  // letters a candidate must add to the typed text
  bool DontCollectEncrypted = true;
};
// The settings of the program's options and its main window.
TCompletionSettings CurrentCompletionSettings();

// The completions of the text typed before the caret of the document.
void CompleteWord(TSpellcheckManager& manager, TDoc& doc, const TCompletionSettings& settings,
                  TCompletionResult& result);
// After a word typed correctly: counts the word in the vocabulary and the two- and
// three-word phrases that end with it.
void LearnWords(TSpellcheckManager& manager, TDoc& doc, const TWordRange& word, TSpellchecker& spellchecker,
                const TCompletionSettings& settings);

// The determiners after which a candidate takes its singular or plural form.
bool IsSingularDeterminer(std::int32_t language, std::string_view text);
bool IsPluralDeterminer(std::int32_t language, std::string_view text);
