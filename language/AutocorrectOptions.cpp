/*
 * Loads, indexes, edits and saves the AutoCorrect options and word lists of one primary language,
 * and keeps one such set per language in use. Loading reads the plain switches first, then merges
 * each built-in list with the user's stored additions and removals, and last builds the lookup
 * index over the replacement pairs. Lookups rely on the sort order and on that index, so a change
 * to the pairs must be followed by a sort and a rebuild. Saving reverses the merge and stores just
 * the differences from the built-in lists. The manager creates a language's options on demand and
 * writes all those it holds.
 */
#include "language/AutocorrectOptions.h"

#include <algorithm>

#include "foundation/CharClasses.h"
#include "foundation/FormatRecords.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

// The languages with language-specific flags and how many of the flags they use.
struct TLangFlagsRow {
  std::int32_t Language;
  std::int32_t Count;
};
// Language 12 (French) uses three flags and language 10 (Spanish) one; any other language finds no
// row and keeps LangFlagsRow at -1.
constexpr TLangFlagsRow LangFlagsRows[] = {{12, 3}, {10, 1}};

// A single 0 byte, not an empty string: an empty stored string is a real choice that marks no
// separator characters.
AnsiString DefaultSeparatorString() { return AnsiString(1, '\0'); }

}  // namespace

std::array<std::uint8_t, 256> ReadSeparatorSet(const AnsiString& stored, const std::array<std::uint8_t, 256>& defaults) {
  if (stored == DefaultSeparatorString()) return defaults;
  std::array<std::uint8_t, 256> set{};
  // SeparatorString writes none of these codes except 14 and 15, so the others can come back from
  // the defaults alone.
  for (int c = 0; c < 32; ++c) set[static_cast<std::size_t>(c)] = defaults[static_cast<std::size_t>(c)];
  for (const char ch : stored) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == 0x97)
      set[14] = 1;
    else if (c == 0x96)
      set[15] = 1;
    else if (c > 32 && IsWordSeparator(c))
      set[c] = 1;
  }
  return set;
}

// The mask drops the sublanguage, so 0x40C and 0x80C both become 12. Language must be set before
// Load, which builds the settings key and picks the defaults from it.
TAutocorrectLangOptions::TAutocorrectLangOptions(std::int32_t languageId) : Language(languageId & 0x3FF) {
  Load(OptionsHolder().GetStorage());
}

TAutocorrectLangOptions::TAutocorrectLangOptions(std::int32_t languageId, TSettingsStorage& storage)
    : Language(languageId & 0x3FF) {
  Load(storage);
}

void TAutocorrectLangOptions::Load(TSettingsStorage& storage) {
  for (int row = 0; row < static_cast<int>(std::size(LangFlagsRows)); ++row)
    if (LangFlagsRows[row].Language == Language && LangFlagsRows[row].Count > 0) {
      LangFlagsRow = row;
      break;
    }
  const TSpacingOptions defaults = DefaultSpacingOptions(Language);
  storage.OpenKey("Autocorrect\\" + std::to_string(Language));
  // By default every flag is on, except that for language 12 the bit of value 2 starts cleared.
  Flags = storage.ReadInteger("Flags", 0, 0x7FFFFFFF, Language == 12 ? 0x7FFFFFFD : 0x7FFFFFFF);
  AllowQuotes = storage.ReadBool("AllowQuotes", true);
  Quotes = static_cast<std::uint8_t>(storage.ReadInteger("Quotes", 0, 3, defaults.Quotes));
  if (Quotes > 3) Quotes = defaults.Quotes;  // a missing value keeps the default unchanged
  SepL = ReadSeparatorSet(storage.ReadStr("SepL", DefaultSeparatorString()), defaults.SepL);
  SepR = ReadSeparatorSet(storage.ReadStr("SepR", DefaultSeparatorString()), defaults.SepR);
  TwoSentSpcs = storage.ReadBool("TwoSentSpcs", true);
  NonbrSpcs = storage.ReadBool("NonbrSpcs", true);
  LoadLists(storage);
}

namespace {

AnsiString ResourceName(const char* prefix, std::int32_t language) { return AnsiString(prefix) + "_" + std::to_string(language); }

// Expands the lines in place, since a front-coded line is complete only together with the one
// before it.
TAnsiLines ExpandedResource(const AnsiString& name) {
  TAnsiLines lines = LoadTextResourceLines(name);
  ExpandFrontCodedLines(lines);
  return lines;
}

// The base path extended for the lists of a language, set back at the end of the scope.
class TListBasePath {
 public:
  TListBasePath(TSettingsStorage& storage, std::int32_t language) : storage_(storage), saved_(storage.BasePath) {
    storage_.BasePath += "Autocorrect\\" + std::to_string(language) + "\\";
  }
  // Restoring in the destructor covers every way out of the scope; a path left extended would send
  // later reads and writes of the store below this language's key.
  ~TListBasePath() { storage_.BasePath = saved_; }
  TListBasePath(const TListBasePath&) = delete;
  TListBasePath& operator=(const TListBasePath&) = delete;

 private:
  TSettingsStorage& storage_;
  AnsiString saved_;
};

}  // namespace

std::int32_t TAutocorrectLangOptions::LangFlagsCount() const {
  return LangFlagsRow >= 0 && LangFlagsRow < static_cast<std::int32_t>(std::size(LangFlagsRows))
             ? LangFlagsRows[LangFlagsRow].Count
             : 0;
}

// Adding 0x400 makes a full language identifier with the default sublanguage, 9 becoming 0x409. A
// language without an ANSI code page falls back to 1252.
int TAutocorrectLangOptions::CodePage() const {
  const int cp = platform::LanguageAnsiCodePage(static_cast<platform::LangId>(Language | 0x400));
  return cp > 0 ? cp : 1252;
}

TAnsiLines TAutocorrectLangOptions::BuiltInPairs() const {
  TAnsiLines builtIn = ExpandedResource(ResourceName("RplcTxt", Language));
  if (builtIn.empty()) builtIn = ExpandedResource("RplcTxt_Def");
  return builtIn;
}

void TAutocorrectLangOptions::LoadLists(TSettingsStorage& storage) {
  // Must come before the first resource is read below.
  RegisterAutocorrectResources();
  const int cp = CodePage();
  {
    TListBasePath base(storage, Language);
    auto read = [&storage](const char* name) {
      AnsiString v;
      storage.ReadLongString(name, AnsiString(), v);
      return v;
    };
    CapSentEx = MergeBuiltInList(read("CapSentEx"), ExpandedResource(ResourceName("CapSentEx", Language)),
                                 read("CapSentEx_Rmv"), false, false, cp);
    OtherEx = MergeBuiltInList(read("OtherEx"), ExpandedResource(ResourceName("OtherEx", Language)), read("OtherEx_Rmv"),
                               false, false, cp);
    // Encoded and case-sensitive, unlike the two exception lists: FindPair's search and Save's
    // comparison both expect this form.
    RplcTxt = MergeBuiltInList(read("RplcTxt"), BuiltInPairs(), read("RplcTxt_Rmv"), true, true, cp);
    // A built-in ordinal list wins outright and is not merged with the settings.
    // OrdinalsFromSettings remembers the source, so that Save writes back only a list that came
    // from there.
    const TAnsiLines ordinals = LoadTextResourceLines(ResourceName("Ordinals", Language));
    if (!ordinals.empty()) {
      Ordinals = ordinals;
      OrdinalsFromSettings = false;
    } else {
      Ordinals = SplitBarLines(read("Ordinals"));
      OrdinalsFromSettings = true;
    }
    // A single empty line means no ordinals, not an ordinal with empty text.
    if (Ordinals.size() == 1 && Ordinals[0].empty()) Ordinals.clear();
  }
  OrdinalsSorted = false;
  RunAnswers.clear();
  // Has to follow the merge of RplcTxt, because the index holds line positions in it.
  RebuildPairIndex();
}

namespace {

// 262144 bits, held in 4096 words of 64 bits. The count must stay a power of two, because
// KeyHashBit uses it less one as a mask.
constexpr std::size_t KeyHashBitCount = std::size_t{1} << 18;

// Walks from the last character to the first, so the result equals a hash grown step by step with
// KeyHashFront.
std::uint32_t KeyHash(std::string_view key) {
  std::uint32_t h = TAutocorrectLangOptions::KeyHashSeed;
  for (std::size_t i = key.size(); i-- > 0;) h = TAutocorrectLangOptions::KeyHashFront(h, key[i]);
  return h;
}
std::size_t KeyHashBit(std::uint32_t h) { return (h ^ (h >> 15)) & (KeyHashBitCount - 1); }

}  // namespace

bool TAutocorrectLangOptions::MayHaveKey(std::string_view key) const { return MayHaveKeyHash(KeyHash(key)); }

// Different keys can share a bit, so true means only that a search is worthwhile, while false
// rules the key out. Bit 130, for example, is bit 2 of word 2.
bool TAutocorrectLangOptions::MayHaveKeyHash(std::uint32_t hash) const {
  if (KeyHashBits.empty()) return true;
  const std::size_t bit = KeyHashBit(hash);
  return (KeyHashBits[bit / 64] & (std::uint64_t{1} << (bit % 64))) != 0;
}

void TAutocorrectLangOptions::RebuildPairIndex() {
  KeyHashBits.assign(KeyHashBitCount / 64, 0);
  FirstPairIndex.fill(NotSet);
  LastPairIndex.fill(NotSet);
  MaxReplaceLength = 0;
  KeyLengthsByFirst.fill(0);
  KeyLengthsByLast.fill(0);
  KeyLengthsByChar.fill(0);
  // Runs from the end, so the first line met for a character is its last position and the final
  // overwrite leaves its first. Sorting puts keys with the same folded first character together,
  // so the two positions enclose them all.
  for (std::size_t i = RplcTxt.size(); i-- > 0;) {
    const std::string_view key = KeyOfLine(RplcTxt[i]);
    if (key.empty()) continue;
    const std::size_t bit = KeyHashBit(KeyHash(key));
    KeyHashBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
    const auto c = static_cast<unsigned char>(FoldListChar(key[0]));
    // A key of 3 characters sets bit 3, value 8; the cap puts keys of 63 characters or more on bit
    // 63 and keeps the shift within the word.
    const std::uint64_t length = std::uint64_t{1} << std::min<std::size_t>(key.size(), 63);
    KeyLengthsByFirst[c] |= length;
    KeyLengthsByLast[static_cast<unsigned char>(FoldListChar(key.back()))] |= length;
    for (const char k : key) KeyLengthsByChar[static_cast<unsigned char>(FoldListChar(k))] |= length;
    if (LastPairIndex[c] == NotSet) LastPairIndex[c] = static_cast<std::int32_t>(i);
    FirstPairIndex[c] = static_cast<std::int32_t>(i);
    MaxReplaceLength = std::max(MaxReplaceLength, static_cast<std::int32_t>(key.size()));
  }
}

// An index outside the list, such as the -1 of FindPair, yields an empty pair.
void TAutocorrectLangOptions::GetPair(std::int32_t index, TReplaceText_Pair& pair) const {
  if (index < 0 || index >= static_cast<std::int32_t>(RplcTxt.size())) {
    pair = TReplaceText_Pair();
    return;
  }
  DecodeReplacementLine(RplcTxt[static_cast<std::size_t>(index)], pair);
}

// Binary search by key with the same case-sensitive order that sorted RplcTxt; an unsorted list
// would hide keys. With an empty list hi starts at -1 and the loop is skipped.
std::int32_t TAutocorrectLangOptions::FindPair(const AnsiString& replace) const {
  auto keyAt = [this](std::int32_t i) { return KeyOfLine(RplcTxt[static_cast<std::size_t>(i)]); };
  const std::int32_t count = static_cast<std::int32_t>(RplcTxt.size());
  std::int32_t lo = 0, hi = count - 1;
  while (lo <= hi) {
    const std::int32_t m = lo + (hi - lo) / 2;
    const int c = CompareListText(keyAt(m), replace, true);
    if (c == 0) {
      // The same key byte for byte: the first of its lines.
      std::int32_t first = m;
      while (first > 0 && keyAt(first - 1) == replace) --first;
      return first;
    }
    if (c < 0)
      lo = m + 1;
    else
      hi = m - 1;
  }
  return -1;
}

// Replaces the first line with exactly this key or adds a new one, so "Teh" and "teh" keep
// separate lines. Sorting may move lines, which makes positions obtained earlier unusable.
void TAutocorrectLangOptions::SetPair(const AnsiString& replace, const AnsiString& with) {
  const AnsiString line = EncodeReplacementLine(replace + "\t" + with, CodePage());
  const std::int32_t i = FindPair(replace);
  if (i < 0)
    RplcTxt.push_back(line);
  else
    RplcTxt[static_cast<std::size_t>(i)] = line;
  SortListLines(RplcTxt, true);
  RebuildPairIndex();
}

// Sorting waits for the first ordinal lookup. Code that replaces Ordinals must clear
// OrdinalsSorted, as LoadLists does, or the lookup runs on an unsorted list.
void TAutocorrectLangOptions::SortOrdinalsOnce() {
  if (OrdinalsSorted) return;
  SortOrdinals(Ordinals);
  OrdinalsSorted = true;
}

std::int32_t TAutocorrectLangOptions::FindOrdinalEnding(const AnsiString& word) {
  SortOrdinalsOnce();
  return OrdinalEndingLength(Ordinals, OtherEx, Language, word);
}

namespace {

// Turns a set back into the text ReadSeparatorSet accepts, codes 14 and 15 becoming the bytes 0x97
// and 0x96. It never emits a 0 byte, so a saved set is not mistaken for the default marker.
AnsiString SeparatorString(const std::array<std::uint8_t, 256>& set) {
  AnsiString out;
  for (int c = 0; c < 256; ++c) {
    if (set[static_cast<std::size_t>(c)] == 0) continue;
    if (c == 14)
      out += '\x97';
    else if (c == 15)
      out += '\x96';
    else if (c > 32)
      out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

void TAutocorrectLangOptions::Save(TSettingsStorage& storage) const {
  storage.OpenKey("Autocorrect\\" + std::to_string(Language));
  storage.WriteInteger("Flags", Flags);
  storage.WriteBool("AllowQuotes", AllowQuotes);
  storage.WriteInteger("Quotes", Quotes);
  storage.WriteString("SepL", SeparatorString(SepL));
  storage.WriteString("SepR", SeparatorString(SepR));
  storage.WriteBool("TwoSentSpcs", TwoSentSpcs);
  storage.WriteBool("NonbrSpcs", NonbrSpcs);
  // Extended only now, because OpenKey above already names the language's key and would otherwise
  // be applied below it.
  TListBasePath base(storage, Language);
  auto write = [&storage](const char* name, const TAnsiLines& list, const TAnsiLines& builtIn, bool caseSensitive) {
    TAnsiLines added, removed;
    ListDifferences(list, builtIn, caseSensitive, added, removed);
    storage.WriteLongString(name, JoinBarLines(added));
    storage.WriteLongString(AnsiString(name) + "_Rmv", JoinBarLines(removed));
  };
  write("CapSentEx", CapSentEx, ExpandedResource(ResourceName("CapSentEx", Language)), false);
  write("OtherEx", OtherEx, ExpandedResource(ResourceName("OtherEx", Language)), false);
  TAnsiLines pairs = BuiltInPairs();
  // RplcTxt holds encoded lines, so the built-in ones are encoded too; otherwise an unchanged pair
  // would count as both added and removed.
  for (AnsiString& l : pairs) l = EncodeReplacementLine(l, CodePage());
  write("RplcTxt", RplcTxt, pairs, true);
  if (OrdinalsFromSettings) storage.WriteLongString("Ordinals", JoinBarLines(Ordinals));
}

void TAutocorrectManager::SaveToSettings(TSettingsStorage& storage) {
  // GetLangOptions loads from this same store, so each language found here is in memory before the
  // other store is written. When both are the same store, languages not loaded already have their
  // values in it.
  TSettingsStorage& read = OptionsHolder().GetStorage();
  if (&read != &storage)
    for (std::int32_t n = 0; n <= 97; ++n)
      if (read.KeyExists("Autocorrect\\" + std::to_string(n))) GetLangOptions(n);
  for (const auto& language : Languages) language->Save(storage);
}

std::vector<AnsiString> TAutocorrectManager::WriteAutocorrectSettings(TSettingsStorage& storage) {
  // Saving comes first because it may load further languages, whose keys must be in the result as
  // well.
  SaveToSettings(storage);
  std::vector<AnsiString> keys;
  for (const auto& language : Languages) {
    const AnsiString key = "Autocorrect\\" + std::to_string(language->Language);
    keys.push_back(key);
    // These names must match those Save writes. Language 9 gives "Autocorrect\9",
    // "Autocorrect\9\CapSentEx", "Autocorrect\9\CapSentEx_Rmv" and so on.
    for (const char* list : {"CapSentEx", "OtherEx", "RplcTxt"}) {
      keys.push_back(key + "\\" + list);
      keys.push_back(key + "\\" + list + "_Rmv");
    }
    if (language->OrdinalsFromSettings) keys.push_back(key + "\\Ordinals");
  }
  return keys;
}

TSpacingOptions TAutocorrectLangOptions::SpacingOptions() const {
  TSpacingOptions o;
  o.SepL = SepL;
  o.SepR = SepR;
  o.Quotes = Quotes;
  o.TwoSentSpcs = TwoSentSpcs;
  o.NonbrSpcs = NonbrSpcs;
  return o;
}

TAutocorrectLangOptions& TAutocorrectManager::GetLangOptions(std::int32_t languageId) {
  const std::int32_t primary = languageId & 0x3FF;
  for (auto it = Languages.rbegin(); it != Languages.rend(); ++it)
    if ((*it)->Language == primary) return **it;
  // The list holds pointers, so references handed out earlier stay valid when it grows.
  Languages.push_back(std::make_unique<TAutocorrectLangOptions>(primary));
  return *Languages.back();
}
