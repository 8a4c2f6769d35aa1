/*
 * Checks that date and time parts are written as ISO text and read back from it, and that a failed
 * parse leaves its target unchanged.
 */
#include <gtest/gtest.h>

#include "foundation/IsoDateTime.h"

namespace {

TEST(IsoDateTimeTest, Formats) {
  AnsiString text;
  FormatIsoDateTime(text, {2010, 3, 5, 7, 8, 9, 0});
  EXPECT_EQ(text, "2010-03-05T07:08:09Z");
  // A year below 1000 is written without a leading zero.
  FormatIsoDateTime(text, {987, 12, 31, 23, 59, 10, 0});
  EXPECT_EQ(text, "987-12-31T23:59:10Z");
}

TEST(IsoDateTimeTest, ParsesWithAndWithoutSeparators) {
  // Fractions of a second are accepted but dropped, not rounded: 59.999999999 stays 59.
  struct {
    const char* Text;
    TDateTimeParts Expected;
  } const cases[] = {
      {"2009-02-28T13:05:07.25Z", {2009, 2, 28, 13, 5, 7, 0}},
      {"20090228T130507", {2009, 2, 28, 13, 5, 7, 0}},
      {"2000-02-29T00:00:00Z", {2000, 2, 29, 0, 0, 0, 0}},
      {"1999-12-31T23:59:59.999999999", {1999, 12, 31, 23, 59, 59, 0}},
  };
  for (const auto& c : cases) {
    TDateTimeParts v;
    EXPECT_TRUE(ParseIsoDateTime(c.Text, v)) << c.Text;
    EXPECT_EQ(v, c.Expected) << c.Text;
  }
}

TEST(IsoDateTimeTest, RejectsAndKeepsTheValue) {
  const char* const cases[] = {
      "2009-02-30T00:00:00Z",  // no such day
      "1900-02-29T00:00:00Z",  // no leap year
      "20090228",              // no "T"
      "2009-02-28t13:05:07",   // lower-case t
      "2009-2-28T13:05:07",    // seven digits
      "2009-02-28T24:00:00",   // no such hour
      "2009-02-28T13:60:00",
      "2009-02-28T13:05:07ZZ",
      "+009-02-28T13:05:07",
      "0000-01-01T00:00:00",
      "",
      "T",
  };
  // Every part has its own value, so even a partial write would be noticed.
  const TDateTimeParts kept{1, 2, 3, 4, 5, 6, 7};
  for (const char* text : cases) {
    TDateTimeParts v = kept;
    EXPECT_FALSE(ParseIsoDateTime(text, v)) << text;
    EXPECT_EQ(v, kept) << text;
  }
  TDateTimeParts v = kept;
  EXPECT_FALSE(ParseIsoDateTime(std::string(1 << 20, '-') + "x", v));
  // The explicit length of 20 carries the text past the embedded null, where a plain C string
  // would end.
  EXPECT_FALSE(ParseIsoDateTime(std::string_view("2009\0-02-28T13:05:07", 20), v));
}

}  // namespace
