// Languages and locale-aware text comparison (in place of the system's national
// language support).
#pragma once

#include <cstdint>
#include <string>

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

// Language of a POSIX locale name such as "ru_RU.UTF-8", "sr_RS@latin" or "de"; a language
// without a country gets its default sublanguage. "C", "POSIX", the empty name and unknown
// names give English (US).
LangId LanguageFromPosixLocale(const std::string& name);

// The locale name of a language ("de_DE", "sr_Latn_RS"); empty when unknown.
std::string LocaleNameOf(LangId lang);

// The Windows ANSI code page of a language (1252 Western, 1250 Central European, 1251
// Cyrillic, 932 Japanese, ...); 0 for a language that has none (Unicode-only) or is unknown.
int LanguageAnsiCodePage(LangId lang);

// The ANSI code page of the user's language, 1252 when that language has none.
int SystemAnsiCodePage();

// The name of a language in the user's language, e.g. "German (Germany)"; empty when unknown.
WideString LanguageDisplayName(LangId lang);

// Upper and lower case of UTF-16 text in a language (0: the user's), one unit for one unit:
// the simple case mapping of each character, with the dotted and dotless i of Turkish and
// Azeri. Characters whose case has another length (German sharp s) stay as they are.
WideString UpperCaseWide(const WideString& text, LangId lang = 0);
WideString LowerCaseWide(const WideString& text, LangId lang = 0);

// Names a language's calendar uses in dates (Gregorian calendar).
struct TDateNames {
  WideString Months[12];            // as they stand in a date with a day ("31 mai")
  WideString StandaloneMonths[12];  // as they stand alone ("mai 2024")
  WideString ShortMonths[12];
  WideString Days[7];  // Sunday first
  WideString ShortDays[7];
  WideString Am;
  WideString Pm;
  WideString Era;  // of the present era, abbreviated
};
// False (and nothing filled) when the language has no locale.
bool GetDateNames(LangId lang, TDateNames& names);
// The language's short (or long) date pattern in the system's date picture elements (d, dd,
// ddd, dddd, M, MM, MMM, MMMM, yy, yyyy, gg, literal text in single quotes); empty when the
// language has no locale.
WideString SystemDatePattern(LangId lang, bool longDate);

// The character is a letter or a digit (Unicode general categories L and Nd).
bool IsAlphaNumericWide(WideChar c);

// Whether a UTF-16 unit is a letter (the Unicode alphabetic property).
bool IsLetterWide(WideChar c);

// The decimal and thousands separators of the user's language.
WideChar DecimalSeparator();
WideChar ThousandSeparator();
// The separator between hours and minutes in the user's language's short time (":" in English,
// "." in Finnish); ":" when the language has no locale.
WideChar TimeSeparator();

}  // namespace platform
