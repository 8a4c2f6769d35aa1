/*
 * Works on text in the default code page and in UTF-16: comparing and upper-casing by language,
 * replacing, hexadecimal, and numbers as digits, letters, Roman numerals or words. NumberToWords
 * and NumberToOrdinalWords build on CardinalWords, which picks one language's builder; the
 * builders cut the number into groups of three digits and join them, and the ordinal form then
 * rewrites the ending where the language has a rule for it. The functions keep no state between
 * calls, though case folding asks AutoCorrectQueriesSlot for a setting.
 */
#include "foundation/StrUtils.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// The low ten bits of a language id are the primary language, so French of any country counts; the
// slot is asked only for French.
bool FoldsFrenchCapitals(LangId language) {
  return (language & 0x3FF) == LANG_FRENCH && AutoCorrectQueriesSlot.Get().AcceptUnaccentedCapitals();
}

// The capital without accent of a grave, acute or circumflex capital; 0 for other characters.
char UnaccentedCapital(unsigned c) {
  switch (c) {
    case 0xC0: case 0xC1: case 0xC2: return 'A';
    case 0xC8: case 0xC9: case 0xCA: return 'E';
    case 0xCC: case 0xCD: case 0xCE: return 'I';
    case 0xD2: case 0xD3: case 0xD4: return 'O';
    case 0xD9: case 0xDA: case 0xDB: return 'U';
    default: return 0;
  }
}

}  // namespace

// Orders keyword, which ends with a zero byte, against len bytes of text. Bytes compare as signed,
// so those from 0x80 up sort before ASCII, and a table searched with this order must be sorted by
// it too. A keyword that goes on after len equal bytes is the greater one: "begin" against the
// three bytes "beg" gives 1.
int CompareKeywordBytes(const char* keyword, const char* text, int len) {
  for (int i = 0; i < len; ++i) {
    auto k = static_cast<signed char>(keyword[i]);
    auto t = static_cast<signed char>(text[i]);
    if (k == 0) return t > 0 ? -1 : (t < 0 ? 1 : -1);  // the keyword ends before len bytes
    if (k < t) return -1;
    if (k > t) return 1;
  }
  return keyword[len] == 0 ? 0 : 1;
}

int IndexOfByte(const void* buffer, std::uint8_t value, int count) {
  if (count <= 0) return -1;
  const void* p = std::memchr(buffer, value, static_cast<size_t>(count));
  return p ? static_cast<int>(static_cast<const std::uint8_t*>(p) - static_cast<const std::uint8_t*>(buffer)) : -1;
}

int IndexOfWideChar(const WideChar* buffer, WideChar value, int count) {
  for (int i = 0; i < count; ++i) {
    if (buffer[i] == value) return i;
  }
  return -1;
}

// Counts from the start up to the first byte below 0x20, so a tab or line end stops it, while 0x7F
// and up count as printable.
int PrintableRunLength(const void* buffer, int count) {
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  for (int i = 0; i < count; ++i) {
    if (p[i] < 0x20) return i;
  }
  return count < 0 ? 0 : count;
}

void FoldCapitalAccents(char* text, int count) {
  for (int i = 0; i < count; ++i) {
    // The cast matters: a signed char 0xC0 would widen to 0xFFFFFFC0 and match no case.
    if (char c = UnaccentedCapital(static_cast<std::uint8_t>(text[i]))) text[i] = c;
  }
}

void FoldCapitalAccentsW(WideChar* text, int count) {
  for (int i = 0; i < count; ++i) {
    if (text[i] < 0x100) {
      if (char c = UnaccentedCapital(text[i])) text[i] = static_cast<WideChar>(c);
    }
  }
}

// dest receives exactly count bytes and no terminating zero; text is read in full before dest is
// written, so both may be the same buffer. The text goes through UTF-16 for the language's case
// rules; multi-byte code pages, failed conversions and results of another length fall back to
// ASCII letters.
void UpperCaseInLanguage(const char* text, char* dest, int count, LangId language) {
  if (count <= 0) return;
  std::string_view source(text, static_cast<size_t>(count));
  AnsiString upper;
  WideString wide;
  bool done = false;
  if (!platform::IsMultiByteCodePage(DefaultCodePage) &&
      platform::MultiByteToWide(DefaultCodePage, source, wide)) {
    WideString mapped = platform::UpperCaseWide(wide, language);
    if (platform::WideToMultiByte(DefaultCodePage, mapped, upper) && upper.size() == source.size()) {
      // A capital the code page lacks becomes '?': such a character stays as it was.
      for (size_t i = 0; i < upper.size(); ++i) {
        if (upper[i] == '?' && mapped[i] != u'?') upper[i] = source[i];
      }
      done = true;
    }
  }
  if (!done) {
    // Double-byte text: only the ASCII letters have a case here.
    upper.assign(source);
    for (char& ch : upper) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
  }
  std::memcpy(dest, upper.data(), upper.size());
  // Folding comes after upper-casing because the table knows only capitals: é becomes É first,
  // then E.
  if (FoldsFrenchCapitals(language)) FoldCapitalAccents(dest, count);
}

void UpperCaseInLanguageW(const WideChar* text, WideChar* dest, int count, LangId language) {
  if (count <= 0) return;
  WideString upper = platform::UpperCaseWide(WideString(text, static_cast<size_t>(count)), language);
  std::memcpy(dest, upper.data(), upper.size() * sizeof(WideChar));
  if (FoldsFrenchCapitals(language)) FoldCapitalAccentsW(dest, count);
}

// Compares the upper-cased forms, so with French folding "été" also equals "ETE". Different
// lengths are never equal, and two equal lengths of zero or less count as the same text without
// reading a or b.
bool SameTextInLanguage(LangId language, const char* a, const char* b, int lenA, int lenB) {
  if (lenA != lenB) return false;
  if (lenA <= 0) return true;
  AnsiString ua(static_cast<size_t>(lenA), '\0'), ub(static_cast<size_t>(lenB), '\0');
  UpperCaseInLanguage(a, ua.data(), lenA, language);
  UpperCaseInLanguage(b, ub.data(), lenB, language);
  return ua == ub;
}

bool SameTextInLanguageW(LangId language, const WideChar* a, const WideChar* b, int lenA,
                         int lenB) {
  if (lenA != lenB) return false;
  if (lenA <= 0) return true;
  WideString ua(static_cast<size_t>(lenA), u'\0'), ub(static_cast<size_t>(lenB), u'\0');
  UpperCaseInLanguageW(a, ua.data(), lenA, language);
  UpperCaseInLanguageW(b, ub.data(), lenB, language);
  return platform::CompareWide(ua, ub, true) == 0;
}

// --- Replace ---

namespace {

// Left to right, every occurrence of the source once.
template <typename S>
S ReplaceOnce(const S& source, const S& oldPattern, const S& newPattern) {
  // Text put in by newPattern is not searched again, since pos moves on past the hit in source.
  S out;
  size_t pos = 0;
  for (;;) {
    size_t hit = source.find(oldPattern, pos);
    if (hit == S::npos) break;
    out.append(source, pos, hit - pos);
    out.append(newPattern);
    pos = hit + oldPattern.size();
  }
  out.append(source, pos, S::npos);
  return out;
}

// Repeated replacement of the first occurrence. The text is read unit by unit into out, which
// never holds an occurrence: when out comes to end with one, that is the first occurrence of
// the whole text, and it is taken off and the new pattern read next, so that occurrences it
// forms with the text around it are found as the search from the start would find them.
template <typename S>
S ReplaceRepeated(const S& source, const S& oldPattern, const S& newPattern) {
  // An empty pattern is found at every position without moving pos, so ReplaceOnce would never
  // end.
  if (oldPattern.empty()) return source;
  // When the new pattern contains the old one, as in "&" to "&&", a renewed search would find it
  // forever; one pass is taken instead.
  if (newPattern.find(oldPattern) != S::npos) return ReplaceOnce(source, oldPattern, newPattern);
  using C = typename S::value_type;
  const size_t m = oldPattern.size();
  const C last = oldPattern.back();
  // Units still to read, the next one at the back.
  S pending(source.rbegin(), source.rend());
  // pending is read from its back, so appending the reversed pattern makes its first unit the next
  // one read.
  S reversedNew(newPattern.rbegin(), newPattern.rend());
  S out;
  out.reserve(source.size());
  // A shorter new pattern shrinks the text with every replacement, so the loop ends. A longer
  // or equally long one may rewrite without end (ab -> bbaa keeps growing): past this budget
  // the rest is replaced in one pass.
  const bool shrinks = newPattern.size() < m;
  const size_t budget = 64 * (source.size() + 1024);
  size_t steps = 0;
  while (!pending.empty()) {
    C c = pending.back();
    pending.pop_back();
    out.push_back(c);
    // With "ab" to "b", "aab" fills out up to "aab"; the match leaves "a" with "b" pending, that
    // forms "ab" again, and the result is "b".
    if (c == last && out.size() >= m &&
        out.compare(out.size() - m, m, oldPattern) == 0) {
      out.resize(out.size() - m);
      pending.append(reversedNew);
      steps += newPattern.size() + 1;
      if (!shrinks && steps > budget) {
        S rest(pending.rbegin(), pending.rend());
        out.append(ReplaceOnce(rest, oldPattern, newPattern));
        return out;
      }
    }
  }
  return out;
}

}  // namespace

// The result is built apart and assigned last, so result may be the same string as source.
void ReplaceAll(const AnsiString& source, const AnsiString& oldPattern,
                const AnsiString& newPattern, AnsiString& result) {
  result = ReplaceRepeated(source, oldPattern, newPattern);
}

void ReplaceAllWide(const WideString& source, const WideString& oldPattern,
                    const WideString& newPattern, WideString& result) {
  result = ReplaceRepeated(source, oldPattern, newPattern);
}

void ReplaceChar(const AnsiString& source, char oldChar, char newChar, AnsiString& result) {
  result = source;
  for (char& c : result) {
    if (c == oldChar) c = newChar;
  }
}

void BarsToLineBreaks(const AnsiString& source, AnsiString& result) {
  ReplaceAll(source, "||", "\r\n", result);
}

void LineBreaksToBars(const AnsiString& source, AnsiString& result) {
  ReplaceAll(source, "\r\n", "||", result);
}

// Both "," and "." become the separator, so source should hold a number without grouping marks. A
// separator that the code page cannot hold in one byte, or turns into "?", gives ".".
void LocalizeDecimalSeparator(const AnsiString& source, AnsiString& result) {
  char separator = '.';
  AnsiString bytes;
  if (platform::WideToMultiByte(DefaultCodePage, WideString(1, platform::DecimalSeparator()), bytes) &&
      bytes.size() == 1 && bytes[0] != '?') {
    separator = bytes[0];
  }
  result = source;
  for (char& c : result) {
    if (c == ',' || c == '.') c = separator;
  }
}

void EscapeAccelChars(const AnsiString& text, AnsiString& result) {
  // A caption of just "-" commonly stands for a separator line in menus; the added blank keeps it
  // an ordinary item.
  if (text == "-") {
    result = "- ";
    return;
  }
  result.clear();
  for (char c : text) {
    result.push_back(c);
    if (c == '&') result.push_back('&');
  }
}

// "&Open" with a tab and "Ctrl+O" becomes "Open (Ctrl+O)", and "A&&B" becomes "A&B". A mark at the
// very end is kept. text is cleared first, so it must not be the caption string itself.
void MenuCaptionToPlainText(const AnsiString& caption, AnsiString& text) {
  text.clear();
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;  // the character after the mark is kept as it is
    }
    text.push_back(caption[i]);
  }
  size_t tab = text.find('\t');
  if (tab != AnsiString::npos) text = text.substr(0, tab) + " (" + text.substr(tab + 1) + ")";
}

// --- Hexadecimal ---

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Each unit takes four digits, low byte first: U+20AC is written "AC20".
void WideStringToHex(const WideString& text, AnsiString& hex) {
  static const char digits[] = "0123456789ABCDEF";
  hex.clear();
  hex.reserve(text.size() * 4);
  for (WideChar u : text) {
    unsigned lo = u & 0xFF, hi = u >> 8;
    hex.push_back(digits[lo >> 4]);
    hex.push_back(digits[lo & 15]);
    hex.push_back(digits[hi >> 4]);
    hex.push_back(digits[hi & 15]);
  }
}

// Reads what WideStringToHex writes, lower-case digits too. One to three digits left over at the
// end are ignored without being checked; a bad digit before them empties text and gives false.
bool HexToWideString(const AnsiString& hex, WideString& text) {
  text.clear();
  size_t units = hex.size() / 4;
  text.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    int d[4];
    for (int k = 0; k < 4; ++k) {
      d[k] = HexDigit(hex[i * 4 + static_cast<size_t>(k)]);
      if (d[k] < 0) {
        text.clear();
        return false;
      }
    }
    unsigned lo = static_cast<unsigned>(d[0] * 16 + d[1]);
    unsigned hi = static_cast<unsigned>(d[2] * 16 + d[3]);
    text.push_back(static_cast<WideChar>(hi << 8 | lo));
  }
  return true;
}

std::int32_t HexToInteger(const AnsiString& text) {
  if (text.empty()) return NotSet;
  std::uint32_t value = 0;
  int weight = 0;
  for (size_t i = text.size(); i-- > 0;) {
    int d = HexDigit(text[i]);
    if (d < 0) return NotSet;
    // Beyond eight digits the shift would pass 32 bits, so further digits are only checked to be
    // hexadecimal. "1F" adds 15 and then 1 << 4, giving 31.
    if (weight < 8) value |= static_cast<std::uint32_t>(d) << (4 * weight);
    ++weight;
  }
  if (value > 0x7FFFFFFFu) return NotSet;
  return static_cast<std::int32_t>(value);
}

// --- Numbers as text ---

void FormatNumberGrouped(double value, AnsiString& text) {
  if (std::isnan(value)) {
    text = "NAN";
    return;
  }
  if (std::isinf(value)) {
    text = value < 0 ? "-INF" : "INF";
    return;
  }
  double rounded = std::round(value);  // halves away from zero
  // The largest double has 309 digits before the point, so 400 bytes hold it.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(rounded));
  AnsiString digits = buf;
  text.clear();
  // Testing the rounded value keeps a sign off zero: -0.4 gives "0".
  if (rounded < 0) text.push_back('-');
  // The first group takes what is left over from threes: 1234567 has seven digits, so one leads
  // and the text is "1 234 567".
  size_t lead = digits.size() % 3;
  if (lead == 0) lead = 3;
  text.append(digits, 0, lead);
  for (size_t i = lead; i < digits.size(); i += 3) {
    text.push_back(' ');
    text.append(digits, i, 3);
  }
}

// Past Z the letter is repeated, not counted on: 26 gives "Z", 27 "AA", 28 "BB" and 53 "AAA".
void NumberToLetters(int n, AnsiString& text) {
  text.clear();
  if (n <= 0) return;
  text.assign(static_cast<size_t>((n - 1) / 26 + 1), static_cast<char>('A' + (n - 1) % 26));
}

// Thousands are plain repeated M without a limit of their own, 4000 giving "MMMM". Each lower
// place is one digit: 1994 gives M, then 9 as CM, 9 as XC and 4 as IV.
void NumberToRoman(int n, AnsiString& text) {
  text.clear();
  if (n <= 0) return;
  text.append(static_cast<size_t>(n / 1000), 'M');
  n %= 1000;
  struct Place { char one, five, ten; int unit; };
  const Place places[] = {{'C', 'D', 'M', 100}, {'X', 'L', 'C', 10}, {'I', 'V', 'X', 1}};
  for (const Place& p : places) {
    int d = n / p.unit;
    n %= p.unit;
    if (d == 9) {
      text.push_back(p.one);
      text.push_back(p.ten);
    } else if (d >= 5) {
      text.push_back(p.five);
      text.append(static_cast<size_t>(d - 5), p.one);
    } else if (d == 4) {
      text.push_back(p.one);
      text.push_back(p.five);
    } else {
      text.append(static_cast<size_t>(d), p.one);
    }
  }
}

namespace {

int RomanValue(char c) {
  switch (c) {
    case 'C': return 100;
    case 'D': return 500;
    case 'I': return 1;
    case 'L': return 50;
    case 'M': return 1000;
    case 'V': return 5;
    case 'X': return 10;
    default: return 0;
  }
}

}  // namespace

// A smaller numeral before a larger one is subtracted as a pair: "MCMXCIV" adds 1000, 900, 90 and
// 4. The order is not checked, so "IC" gives 99. Lower-case or foreign characters give
// defaultValue, but empty text gives 0.
int RomanToNumber(const AnsiString& text, int defaultValue) {
  long long total = 0;
  size_t i = 0;
  while (i < text.size()) {
    int v = RomanValue(text[i]);
    if (v == 0) return defaultValue;
    int next = i + 1 < text.size() ? RomanValue(text[i + 1]) : 0;
    if (next > v) {
      total += next - v;
      i += 2;
    } else {
      total += v;
      ++i;
    }
    // Checked after each step, so the wide total never nears its own limit and the cast below fits
    // int.
    if (total > 0x7FFFFFFF) return defaultValue;
  }
  return static_cast<int>(total);
}

// primaryLanguage is the LANG_ value without the country part; languages not listed take the
// English endings. Bytes from 0x80 up are Windows-1252: 0xE8 is è and 0xBA is º.
void NumberToOrdinal(int n, int primaryLanguage, AnsiString& text) {
  text = std::to_string(n);
  switch (primaryLanguage) {
    case LANG_CATALAN:
      switch (n) {
        case 1: text += "."; break;
        case 2: text += "n"; break;
        case 3: text += "r"; break;
        case 4: text += "t"; break;
        case 14: text += "\xE8h"; break;
        default: text += "\xE8"; break;
      }
      return;
    case LANG_CZECH: case LANG_GERMAN: case LANG_FINNISH: case LANG_NORWEGIAN:
      text += ".";
      return;
    case LANG_DANISH:
      switch (n % 100) {
        case 0: text += "ende"; break;
        case 1: text += "ste"; break;
        case 2: text += "nden"; break;
        case 3: text += "dje"; break;
        case 4: text += "rde"; break;
        case 5: case 6: case 11: case 12: case 30: text += "te"; break;
        default: text += "nde"; break;
      }
      return;
    case LANG_SPANISH: case LANG_ITALIAN: case LANG_PORTUGUESE:
      text += "\xBA";
      return;
    case LANG_FRENCH:
      text += n == 1 ? "er" : "e";
      return;
    case LANG_DUTCH:
      text += "e";
      return;
    case LANG_SWEDISH:
      // 11 and 12 are tested first because their last digits would otherwise take ":a": 21 gives
      // "21:a", 112 gives "112:e".
      if (n % 100 == 11 || n % 100 == 12) text += ":e";
      else if (n % 10 == 1 || n % 10 == 2) text += ":a";
      else text += ":e";
      return;
    default:
      // The teens go first: 11, 12, 13 and 111 take "th", while 21 takes "st".
      if (n % 100 >= 11 && n % 100 <= 13) text += "th";
      else if (n % 10 == 1) text += "st";
      else if (n % 10 == 2) text += "nd";
      else if (n % 10 == 3) text += "rd";
      else text += "th";
      return;
  }
}

// --- Number words (Windows-1252 bytes) ---

namespace {

const char* const kEnglishUnits[20] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
    "nineteen"};
// Indexed by the tens digit; 0 and 1 are empty because numbers below 20 come from the units table.
const char* const kEnglishTens[10] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty",
                                      "seventy", "eighty", "ninety"};

const char* const kGermanUnits[20] = {
    "null", "eins", "zwei", "drei", "vier", "f\xFCnf", "sechs", "sieben", "acht", "neun", "zehn",
    "elf", "zw\xF6lf", "dreizehn", "vierzehn", "f\xFCnfzehn", "sechzehn", "siebzehn", "achtzehn",
    "neunzehn"};
const char* const kGermanTens[10] = {"", "", "zwanzig", "drei\xDFig", "vierzig", "f\xFCnfzig",
                                     "sechzig", "siebzig", "achtzig", "neunzig"};

// Runs to 29 because these are single words; from 30 on Spanish2 joins tens and units with " y ".
const char* const kSpanishUnits[30] = {
    "cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez",
    "once", "doce", "trece", "catorce", "quince", "diecis\xE9is", "diecisiete", "dieciocho",
    "diecinueve", "veinte", "veintiuno", "veintid\xF3s", "veintitr\xE9s", "veinticuatro",
    "veinticinco", "veintis\xE9is", "veintisiete", "veintiocho", "veintinueve"};
const char* const kSpanishTens[10] = {"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta",
                                      "setenta", "ochenta", "noventa"};
const char* const kSpanishHundreds[10] = {"", "ciento", "doscientos", "trescientos",
                                          "cuatrocientos", "quinientos", "seiscientos",
                                          "setecientos", "ochocientos", "novecientos"};

const char* const kFrenchUnits[20] = {
    "z\xE9ro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
    "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};

void Join(AnsiString& s, const AnsiString& part) {
  if (part.empty()) return;
  if (!s.empty()) s += ' ';
  s += part;
}

// 0..999 in English.
AnsiString English3(int i) {
  AnsiString s;
  if (i >= 100) {
    s = AnsiString(kEnglishUnits[i / 100]) + " hundred";
    i %= 100;
    // Without this return 100 would end in "zero", the units word for 0.
    if (i == 0) return s;
  }
  AnsiString rest;
  if (i > 19) {
    rest = kEnglishTens[i / 10];
    if (i % 10 > 0) rest += AnsiString("-") + kEnglishUnits[i % 10];
  } else {
    rest = kEnglishUnits[i];
  }
  Join(s, rest);
  return s;
}

// Negative numbers give empty text, as in the other three languages. Each step adds one group and
// keeps the remainder: 2005 gives "two thousand", then "five".
AnsiString EnglishWords(int n) {
  if (n < 0) return {};
  if (n == 0) return "zero";
  AnsiString s;
  if (n > 999999999) {
    Join(s, English3(n / 1000000000) + " billion");
    n %= 1000000000;
  }
  if (n > 999999) {
    Join(s, English3(n / 1000000) + " million");
    n %= 1000000;
  }
  if (n > 999) {
    Join(s, English3(n / 1000) + " thousand");
    n %= 1000;
  }
  if (n > 0) Join(s, English3(n));
  return s;
}

// 0..99 in German; "ein" for a final 1 that stands before tausend ("eintausend").
AnsiString German2(int i, bool beforeNoun) {
  if (i == 1 && beforeNoun) return "ein";
  if (i <= 19) return kGermanUnits[i];
  AnsiString s = kGermanTens[i / 10];
  // The unit stands before the tens: 21 gives "einundzwanzig", with "ein" where the unit alone is
  // "eins".
  if (i % 10 > 0) s = AnsiString(i % 10 == 1 ? "ein" : kGermanUnits[i % 10]) + "und" + s;
  return s;
}

// 1..999 in German (hundert for 100, zweihundert, hunderteins).
AnsiString German3(int n, bool beforeNoun) {
  AnsiString s;
  if (n % 100 > 0) s = German2(n % 100, beforeNoun);
  int h = (n / 100) % 10;
  if (h != 0) {
    s = "hundert" + s;
    if (h > 1) s = kGermanUnits[h] + s;
  }
  return s;
}

AnsiString GermanWords(int n) {
  if (n < 0) return {};
  if (n == 0) return "null";
  AnsiString s;
  int big = n / 1000000;
  int small = n % 1000000;
  if (small % 1000 > 0) s = German3(small % 1000, false);
  // The flag reaches German2 through German3: 101000 gives "hunderteintausend", not
  // "hunderteinstausend".
  if (small / 1000 > 0) s = German3(small / 1000, true) + "tausend" + s;
  // Millions and milliards are nouns: written apart, "eine Million", "zwei Millionen".
  auto noun = [](int count, const char* one, const char* many) {
    if (count == 1) return AnsiString("eine ") + one;
    AnsiString words = German3(count, false);
    if (count % 100 == 1) words.back() = 'e';  // hunderteins -> hunderteine
    return words + " " + many;
  };
  AnsiString head;
  if (big / 1000 > 0) head = noun(big / 1000, "Milliarde", "Milliarden");
  if (big % 1000 > 0) Join(head, noun(big % 1000, "Million", "Millionen"));
  Join(head, s);
  return head;
}

// 0..99 in Spanish.
AnsiString Spanish2(int i) {
  if (i <= 29) return kSpanishUnits[i];
  AnsiString s = kSpanishTens[i / 10];
  if (i % 10 > 0) s += AnsiString(" y ") + kSpanishUnits[i % 10];
  return s;
}

// 1..999 in Spanish.
AnsiString Spanish3(int n) {
  AnsiString s;
  if (n % 100 != 0) s = Spanish2(n % 100);
  int d = (n / 100) % 10;
  if (d != 0) {
    if (!s.empty()) s = " " + s;
    s = kSpanishHundreds[d] + s;
  }
  return s;
}

AnsiString SpanishWords(int n) {
  if (n < 0) return {};
  if (n == 0) return "cero";
  AnsiString s;
  if (n % 1000 != 0) s = Spanish3(n % 1000);
  int thousands = (n / 1000) % 1000;
  if (thousands != 0) {
    if (!s.empty()) s = " " + s;
    s = "mil" + s;
    // 1000 is plain "mil"; 2345 gives "dos mil trescientos cuarenta y cinco".
    if (thousands > 1) s = Spanish3(thousands) + " " + s;
  }
  int millions = n / 1000000;
  if (millions != 0) {
    // The count is at most 2147, so it has no millions of its own and the recursion ends after one
    // level.
    AnsiString m = millions == 1 ? AnsiString("un mill\xF3n") : SpanishWords(millions) + " millones";
    if (!s.empty()) m += " " + s;
    s = m;
  }
  return s;
}

// 0..999 in French. final: nothing follows, so that cent and quatre-vingt take their plural
// "s" ("deux cents", "quatre-vingts", but "deux cent mille").
AnsiString French3(int a, bool final) {
  AnsiString s;
  if (a >= 100) {
    s = a < 200 ? AnsiString("cent") : AnsiString(kFrenchUnits[a / 100]) + " cent";
    a %= 100;
    if (a == 0) {
      if (final && s != "cent") s += 's';
      return s;
    }
  }
  AnsiString rest;
  if (a > 19) {
    int tens = a / 10;
    int b = a % 10;
    switch (tens) {
      case 2: rest = "vingt"; break;
      case 3: rest = "trente"; break;
      case 4: rest = "quarante"; break;
      case 5: rest = "cinquante"; break;
      // Seventy has no word of its own here, so the units run on to 19: 71 gives b = 11 and
      // "soixante et onze", 75 "soixante-quinze".
      case 6: case 7: rest = "soixante"; b = a - 60; break;
      default:
        rest = "quatre-vingt";
        if (a == 80) {
          if (final) rest += 's';
        } else {
          rest += AnsiString("-") + kFrenchUnits[a - 80];
        }
        // The unit has been added already; 0 stops the line after the switch from adding it again.
        b = 0;
        break;
    }
    if (b > 0) rest += AnsiString(b == 1 || b == 11 ? " et " : "-") + kFrenchUnits[b];
  } else {
    rest = kFrenchUnits[a];
  }
  Join(s, rest);
  return s;
}

// plural concerns only the last group: 200 gives "deux cents", or "deux cent" when an ordinal
// ending is to follow.
AnsiString FrenchWords(int n, bool plural) {
  if (n < 0) return {};
  if (n == 0) return "z\xE9ro";
  AnsiString s;
  // Milliards and millions are nouns: "deux millions", "deux cents millions".
  auto noun = [&](int count, const char* name) {
    AnsiString words = count == 1 ? AnsiString("un") : French3(count, true);
    words += AnsiString(" ") + name;
    if (count > 1) words += 's';
    Join(s, words);
  };
  if (n > 999999999) {
    noun(n / 1000000000, "milliard");
    n %= 1000000000;
  }
  if (n > 999999) {
    noun(n / 1000000, "million");
    n %= 1000000;
  }
  if (n > 999) {
    if (n / 1000 != 1) Join(s, French3(n / 1000, false));
    Join(s, "mille");
    n %= 1000;
  }
  if (n > 0) Join(s, French3(n, plural));
  return s;
}

AnsiString CardinalWords(int n, int primaryLanguage, bool plural = true) {
  switch (primaryLanguage) {
    case LANG_GERMAN: return GermanWords(n);
    case LANG_SPANISH: return SpanishWords(n);
    case LANG_FRENCH: return FrenchWords(n, plural);
    default: return EnglishWords(n);
  }
}

// Upper / lower case of a Windows-1252 letter.
char Upper1252(char c) {
  auto u = static_cast<std::uint8_t>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // Letters lie 32 apart here, but 0xF7 is the division sign, and 0xDF and 0xFF have no partner at
  // that distance.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  return c;
}

char Lower1252(char c) {
  auto u = static_cast<std::uint8_t>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  return c;
}

void CapitalizeFirst(AnsiString& text) {
  if (!text.empty()) text[0] = Upper1252(text[0]);
}

bool EndsWith(const AnsiString& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

void NumberToWords(int n, int primaryLanguage, AnsiString& text) {
  text = CardinalWords(n, primaryLanguage);
  CapitalizeFirst(text);
}

void NumberToOrdinalWords(int n, int primaryLanguage, AnsiString& text) {
  switch (primaryLanguage) {
    case LANG_GERMAN: {
      text = CardinalWords(n, primaryLanguage);
      if (text.empty()) return;
      text[0] = Lower1252(text[0]);
      // The first ending that fits is replaced: "hunderteins" gives "hunderterste", "zwanzig"
      // gives "zwanzigste". With no fit "te" is added, as in "vierte".
      static const char* const endings[][2] = {
          {"null", "nullste"},         {"eins", "erste"},         {"drei", "dritte"},
          {"acht", "achte"},           {"ig", "igste"},           {"hundert", "hundertste"},
          {"tausend", "tausendste"},   {"Millionen", "millionste"}, {"Million", "millionste"},
          {"Milliarden", "milliardste"}, {"Milliarde", "milliardste"}};
      bool replaced = false;
      for (const auto& e : endings) {
        if (EndsWith(text, e[0])) {
          text.resize(text.size() - std::strlen(e[0]));
          // "eine Million" becomes one word: "einmillionste".
          if (e[0][0] == 'M') {
            size_t space = text.rfind(' ');
            if (space != AnsiString::npos) text.erase(space, 1);
            if (EndsWith(text, "eine")) text.pop_back();
          }
          text += e[1];
          replaced = true;
          break;
        }
      }
      if (!replaced) text += "te";
      break;
    }
    case LANG_SPANISH:
      text = CardinalWords(n, primaryLanguage);
      break;
    case LANG_FRENCH:
      if (n == 0) {
        text = "z\xE9ro";
      } else if (n == 1) {
        text = "premier";
      } else {
        // Asks for cent and vingt without their plural "s", so 80 ends as "quatre-vingtième".
        text = CardinalWords(n, primaryLanguage, false);
        if (text.empty()) return;
        // The stem changes before the ending: quatre gives "quatrième", neuf "neuvième" and cinq
        // "cinquième".
        if (text.back() == 'e') text.pop_back();
        else if (text.back() == 'f') text.back() = 'v';
        else if (text.back() == 'q') text += 'u';
        text += "i\xE8me";
      }
      break;
    default: {
      text = CardinalWords(n, primaryLanguage);
      if (text.empty()) return;
      // Only the last word changes. The scan back stops at a blank or hyphen, both below 65, so
      // "twenty-one" isolates "one" and ends as "Twenty-first".
      size_t start = text.size();
      while (start > 0 && static_cast<std::uint8_t>(text[start - 1]) > 64) --start;
      AnsiString word = text.substr(start);
      if (!word.empty()) word[0] = Lower1252(word[0]);
      static const char* const irregular[][2] = {
          {"one", "first"},       {"two", "second"},      {"three", "third"},
          {"five", "fifth"},      {"eight", "eighth"},    {"nine", "ninth"},
          {"twelve", "twelfth"},  {"twenty", "twentieth"}, {"thirty", "thirtieth"},
          {"forty", "fortieth"},  {"fifty", "fiftieth"},  {"sixty", "sixtieth"},
          {"seventy", "seventieth"}, {"eighty", "eightieth"}, {"ninety", "ninetieth"}};
      bool replaced = false;
      for (const auto& e : irregular) {
        if (word == e[0]) {
          text.replace(start, AnsiString::npos, e[1]);
          replaced = true;
          break;
        }
      }
      if (!replaced) text += "th";
      break;
    }
  }
  CapitalizeFirst(text);
}

// CR LF, CR and LF each end a line. An empty line between ends is kept, but nothing is added after
// a final one: "a\n" gives one line and empty text gives none.
std::vector<AnsiString> SplitTextLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  AnsiString line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Surplus arguments are ignored and unfilled places stay as "%s"; "%%" has no special meaning
// here.
AnsiString FormatMessageText(std::string_view pattern, std::initializer_list<AnsiString> args) {
  AnsiString out(pattern);
  std::size_t from = 0;
  for (const AnsiString& arg : args) {
    const std::size_t at = out.find("%s", from);
    if (at == AnsiString::npos) break;
    out.replace(at, 2, arg);
    // Going on after the inserted text keeps a "%s" inside an argument from being filled by the
    // next one.
    from = at + arg.size();
  }
  return out;
}

// "%s" and "%d" both take the next argument as text: "%d of %d%%" with "2" and "5" gives "2 of
// 5%". Once the arguments run out a place stays as written.
AnsiString FormatPatternText(std::string_view pattern, std::initializer_list<AnsiString> args) {
  AnsiString out;
  out.reserve(pattern.size());
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // Tested first, so "%%s" gives a literal "%s" and uses no argument.
    if (pattern[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else if (pattern[i] == '%' && (next == 's' || next == 'd') && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
