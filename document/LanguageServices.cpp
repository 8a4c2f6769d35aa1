#include "document/LanguageServices.h"

#include <string_view>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Core.h"

bool ILanguageServices::IsApostropheChar(std::uint8_t c, std::int32_t language) {
  if (c == 39 || c == 96 || c == 145 || c == 146) return true;
  if (c != 180) return false;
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
  const std::int32_t primary = language & 0x3FF;
  return primary == 12 || primary == 16;
}

void ILanguageServices::StripWordEndings(AnsiString& word, std::int32_t language, bool possessives) {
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
  if (n == 0 || n >= text.size()) return false;
  number = text.substr(0, n);
  rest = text.substr(n);
  return true;
}

