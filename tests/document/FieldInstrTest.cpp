/*
 * Checks how field instructions are read and written as text, and how a field's value becomes its
 * result. The first half feeds literal strings to the split, parse and build functions, often
 * through tables whose rows print their instruction when they fail. Where both directions exist, a
 * built instruction is parsed again, so the escaping on one side has to match the unescaping on
 * the other. The second half puts an instruction into a field object and checks the case, number
 * and date text that comes out, including the effect of the language passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"

namespace {

using Args = std::vector<AnsiString>;

// The field's own name is dropped, so the expected lists hold what follows the first word. A text
// with nothing after the name, or with no name at all, gives an empty list and not an error.
TEST(SplitFieldInstruction, EdgeCases) {
  struct Case {
    const char* Instruction;
    Args Expected;
  };
  const Case cases[] = {
      {R"(HYPERLINK "a b"c)", {"a b", "c"}},          // text glued to a closing quote
      {R"(DATE \@"dd.MM" \h)", {"\\@", "dd.MM", "\\h"}},  // ... or to an opening one
      {R"(X a"b c"d)", {"a", "b c", "d"}},
      {"HYPERLINK a   b", {"a", "b"}},                  // runs of blanks give no empty arguments
      {R"(HYPERLINK "say \"hi\"")", {"say \"hi\""}},    // escaped quotes inside quotes
      {R"(HYPERLINK "C:\\dir\\f.rtf")", {"C:\\dir\\f.rtf"}},
      {R"(HYPERLINK "x" \l "b" \o "tip")", {"x", "\\l", "b", "\\o", "tip"}},
      {R"(TOC \o "1-3" \h)", {"\\o", "1-3", "\\h"}},
      {"PAGE", {}},
      {"", {}},
      {" ", {}},
      {"\"", {}},
      {R"(X "open quote)", {"open", "quote"}},  // a quote left open ends nothing
      {R"(X "a\\")", {"a\\"}},                          // an argument ending in a backslash
      {R"(X "")", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFieldInstruction(c.Instruction), c.Expected) << c.Instruction;
}

TEST(SplitFieldInstruction, BuildThenSplitGivesTheArgumentsBack) {
  struct Case {
    const char* Address;
    const char* Bookmark;
    const char* Tip;
  };
  const Case cases[] = {
      {"http://example.org/a b", "", ""},
      {"C:\\Documents\\", "", ""},       // ends in a backslash
      {"say \"hi\"", "mark", "a \"quoted\" tip\\"},
      {"\\\\server\\share\\x.rtf", "b\\", "\\\""},
      {"", "chapter_2", ""},
      {"mailto:a@b.org", "", "write to \"us\""},
  };
  for (const Case& c : cases) {
    const AnsiString instruction = BuildHyperlinkInstruction(c.Address, c.Bookmark, c.Tip);
    AnsiString address;
    AnsiString bookmark;
    AnsiString tip;
    // Parsing hands back empty strings for the parts the instruction lacks, which is what the rows
    // with an empty address, bookmark or tip compare against.
    ParseHyperlinkInstruction(instruction, address, bookmark, tip);
    EXPECT_EQ(address, c.Address) << instruction;
    EXPECT_EQ(bookmark, c.Bookmark) << instruction;
    EXPECT_EQ(tip, c.Tip) << instruction;
  }
}

// A bare address with an @ gets the mailto: prefix; one that already has it, or a web address with
// an @ in its path, is left alone. An empty address is omitted when a bookmark follows, but with
// nothing else to write it stays as an empty pair of quotes.
TEST(HyperlinkInstruction, BuildsMailAddressesAndBookmarkLinks) {
  EXPECT_EQ(BuildHyperlinkInstruction("a@b.org", "", ""), "HYPERLINK \"mailto:a@b.org\"");
  EXPECT_EQ(BuildHyperlinkInstruction("mailto:a@b.org", "", ""), "HYPERLINK \"mailto:a@b.org\"");
  EXPECT_EQ(BuildHyperlinkInstruction("http://x.org/@me", "", ""), "HYPERLINK \"http://x.org/@me\"");
  EXPECT_EQ(BuildHyperlinkInstruction("", "top", ""), "HYPERLINK \\l \"top\"");
  EXPECT_EQ(BuildHyperlinkInstruction("a.htm", "b", "t"), "HYPERLINK \"a.htm\" \\l \"b\" \\o \"t\"");
  EXPECT_EQ(BuildHyperlinkInstruction("", "", ""), "HYPERLINK \"\"");
  // Switches at the end take nothing; a second address is ignored.
  AnsiString address, bookmark, tip;
  // The strings are reused between the two calls, so a parse must overwrite what the one before it
  // left behind.
  ParseHyperlinkInstruction("HYPERLINK first second \\l", address, bookmark, tip);
  EXPECT_EQ(address, "first");
  EXPECT_EQ(bookmark, "");
  ParseHyperlinkInstruction("HYPERLINK \\L x", address, bookmark, tip);  // switches have exact case
  EXPECT_EQ(address, "\\L");
}

// The \r digit is one more than the stored leader: \r1 gives leader 0 and \r4 gives leader 3.
// Levels come from the range's final character, so "1-12" gives 2, and a final character that is
// no digit gives 9.
TEST(TocInstruction, ParseTable) {
  struct Case {
    const char* Instruction;
    int PageNum, RightAlign, Leader, Levels, ShowTitle;
    const char* Title;
  };
  const Case cases[] = {
      {"TOC", 1, 0, 0, 3, 0, ""},
      {R"(TOC \o "1-12")", 1, 0, 0, 2, 0, ""},   // the last character counts
      {R"(TOC \o "2-5")", 1, 0, 0, 3, 0, ""},    // a range from 2 is ignored
      {R"(TOC \o "1-x")", 1, 0, 0, 9, 0, ""},
      {"TOC \\e", 1, 0, 0, 3, 1, ""},
      {R"(TOC \e "Contents" \n)", 0, 0, 0, 3, 1, "Contents"},
      {"TOC \\r1", 1, 1, 0, 3, 0, ""},
      {"TOC \\r4", 1, 1, 3, 3, 0, ""},
      // Leaders outside the four that exist are unknown switches.
      {"TOC \\r0", 1, 0, 0, 3, 0, ""},
      {"TOC \\r9", 1, 0, 0, 3, 0, ""},
      {"TOC \\rx", 1, 0, 0, 3, 0, ""},
      {R"(TOC \p "-" \o "1-4")", 1, 0, 0, 4, 0, ""},
      {"TOC \\o", 1, 0, 0, 3, 0, ""},
  };
  for (const Case& c : cases) {
    // The options start with values that no row expects, so a field the parser forgot to reset
    // would show up as 7 levels or the title "old".
    TGenerateTOC_Options o;
    o.Levels = 7;
    o.Title = "old";
    ParseTocInstruction(c.Instruction, o);
    EXPECT_EQ(o.PageNum, c.PageNum) << c.Instruction;
    EXPECT_EQ(o.RightAlign, c.RightAlign) << c.Instruction;
    EXPECT_EQ(o.TabLeader, c.Leader) << c.Instruction;
    EXPECT_EQ(o.Levels, c.Levels) << c.Instruction;
    EXPECT_EQ(o.ShowTitle, c.ShowTitle) << c.Instruction;
    EXPECT_EQ(o.Title, c.Title) << c.Instruction;
  }
}

// The same options object is changed step by step, so each expected string also shows what earlier
// settings stop producing. TabLeader stays 1 throughout, yet \r2 appears just while RightAlign is
// on; after that \p takes its place, and with page numbers off \n replaces both.
TEST(TocInstruction, BuildAndParseBack) {
  TGenerateTOC_Options o;
  o.ShowTitle = false;
  o.RightAlign = true;
  o.TabLeader = 1;
  o.Levels = 3;
  EXPECT_EQ(BuildTocInstruction(o), R"(TOC \h \o "1-3" \r2)");
  o.RightAlign = false;
  EXPECT_EQ(BuildTocInstruction(o), R"(TOC \h \o "1-3" \p " ")");
  o.PageNum = false;
  o.ShowTitle = true;
  o.Title = "The \"best\" parts";
  o.Levels = 9;
  const AnsiString built = BuildTocInstruction(o);
  EXPECT_EQ(built, R"(TOC \h \o "1-9" \n \e "The \"best\" parts")");
  // Quotes in the title come out escaped in the built text and must be plain again after parsing.
  TGenerateTOC_Options back;
  ParseTocInstruction(built, back);
  EXPECT_FALSE(back.PageNum);
  EXPECT_EQ(back.Levels, 9);
  EXPECT_EQ(back.Title, o.Title);
}

// The letter case of the word picks the style, so roman gives 3 and ROMAN gives 4. The mixed form
// Roman matches neither and yields the fallback passed in, here 2; a fallback of 255 comes back as
// 0. For dates the last \@ that has a value wins, so a trailing \@ with nothing after it keeps the
// earlier pattern.
TEST(FieldInstructions, NumberStyleAndDateSwitch) {
  EXPECT_EQ(GetNumberStyle("PAGE \\* alphabetic", 0), 1);
  EXPECT_EQ(GetNumberStyle("PAGE \\* ALPHABETIC", 0), 2);
  EXPECT_EQ(GetNumberStyle("PAGE \\* roman", 0), 3);
  EXPECT_EQ(GetNumberStyle("PAGE \\* ROMAN", 0), 4);
  EXPECT_EQ(GetNumberStyle("PAGE \\* Roman", 2), 2);
  EXPECT_EQ(GetNumberStyle("PAGE", 255), 0);
  EXPECT_EQ(GetDateFormatSwitch(R"(DATE \@ "d MMMM" \@ "yyyy")"), "yyyy");
  EXPECT_EQ(GetDateFormatSwitch(R"(DATE \@ "HH:mm" \@)"), "HH:mm");
  EXPECT_EQ(GetDateFormatSwitch("DATE"), "");
  EXPECT_EQ(GetDateFormatSwitch(R"( DATE \@"dd\.MM\.yyyy" )"), "dd\\.MM\\.yyyy");  // as LibreOffice writes it
}

// The font argument is written when an \f switch is present and left alone otherwise, hence the
// "untouched" start value. A font name without quotes counts as no name and empties the string.
TEST(SymbolInstruction, ParseAndBuild) {
  AnsiString font = "untouched";
  EXPECT_EQ(ParseSymbolInstruction("SYMBOL", font), 63);
  EXPECT_EQ(font, "untouched");
  EXPECT_EQ(ParseSymbolInstruction(R"(SYMBOL 183 \f "Symbol" \s 10)", font), 183);
  EXPECT_EQ(font, "Symbol");
  EXPECT_EQ(ParseSymbolInstruction(R"(SYMBOL 183 \f Symbol)", font), 183);
  EXPECT_EQ(font, "");
  EXPECT_EQ(ParseSymbolInstruction("SYMBOL x", font), 0);
  // At the very end, the name would start past the text; quotes left open give no name.
  EXPECT_EQ(ParseSymbolInstruction("SYMBOL 65 \\f ", font), 65);
  EXPECT_EQ(font, "");
  EXPECT_EQ(ParseSymbolInstruction("SYMBOL 65 \\f \"Wingdings", font), 65);
  EXPECT_EQ(font, "");
  // Ten thousand digits must stop at the largest 32-bit value instead of overflowing while they
  // are added up.
  EXPECT_EQ(ParseSymbolInstruction("SYMBOL " + std::string(10000, '9'), font), 2147483647);
  EXPECT_EQ(BuildSymbolInstruction(183, "Symbol"), R"(SYMBOL 183 \f "Symbol")");
  EXPECT_EQ(BuildSymbolInstruction(8364, "Arial"), R"(SYMBOL 8364 \f "Arial" \u)");
  EXPECT_EQ(ParseSymbolInstruction(BuildSymbolInstruction(8364, "Arial"), font), 8364);
  EXPECT_EQ(font, "Arial");
}

TEST(RefInstructions, PageRefNoteRefAndStyleRef) {
  bool h = false, p = false;
  AnsiString name;
  ParsePageRefInstruction(R"(PAGEREF _Toc1 \h \p)", h, p, name);
  EXPECT_TRUE(h);
  EXPECT_TRUE(p);
  EXPECT_EQ(name, "_Toc1");
  // Here \f takes no value, so the word after it is the bookmark's name.
  ParseNoteRefInstruction(R"(NOTEREF \f note \h)", h, p, name);
  EXPECT_TRUE(h);
  EXPECT_TRUE(p);
  EXPECT_EQ(name, "note");

  TStyleList styles;
  styles.AddNew().Name = "Normal";
  TStyle& heading = styles.AddNew();
  heading.Name = "heading 1";
  heading.DisplayName = "Heading 1";
  std::int32_t index = 0;
  bool n = false;
  // The part before the comma is looked up and matches the second style by its display name, while
  // the name handed back is the style's internal one, "heading 1".
  EXPECT_TRUE(ParseStyleRefInstruction(styles, R"(STYLEREF \l "Heading 1,Titles" \n)", index, n, name));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(n);
  EXPECT_EQ(name, "heading 1");
  // The return value does not say whether a style was found: this call returns false and still
  // sets index to 1. Of the three calls, the one with \l returns true. MERGEFORMAT belongs to \*
  // and must not be taken for the style name.
  EXPECT_FALSE(ParseStyleRefInstruction(styles, R"(STYLEREF \* MERGEFORMAT "Titre 1")", index, n, name));
  EXPECT_EQ(index, 1);  // the French built-in name
  EXPECT_FALSE(ParseStyleRefInstruction(styles, "STYLEREF Unknown", index, n, name));
  // An unknown style gives index -1, with the name as it was written.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(name, "Unknown");
}

// Puts a new field into the holder and returns a reference to it. The reference is good until the
// next call with the same holder, which replaces the field.
TField& Field(TOwnedPtr<TField>& holder, std::uint8_t type, const char* instruction) {
  holder = MakeField(fkField);
  holder->FieldType = type;
  holder->Instruction = instruction;
  return *holder;
}

// Upper maps letter by letter, so ß stays and the text keeps its length. FirstCap and Caps differ
// in reach: the first raises one letter and lowers the rest, the second raises the start of each
// word, also after a hyphen.
TEST(FieldResults, CaseSwitches) {
  TOwnedPtr<TField> f;
  struct Case {
    const char* Instruction;
    const char16_t* Text;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {"X \\* Upper", u"straße és", u"STRAßE ÉS"},
      {"X \\* Lower", u"ÀB", u"àb"},
      {"X \\* FirstCap", u"hello WORLD", u"Hello world"},
      {"X \\* Caps", u"well-known fact", u"Well-Known Fact"},
      {"X \\* Caps", u"", u""},
      // Greek and Cyrillic keep their letters whatever the code page.
      {"X \\* Caps", u"καλημέρα κόσμε", u"Καλημέρα Κόσμε"},
      {"X \\* Caps", u"доброе утро", u"Доброе Утро"},
      {"X \\* Upper \\* Caps", u"ab cd", u"AB CD"},
      {"X", u"as Is", u"as Is"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyCaseSwitch(Field(f, 0, c.Instruction), c.Text), c.Expected) << c.Instruction;
  // "Caps" cases by the text's language, the others by the user's (English in the tests).
  EXPECT_EQ(ApplyCaseSwitch(Field(f, 0, "X \\* Caps"), u"istanbul", 1055), u"\u0130stanbul");
  EXPECT_EQ(ApplyCaseSwitch(Field(f, 0, "X \\* Upper"), u"istanbul", 1055), u"ISTANBUL");
}

// Alphabetic numbers past 26 repeat the letter: 28 is 26 + 2, so the second letter is written
// twice. A case switch works on the finished number, turning c into C.
TEST(FieldResults, NumbersAndDates) {
  TOwnedPtr<TField> f;
  EXPECT_EQ(FormatNumberResult(Field(f, 33, "PAGE \\* roman"), 14, 0), "xiv");
  EXPECT_EQ(FormatNumberResult(Field(f, 33, "PAGE \\* ALPHABETIC"), 28, 0), "BB");
  EXPECT_EQ(FormatNumberResult(Field(f, 33, "PAGE \\* alphabetic \\* Upper"), 3, 0), "C");
  EXPECT_EQ(FormatNumberResult(Field(f, 33, "PAGE"), 7, 255), "7");

  const TDateTime moment = EncodeDateTime(2024, 6, 1, 15, 5, 0);
  // A zero moment means there is no date, and the result is empty rather than the calendar's first
  // day.
  EXPECT_EQ(FormatDateResult(Field(f, 31, "DATE"), 1036, 0), "");
  // Quoted text in the pattern is copied as it is, and French writes the first day of the month as
  // 1er. The Upper switch further down works on the finished text, so it reaches that suffix too.
  EXPECT_EQ(FormatDateResult(Field(f, 31, R"(DATE \@ "'le' d MMMM yyyy")"), 1036, moment), "le 1er juin 2024");
  EXPECT_EQ(FormatDateResult(Field(f, 31, R"(DATE \@"dd\.MM\.yyyy")"), 1033, moment), "01.06.2024");
  EXPECT_EQ(FormatDateResult(Field(f, 31, R"(DATE \@ "dddd d MMMM" \* Upper)"), 1036, moment), "SAMEDI 1ER JUIN");
  // Without a pattern: the first format of the language's list (dates, or times for TIME).
  EXPECT_EQ(FormatDateResult(Field(f, 31, "DATE"), 1031, moment), "01 Juni 2024");
  EXPECT_EQ(FormatDateResult(Field(f, 32, "TIME"), 1031, moment), "15:05");
  EXPECT_EQ(FormatDateResult(Field(f, 32, "TIME"), 1036, moment), "15:05");
  // The result is 8-bit in the language's code page.
  EXPECT_EQ(FormatDateResultWide(Field(f, 31, R"(DATE \@ "MMMM")"), 1049, moment), u"июнь");
  EXPECT_EQ(FormatDateResult(Field(f, 31, R"(DATE \@ "MMMM")"), 1049, moment), "\xE8\xFE\xED\xFC");
}

// Type 33 takes its name from the table, type 1 from the first word of its instruction. A leading
// blank does not end that word.
TEST(FieldResults, DisplayNames) {
  TOwnedPtr<TField> f;
  EXPECT_EQ(GetFieldDisplayName(Field(f, 33, "PAGE")), FieldDisplayNames[33]);
  EXPECT_EQ(GetFieldDisplayName(Field(f, 1, "MYFIELD a b")), "MYFIELD");
  EXPECT_EQ(GetFieldDisplayName(Field(f, 1, " lead")), " lead");
}

}  // namespace
