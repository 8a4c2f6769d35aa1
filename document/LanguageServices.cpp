/*
 * Holds the plain word rules that answer while no language tools are registered, and the built-in
 * separator sets for smart spacing. The rules work on single bytes and mostly choose by primary
 * language, the low ten bits of the identifier.
 */
#include "document/LanguageServices.h"

#include <string_view>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Core.h"
#include "platform/Locale.h"

bool ILanguageServices::IsApostropheChar(std::uint8_t c, std::int32_t language) {
  if (c == 39 || c == 96 || c == 145 || c == 146) return true;
  // Past this test only 180 (0xB4) is left, so the byte below can be a constant. A failed
  // conversion counts as no apostrophe.
  if (!MayBeApostrophe(c)) return false;
  // The acute accent counts when the language's code page reads it as the system code page
  // does.
  const std::string_view byte("\xB4", 1);
  WideString inLanguage;
  WideString inSystem;
  if (!platform::MultiByteToWide(GetLanguageCodePage(language), byte, inLanguage)) return false;
  if (!platform::MultiByteToWide(platform::CP_ACP, byte, inSystem)) return false;
  return inLanguage == inSystem;
}

bool ILanguageServices::IsElisionLanguage(std::int32_t language) {
  // Regional variants match too: 0x0C0C & 0x3FF is 12.
  const std::int32_t primary = language & 0x3FF;
  return primary == 12 || primary == 16;
}

void ILanguageServices::StripWordEndings(AnsiString& word, std::int32_t language, bool possessives) {
  // Runs for every language and before the early return, since the endings below are spelled with
  // character 39.
  for (char& c : word)
    if (IsApostropheChar(static_cast<std::uint8_t>(c), language)) c = '\'';
  const std::int32_t primary = language & 0x3FF;
  if ((primary != 9 && primary != 19) || word.size() <= 2) return;
  if (word.back() == '\'') {
    word.pop_back();
    return;
  }
  if (!possessives) return;
  static const char* const endings[] = {"'s", "'d", "'m", "'ll", "'re", "'ve"};
  for (const char* ending : endings) {
    const std::string_view e(ending);
    // The strict comparison keeps a word from becoming empty: "it's" becomes "it", but "'ll" alone
    // stays. At most one ending is removed.
    if (word.size() > e.size() && std::string_view(word).substr(word.size() - e.size()) == e) {
      word.resize(word.size() - e.size());
      return;
    }
  }
}

bool ILanguageServices::SplitLeadingNumber(const AnsiString& text, bool acceptRoman, AnsiString& number,
                                           bool& isRoman, AnsiString& rest) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  isRoman = false;
  if (n == 0 && acceptRoman) {
    while (n < text.size() && std::string_view("IVXLCDM").find(text[n]) != std::string_view::npos) ++n;
    isRoman = n > 0;
  }
  // A number with nothing after it fails and leaves number and rest unchanged, though isRoman may
  // already be true. "12a" gives "12" and "a".
  if (n == 0 || n >= text.size()) return false;
  number = text.substr(0, n);
  rest = text.substr(n);
  return true;
}


namespace {

void Mark(std::array<std::uint8_t, 256>& set, std::string_view characters) {
  // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
  for (const char c : characters) set[static_cast<std::uint8_t>(c)] = 1;
}

void MarkControlCodes(std::array<std::uint8_t, 256>& set, bool noteMark) {
  for (int c = 2; c <= 9; ++c) set[static_cast<std::size_t>(c)] = 1;
  set[12] = set[13] = 1;
  for (int c = 19; c <= 21; ++c) set[static_cast<std::size_t>(c)] = 1;
  // Code 17 joins only the right-hand set: no space belongs before it, but one may follow.
  if (noteMark) set[17] = 1;
}

}  // namespace

TSpacingOptions DefaultSpacingOptions(std::int32_t language) {
  const std::int32_t primary = language & 0x3FF;
  TSpacingOptions o;
  o.Quotes = primary == 7 ? 2 : (primary == 12 ? 1 : 0);
  MarkControlCodes(o.SepL, false);
  MarkControlCodes(o.SepR, true);
  // The French SepR omits !, %, : and ?, so a space may precede them. A French (Canada) user
  // default selects the general sets but keeps quote style 1.
  const bool french = primary == 12 && platform::UserDefaultLanguage() != 0x0C0C;
  if (french) {
    Mark(o.SepL, " #(*+-/=@[^_{~\x84\x93");
    Mark(o.SepR, " )*+,-./;=@]^_}~\x82\x94");
  } else {
    Mark(o.SepL, " #$(*+-/=@[^_{~\x80\x84\x93\xAB");
    Mark(o.SepR, " !%)*+,-./:;?@]^_}~\x82\x94\xBB");
  }
  return o;
}
