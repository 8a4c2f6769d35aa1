/*
 * Checks the operations on character and paragraph format records: setting up the defaults,
 * clearing, comparing, merging, reducing against a base and completing from one. They share the
 * marker NotSet, which stands for a field without a value and is distinct from 0. The fixture puts
 * a small face table into FontFacesSlot, because fonts are compared by face and not just by
 * number. The default and plain records are globals that InitFormatRecords fills and the tests
 * copy before changing them.
 */
#include "foundation/FormatRecords.h"

#include <gtest/gtest.h>

namespace {

// Fonts 10 and 11 are one face in two character sets; 12 is another face.
struct TTestFaces : IFontFaces {
  std::int32_t FaceOf(std::int32_t font) override { return font == 11 ? 10 : font; }
};

class FormatRecordsTest : public ::testing::Test {
 protected:
  TTestFaces faces;
  // Declared after faces, so it is destroyed first and the slot does not refer to an object that
  // is already gone.
  platform::TScopedService<IFontFaces> facesScope{FontFacesSlot, faces};
};

// The numbers differ within each record, so a field that is out of step between the enum and the
// struct shows up as a wrong value.
TEST_F(FormatRecordsTest, IndexedFieldsFollowTheNamedOrder) {
  TCharFormat c;
  c[cfFont] = 1;
  c[cfUnderlineColor] = 7;
  c[cfCharStyle] = 8;
  c[cfVertOffset] = 20;
  c[cfLanguage] = 22;
  EXPECT_EQ(c.Font, 1);
  EXPECT_EQ(c.UnderlineColor, 7);
  EXPECT_EQ(c.CharStyle, 8);
  EXPECT_EQ(c.VertOffset, 20);
  EXPECT_EQ(c.Language, 22);
  TParFormat p;
  p[pfLineRule] = 3;
  p[pfRightIndent] = 4;
  p[pfTabTable] = 15;
  p[pfInTable] = 18;
  EXPECT_EQ(p.LineRule, 3);
  EXPECT_EQ(p.RightIndent, 4);
  EXPECT_EQ(p.TabTable, 15);
  EXPECT_EQ(p.InTable, 18);
}

TEST_F(FormatRecordsTest, DefaultRecords) {
  InitFormatRecords(0x0407);
  EXPECT_EQ(DefaultCharFormat.FontSize, 24);
  EXPECT_EQ(DefaultCharFormat.TextColor, AutoColor);
  EXPECT_EQ(DefaultCharFormat.UnderlineColor, AutoColor);
  EXPECT_EQ(DefaultCharFormat.Highlight, NoHighlight);
  EXPECT_EQ(DefaultCharFormat.CharStyle, -1);
  EXPECT_EQ(DefaultCharFormat.CharScale, 100);
  EXPECT_EQ(DefaultCharFormat.Language, 0x0407);
  EXPECT_EQ(DefaultCharFormat.Bold, 0);
  EXPECT_FALSE(CharFormatHasUnset(DefaultCharFormat));
  // The plain record leaves font and size at NotSet; ReduceCharFormat relies on this to keep both
  // when it reduces against that record.
  EXPECT_TRUE(CharFormatHasUnset(PlainCharFormat));
  EXPECT_EQ(PlainCharFormat.Font, NotSet);
  EXPECT_EQ(PlainCharFormat.FontSize, NotSet);
  EXPECT_EQ(PlainCharFormat.Language, 0);
  EXPECT_EQ(PlainCharFormat.CharScale, 100);
  TCharFormat bold = DefaultCharFormat;
  bold.Bold = 1;
  EXPECT_EQ(BoldCharFormat, bold);

  EXPECT_EQ(DefaultParFormat.LineSpacing, 240);
  EXPECT_EQ(DefaultParFormat.LineRule, 1);
  EXPECT_EQ(DefaultParFormat.OutlineLevel, 9);
  EXPECT_EQ(DefaultParFormat.TabTable, -1);
  EXPECT_EQ(DefaultParFormat.List, 0);
  EXPECT_EQ(PlainParFormat.FirstIndent, NotSet);
  EXPECT_EQ(PlainParFormat.LeftIndent, NotSet);
  EXPECT_EQ(PlainParFormat.RightIndent, NotSet);
  EXPECT_EQ(PlainParFormat.Alignment, NotSet);
  EXPECT_EQ(PlainParFormat.LineSpacing, 240);
  EXPECT_EQ(PlainParFormatWidow.WidowControl, 1);
  EXPECT_EQ(PlainParFormat.WidowControl, 0);
  // A second call replaces the language set by the first.
  InitFormatRecords(0x0409);
  EXPECT_EQ(DefaultCharFormat.Language, 0x0409);
}

TEST_F(FormatRecordsTest, ClearAndUnsetTests) {
  TCharFormat c = DefaultCharFormat;
  EXPECT_FALSE(IsCharFormatUnset(c));
  ClearCharFormat(c);
  EXPECT_TRUE(IsCharFormatUnset(c));
  // 0 is a real value. With one field set, the record is no longer wholly unset, yet it still has
  // unset fields: the first test asks about all fields, the second about any.
  c.Language = 0;
  EXPECT_FALSE(IsCharFormatUnset(c));
  EXPECT_TRUE(CharFormatHasUnset(c));
  TParFormat p = DefaultParFormat;
  EXPECT_FALSE(IsParFormatUnset(p));
  ClearParFormat(p);
  EXPECT_TRUE(IsParFormatUnset(p));
  p.InTable = 1;
  EXPECT_FALSE(IsParFormatUnset(p));
}

TEST_F(FormatRecordsTest, CharFormatsEqualAcrossCharacterSets) {
  TCharFormat a = DefaultCharFormat, b = DefaultCharFormat;
  EXPECT_TRUE(CharFormatsEqual(a, a));
  a.Font = 10;
  b.Font = 11;
  EXPECT_TRUE(CharFormatsEqual(a, b));
  b.Font = 12;
  EXPECT_FALSE(CharFormatsEqual(a, b));
  b.Font = NotSet;
  EXPECT_FALSE(CharFormatsEqual(a, b));
  b = a;
  b.Language = 0x0407;
  EXPECT_FALSE(CharFormatsEqual(a, b));
  a.Font = b.Font = NotSet;  // NotSet compares as a value
  a.Language = b.Language;
  EXPECT_TRUE(CharFormatsEqual(a, b));
}

TEST_F(FormatRecordsTest, MergeKeepsWhatBothShare) {
  TCharFormat a = DefaultCharFormat, b = DefaultCharFormat;
  a.Font = 10;
  b.Font = 11;
  a.Bold = 1;
  // The result goes into the first argument: equal fields stay, differing ones become NotSet.
  // Fonts 10 and 11 share a face, so a keeps its own number 10, while Bold 1 against 0 is lost.
  MergeCharFormats(a, b);
  EXPECT_EQ(a.Font, 10);
  EXPECT_EQ(a.Bold, NotSet);
  EXPECT_EQ(a.FontSize, 24);
  b.Font = 12;
  // Merging goes on from the earlier result, as it would over a run of several formats; face 12
  // now differs from 10.
  MergeCharFormats(a, b);
  EXPECT_EQ(a.Font, NotSet);

  TParFormat p = DefaultParFormat, q = DefaultParFormat;
  q.Alignment = 2;
  q.List = 77;
  MergeParFormats(p, q);
  EXPECT_EQ(p.Alignment, NotSet);
  EXPECT_EQ(p.List, NotSet);
  EXPECT_EQ(p.LineSpacing, 240);
  EXPECT_FALSE(SameParFormat(p, DefaultParFormat));
  EXPECT_TRUE(SameParFormat(DefaultParFormat, DefaultParFormat));
}

TEST_F(FormatRecordsTest, ReduceCharFormat) {
  TCharFormat a = DefaultCharFormat;
  a.Font = 11;
  a.Italic = 1;
  TCharFormat base = DefaultCharFormat;
  base.Font = 10;
  // Reducing clears what the base already supplies and leaves the differences, here only Italic.
  ReduceCharFormat(a, base);
  EXPECT_EQ(a.Font, NotSet);  // same face
  EXPECT_EQ(a.Italic, 1);
  EXPECT_EQ(a.FontSize, NotSet);
  EXPECT_EQ(a.Language, NotSet);

  // Against the writers' base font and size always stay.
  TCharFormat w = DefaultCharFormat;
  // The base has NotSet for font and size, so 0 and 24 count as different and stay; Bold is 0 in
  // both and goes.
  ReduceCharFormat(w, PlainCharFormat);
  EXPECT_EQ(w.Font, 0);
  EXPECT_EQ(w.FontSize, 24);
  EXPECT_EQ(w.Bold, NotSet);
}

TEST_F(FormatRecordsTest, ReduceParFormatPairs) {
  // With a first indent of 0 the two indents are reduced separately. With -360 they stay together
  // as soon as one differs: in the third row the left indent 720 equals the base but is kept, and
  // in the fourth the same holds for the first indent.
  struct Case {
    int first, left, baseFirst, baseLeft, wantFirst, wantLeft;
  } indents[] = {
      {0, 720, 0, 0, NotSet, 720},
      {0, 720, 0, 720, NotSet, NotSet},
      {-360, 720, 0, 720, -360, 720},
      {-360, 720, -360, 0, -360, 720},
  };
  for (const Case& c : indents) {
    TParFormat a = DefaultParFormat, base = DefaultParFormat;
    a.FirstIndent = c.first;
    a.LeftIndent = c.left;
    base.FirstIndent = c.baseFirst;
    base.LeftIndent = c.baseLeft;
    ReduceParFormat(a, base);
    EXPECT_EQ(a.FirstIndent, c.wantFirst) << c.first << "," << c.left;
    EXPECT_EQ(a.LeftIndent, c.wantLeft) << c.first << "," << c.left;
  }

  TParFormat a = DefaultParFormat, base = DefaultParFormat;
  base.LineRule = 0;
  // Only the rule differs, but the spacing of 240 stays with it, since the number has no meaning
  // without its rule.
  ReduceParFormat(a, base);
  EXPECT_EQ(a.LineSpacing, 240);
  EXPECT_EQ(a.LineRule, 1);
  EXPECT_EQ(a.OutlineLevel, NotSet);
  EXPECT_EQ(a.RightIndent, NotSet);

  a = DefaultParFormat;
  ReduceParFormat(a, DefaultParFormat);
  EXPECT_TRUE(IsParFormatUnset(a));
}

TEST_F(FormatRecordsTest, CompleteFillsOnlyNotSet) {
  TCharFormat a;
  ClearCharFormat(a);
  a.Bold = 1;
  // The reverse of reducing: Bold keeps its 1 and the other fields come from the default.
  CompleteCharFormat(a, DefaultCharFormat);
  TCharFormat want = DefaultCharFormat;
  want.Bold = 1;
  EXPECT_EQ(a, want);

  TParFormat p;
  ClearParFormat(p);
  p.Alignment = 3;
  TParFormat partial = DefaultParFormat;
  // A field that is unset in both records stays NotSet.
  partial.SpaceAfter = NotSet;
  CompleteParFormat(p, partial);
  EXPECT_EQ(p.Alignment, 3);
  EXPECT_EQ(p.SpaceAfter, NotSet);
  EXPECT_EQ(p.LineSpacing, 240);
}

}  // namespace
