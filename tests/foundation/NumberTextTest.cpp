/*
 * Pins down how a 32-bit number and its text translate into one another, and how a value is
 * stepped within limits. The tests are tables: a row gives the input, the wanted result and, for
 * text, a TNumberNotation built by Decimal or Style, and a loop feeds the rows to the function
 * under test. Parsing is looser than formatting, as it also takes a comma, the other letter case
 * or a missing tail.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

namespace {

TNumberNotation Decimal(int digits, const char* tail = "") {
  TNumberNotation n;
  n.Digits = digits;
  n.Tail = tail;
  return n;
}

TNumberNotation Style(int style) {
  TNumberNotation n;
  n.Style = style;
  return n;
}

TEST(NumberText, FormatsEveryStyle) {
  // Trailing zeros are cut, so 100 with two digits is "1". Letters repeat after 26 (28 = 26 + 2,
  // hence "BB"), note symbols after four (7 = 4 + 3, the third one doubled).
  struct Case {
    std::int32_t value;
    TNumberNotation n;
    const char* text;
  } cases[] = {
      {1250, Decimal(2, " pt"), "12.5 pt"},
      {5, Decimal(2), "0.05"},
      {100, Decimal(2), "1"},
      {-5, Decimal(2), "-0.05"},
      {100, Decimal(0, " MB"), "100 MB"},
      {INT32_MIN, Decimal(2), "-21474836.48"},
      {14, Style(nnUpperRoman), "XIV"},
      {14, Style(nnLowerRoman), "xiv"},
      {28, Style(nnUpperLetters), "BB"},
      {3, Style(nnLowerLetters), "c"},
      {5, Style(nnNoteSymbols), "**"},
      {7, Style(nnNoteSymbols), "\x87\x87"},
      {0, Style(nnNoteSymbols), ""},
      {7, Style(nnTwoDigits), "07"},
      {12, Style(nnTwoDigits), "12"},
      {-3, Style(17), "-3"},
      // Repeating notations stay bounded.
      {INT32_MAX, Style(nnUpperLetters), "2147483647"},
      {INT32_MAX, Style(nnUpperRoman), "2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumberValue(c.value, c.n), c.text) << c.value;
}

TEST(NumberText, ReadsWhatIsTyped) {
  // With two digits the largest number is 21474836.47, scaled 2147483647; one hundredth more does
  // not fit 32 bits and is refused, not clamped.
  struct Case {
    const char* text;
    TNumberNotation n;
    bool valid;
    std::int32_t value;
  } cases[] = {
      {",5", Decimal(2), true, 50},
      {"-.25", Decimal(2), true, -25},
      {"7", Decimal(2), true, 700},
      {"1.234", Decimal(2), true, 123},
      {"12.5 pt  ", Decimal(2, " pt"), true, 1250},
      {"12.5pt", Decimal(2, " pt"), true, 1250},
      {"pt", Decimal(2, " pt"), false, 0},
      {"abc", Decimal(2), false, 0},
      {"", Decimal(2), false, 0},
      {"12a", Decimal(2), false, 0},
      {"21474836.47", Decimal(2), true, INT32_MAX},
      {"21474836.48", Decimal(2), false, 0},
      {"12345678901234567890", Decimal(0), false, 0},
      {"xiv", Style(nnUpperRoman), true, 14},
      {"XIV", Style(nnLowerRoman), true, 14},
      {"xq", Style(nnUpperRoman), false, 0},
      {"BB", Style(nnUpperLetters), true, 28},
      {"bb", Style(nnUpperLetters), true, 28},
      {"AB", Style(nnUpperLetters), false, 0},
      {"**", Style(nnNoteSymbols), true, 5},
      {"\xA7", Style(nnNoteSymbols), true, 4},
      {"*\x86", Style(nnNoteSymbols), false, 0},
      {"09", Style(nnTwoDigits), true, 9},
  };
  for (const Case& c : cases) {
    std::int32_t v = 0;
    EXPECT_EQ(ParseNumberText(c.text, c.n, v), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // A million letters are a number like any other; a million of another kind are invalid.
  std::int32_t v = 0;
  EXPECT_TRUE(ParseNumberText(AnsiString(1000000, 'Z'), Style(nnUpperLetters), v));
  EXPECT_EQ(v, 26000000);
  EXPECT_FALSE(ParseNumberText(AnsiString(1000000, 'q'), Decimal(2), v));
  // Leading zeros do not count towards overflow: 100001 characters still give 1.
  EXPECT_TRUE(ParseNumberText(AnsiString(100000, '0') + "1", Decimal(0), v));
  EXPECT_EQ(v, 1);
  // A custom parser of the box decides first.
  TNumberNotation custom = Decimal(2);
  custom.ParseText = [](const AnsiString& t, std::int32_t& value) {
    if (t != "auto") return false;
    value = -1;
    return true;
  };
  EXPECT_TRUE(ParseNumberText("auto", custom, v));
  EXPECT_EQ(v, -1);
  EXPECT_EQ(DecimalTextToIntegerText("no digits", 2), "");
}

TEST(NumberText, ArrowSteps) {
  // The sum is cut towards zero to a multiple of delta, then held within min and max: 15 + 10 = 25
  // gives 20, -15 - 10 = -25 gives -20. INT32_MAX + 10 must end at max, so the sum may not wrap.
  struct Case {
    std::int32_t value, delta, min, max, result;
  } cases[] = {
      {15, 10, 0, 100, 20},
      {15, -10, 0, 100, 0},
      {95, 10, 0, 100, 100},
      {-15, 10, -100, 100, 0},
      {-15, -10, -100, 100, -20},
      {42, 0, 0, 100, 42},
      {INT32_MIN, -10, INT32_MIN, INT32_MAX, INT32_MIN},
      {INT32_MAX, 10, INT32_MIN, INT32_MAX, INT32_MAX},
      {50, INT32_MIN, 0, 100, 0},
      {200, 10, 0, 100, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepNumberValue(c.value, c.delta, c.min, c.max), c.result) << c.value << " " << c.delta;
}

}  // namespace
