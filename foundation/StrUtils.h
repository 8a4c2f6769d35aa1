// Small text routines shared across the program: byte and keyword searches, comparison and
// upper case by language (with the French treatment of accented capitals), repeated
// replacement, the "||" form of multi-line settings, menu captions, hexadecimal forms, and
// the number formats of list numbering and fields (letters, Roman numerals, ordinals and
// numbers in words).
//
// 8-bit text is in the default code page, except the number words and ordinal suffixes, which
// are Windows-1252 bytes (their accented letters: fünf, dieciséis, zéro, 2º).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "foundation/FormatRecords.h"  // NotSet
#include "platform/Core.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"

using platform::LangId;

// Primary language ids used by the number formats.
inline constexpr int LANG_CATALAN = 3;
inline constexpr int LANG_CZECH = 5;
inline constexpr int LANG_DANISH = 6;
inline constexpr int LANG_GERMAN = 7;
inline constexpr int LANG_ENGLISH = 9;
inline constexpr int LANG_SPANISH = 10;
inline constexpr int LANG_FINNISH = 11;
inline constexpr int LANG_FRENCH = 12;
inline constexpr int LANG_ITALIAN = 16;
inline constexpr int LANG_DUTCH = 19;
inline constexpr int LANG_NORWEGIAN = 20;
inline constexpr int LANG_PORTUGUESE = 22;
inline constexpr int LANG_SWEDISH = 29;

// --- Search and compare ---

// Compares the first len bytes (len >= 1) as signed bytes: -1 when the keyword's byte is
// smaller at the first difference, 1 when larger; when all len bytes are equal, 0 if the
// keyword ends right there, else 1. A keyword shorter than len is never read past its end.
int CompareKeywordBytes(const char* keyword, const char* text, int len);

// 0-based index of the first value among count bytes / units; -1 when absent.
int IndexOfByte(const void* buffer, std::uint8_t value, int count);
int IndexOfWideChar(const WideChar* buffer, WideChar value, int count);

// The number of leading bytes of 0x20 or above; count when no byte is below 0x20.
int PrintableRunLength(const void* buffer, int count);

// Maps count characters to upper case with language as the locale (8-bit: in the default
// code page; a byte whose capital the code page lacks stays). In French, with the AutoCorrect
// option "Accept unaccented UPPERCASE characters" on, the result is then folded with
// FoldCapitalAccents. text and dest may be the same buffer.
void UpperCaseInLanguage(const char* text, char* dest, int count, LangId language);
void UpperCaseInLanguageW(const WideChar* text, WideChar* dest, int count, LangId language);

// Replaces À Á Â È É Ê Ì Í Î Ò Ó Ô Ù Ú Û (Windows-1252 bytes / their Unicode characters) by
// A A A E E E I I I O O O U U U; every other character stays.
void FoldCapitalAccents(char* text, int count);
void FoldCapitalAccentsW(WideChar* text, int count);

// What text comparison asks of the AutoCorrect manager, which registers its answers at
// start-up; without them the option below is off.
class IAutoCorrectQueries {
 public:
  virtual ~IAutoCorrectQueries() = default;
  // The French option "Accept unaccented UPPERCASE characters (EDITION)" is on.
  virtual bool AcceptUnaccentedCapitals() { return false; }
};
inline platform::TServiceSlot<IAutoCorrectQueries> AutoCorrectQueriesSlot{"AutoCorrect queries",
                                                                         platform::PlainService};

// False when the lengths differ; otherwise both texts upper-cased in the language and
// compared byte for byte (8-bit) or by the user locale's case-insensitive comparison (wide).
bool SameTextInLanguage(LangId language, const char* a, const char* b, int lenA, int lenB);
bool SameTextInLanguageW(LangId language, const WideChar* a, const WideChar* b, int lenA,
                         int lenB);

// --- Replace ---

// Replaces the first occurrence of oldPattern, searching from the start each time, until
// none is left, so that a replacement forming a new occurrence is replaced too (aab with ab
// replaced by b gives b). An empty oldPattern changes nothing. When newPattern contains
// oldPattern (which would never end) every occurrence of the source is replaced once, left to
// right; so is the rest of a text whose rewriting keeps going far beyond its length (as ab by
// bbaa would, without end). Runs in time proportional to the text for ordinary patterns.
void ReplaceAll(const AnsiString& source, const AnsiString& oldPattern,
                const AnsiString& newPattern, AnsiString& result);
void ReplaceAllWide(const WideString& source, const WideString& oldPattern,
                    const WideString& newPattern, WideString& result);

void ReplaceChar(const AnsiString& source, char oldChar, char newChar, AnsiString& result);

// The lines of a text: CR, LF and CR LF end a line; empty lines are kept, a final line break
// gives no empty line after it.
std::vector<AnsiString> SplitTextLines(const AnsiString& text);

// "||" to CR LF and CR LF to "||" (multi-line texts kept as one settings line).
void BarsToLineBreaks(const AnsiString& source, AnsiString& result);
void LineBreaksToBars(const AnsiString& source, AnsiString& result);

// Every comma and full stop becomes the system's decimal separator.
void LocalizeDecimalSeparator(const AnsiString& source, AnsiString& result);

// "-" becomes "- " (not a menu separator); otherwise every "&" is doubled.
void EscapeAccelChars(const AnsiString& text, AnsiString& result);

// Removes accelerator marks ("&&" gives "&", a final "&" stays); a tab and the shortcut after
// it become " (shortcut)": "Save &As...\tF12" gives "Save As... (F12)".
void MenuCaptionToPlainText(const AnsiString& caption, AnsiString& text);

// --- Hexadecimal ---

// Four upper-case hexadecimal digits per UTF-16 unit, low byte first: U+00E9 gives "E900".
void WideStringToHex(const WideString& text, AnsiString& hex);

// The inverse: length / 4 units (extra digits at the end are ignored). False, with an empty
// text, when a digit that is used is not hexadecimal.
bool HexToWideString(const AnsiString& hex, WideString& text);

// The value of hexadecimal digits read from the right (16^0 .. 16^7; digits further left weigh
// nothing); NotSet for an empty text, any other character, or a value above 0x7FFFFFFF.
std::int32_t HexToInteger(const AnsiString& text);

// --- Numbers as text ---

// No decimals, groups of three digits separated by spaces: 1234567 gives "1 234 567".
void FormatNumberGrouped(double value, AnsiString& text);

// 1 "A", 26 "Z", 27 "AA", 28 "BB", 53 "AAA"; empty for n <= 0.
void NumberToLetters(int n, AnsiString& text);

// Upper-case Roman numeral ("M" for every full thousand); empty for n <= 0.
void NumberToRoman(int n, AnsiString& text);

// The value of an upper-case Roman numeral (IIII 4, IC 99); an empty text gives 0, any other
// character gives defaultValue.
int RomanToNumber(const AnsiString& text, int defaultValue);

// n in decimal followed by the language's ordinal suffix: 1st, 2e, 1er, 21:a, 3.
void NumberToOrdinal(int n, int primaryLanguage, AnsiString& text);

// Cardinal / ordinal number in words: German (7), English (9), Spanish (10), French (12),
// English for any other language; the first letter upper-cased. Negative numbers give the
// empty text.
void NumberToWords(int n, int primaryLanguage, AnsiString& text);
void NumberToOrdinalWords(int n, int primaryLanguage, AnsiString& text);

// The pattern with each "%s" replaced by the next argument, in order, as text (a "%" in an
// argument or elsewhere in the pattern stays as it is).
AnsiString FormatMessageText(std::string_view pattern, std::initializer_list<AnsiString> args);
// A printf-style pattern with each "%s" and "%d" replaced by the next argument, in order, as
// text, and "%%" as one percent sign (a conversion without an argument is left as it is).
AnsiString FormatPatternText(std::string_view pattern, std::initializer_list<AnsiString> args);
