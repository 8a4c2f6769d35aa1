/*
 * Tests how formats are read at a position, over a range and for text about to be typed. A
 * position normally takes the character before it, with exceptions at field edges that
 * dsPlainFormats switches off; a range merges its characters and reports differing attributes as
 * NotSet. Typing formats build on these lookups and add rules for links, highlights and
 * selections, so a change to the position rules also shows in the typing tests. Some tests replace
 * the content of paragraph pWords with their own.
 */
#include "document/CharFormatAt.h"

#include <gtest/gtest.h>

#include "tests/document/CaretFixture.h"

namespace {

using namespace caretfixture;

class CharFormatAtTest : public TCaretFixture {};

// Field indexes the character format, so one table can check different attributes; What names the
// rule in a failure message.
struct TAtCase {
  std::int32_t Par;
  std::int32_t Offset;
  int Field;
  std::int32_t Value;
  const char* What;
};

TEST_F(CharFormatAtTest, FormatAtPositionTakesTheCharacterBeforeAndTheFieldEdgeRules) {
  const std::int32_t autoColor = DefaultCharFormat.TextColor;
  // In pFormats "abcd" takes 0 to 3, the blank 4, "link" 5 to 8 and "xy" 9 and 10. At 9 the
  // character before is the underlined k, yet the link has ended, so the result is the plain text
  // before it. At 0 in pNested the first character is underlined too, but the lookup skips both
  // fields and reads "out".
  const TAtCase cases[] = {
      {pFormats, 0, cfBold, 0, "offset 0: the first character"},
      {pFormats, 3, cfBold, 1, "the character before: bold c"},
      {pFormats, 4, cfBold, 1, "bold d"},
      {pFormats, 5, cfBold, 0, "the blank after the bold run"},
      {pFormats, 8, cfUnderline, 1, "inside the hyperlink"},
      {pFormats, 8, cfTextColor, Red, "inside the hyperlink"},
      {pFormats, 9, cfUnderline, 0, "right after the hyperlink: the text before it"},
      {pFormats, 9, cfTextColor, autoColor, "right after the hyperlink: the text before it"},
      {pFormats, 11, cfUnderline, 0, "before the mark: the last text character"},
      {pNote, 4, cfSuperSub, 0, "after a note reference: not raised"},
      {pNested, 0, cfUnderline, 0, "nested fields at the start: the first character after them"},
      {pNested, 2, cfUnderline, 0, "after the inner field: outside the outer one"},
      {pNested, 3, cfUnderline, 1, "inside the outer field, not at its end"},
      {pNested, 6, cfUnderline, 0, "after both fields"},
      {pFormats, -4, cfBold, 0, "negative offsets read the first character"},
      {pFormats, 999, cfUnderline, 0, "offsets past the end read the mark"},
  };
  for (const TAtCase& c : cases) {
    const TCharFormat f = FormatAt(c.Par, c.Offset);
    EXPECT_EQ(f[c.Field], c.Value) << c.What << " (" << c.Par << ", " << c.Offset << ")";
  }
}

TEST_F(CharFormatAtTest, PlainLookupsSkipTheFieldEdgeRules) {
  // The same positions as in the table above now give the opposite answers, since the neighbouring
  // character is read whatever field it is in.
  TFlagScope plain(*Doc, dsPlainFormats, true);
  EXPECT_EQ(FormatAt(pFormats, 9).Underline, 1);
  EXPECT_EQ(FormatAt(pNote, 4).SuperSub, 1);
  EXPECT_EQ(FormatAt(pNested, 0).Underline, 1);
}

TEST_F(CharFormatAtTest, AfterASymbolFieldTheFontIsTheOneBeforeIt) {
  const std::int32_t before = DefaultCharFormat.Font;
  const std::int32_t symbol = before + 7;
  // Attributes run on until another tag changes them, so the font is set back after the field;
  // otherwise y would carry the symbol font too.
  TContent().Text("x").Start(fSymbol).Attr(cfFont, symbol).Text("S").End(fSymbol).Attr(cfFont, before).Text("y")
      .Mark().SetInto(*Doc->Par(pWords));
  EXPECT_EQ(FormatAt(pWords, 2).Font, before);
  EXPECT_EQ(FormatAt(pWords, 2).Language, DefaultCharFormat.Language);
  TFlagScope plain(*Doc, dsPlainFormats, true);
  EXPECT_EQ(FormatAt(pWords, 2).Font, symbol);
}

TEST_F(CharFormatAtTest, LanguageAndItalicAtAPosition) {
  TContent().Text("a").Attr(cfItalic, 1).Attr(cfLanguage, 0x040C).Text("b").Mark().SetInto(*Doc->Par(pWords));
  // Offset 1 still reads the a, although the new language's tag already stands there; the change
  // shows from offset 2, after the b.
  EXPECT_EQ(Doc->GetLanguageAt(pWords, 1), DefaultCharFormat.Language);
  EXPECT_EQ(Doc->GetLanguageAt(pWords, 2), 0x040C);
  EXPECT_EQ(Doc->IsItalicAt(pWords, 2), 1);
}

TEST_F(CharFormatAtTest, RangeFormatsMarkMixedFieldsNotSet) {
  TCharFormat f;
  Doc->GetRangeCharFormat(Range(pFormats, 1, pFormats, 3), f, false);  // "bc": only c bold
  EXPECT_EQ(f.Bold, NotSet);
  // True merges into what f already holds. Bold was mixed before this call and stays NotSet,
  // though c and d are both bold; false starts afresh.
  Doc->GetRangeCharFormat(Range(pFormats, 2, pFormats, 4), f, true);  // all bold, merged in
  EXPECT_EQ(f.Bold, NotSet);
  Doc->GetRangeCharFormat(Range(pFormats, 2, pFormats, 4), f, false);
  EXPECT_EQ(f.Bold, 1);
  EXPECT_EQ(f.Underline, 0);
  // Over two paragraphs: the hyperlink's underline and the note's raise are mixed.
  Doc->GetRangeCharFormat(Range(pFormats, 5, pNote, 5), f, false);
  EXPECT_EQ(f.Underline, NotSet);
  EXPECT_EQ(f.SuperSub, NotSet);
  EXPECT_EQ(f.Bold, 0);
  // Ending at offset 0 of a paragraph takes nothing of it.
  Doc->GetRangeCharFormat(Range(pFormats, 0, pFormats, 2), f, false);
  EXPECT_EQ(f.Bold, 0);

  TParFormat pf;
  Doc->Par(pNote)->Format.Alignment = 2;
  Doc->GetRangeParFormat(Range(pFormats, 0, pFormats, 4), pf, false);
  EXPECT_EQ(pf.Alignment, 0);
  // The second paragraph now takes part with its alignment of 2. Only the attribute that differs
  // becomes NotSet; the indent is equal in both and keeps its value.
  Doc->GetRangeParFormat(Range(pFormats, 0, pNote, 2), pf, false);
  EXPECT_EQ(pf.Alignment, NotSet);
  EXPECT_EQ(pf.LeftIndent, DefaultParFormat.LeftIndent);
}

TEST_F(CharFormatAtTest, RunsOfOneFaceInTwoCharacterSetsKeepTheFont) {
  TContent().Attr(cfFont, 5).Text("ab").Attr(cfFont, 6).Text("cd").Mark().SetInto(*Doc->Par(pWords));
  TCharFormat f;
  Doc->GetRangeCharFormat(Range(pWords, 0, pWords, 4), f, false);
  // Without a font service that says otherwise, handles 5 and 6 count as different fonts.
  EXPECT_EQ(f.Font, NotSet);
  struct TOneFace : IFontFaces {
    std::int32_t FaceOf(std::int32_t font) override { return font == 6 ? 5 : font; }
  } faces;
  {
    // The block limits the service to this one lookup. It maps 6 to 5, so both runs share a face
    // and the result is 5.
    platform::TScopedService<IFontFaces> facesScope(FontFacesSlot, faces);
    Doc->GetRangeCharFormat(Range(pWords, 0, pWords, 4), f, false);
  }
  EXPECT_EQ(f.Font, 5);
}

TEST_F(CharFormatAtTest, RangeChangesCharFormatFindsAnyDifferentAttribute) {
  TCharFormat plain = FormatAt(pFormats, 1);
  TCharFormat bold = FormatAt(pFormats, 3);
  // The plain format was read from the a, the bold one from the c. A single differing character is
  // enough for true, as is the unbold blank at 4 two lines down.
  EXPECT_TRUE(Doc->RangeChangesCharFormat(Range(pFormats, 2, pFormats, 3), plain));
  EXPECT_FALSE(Doc->RangeChangesCharFormat(Range(pFormats, 2, pFormats, 4), bold));
  EXPECT_TRUE(Doc->RangeChangesCharFormat(Range(pFormats, 2, pFormats, 5), bold));
  EXPECT_FALSE(Doc->RangeChangesCharFormat(Range(pFormats, 0, pFormats, 2), plain));
  // The y, the mark and "see" all match; the difference is the raised note reference in the second
  // paragraph.
  EXPECT_TRUE(Doc->RangeChangesCharFormat(Range(pFormats, 10, pNote, 5), plain));
}

TEST_F(CharFormatAtTest, LineSpacingRule) {
  struct TCase {
    std::int32_t Rule, Spacing, Height, Natural, Expected;
  };
  // With rule 1 a single line is 240, and the rows fit Height + Natural * (Spacing - 240) / 240:
  // 20 + 10 = 30, and 5 - 10 is below zero and becomes 1. With rule 0 the sign decides between
  // exact and minimum height; 300 twips are 15 points, or 20 pixels at 96 per inch. Rule 2 ignores
  // its spacing.
  const TCase cases[] = {
      {1, 360, 20, 20, 30},  // one and a half lines
      {1, 240, 17, 20, 17},
      {1, 120, 5, 20, 1},    // never below one pixel
      {0, -300, 50, 20, 20}, // exactly 300 twips
      {0, 300, 10, 10, 20},  // at least 300 twips
      {0, 300, 25, 25, 25},
      {0, 0, 14, 14, 14},
      {2, 999, 14, 14, 14},
  };
  for (const TCase& c : cases) {
    TParFormat f = DefaultParFormat;
    f.LineRule = c.Rule;
    f.LineSpacing = c.Spacing;
    EXPECT_EQ(Doc->ApplyLineSpacing(c.Height, c.Natural, f), c.Expected) << c.Rule << "/" << c.Spacing;
  }
}

TEST_F(CharFormatAtTest, TypingAfterAHyperlinkDoesNotContinueIt) {
  // The caret stands between the k of the link and the x. Typing follows the field edge rule and
  // gets plain text, while the stored neighbour formats are those of the characters themselves.
  Doc->SetCaret(pFormats, 9, 0, 0);
  Doc->UpdateTypingFormat(Doc->Caret, false);
  EXPECT_EQ(Doc->TypingFormat.Underline, 0);
  EXPECT_EQ(Doc->TypingFormat.TextColor, DefaultCharFormat.TextColor);
  // The character before the caret ends a field: plain formats on both sides.
  EXPECT_EQ(Doc->CharFormatBefore.Underline, 1);
  EXPECT_EQ(Doc->CharFormatAfter.Underline, 0);

  Doc->SetCaret(pFormats, 8, 0, 0);
  Doc->UpdateTypingFormat(Doc->Caret, false);
  EXPECT_EQ(Doc->TypingFormat.Underline, 1);
  EXPECT_EQ(Doc->TypingFormat.TextColor, Red);
}

TEST_F(CharFormatAtTest, TypingAtTheEndOfAHighlightDoesNotExtendIt) {
  Doc->SetCaret(pHighlight, 1, 0, 0);
  Doc->UpdateTypingFormat(Doc->Caret, false);
  EXPECT_EQ(Doc->TypingFormat.Highlight, Yellow);
  Doc->SetCaret(pHighlight, 2, 0, 0);
  // The format shown for the caret still has the highlight of the character before; only the
  // typing format drops it, because the character after has none.
  EXPECT_EQ(Doc->SelCharFormat.Highlight, Yellow);
  Doc->UpdateTypingFormat(Doc->Caret, false);
  EXPECT_EQ(Doc->TypingFormat.Highlight, NoHighlight);

  // The highlighter pointer gives its colour even after text without highlight.
  Typing.Mode = pmHighlighter;
  Typing.Highlight = 0x00FF00;
  // Offset 4 is after the "lo", so the colour can come only from the pointer mode and not from the
  // text.
  Doc->SetCaret(pHighlight, 4, 0, 0);
  Doc->UpdateTypingFormat(Doc->Caret, false);
  EXPECT_EQ(Doc->TypingFormat.Highlight, 0x00FF00);
}

TEST_F(CharFormatAtTest, TypingFormatOfASelectionAndOfAnotherPosition) {
  Doc->SetSelection(pFormats, 2, pFormats, 4, 0);  // "cd", bold
  Doc->UpdateTypingFormat(Doc->Caret, false);
  // Typed text would replace the selection, so it continues the b before it and not the bold text
  // being replaced.
  EXPECT_EQ(Doc->TypingFormat.Bold, 0);  // the character before the selection
  EXPECT_EQ(Doc->CharFormatBefore.Bold, 0);
  EXPECT_EQ(Doc->CharFormatAfter.Bold, 0);  // the blank after it
  EXPECT_EQ(Doc->TypingFormat.Highlight, NoHighlight);
  Doc->SetSelection(pFormats, 0, pFormats, 3, 0);
  Doc->UpdateTypingFormat(Doc->Caret, false);
  EXPECT_EQ(Doc->CharFormatBefore, DefaultCharFormat);  // the selection starts the paragraph

  // With the selection gone, the position passed in decides: at offset 3 the c before and the d
  // after are both bold.
  Doc->ClearSelection(0);
  Doc->UpdateTypingFormat(Pos(pFormats, 3), false);
  EXPECT_EQ(Doc->TypingFormat.Bold, 1);
  EXPECT_EQ(Doc->CharFormatBefore.Bold, 1);
  EXPECT_EQ(Doc->CharFormatAfter.Bold, 1);
  // A position after the last paragraph stands at the end of it.
  Doc->UpdateTypingFormat(Pos(Doc->ParCount() + 5, 0), true);
  EXPECT_EQ(Doc->TypingFormat.Bold, 0);
}

TEST_F(CharFormatAtTest, EdgeFormatsArePlainLookups) {
  Doc->SaveRangeEdgeFormats(Range(pFormats, 2, pFormats, 8));
  EXPECT_EQ(Doc->EdgeFormatStart.Bold, 1);     // c
  EXPECT_EQ(Doc->EdgeFormatEnd.Underline, 1);  // k, inside the link
  // The flag must be off again after the call, or later lookups would go on skipping the field
  // edge rules.
  EXPECT_FALSE(Doc->Flag(dsPlainFormats));
}

}  // namespace
