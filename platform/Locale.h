// Languages and locale-aware text comparison (in place of the system's national
// language support).
#pragma once

#include <cstdint>

#include "platform/Core.h"

namespace platform {

using LangId = std::uint16_t;  // Windows language identifier (0x0409 English (US), ...)

// The user's default language, from the environment (LC_ALL, LC_MESSAGES, LANG) at first use;
// tests pin it with SetUserDefaultLanguage.
LangId UserDefaultLanguage();
void SetUserDefaultLanguage(LangId lang);

// Locale comparison of two UTF-16 strings in the user's language (or lang when not 0):
// below 0, 0 or above 0.
int CompareWide(const WideString& a, const WideString& b, bool ignoreCase, LangId lang = 0);

}  // namespace platform
