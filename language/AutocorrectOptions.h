// AutoCorrect's per-language options: the quotation-mark style, the smart-spacing separator
// sets and switches, and the language-specific flags, read from the settings section
// "Autocorrect\<primary language>" over the built-in defaults. The manager creates a
// language's options the first time they are asked for and keeps them; it answers smart
// spacing's questions once registered with SpacingOptionsSlot (document/LanguageServices.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/LanguageServices.h"
#include "foundation/AutocorrectSettings.h"
#include "language/AutocorrectLists.h"
#include "platform/Core.h"

class TSettingsStorage;

class TAutocorrectLangOptions {
 public:
  // Loads the options of the primary language of languageId from the options holder's store.
  explicit TAutocorrectLangOptions(std::int32_t languageId);
  // The same from a given store (its BasePath is the settings root).
  TAutocorrectLangOptions(std::int32_t languageId, TSettingsStorage& storage);

  bool OrdinalsSorted = false;
  std::int32_t Language = 0;
  std::int32_t LangFlagsRow = -1;  // row of the language-specific flags, -1 none
  std::int32_t Flags = 0;
  bool AllowQuotes = true;
  std::uint8_t Quotes = 0;
  std::array<std::uint8_t, 256> SepL{};
  std::array<std::uint8_t, 256> SepR{};
  bool TwoSentSpcs = true;
  bool NonbrSpcs = true;

  TSpacingOptions SpacingOptions() const;
  // How many language-specific flags the language's row has (0 without a row).
  std::int32_t LangFlagsCount() const;

  // ---- the lists (AutocorrectLists.h), loaded with the options
  TAnsiLines CapSentEx;  // sorted, case-insensitive
  TAnsiLines OtherEx;    // sorted, case-insensitive
  TAnsiLines RplcTxt;    // sorted, case-sensitive, encoded lines
  std::array<std::int32_t, 256> FirstPairIndex{};
  std::array<std::int32_t, 256> LastPairIndex{};
  std::int32_t MaxReplaceLength = 0;
  // Bit n (63: 63 and more) is set for the case-folded first (last) character when some key of
  // n characters starts (ends) with it.
  std::array<std::uint64_t, 256> KeyLengthsByFirst{};
  std::array<std::uint64_t, 256> KeyLengthsByLast{};
  // The same for the case-folded characters anywhere in a key.
  std::array<std::uint64_t, 256> KeyLengthsByChar{};
  // A bit for the hash of each case-folded key (empty before the index is built: every key may
  // be there, and the pair search converts and looks up every candidate text).
  std::vector<std::uint64_t> KeyHashBits;
  // Some key may equal key ignoring case (false: none does).
  bool MayHaveKey(std::string_view key) const;
  // The key hash runs from a key's last character to its first, so that it is carried along
  // while a text grows at its front: KeyHashFront(KeyHashFront(KeyHashSeed, "b"), "a") is the
  // hash of "ab", and MayHaveKeyHash of it answers MayHaveKey("ab").
  static constexpr std::uint32_t KeyHashSeed = 2166136261u;
  static std::uint32_t KeyHashFront(std::uint32_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(FoldListChar(c))) * 16777619u;
  }
  bool MayHaveKeyHash(std::uint32_t hash) const;
  std::vector<std::pair<AnsiString, std::uint8_t>> RunAnswers;  // by key: 1 accept all, 2 reject all
  TAnsiLines Ordinals;
  bool OrdinalsFromSettings = false;

  // The language's ANSI code page.
  int CodePage() const;
  void GetPair(std::int32_t index, TReplaceText_Pair& pair) const;
  // The line whose key is replace (byte for byte among its case variants), -1 none.
  std::int32_t FindPair(const AnsiString& replace) const;
  // with: text in the language's code page.
  void SetPair(const AnsiString& replace, const AnsiString& with);
  void RebuildPairIndex();
  void SortOrdinalsOnce();
  // Length of the ordinal ending of word, 0 when it is none.
  std::int32_t FindOrdinalEnding(const AnsiString& word);
  bool IsOtherException(std::string_view word) const { return ListContains(OtherEx, word, false); }
  bool IsCapSentException(std::string_view word) const { return ListContains(CapSentEx, word, false); }
  // Writes the options and the differences of the lists from their resources.
  void Save(TSettingsStorage& storage) const;
  // The built-in replacement list of the language ("RplcTxt_" + n, else "RplcTxt_Def").
  TAnsiLines BuiltInPairs() const;

 private:
  void Load(TSettingsStorage& storage);
  void LoadLists(TSettingsStorage& storage);
};

// A stored separator string over the language's default set: the one-character default (a
// 0 byte) keeps the default; otherwise the special codes 0..31 come from the default and
// every character of the string that may be a separator is marked (0x97 stands for the em
// dash code 14, 0x96 for the en dash code 15); anything else is ignored.
std::array<std::uint8_t, 256> ReadSeparatorSet(const AnsiString& stored, const std::array<std::uint8_t, 256>& defaults);

// The built-in lists made at build time ("RPLCTXT_9"); registered on first use.
void RegisterAutocorrectResources();

class TAutocorrectManager : public ISpacingOptionsSource, public IAutocorrectSettings {
 public:
  // SaveToSettings when the options are saved; the keys of every language written.
  std::vector<AnsiString> WriteAutocorrectSettings(TSettingsStorage& storage) override;
  // Writes every language's options; a store other than the one read (an INI file being
  // written) first gets every language the read store holds.
  void SaveToSettings(TSettingsStorage& storage);
  // The options of the primary language (low 10 bits), created and loaded on first use.
  TAutocorrectLangOptions& GetLangOptions(std::int32_t languageId);
  TSpacingOptions SpacingOptions(std::int32_t language) override { return GetLangOptions(language).SpacingOptions(); }

  std::vector<std::unique_ptr<TAutocorrectLangOptions>> Languages;
};
