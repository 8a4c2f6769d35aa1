#include "document/LanguageServices.h"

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

