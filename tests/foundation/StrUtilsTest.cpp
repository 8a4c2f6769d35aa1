/*
 * Checks the text helpers, mostly through tables of input and expected output. Many helpers hand
 * their result back through a reference argument, so small wrappers return it and let the call
 * stand inside EXPECT_EQ. Replacement is also compared with a slow, plain version of the same
 * rule. Two things beyond the arguments change results: the user's default language, which one
 * test sets and puts back, and the autocorrect options service, which is installed for a single
 * block.
 */
#include <gtest/gtest.h>

#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

namespace {

AnsiString Replace(const AnsiString& s, const AnsiString& o, const AnsiString& n) {
  AnsiString r;
  ReplaceAll(s, o, n, r);
  return r;
}

// The reference: replace the first occurrence, from the start, until none is left.
AnsiString ReplaceNaive(AnsiString s, const AnsiString& o, const AnsiString& n) {
  // Searching from the start again also catches matches that a replacement has just formed. It
  // ends only for pairs that cannot go on producing the old pattern, so the pairs compared below
  // are chosen that way.
  for (size_t p; (p = s.find(o)) != AnsiString::npos;) s.replace(p, o.size(), n);
  return s;
}

AnsiString Words(int n, int lang) {
  AnsiString t;
  NumberToWords(n, lang, t);
  return t;
}

AnsiString OrdinalWords(int n, int lang) {
  AnsiString t;
  NumberToOrdinalWords(n, lang, t);
  return t;
}

// Stands in for the autocorrect options and reports unaccented capitals as accepted; without it
// the comparisons below keep accents apart.
struct FoldOption : IAutoCorrectQueries {
  bool AcceptUnaccentedCapitals() override { return true; }
};

}  // namespace

TEST(StrUtils, KeywordAndByteSearches) {
  // The keyword ends at its NUL and the text at the given length; the answer is 0 only if both end
  // together.
  EXPECT_EQ(CompareKeywordBytes("par", "par", 3), 0);
  EXPECT_EQ(CompareKeywordBytes("pard", "par", 3), 1);  // keyword goes on
  EXPECT_EQ(CompareKeywordBytes("pa", "pb", 2), -1);
  EXPECT_EQ(CompareKeywordBytes("pc", "pb", 2), 1);
  EXPECT_EQ(CompareKeywordBytes("a", "\xE9", 1), 1);  // signed: 0xE9 is below 'a'
  EXPECT_EQ(CompareKeywordBytes("b", "b\0\0", 3), -1);  // never read past the keyword's end
  const char buf[] = "ab\tcd";
  EXPECT_EQ(IndexOfByte(buf, 'c', 5), 3);
  EXPECT_EQ(IndexOfByte(buf, 'z', 5), -1);
  // Length 0 finds nothing, although the first byte would match.
  EXPECT_EQ(IndexOfByte(buf, 'a', 0), -1);
  EXPECT_EQ(IndexOfWideChar(u"xyz", u'z', 3), 2);
  EXPECT_EQ(IndexOfWideChar(u"xyz", u'q', 3), -1);
  EXPECT_EQ(PrintableRunLength(buf, 5), 2);
  // Bytes from 0x80 up count as printable, so they have to be compared as unsigned; as signed
  // values they would fall below the blank.
  EXPECT_EQ(PrintableRunLength("\xFF\x80 ", 3), 3);
}

TEST(StrUtils, ReplaceAllRestartsAndEnds) {
  // "aab" becomes "ab", and the new "ab" becomes "b". A single pass would stop at "ab".
  EXPECT_EQ(Replace("aab", "ab", "b"), "b");
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("xaaabbby", "ab", ""), "xy");
  // Shrinks step by step: "aaaa", "aaa", "aa", "a".
  EXPECT_EQ(Replace("aaaa", "aa", "a"), "a");
  // A new pattern holding the old one: each occurrence of the source once, no endless loop.
  EXPECT_EQ(Replace("a-a", "a", "aa"), "aa-aa");
  EXPECT_EQ(Replace("abab", "ab", "xabx"), "xabxxabx");
  // The same results as the search from the start, over many small cases.
  const char* patterns[][2] = {{"ab", "b"}, {"ab", "ba"}, {"aa", "a"}, {"aba", "b"},
                               {"ba", "aab"}, {"abc", "c"}, {"a", ""}, {"bb", "ab"}};
  for (const auto& p : patterns) {
    for (int mask = 0; mask < 512; ++mask) {
      AnsiString s;
      // Builds a nine-letter text from the mask: 5 gives 5 % 3 = 2, 2 % 3 = 2 and 1 % 3 = 1, then
      // zeros, so "ccbaaaaaa".
      for (int k = 0; k < 9; ++k) s.push_back("abc"[(mask >> k) % 3]);
      EXPECT_EQ(Replace(s, p[0], p[1]), ReplaceNaive(s, p[0], p[1])) << s << " " << p[0];
    }
  }
  WideString w;
  ReplaceAllWide(u"\u00E9\u00E9x", u"\u00E9x", u"x", w);
  EXPECT_EQ(w, u"x");
}

TEST(StrUtils, ReplaceAllIsLinearOnLongTexts) {
  AnsiString text;
  // 1.2 million bytes with 200000 matches, where moving the rest of the text for each match would
  // take far too long.
  for (int i = 0; i < 200000; ++i) text += "line\r\n";
  AnsiString bars, back;
  LineBreaksToBars(text, bars);
  // Two characters replace two, so the length stays the same.
  EXPECT_EQ(bars.size(), text.size());
  EXPECT_EQ(bars.substr(0, 12), "line||line||");
  BarsToLineBreaks(bars, back);
  EXPECT_EQ(back, text);
  // A growing rewriting stops instead of filling memory.
  AnsiString grown = Replace(AnsiString(1000, 'a') + "b", "ab", "bbaa");
  EXPECT_FALSE(grown.empty());
}

TEST(StrUtils, SmallReplacements) {
  AnsiString r;
  ReplaceChar("a.b.c", '.', '/', r);
  EXPECT_EQ(r, "a/b/c");
  LocalizeDecimalSeparator("1,5 and 2.5", r);
  EXPECT_EQ(r, "1.5 and 2.5");
  // 0x0407 is German, whose decimal sign is the comma, so now the point is the one replaced.
  platform::SetUserDefaultLanguage(0x0407);
  LocalizeDecimalSeparator("1,5 and 2.5", r);
  EXPECT_EQ(r, "1,5 and 2,5");
  // The language is shared state, so US English is put back for whatever runs later.
  platform::SetUserDefaultLanguage(0x0409);
  EscapeAccelChars("-", r);
  // A text that is only a dash gets a blank after it, unlike a dash within a longer text.
  EXPECT_EQ(r, "- ");
  EscapeAccelChars("Fish & Chips &&", r);
  EXPECT_EQ(r, "Fish && Chips &&&&");
  MenuCaptionToPlainText("Save &As...\tF12", r);
  // The accelerator mark goes, and the key text after the tab moves into brackets.
  EXPECT_EQ(r, "Save As... (F12)");
  MenuCaptionToPlainText("A&&B &", r);
  // A doubled mark stands for one real ampersand, and a single one at the very end marks no
  // letter, so it stays.
  EXPECT_EQ(r, "A&B &");
  MenuCaptionToPlainText("&\tx", r);  // the tab after a mark is kept
  EXPECT_EQ(r, " (x)");
}

TEST(StrUtils, UpperCaseAndComparisonByLanguage) {
  char out[16] = {};
  UpperCaseInLanguage("\xE9t\xE9 \xB5\xFF", out, 6, 0x040C);
  // The result is read by its length of 6. In code page 1252, 0xFF has its capital at 0x9F, not 32
  // places lower like most accented letters.
  EXPECT_EQ(AnsiString(out, 6), "\xC9T\xC9 \xB5\x9F");  // micro sign has no capital in 1252
  EXPECT_TRUE(SameTextInLanguage(0x0409, "Hello", "hELLO", 5, 5));
  EXPECT_FALSE(SameTextInLanguage(0x0409, "Hello", "Hell", 5, 4));
  // With the option off, accents keep the texts apart even in French.
  EXPECT_FALSE(SameTextInLanguage(0x040C, "\xE9t\xE9", "ETE", 3, 3));
  EXPECT_TRUE(SameTextInLanguageW(0x0409, u"stra\u00DFe", u"STRA\u00DFE", 6, 6));
  EXPECT_FALSE(SameTextInLanguageW(0x040C, u"\u00E9t\u00E9", u"ETE", 3, 3));

  // French with "Accept unaccented UPPERCASE characters" on: É and E compare equal.
  {
    FoldOption option;
    platform::TScopedService scoped(AutoCorrectQueriesSlot, option);
    EXPECT_TRUE(SameTextInLanguage(0x040C, "\xE9t\xE9", "ETE", 3, 3));
    EXPECT_TRUE(SameTextInLanguageW(0x040C, u"\u00E9t\u00E8", u"ETE", 3, 3));
    EXPECT_FALSE(SameTextInLanguage(0x0409, "\xE9t\xE9", "ETE", 3, 3));  // French only
    EXPECT_FALSE(SameTextInLanguageW(0x040C, u"\u00EBt\u00E9", u"ETE", 3, 3));  // diaeresis stays
  }

  char folded[] = "\xC0\xC1\xC2\xC4\xC7\xC8\xCB\xD1\xD4\xD6\xDB\xDC";
  FoldCapitalAccents(folded, 12);
  // Grave, acute and circumflex are removed; diaeresis, cedilla and tilde stay. The literal is
  // split after \xC7 because the E that follows would be read as another hex digit.
  EXPECT_EQ(AnsiString(folded), "AAA\xC4\xC7" "E\xCB\xD1O\xD6U\xDC");
}

TEST(StrUtils, PatternTextFillsConversionsInOrder) {
  const struct {
    const char* pattern;
    std::initializer_list<AnsiString> args;
    const char* text;
  } cases[] = {
      {"Creating pages: %d", {"14"}, "Creating pages: 14"},
      {"Picture size: %d%% on width, %d%% on height", {"50", "75"}, "Picture size: 50% on width, 75% on height"},
      {"%s of %d", {"a", "2"}, "a of 2"},
      {"%d and %d", {"1"}, "1 and %d"},  // no argument left
      {"100%", {}, "100%"},
  };
  // The arguments are ready-made texts, so %d and %s are filled alike. %% gives one percent sign,
  // and a lone % at the end is kept.
  for (const auto& c : cases) EXPECT_EQ(FormatPatternText(c.pattern, c.args), c.text) << c.pattern;
}

TEST(StrUtils, Hexadecimal) {
  AnsiString hex;
  WideStringToHex(u"\u00E9A\u20AC", hex);
  // Each 16-bit unit is written low byte first: U+20AC gives AC20.
  EXPECT_EQ(hex, "E9004100AC20");
  WideString w;
  // The FF at the end is only half a unit and is dropped without an error.
  EXPECT_TRUE(HexToWideString("e9004100AC20FF", w));
  EXPECT_EQ(w, u"\u00E9A\u20AC");
  EXPECT_FALSE(HexToWideString("E9G0", w));
  // w held the text from the call before, so a bad digit also clears the result.
  EXPECT_TRUE(w.empty());
  struct Case { const char* text; std::int32_t value; };
  // Older digits are pushed out at the top: of "A7fffffff" the last eight count, and "100000000"
  // leaves 0. A bad digit, a sign or an empty text gives NotSet.
  const Case cases[] = {{"ff", 255},        {"7FFFFFFF", 2147483647}, {"80000000", NotSet},
                        {"1G", NotSet},     {"", NotSet},             {"100000000", 0},
                        {"A7fffffff", 0x7FFFFFFF}, {"-1", NotSet}};
  for (const auto& c : cases) EXPECT_EQ(HexToInteger(c.text), c.value) << c.text;
}

TEST(StrUtils, GroupedNumbers) {
  AnsiString t;
  FormatNumberGrouped(1234567.4, t);
  EXPECT_EQ(t, "1 234 567");
  FormatNumberGrouped(-999.5, t);
  // Rounding comes before grouping: -999.5 becomes -1000 and so gains a separator.
  EXPECT_EQ(t, "-1 000");
  FormatNumberGrouped(12, t);
  EXPECT_EQ(t, "12");
}

TEST(StrUtils, LettersAndRomanNumerals) {
  struct Case { int n; const char* letters; const char* roman; };
  // Letters repeat instead of counting on: the letter is (n - 1) % 26 and the length (n - 1) / 26
  // + 1, so 53 gives A three times.
  const Case cases[] = {{0, "", ""},        {-3, "", ""},         {1, "A", "I"},
                        {4, "D", "IV"},     {9, "I", "IX"},       {26, "Z", "XXVI"},
                        {27, "AA", "XXVII"}, {28, "BB", "XXVIII"}, {52, "ZZ", "LII"},
                        {53, "AAA", "LIII"}, {1994, "", "MCMXCIV"}, {3999, "", "MMMCMXCIX"},
                        {4000, "", "MMMM"},  {444, "", "CDXLIV"}, {888, "", "DCCCLXXXVIII"}};
  for (const auto& c : cases) {
    AnsiString t;
    NumberToRoman(c.n, t);
    EXPECT_EQ(t, c.roman) << c.n;
    // An empty letters column above zero means "not checked here"; for zero and below, the empty
    // text is the expected answer.
    if (*c.letters || c.n <= 0) {
      NumberToLetters(c.n, t);
      EXPECT_EQ(t, c.letters) << c.n;
    }
  }
  AnsiString t;
  NumberToLetters(703, t);
  // 702 % 26 = 0 gives A, and 702 / 26 + 1 = 28 gives the length.
  EXPECT_EQ(t, AnsiString(28, 'A'));
  // Goes past 3999 on purpose, where a thousand is simply repeated: 4999 starts with MMMM.
  for (int n = 1; n < 5000; ++n) {
    NumberToRoman(n, t);
    ASSERT_EQ(RomanToNumber(t, -1), n) << t;
  }
  EXPECT_EQ(RomanToNumber("IIII", -1), 4);
  // A smaller numeral before a larger one is subtracted even in unusual pairs: 100 - 1 = 99.
  EXPECT_EQ(RomanToNumber("IC", -1), 99);
  // An empty text counts as 0, while small letters or a foreign character give the default and
  // discard the sum so far.
  EXPECT_EQ(RomanToNumber("", -1), 0);
  EXPECT_EQ(RomanToNumber("mcm", -1), -1);
  EXPECT_EQ(RomanToNumber("XIZ", 7), 7);
}

TEST(StrUtils, OrdinalSuffixes) {
  struct Case { int n, lang; const char* text; };
  // The languages are Windows primary language numbers, such as 9 for English and 7 for German.
  // English looks at the last two digits first, so 113 takes "th" although 3 takes "rd"; Swedish
  // likewise parts 11 from 21. Language 42 falls back to the English form.
  const Case cases[] = {
      {11, 9, "11th"},   {12, 9, "12th"},    {13, 9, "13th"},    {22, 9, "22nd"},
      {101, 9, "101st"}, {113, 9, "113th"},  {3, 9, "3rd"},      {0, 9, "0th"},
      {21, 29, "21:a"},  {11, 29, "11:e"},   {2, 29, "2:a"},     {5, 29, "5:e"},
      {1, 12, "1er"},    {2, 12, "2e"},      {102, 6, "102nden"}, {100, 6, "100ende"},
      {30, 6, "30te"},   {7, 6, "7nde"},     {3, 7, "3."},       {3, 20, "3."},
      {4, 10, "4\xBA"},  {4, 22, "4\xBA"},   {1, 3, "1."},       {14, 3, "14\xE8h"},
      {5, 3, "5\xE8"},   {8, 19, "8e"},      {1, 42, "1st"},
  };
  for (const auto& c : cases) {
    AnsiString t;
    NumberToOrdinal(c.n, c.lang, t);
    EXPECT_EQ(t, c.text) << c.n << " in " << c.lang;
  }
}

TEST(StrUtils, NumbersInWords) {
  struct Case { int n, lang; const char* text; };
  // Negative numbers give an empty text, and 1049 falls back to English. The French rows fix the
  // plural s: it stays in "Deux cents" and before "millions", but goes before another number or
  // "mille". German joins everything below a million into one word, while the million is a
  // separate noun.
  const Case cases[] = {
      // English
      {2147483647, 9,
       "Two billion one hundred forty-seven million four hundred eighty-three thousand six "
       "hundred forty-seven"},
      {101, 9, "One hundred one"}, {0, 9, "Zero"}, {40, 9, "Forty"}, {1000000, 9, "One million"},
      {-1, 9, ""}, {15, 1049, "Fifteen"},
      // German
      {21, 7, "Einundzwanzig"}, {99, 7, "Neunundneunzig"}, {100, 7, "Hundert"},
      {101, 7, "Hunderteins"}, {1000, 7, "Eintausend"}, {1100, 7, "Eintausendhundert"},
      {2000, 7, "Zweitausend"}, {17, 7, "Siebzehn"}, {0, 7, "Null"}, {35, 7, "F\xFCnfunddrei\xDFig"},
      {21001, 7, "Einundzwanzigtausendeins"}, {101000, 7, "Hunderteintausend"},
      {1000000, 7, "Eine Million"}, {2000001, 7, "Zwei Millionen eins"}, {-5, 7, ""},
      // Spanish
      {21, 10, "Veintiuno"}, {31, 10, "Treinta y uno"}, {100, 10, "Ciento"},
      {101, 10, "Ciento uno"}, {200, 10, "Doscientos"}, {500, 10, "Quinientos"},
      {700, 10, "Setecientos"}, {900, 10, "Novecientos"}, {1000, 10, "Mil"},
      {1100, 10, "Mil ciento"}, {2000, 10, "Dos mil"}, {16, 10, "Diecis\xE9is"}, {0, 10, "Cero"},
      {99999, 10, "Noventa y nueve mil novecientos noventa y nueve"},
      {2000000, 10, "Dos millones"},
      // French
      {21, 12, "Vingt et un"}, {71, 12, "Soixante et onze"}, {77, 12, "Soixante-dix-sept"},
      {80, 12, "Quatre-vingts"}, {81, 12, "Quatre-vingt-un"}, {91, 12, "Quatre-vingt-onze"},
      {200, 12, "Deux cents"}, {201, 12, "Deux cent un"}, {100, 12, "Cent"},
      {1000, 12, "Mille"}, {2000, 12, "Deux mille"}, {200000, 12, "Deux cent mille"},
      {80000, 12, "Quatre-vingt mille"}, {0, 12, "Z\xE9ro"}, {1000000, 12, "Un million"},
      {200000000, 12, "Deux cents millions"},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.n, c.lang), c.text) << c.n << " in " << c.lang;
}

TEST(StrUtils, OrdinalNumbersInWords) {
  struct Case { int n, lang; const char* text; };
  // Only the end of the number changes: "Twenty-first", "Hunderterste". German adds "te" below 20
  // and "ste" from there, apart from irregular forms. French drops a final e or plural s before
  // its ending, and uses "Premier" for 1 alone, not for 21. French 0 and Spanish 21 keep the plain
  // number.
  const Case cases[] = {
      {1, 7, "Erste"},         {3, 7, "Dritte"},          {20, 7, "Zwanzigste"},
      {7, 7, "Siebente"},      {101, 7, "Hunderterste"},  {0, 7, "Nullste"},
      {8, 7, "Achte"},         {100, 7, "Hundertste"},    {1000, 7, "Eintausendste"},
      {1000000, 7, "Einmillionste"},
      {21, 9, "Twenty-first"}, {12, 9, "Twelfth"},        {4, 9, "Fourth"},
      {100, 9, "One hundredth"}, {0, 9, "Zeroth"},        {40, 9, "Fortieth"},
      {5, 12, "Cinqui\xE8me"}, {1000, 12, "Milli\xE8me"}, {9, 12, "Neuvi\xE8me"},
      {21, 12, "Vingt et uni\xE8me"}, {1, 12, "Premier"}, {0, 12, "Z\xE9ro"},
      {80, 12, "Quatre-vingti\xE8me"}, {200, 12, "Deux centi\xE8me"},
      {21, 10, "Veintiuno"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OrdinalWords(c.n, c.lang), c.text) << c.n << " in " << c.lang;
  }
}
