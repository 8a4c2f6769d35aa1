#include "language/AutocorrectOptions.h"

#include "foundation/CharClasses.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"

namespace {

// The languages with language-specific flags and how many of the flags they use.
struct TLangFlagsRow {
  std::int32_t Language;
  std::int32_t Count;
};
constexpr TLangFlagsRow LangFlagsRows[] = {{12, 3}, {10, 1}};

AnsiString DefaultSeparatorString() { return AnsiString(1, '\0'); }

}  // namespace

std::array<std::uint8_t, 256> ReadSeparatorSet(const AnsiString& stored, const std::array<std::uint8_t, 256>& defaults) {
  if (stored == DefaultSeparatorString()) return defaults;
  std::array<std::uint8_t, 256> set{};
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
  Flags = storage.ReadInteger("Flags", 0, 0x7FFFFFFF, Language == 12 ? 0x7FFFFFFD : 0x7FFFFFFF);
  AllowQuotes = storage.ReadBool("AllowQuotes", true);
  Quotes = static_cast<std::uint8_t>(storage.ReadInteger("Quotes", 0, 3, defaults.Quotes));
  if (Quotes > 3) Quotes = defaults.Quotes;  // a missing value keeps the default unchanged
  SepL = ReadSeparatorSet(storage.ReadStr("SepL", DefaultSeparatorString()), defaults.SepL);
  SepR = ReadSeparatorSet(storage.ReadStr("SepR", DefaultSeparatorString()), defaults.SepR);
  TwoSentSpcs = storage.ReadBool("TwoSentSpcs", true);
  NonbrSpcs = storage.ReadBool("NonbrSpcs", true);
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
  Languages.push_back(std::make_unique<TAutocorrectLangOptions>(primary));
  return *Languages.back();
}
