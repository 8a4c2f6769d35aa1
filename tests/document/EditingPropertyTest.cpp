// Random typing, deleting and replacing (8-bit and UTF-16 text) and formatting through the
// dispatcher: undoing all of it gives the first document back byte for byte, redoing all of it
// the last.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/Operation.h"
#include "foundation/Content.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

// Drives a document through random edits, one per call of One(), which first places a caret or
// selection and then runs one operation on it or on positions of its own. All choices come from
// the single seeded generator in the base class, so adding, removing or reordering a Next() call
// changes the whole sequence for a seed. The test compares snapshots taken before the edits, after
// them, after undoing and after redoing.
class Steps : public RandomPlaces {
 public:
  using RandomPlaces::RandomPlaces;

  // Orders two random positions and, one time in three, collapses them to a caret. The caret stops
  // at CharCount() - 1 while the selection end may reach CharCount(); the outer max keeps the
  // offset at 0 when there are no characters.
  void PlaceCaretOrSelection() {
    TDocPosition a = Position(), b = Position();
    if (PositionBefore(b, a)) std::swap(a, b);
    if (Next(0, 2) == 0) b = a;
    doc_.Caret.Par = b.Par;
    doc_.Caret.Offset = std::min(b.Offset, std::max(doc_.Par(b.Par)->CharCount() - 1, 0));
    doc_.SetSelection(a.Par, a.Offset, b.Par, b.Offset, 2);
    doc_.UpdateSelectionFormat();
  }

  TMemory EightBit() {
    // The piece with a zero byte needs its explicit length of 3; built from the bare literal it
    // would end at the zero.
    static const std::string pieces[] = {"a", "bc", "word ", "\r", "\n", "\r\n", "\t", "\x96", "\xa0", "\x01",
                                         std::string("\x0c\x00\x01", 3), "\x0c", "\x1f", "\xe9"};
    std::string text;
    for (int i = Next(1, 4); i > 0; --i) text += pieces[Next(0, static_cast<int>(std::size(pieces)) - 1)];
    return Memory(text);
  }

  TMemory Utf16() {
    // Includes a lone surrogate and a surrogate pair, so units that are not whole characters get
    // typed too.
    static const std::u16string pieces[] = {u"a", u"\u03b1\u03b2", u"\u0436", u"\u4e2d", u"\xd800", u"\r",
                                            u"\u2003", u"\u2013", u"x\U0001F600"};
    std::u16string text;
    for (int i = Next(1, 3); i > 0; --i) text += pieces[Next(0, static_cast<int>(std::size(pieces)) - 1)];
    return Wide(text);
  }

  void One() {
    PlaceCaretOrSelection();
    // Next() includes both ends: 8-bit typing and deleting each get two of the ten values, every
    // other operation one.
    switch (Next(0, 9)) {
      case 0:
      case 1:
        Type(doc_, EightBit());
        break;
      case 2:
        Type(doc_, Utf16(), ieUtf16);
        break;
      case 3:
      case 4: {
        if (Next(0, 2) == 0) {  // a selection of a few ranges, each with a random flag
          TCompoundFragment ranges;
          ranges.SetCount(Next(1, 3));
          for (std::int32_t i = 0; i < ranges.Count(); ++i) {
            TDocPosition x = Position(), y = Position();
            // Only the two ends of one range are put in order; the ranges may still overlap or
            // come in any order.
            if (PositionBefore(y, x)) std::swap(x, y);
            MakeRange(x.Par, x.Offset, y.Par, y.Offset, *ranges.GetRange(i));
          }
          TDeleteParams params;
          params.Fragment = &ranges;
          params.Flags = Next(0, 1) != 0 ? ieLastMarkMayGo : ieNoFormatHandOver;
          doc_.ExecuteOperation(ocDelete, &params);
          break;
        }
        const TDocPosition a = Position();
        TDocPosition b = a;
        // The end is not clamped, so it can lie up to three past the paragraph's character count.
        b.Offset += Next(0, 3);
        if (Next(0, 3) == 0) b = Position();
        if (PositionBefore(b, a)) break;
        Delete(doc_, a.Par, a.Offset, b.Par, b.Offset, Next(0, 1) != 0 ? ieLastMarkMayGo : 0);
        break;
      }
      case 5: {
        const TDocPosition a = Position();
        TDocPosition b = a;
        b.Offset += Next(0, 4);
        TMemory text = Next(0, 1) != 0 ? EightBit() : Utf16();
        TReplaceRangeParams params;
        params.Start = a;
        params.End = b;
        params.Text = &text;
        // The flag needs whole two-byte units, hence the even size. It ignores which builder made
        // the text: "bc" from EightBit() may go in as the single unit 0x6362.
        params.Flags = text.Size() % 2 == 0 && Next(0, 1) != 0 ? ieUtf16 : 0;
        doc_.ExecuteOperation(ocReplaceRange, &params);
        break;
      }
      case 6: {
        TFormatFontParams params;
        ClearCharFormat(params.Format);
        params.Format[Next(0, 1) != 0 ? cfBold : cfItalic] = Next(0, 1);
        if (Next(0, 2) == 0) params.Format.FontSize = 2 * Next(5, 20);
        doc_.ExecuteOperation(ocFormatFont, &params);
        break;
      }
      case 7: {
        TFormatParagraphsParams params;
        ClearParFormat(params.Format);
        params.Format[Next(0, 1) != 0 ? pfLeftIndent : pfFirstIndent] = 180 * Next(-2, 4);
        if (Next(0, 1) != 0) params.Format.Alignment = Next(0, 3);
        doc_.ExecuteOperation(ocFormatParagraphs, &params);
        break;
      }
      case 8: {
        TStepCharAttributeParams params;
        const int attributes[] = {cfFontSize, cfCharSpacing, cfVertOffset};
        params.Attribute = attributes[Next(0, 2)];
        params.Step = Next(0, 1) != 0 ? 2000 : -2;
        doc_.ExecuteOperation(ocStepCharAttribute, &params);
        break;
      }
      default: {
        TStepParAttributeParams params;
        params.Kind = static_cast<std::uint8_t>(Next(0, 5));
        params.Step = Next(0, 1) != 0 ? 360 : -360;
        doc_.ExecuteOperation(ocStepParAttribute, &params);
        break;
      }
    }
  }
};

class EditingProperty : public EditingTest {};

TEST_F(EditingProperty, UndoAllGivesTheFirstDocumentRedoAllTheLast) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    auto doc = NewDoc({"first paragraph", "second one here", "", "last"});
    // Set before the first snapshot, so undoing has to bring back an indent of 720, not zero.
    doc->Par(1)->Format.LeftIndent = 720;
    const auto first = Snapshot(*doc);
    Steps steps(*doc, seed);
    for (int i = 0; i < 800; ++i) {
      ASSERT_NO_FATAL_FAILURE(steps.One());
      // Position() relies on this: with no paragraphs it would ask for a number between 0 and -1,
      // which the distribution does not allow.
      ASSERT_GE(doc->StoryCounts[stMain], 1);
      ASSERT_EQ(doc->StoryCounts[stMain], doc->ParCount());
    }
    // Guards against an empty success: if few steps entered the history, undoing and redoing would
    // prove little.
    ASSERT_GT(doc->UndoIndex, 200) << "seed " << seed;
    const auto last = Snapshot(*doc);
    doc->UndoAll();
    ASSERT_EQ(Snapshot(*doc), first) << "seed " << seed;
    doc->RedoAll();
    ASSERT_EQ(Snapshot(*doc), last) << "seed " << seed;
  }
}

}  // namespace
