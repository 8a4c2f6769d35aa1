/*
 * Turns an integer into display text by a notation's style, and typed text back into the integer.
 * Reading goes in two steps: TextToIntegerText reduces the notation to plain decimal text, then
 * ParseInt32 turns that into a number and checks its range. Between the two steps an empty text is
 * the sign of unreadable input. Letters and note symbols share the scheme of repeating one
 * character, which RepeatedValue undoes. The locale's separator is asked for again whenever it is
 * needed, so no state is kept here.
 */
#include "foundation/NumberText.h"

#include <algorithm>

#include "foundation/StrUtils.h"
#include "platform/Locale.h"

namespace {

// Windows-1252 bytes of the note symbols: *, dagger, double dagger, section sign.
constexpr char kNoteSymbols[4] = {'*', '\x86', '\x87', '\xA7'};

// A separator outside ASCII is replaced by ".", so callers can insert and search for it as a
// single char.
char LocaleSeparator() {
  WideChar c = platform::DecimalSeparator();
  return c < 0x80 ? static_cast<char>(c) : '.';
}

AnsiString Lower(AnsiString s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

AnsiString Upper(AnsiString s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

AnsiString TrimLeftBlanks(const AnsiString& s) {
  std::size_t i = s.find_first_not_of(' ');
  return i == AnsiString::npos ? AnsiString() : s.substr(i);
}

AnsiString TrimRightBlanks(const AnsiString& s) {
  std::size_t i = s.find_last_not_of(' ');
  return i == AnsiString::npos ? AnsiString() : s.substr(0, i + 1);
}

// A count of one repeated character as the value base * (count - 1) + place; empty when the
// characters differ or the value leaves the 32-bit range.
AnsiString RepeatedValue(const AnsiString& text, int place, int base) {
  if (text.empty() || place <= 0) return {};
  for (char c : text)
    if (c != text[0]) return {};
  // For letters base is 26: "CCC" has place 3 and gives 26 * 2 + 3 = 55. The 64-bit product keeps
  // a long text from overflowing before the range test.
  std::int64_t v = std::int64_t(base) * std::int64_t(text.size() - 1) + place;
  if (v > INT32_MAX) return {};
  return std::to_string(v);
}

}  // namespace

AnsiString FormatNumberValue(std::int32_t value, const TNumberNotation& n) {
  AnsiString text;
  switch (n.Style) {
    case nnDecimal: {
      std::int64_t v = value;
      AnsiString digits = std::to_string(v < 0 ? -v : v);
      // Zeros are added until a digit stands before the separator: 5 with 2 digits goes "5",
      // "005", "0.05". Trailing zeros then go, and a bare separator with them, so 100 shows as
      // "1".
      int d = std::max(0, n.Digits);
      while (static_cast<int>(digits.size()) <= d) digits.insert(digits.begin(), '0');
      if (d > 0) {
        digits.insert(digits.end() - d, LocaleSeparator());
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == LocaleSeparator()) digits.pop_back();
      }
      if (v < 0) digits.insert(digits.begin(), '-');
      return digits + n.Tail;
    }
    case nnUpperRoman:
    case nnLowerRoman:
      if (value > kMaxRepeatedValue) return std::to_string(value);
      NumberToRoman(value, text);
      return n.Style == nnLowerRoman ? Lower(text) : text;
    case nnUpperLetters:
    case nnLowerLetters:
      if (value > kMaxRepeatedValue) return std::to_string(value);
      NumberToLetters(value, text);
      return n.Style == nnLowerLetters ? Lower(text) : text;
    case nnNoteSymbols:
      if (value <= 0) return {};
      if (value > kMaxRepeatedValue) return std::to_string(value);
      // The symbol cycles every four values and its count grows by one per cycle: 6 gives 5 / 4 +
      // 1 = 2 characters of index 5 % 4 = 1.
      return AnsiString(static_cast<std::size_t>((value - 1) / 4 + 1), kNoteSymbols[(value - 1) % 4]);
    case nnTwoDigits:
      text = std::to_string(value);
      if (value >= 0 && value < 10) text.insert(text.begin(), '0');
      return text;
    default: return std::to_string(value);
  }
}

AnsiString DecimalTextToIntegerText(const AnsiString& text, int digits) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  digits = std::max(0, digits);
  char sep = LocaleSeparator();
  std::size_t at = text.find(sep);
  if (at == AnsiString::npos) at = text.find(sep = ',');
  if (at == AnsiString::npos) at = text.find(sep = '.');
  if (at == AnsiString::npos) return text + AnsiString(static_cast<std::size_t>(digits), '0');
  AnsiString s = text;
  // "-.5" becomes "-0.5" and at moves on to the separator again, so the whole part has a digit.
  // With digits 2 the decimals "5" are padded to "50" and the result is "-050".
  if (at == 0 || (at == 1 && s[0] == '-')) s.insert(at++, "0");
  AnsiString decimals = s.substr(at + 1);
  decimals.resize(static_cast<std::size_t>(digits), '0');
  return s.substr(0, at) + decimals;
}

AnsiString TextToIntegerText(const AnsiString& text, const TNumberNotation& n) {
  switch (n.Style) {
    case nnUpperRoman:
    case nnLowerRoman: {
      if (text.empty()) return {};
      int v = RomanToNumber(Upper(text), -1);
      return v > 0 ? std::to_string(v) : AnsiString();
    }
    case nnUpperLetters:
    case nnLowerLetters: {
      AnsiString u = Upper(text);
      return RepeatedValue(u, u.empty() || u[0] < 'A' || u[0] > 'Z' ? 0 : u[0] - 'A' + 1, 26);
    }
    case nnNoteSymbols: {
      const char* found = text.empty() ? nullptr : std::find(kNoteSymbols, kNoteSymbols + 4, text[0]);
      int place = found && found != kNoteSymbols + 4 ? static_cast<int>(found - kNoteSymbols) + 1 : 0;
      return RepeatedValue(text, place, 4);
    }
    default: break;
  }
  AnsiString s = text;
  // The tail is matched without its leading blanks, so both "12 pt" and "12pt" lose the unit "
  // pt"; the blank left behind in the first is trimmed below.
  AnsiString tail = TrimLeftBlanks(n.Tail);
  if (!tail.empty()) {
    std::size_t at = s.find(tail);
    if (at != AnsiString::npos) s.erase(at, tail.size());
  }
  s = TrimRightBlanks(s);
  std::int32_t custom = 0;
  if (n.ParseText && n.ParseText(s, custom)) return std::to_string(custom);
  return DecimalTextToIntegerText(s, n.Style == nnDecimal ? n.Digits : 0);
}

bool ParseInt32(const AnsiString& text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Lets one past INT32_MAX through, the magnitude of INT32_MIN, until the sign is applied.
    // Stopping here also keeps v from overflowing on a long run of digits.
    if (v > std::int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool ParseNumberText(const AnsiString& text, const TNumberNotation& n, std::int32_t& value) {
  AnsiString integer = TextToIntegerText(text, n);
  return !integer.empty() && ParseInt32(integer, value);
}

std::int32_t StepNumberValue(std::int32_t value, std::int32_t delta, std::int32_t min, std::int32_t max) {
  if (delta == 0) return value;
  std::int64_t v = value, d = delta;
  // The remainder takes value's sign: 7 with a step of 5 gives 7 - 2 + 5 = 10, and -7 gives -7 + 2
  // + 5 = 0.
  std::int64_t r = v % (d < 0 ? -d : d);
  std::int64_t next = v - r + d;
  if (min > max) std::swap(min, max);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, min, max));
}
