/*
 * Checks the text that DescribeFormats builds from one character format and one paragraph format.
 * Both formats start each fixture test cleared, so a test sets a few fields and compares the whole
 * string that Describe returns. The measurement unit and the managers for fonts and tabs are
 * reached through global functions, which is why the fixture resets the unit and holds a process
 * root. The last test needs no fixture: it covers the paragraph format clipboard, which it clears
 * before and after use.
 */
#include "foundation/FormatDescription.h"

#include <gtest/gtest.h>

#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "foundation/Units.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

class FormatDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCharFormat(cf);
    ClearParFormat(pf);
    SetCurrentMeasurements(muCentimeters);
  }
  // The unit is not part of the fixture object, so a test that switches to inches must not pass
  // that on to whatever runs next.
  void TearDown() override { SetCurrentMeasurements(muCentimeters); }
  AnsiString Describe(bool withDefaults = false, const TListKindResolver& lists = {}) {
    // The old content must be replaced: if DescribeFormats appended to the string or left it
    // alone, every comparison with "" would fail on "stale".
    AnsiString text = "stale";
    DescribeFormats(cf, pf, ", ", text, withDefaults, lists);
    return text;
  }
  // Members are built before SetUp runs, so the process root is already there for the first calls
  // on the formats and the unit.
  testsupport::ScopedProcessRoot root;
  TCharFormat cf;
  TParFormat pf;
};

TEST_F(FormatDescriptionTest, NothingSetDescribesNothingButTheDefaults) {
  EXPECT_EQ(Describe(), "");
  EXPECT_EQ(Describe(true), "font: " + FontManager()->FaceName(DefaultCharFormat.Font) + ", font size: 12 pt");
}

// Colours keep red in the lowest byte: 0x0000FF is red, and 0x123456 reads as 0x56 = 86, 0x34 =
// 52, 0x12 = 18.
TEST_F(FormatDescriptionTest, CharacterFields) {
  // Each row sets one field alone; an empty text means that this value by itself gives no phrase.
  // Font size and kerning count half points: size 21 gives 10.5 pt, while kerning 21 gives 10 pt
  // with the half dropped. Character spacing counts twentieths of a point: -31 is -1.55, shown as
  // -1.6. The vertical offset is in whole points, with the sign turned into "up" or "down".
  struct {
    TCharField Field;
    std::int32_t Value;
    const char* Text;
  } const cases[] = {
      {cfFontSize, 21, "font size: 10.5 pt"},
      {cfBold, 0, "not bold"},
      {cfItalic, 1, "italic"},
      {cfStrike, 1, "strike"},
      {cfDoubleStrike, 0, ""},
      {cfUnderline, 0, "not underline"},
      {cfUnderline, 43, "double wave underline"},
      {cfUnderline, 5, ""},
      {cfUnderlineColor, 0x0000FF, "underline color: red"},
      {cfSmallCaps, 0, ""},
      {cfAllCaps, 0, ""},  // "no caps" needs small caps 0
      {cfEngrave, 0, "no engrave"},
      {cfTextColor, static_cast<std::int32_t>(0xFF000000u), "font color: auto"},
      {cfTextColor, 0x123456, "font color: rgb 86 52 18"},
      {cfHighlight, NoHighlight, "highlight color: (None)"},
      {cfHighlight, AnyHighlight, "highlight color: (Any)"},
      {cfHighlight, 0x00FFFF, "highlight color: yellow"},
      {cfSuperSub, 2, "subscript"},
      {cfCharScale, 100, "no character scaling"},
      {cfCharScale, 150, "character scale: 150%"},
      {cfCharSpacing, 0, "normal character spacing"},
      {cfCharSpacing, -31, "character spacing: -1.6 pt"},
      {cfCharSpacing, 30, "character spacing: 1.5 pt"},
      {cfVertOffset, -3, "vertical offset down: 3 pt"},
      {cfVertOffset, 2, "vertical offset up: 2 pt"},
      {cfKerning, 0, "no kerning"},
      {cfKerning, 21, "kerning: 10 pt and greater"},
      {cfLanguage, 0x409, ""},
      {cfCharStyle, 3, ""},
  };
  for (const auto& c : cases) {
    // Without this the field of the row before would stay set and add its own phrase.
    ClearCharFormat(cf);
    cf[c.Field] = c.Value;
    EXPECT_EQ(Describe(), c.Text) << "field " << c.Field << " = " << c.Value;
  }
}

TEST_F(FormatDescriptionTest, PhrasesThatDependOnOtherFields) {
  cf.Bold = 1;
  cf.Italic = 0;
  AnsiString text;
  DescribeFormats(cf, pf, "; ", text, false);
  EXPECT_EQ(text, "bold; not italic");

  // "not strike" needs both strike fields to be 0. With DoubleStrike at NotSet, a Strike of 0 says
  // nothing, and a double strike hides the 0 of the single one.
  ClearCharFormat(cf);
  cf.Strike = 0;
  cf.DoubleStrike = 1;
  EXPECT_EQ(Describe(), "double strike");
  cf.DoubleStrike = 0;
  EXPECT_EQ(Describe(), "not strike");
  cf.DoubleStrike = NotSet;
  EXPECT_EQ(Describe(), "");

  ClearCharFormat(cf);
  cf.SmallCaps = 0;
  cf.AllCaps = 0;
  EXPECT_EQ(Describe(), "no caps");
  cf.SmallCaps = 1;
  EXPECT_EQ(Describe(), "small caps");
}

TEST_F(FormatDescriptionTest, ParagraphFields) {
  // Indents are in twips, about 567 to the centimetre. A negative first indent is taken off the
  // left one: 720 - 360 = 360 twips, or 0.64 cm for both phrases. With rule 1 the spacing counts
  // 240ths of a line, so 300 / 240 = 1.25. With rule 0 it counts twentieths of a point, where zero
  // or a negative value means "exactly" and a positive one "at least": -250 gives 12.5 pt, 241
  // gives 12 pt.
  struct {
    std::vector<std::pair<TParField, std::int32_t>> Fields;
    const char* Text;
  } const cases[] = {
      {{{pfFirstIndent, -360}, {pfLeftIndent, 720}},
       "first line outdent: 0.64 cm, left indent: 0.64 cm"},
      {{{pfFirstIndent, 567}}, "first line indent: 1 cm"},
      {{{pfLineSpacing, 0}, {pfLineRule, 0}}, "line spacing exactly: 0 pt"},
      {{{pfLineSpacing, -250}, {pfLineRule, 0}}, "line spacing exactly: 12.5 pt"},
      {{{pfLineSpacing, 241}, {pfLineRule, 0}}, "line spacing at least: 12 pt"},
      {{{pfLineSpacing, 360}, {pfLineRule, 1}}, "1.5 lines spacing"},
      {{{pfLineSpacing, 300}, {pfLineRule, 1}}, "single line spacing multiple: 1.25"},
      {{{pfLineSpacing, 300}}, ""},  // the rule is needed too
      {{{pfAlignment, 3}}, "justified alignment"},
      {{{pfKeepNext, 0}, {pfKeepIntact, 1}, {pfPageBreakBefore, 0}, {pfWidowControl, 1}},
       "do not keep with next paragraph, keep intact, no page break before, widow/orphan control"},
      {{{pfNoHyphenate, 0}}, ""},
      {{{pfNoHyphenate, 1}}, "do not hyphenate"},
      {{{pfSpaceBefore, -20}, {pfSpaceAfter, 120}}, "spacing before: Auto, spacing after: 6 pt"},
      {{{pfOutlineLevel, 9}}, "outline level: body text"},
      {{{pfOutlineLevel, 0}}, "outline level: 1"},
      {{{pfTabTable, -1}, {pfParStyle, 2}, {pfInTable, 1}}, ""},
  };
  for (const auto& c : cases) {
    ClearParFormat(pf);
    for (const auto& [field, value] : c.Fields) pf[field] = value;
    EXPECT_EQ(Describe(), c.Text) << c.Text;
  }

  // Lengths follow the user's unit, points stay points.
  ClearParFormat(pf);
  SetCurrentMeasurements(muInches);
  // 1440 twips are one inch; 240 twentieths of a point are 12 pt.
  pf.RightIndent = 1440;
  pf.SpaceAfter = 240;
  EXPECT_EQ(Describe(), "right indent: 1\", spacing after: 12 pt");
}

TEST_F(FormatDescriptionTest, TabsAndLists) {
  TTabTable table;
  table.AddTab(MakeTabStop(567, 0, 0));
  table.AddTab(MakeTabStop(1134, 1, 0));
  table.AddTab(MakeTabStop(2835, 4, 0));
  // The format holds only the number that AddTable returns, so the stops are looked up again when
  // the text is built. The second argument of MakeTabStop picks the word after the position: none
  // for 0, "centered" for 1, "bar" for 4.
  pf.TabTable = TabManager()->AddTable(table);
  EXPECT_EQ(Describe(), "tabs: 1 cm, 2 cm centered, 5 cm bar");

  ClearParFormat(pf);
  pf.List = 7;
  // Levels count from 0, so 2 is shown as level 3.
  pf.ListLevel = 2;
  EXPECT_EQ(Describe(), "");  // no resolver
  for (const auto& [kind, text] : std::vector<std::pair<int, const char*>>{
           {0, "simple bulleted list"}, {1, "simple numbered list"}, {2, "outline list (level 3)"}, {5, ""}}) {
    // The resolver knows list 7 only, so the texts also show that the List field reaches it
    // unchanged. Kind 5 has no phrase.
    EXPECT_EQ(Describe(false, [kind](std::int32_t list) { return list == 7 ? kind : -1; }), text);
  }
}

TEST(ParFormatClipboardTest, CopyLeavesOutTheParagraphsOwnFields) {
  ClearParFormatClipboard();
  EXPECT_FALSE(ParFormatClipboard().HasData);
  EXPECT_TRUE(IsParFormatUnset(ParFormatClipboard().ParFormat));
  TParFormat f = DefaultParFormat;
  f.LeftIndent = 720;
  f.ParStyle = 3;
  f.List = 9;
  f.ListLevel = 1;
  f.OutlineLevel = 2;
  f.InTable = 1;
  CopyParFormatToClipboard(f, "Heading 1");
  const TParFormatClipboard& c = ParFormatClipboard();
  EXPECT_TRUE(c.HasData);
  EXPECT_EQ(c.StyleName, "Heading 1");
  EXPECT_EQ(c.ParFormat.LeftIndent, 720);
  // The style number is dropped, but the style name given to the copy is kept beside the format.
  for (std::int32_t v : {c.ParFormat.ParStyle, c.ParFormat.List, c.ParFormat.ListLevel,
                         c.ParFormat.OutlineLevel, c.ParFormat.InTable}) {
    EXPECT_EQ(v, NotSet);
  }
  ClearParFormatClipboard();
}

}  // namespace
