#include <gtest/gtest.h>

#include "foundation/FrontCoding.h"

TEST(FrontCodingTest, ColumnsDecodeAgainstTheSameColumnOfThePreviousLine) {
  std::vector<AnsiString> lines = {
      "Apenines\tApennines",
      std::string("\x0f") + "penines\t" + "\x16",  // 2 characters of the first column, 9 of the second
      std::string("\x1f") + "x",                   // a code longer than its reference takes it whole
      std::string("\x0e") + "y\tz",                 // the line before had no second column
  };
  ExpandFrontCodedLines(lines);
  EXPECT_EQ(lines, (std::vector<AnsiString>{"Apenines\tApennines", "Appenines\tApennines", "Appeninesx", "Ay\tz"}));
  // The first line is never decoded.
  std::vector<AnsiString> first = {std::string("\x10") + "abc"};
  ExpandFrontCodedLines(first);
  EXPECT_EQ(first[0], std::string("\x10") + "abc");
}

TEST(FrontCodingTest, ItemsDecodeAgainstThePreviousItemAcrossLines) {
  std::vector<AnsiString> lines = {std::string("aah,\x10s,\x10") + "ed,\x10ing", std::string("\x0f") + "ha,b"};
  ExpandFrontCodedItems(lines);
  EXPECT_EQ(lines, (std::vector<AnsiString>{"aah,aahs,aahed,aahing", "aaha,b"}));
  // The very first reference is empty.
  std::vector<AnsiString> coded = {std::string("\x12") + "xy"};
  ExpandFrontCodedItems(coded);
  EXPECT_EQ(coded[0], "xy");
}

TEST(FrontCodingTest, LinesSplitAtEveryKindOfBreak) {
  EXPECT_EQ(SplitTextLines("a\rb\r\nc\nd"), (std::vector<AnsiString>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (std::vector<AnsiString>{"a", "", "b"}));
}
