/*
 * Fills the lookup tables from literal byte lists, starting from zeroed storage, so a byte that no
 * list names stays 0. One constexpr builder serves both the compile-time default and a rebuild at
 * run time. Some tables are copies of others with members added or removed, so the order of the
 * builder's steps decides what each copy inherits. A rebuild assigns over the one shared object
 * that the inline tests read.
 */
#include "foundation/CharClasses.h"

#include <initializer_list>

namespace {

// A member list: single bytes, or ranges written as {first, last}.
struct TRange {
  int First;
  int Last;
  constexpr TRange(int c) : First(c), Last(c) {}  // NOLINT: a single byte reads naturally
  constexpr TRange(int first, int last) : First(first), Last(last) {}
};

// Both ends of a range are included, so {19, 21} sets three entries. The counter is an int, so a
// range ending at 255 terminates instead of wrapping to 0.
constexpr void Add(TCharTable& t, std::initializer_list<TRange> members) {
  for (const TRange& r : members)
    for (int c = r.First; c <= r.Last; ++c) t[static_cast<unsigned char>(c)] = 1;
}

constexpr void Remove(TCharTable& t, std::initializer_list<TRange> members) {
  for (const TRange& r : members)
    for (int c = r.First; c <= r.Last; ++c) t[static_cast<unsigned char>(c)] = 0;
}

constexpr TCharTable Set(std::initializer_list<TRange> members) {
  TCharTable t{};
  Add(t, members);
  return t;
}

constexpr int kInvertedExclamation = 161;
constexpr int kInvertedQuestion = 191;

constexpr TCharTables Make(bool spanish) {
  TCharTables t{};

  t.WordSeparators = Set({{2, 15}, 17,  {19, 21}, ' ', '!', '"', '#', '$', '%', '(', ')',  '*', '+', ',', '-',
                          '.',     '/', ':',      ';', '<', '=', '>', '?', '@', '[', '\\', ']', '^', '_', '{',
                          '|',     '}', '~',      128, 130, 132, 133, 147, 148, 153, 169,  171, 174, 187});
  t.ObjectChars = Set({{2, 8}});
  t.BreakAndSpaceChars = Set({9, {14, 16}, {19, 21}, ' ', '-'});
  t.SentenceEnds = Set({'!', '.', '?'});
  t.Blanks = Set({{2, 9}, 12, {19, 21}, ' '});
  t.OpeningDelimiters = Set({{2, 9}, 12,  13,  {19, 21}, ' ', '#', '$', '(', '*', '+', '-', '/',
                             '=',    '@', '[', '^',      '_', '{', '~', 128, 132, 147, 171});
  t.ClosingDelimiters = Set({{2, 9}, 12,  13,  17,  {19, 21}, ' ', '!', '%', ')', '*', '+', ',', '-', '.',
                             '/',    ':', ';', '?', '@',      ']', '^', '_', '}', '~', 130, 148, 187});
  // Copied before the Spanish marks are added further down, so this second set never holds 161 or
  // 191, whatever the language.
  t.OpeningDelimiters2 = t.OpeningDelimiters;
  Remove(t.OpeningDelimiters2, {'$', 128, 171});
  t.ClosingDelimiters2 = t.ClosingDelimiters;
  Remove(t.ClosingDelimiters2, {'!', '%', ':', '?', 187});
  Add(t.ClosingDelimiters2, {'='});
  t.Digits = Set({{'0', '9'}});
  // Starts full and takes out the exceptions: control bytes, the three characters of RTF syntax,
  // both dashes and the no-break space. Other bytes above 127 stay plain.
  t.RtfPlainChars = Set({{0, 255}});
  Remove(t.RtfPlainChars, {{0, 31}, '\\', '{', '}', 150, 151, 160});
  t.UnsafeFileNameChars =
      Set({'"', '*', '/', ':', '<', '>', '?', '[', '\\', ']', '{', '|', '}', 132, 147, 148, 171, 187});
  t.QuoteChars = Set({'"', '\'', '`', 132, {145, 148}, 171, 187});
  t.InvertedMarks = Set({kInvertedExclamation, kInvertedQuestion});
  t.NonTextCodes = Set({{2, 5}, 10, 11, 16, 17});

  if (spanish) {
    Add(t.WordSeparators, {kInvertedExclamation, kInvertedQuestion});
    Add(t.OpeningDelimiters, {kInvertedExclamation, kInvertedQuestion});
  }
  // Copied after the Spanish addition, so the marks are in both sets. Only byte 32 is dropped; the
  // low codes stay.
  t.WordSeparatorsNoBlank = t.WordSeparators;
  Remove(t.WordSeparatorsNoBlank, {' '});

  // Only ASCII letters are folded: 'A' (65) becomes 97, while an accented letter keeps its value
  // in LowerCaseMap and gets 0 in LetterMap. 'B' has hex value 11; 255 marks non-digits because 0
  // is a real digit value.
  for (int c = 0; c < 256; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    t.LowerCaseMap[i] = static_cast<std::uint8_t>(upper ? c + ('a' - 'A') : c);
    t.LetterMap[i] = static_cast<std::uint8_t>(upper ? c + ('a' - 'A') : lower ? c : 0);
    if (c >= '0' && c <= '9')
      t.HexDigitValues[i] = static_cast<std::uint8_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      t.HexDigitValues[i] = static_cast<std::uint8_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      t.HexDigitValues[i] = static_cast<std::uint8_t>(c - 'A' + 10);
    else
      t.HexDigitValues[i] = 255;
  }

  t.SpecialCodeToChar[2] = 182;  // pilcrow
  t.SpecialCodeToChar[4] = 164;
  t.SpecialCodeToChar[5] = 164;
  t.SpecialCodeToChar[12] = 176;
  t.SpecialCodeToChar[13] = 150;  // en dash
  t.SpecialCodeToChar[15] = 150;
  t.SpecialCodeToChar[14] = 151;  // em dash
  t.SpecialCodeToChar[16] = '-';

  // Not the inverse of the map above: codes 13 and 15 both show 150, but 150 gives back only 15,
  // and 160 gives 12, which shows as 176.
  t.CharToSpecialCode[9] = 9;
  t.CharToSpecialCode[11] = 7;
  t.CharToSpecialCode[12] = 8;
  t.CharToSpecialCode[15] = 6;
  t.CharToSpecialCode[16] = 13;
  t.CharToSpecialCode[31] = 16;
  t.CharToSpecialCode[150] = 15;
  t.CharToSpecialCode[151] = 14;
  t.CharToSpecialCode[160] = 12;
  return t;
}

constexpr platform::LangId kLangSpanish = 10;

}  // namespace

namespace charclass_detail {
// constinit makes the compiler compute this, so the tests already work inside other files' static
// initialisers.
constinit TCharTables Tables = Make(false);
}

// The mask drops the sublanguage bits: 0x0C0A and 0x3FF gives 10.
TCharTables MakeCharTables(platform::LangId lang) { return Make((lang & 0x3FF) == kLangSpanish); }

void BuildCharTables(platform::LangId lang) { charclass_detail::Tables = MakeCharTables(lang); }

const TCharTables& CharTables() { return charclass_detail::Tables; }
