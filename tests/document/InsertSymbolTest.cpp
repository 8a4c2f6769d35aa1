// The insert-symbol operation: code-page bytes, UTF-16 characters, the symbol's font, and
// private-use characters in a SYMBOL field.
#include <gtest/gtest.h>

#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Fragment.h"
#include "document/InsertSymbol.h"
#include "document/Paragraph.h"
#include "foundation/Fonts.h"
#include "foundation/Unicode.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

class InsertSymbolTest : public EditingTest {
 protected:
  // The font is registered if the manager does not have it yet. The code travels as decimal text,
  // so 0x20AC is passed as "8364". In these tests flag 1 goes with a code-page byte and flag 2
  // with a UTF-16 code.
  void Run(TDoc& doc, std::int32_t code, const AnsiString& font, std::uint8_t flags) {
    TInsertSymbolParams params;
    params.Font = FontManager()->FindOrAddFont(font, NotSet, false);
    params.Characters = std::to_string(code);
    params.Flags = flags;
    doc.ExecuteOperation(ocInsertSymbol, &params);
  }
  // Reads paragraph 0 only. The format at an offset is that of the character before it, so callers
  // pass the index of the character plus one.
  std::int32_t FontAt(TDoc& doc, std::int32_t offset) {
    TCharFormat f;
    doc.GetCharFormatAt(TDocPosition{0, offset, 0, 0}, f);
    return f.Font;
  }
  AnsiString FaceAt(TDoc& doc, std::int32_t offset) { return FontManager()->FaceName(FontAt(doc, offset)); }
};

TEST_F(InsertSymbolTest, CharactersGoInAsBytesOrUnicodeInTheirFont) {
  struct Case {
    const char* name;
    std::int32_t code;
    std::uint8_t flags;
    char16_t shown;  // the character the paragraph holds
  } cases[] = {
      {"Alt 0128 on a Western layout: the euro sign of 1252", 128, 1, u'\u20AC'},
      {"the euro sign by its UTF-16 code", 0x20AC, 2, u'\u20AC'},
      {"a smiling face, in no code page", 0x263A, 2, u'\u263A'},
      {"a letter", 'A', 2, u'A'},
  };
  for (const Case& c : cases) {
    auto doc = NewDoc({"ab"});
    const auto original = Texts(*doc);
    Caret(*doc, 0, 1);
    // Offset 1 gives the font of "a", which "b" shares in a new document. After the insertion "b"
    // is the third character, so it is read at offset 3.
    const std::int32_t before = FontAt(*doc, 1);
    Run(*doc, c.code, "Liberation Serif", c.flags);
    const WideString& text = doc->Par(0)->WideText();
    ASSERT_GE(text.size(), 3u) << c.name;
    EXPECT_EQ(text.substr(0, 3), (WideString{u'a', c.shown, u'b'})) << c.name;
    EXPECT_EQ(FaceAt(*doc, 2), "Liberation Serif") << c.name;  // the format of the character before offset 2
    EXPECT_EQ(FontAt(*doc, 3), before) << c.name;             // the text after keeps its font
    EXPECT_EQ(doc->Caret.Offset, 2) << c.name;
    doc->Undo(true);
    EXPECT_EQ(Texts(*doc), original) << c.name;
  }
  // The wide text looks the same however the euro sign is stored. This part looks at the stored
  // text itself, where flag 1 must leave byte 0x80 right behind the "a".
  auto doc = NewDoc({"ab"});
  Caret(*doc, 0, 1);
  Run(*doc, 128, "Liberation Serif", 1);
  EXPECT_EQ(static_cast<std::uint8_t>(doc->Par(0)->PlainText.Data()[1]), 0x80);  // one byte of 1252
}

TEST_F(InsertSymbolTest, PrivateUseCharacterStandsInASymbolField) {
  auto doc = NewDoc({"ab"});
  const auto original = Texts(*doc);
  Caret(*doc, 0, 1);
  Run(*doc, 0xF0A7, "Symbol", 2);
  doc->UpdateFieldPositions();
  const TField* symbol = nullptr;
  for (const auto& f : doc->Fields)
    if (f->Kind == fkField && f->FieldType == ftSymbol) symbol = f.get();
  ASSERT_NE(symbol, nullptr);
  // The expected instruction comes from the builder, so the test does not depend on how a SYMBOL
  // instruction is spelled.
  EXPECT_EQ(symbol->Instruction, BuildSymbolInstruction(0xF0A7, "Symbol"));
  EXPECT_NE(doc->Par(0)->WideText().find(u'\uF0A7'), WideString::npos);
  doc->Undo(true);
  EXPECT_EQ(Texts(*doc), original);
}

TEST_F(InsertSymbolTest, ReplacesTheSelection) {
  auto doc = NewDoc({"abcd"});
  // Offsets 1 to 3 cover "bc", so "a" and "d" stay on either side of the symbol.
  doc->SetSelection(0, 1, 0, 3, 2);
  Run(*doc, 0xA9, "Liberation Sans", 2);
  EXPECT_EQ(doc->Par(0)->WideText().substr(0, 3), u"a\u00A9d");
}

// Every range of a multiple selection gets the symbol, and one Undo takes them all back.
TEST_F(InsertSymbolTest, GoesIntoEveryRangeOfAMultipleSelection) {
  // The ranges cover "a" and "c" in the first paragraph and "f" in the second. Each loses one
  // character and gains one, so the offsets after the first replacement still hold.
  auto doc = NewDoc({"ab cd", "ef"});
  TCompoundFragment ranges;
  ranges.SetSingleRange(0, 0, 0, 1);
  ranges.InsertRange(1, TDocRange{TDocPosition{0, 3, 0, 0}, TDocPosition{0, 4, 0, 0}});
  ranges.InsertRange(2, TDocRange{TDocPosition{1, 1, 0, 0}, TDocPosition{1, 2, 0, 0}});
  doc->Selection.Assign(ranges);
  Run(*doc, 0xA9, "Liberation Sans", 2);
  EXPECT_EQ(doc->Par(0)->WideText().substr(0, 5), u"\u00A9b \u00A9d");
  EXPECT_EQ(doc->Par(1)->WideText().substr(0, 2), u"e\u00A9");
  EXPECT_EQ(FaceAt(*doc, 4), "Liberation Sans");  // the character before offset 4
  doc->Undo(true);
  EXPECT_EQ(doc->Par(0)->WideText().substr(0, 5), u"ab cd");
  EXPECT_EQ(doc->Par(1)->WideText().substr(0, 2), u"ef");
}

}  // namespace
