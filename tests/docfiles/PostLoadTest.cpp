// The post-load fix-ups: style cycles and toggles, heading outline levels, symbol bullets, the
// note-reference styles and the caret bookmark of Word files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/PostLoad.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "platform/CodePage.h"

namespace {

// Loads as a whole document from memory, so the fix-ups that belong to loading have run before the
// tests look at the result.
std::unique_ptr<TDoc> Load(const std::string& rtf) {
  auto doc = std::make_unique<TDoc>(true);
  EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true));
  return doc;
}

// Styles 1 and 2 are based on each other and style 3 on itself. Cutting a link sets BasedOn to -1.
TEST(PostLoadTest, StyleCyclesAreCut) {
  auto doc = Load("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}{\\s3\\sbasedon3 C;}}"
                  "\\pard\\s1 x\\par}");
  ASSERT_EQ(doc->Styles->Count(), 4);
  const TStyleList& styles = *doc->Styles;
  const int a = styles[1].BasedOn;
  const int b = styles[2].BasedOn;
  // Either link of the pair may be cut, but exactly one: the other style must keep its base.
  EXPECT_TRUE((a == 2 && b == -1) || (a == -1 && b == 1)) << a << " " << b;
  EXPECT_EQ(styles[3].BasedOn, -1);
  TCharFormat format;
  // Following BasedOn through a remaining cycle would never end, so returning at all is the result
  // here.
  styles[1].GetEffectiveFormats(&format, nullptr, 0);  // ends
}

TEST(PostLoadTest, TogglesResolveAgainstTheInheritedValue) {
  // A value of 129 flips what the style inherits. The second style inherits 1 and gets 0; the
  // fourth inherits that 0 and gets 1. The base must therefore be resolved first: its raw 129
  // would give (129 & 0x7F) ^ 1 = 0 instead.
  TStyleList styles;
  TStyle& bold = styles.AddNew();
  bold.CharFormat.Bold = 1;
  TStyle& under = styles.AddNew();
  under.BasedOn = 0;
  under.CharFormat.Bold = 129;
  TStyle& alone = styles.AddNew();
  alone.CharFormat.Bold = 129;
  TStyle& deeper = styles.AddNew();  // based on a toggled style: toggles again
  deeper.BasedOn = 1;
  deeper.CharFormat.Italic = 129;
  deeper.CharFormat.Bold = 129;
  ResolveStyleInheritance(styles);
  EXPECT_EQ(styles[1].CharFormat.Bold, 0);
  // Without a base style the toggle works against the default format.
  EXPECT_EQ(styles[2].CharFormat.Bold, (DefaultCharFormat.Bold & 0x7F) ^ 1);
  EXPECT_EQ(styles[3].CharFormat.Bold, 1);
  EXPECT_EQ(styles[3].CharFormat.Italic, (DefaultCharFormat.Italic & 0x7F) ^ 1);
}

TEST(PostLoadTest, HeadingsGiveTheirParagraphsOutlineLevels) {
  auto doc = Load("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 heading 2;}}\\pard\\s1 Title\\par\\pard body\\par}");
  // Outline levels count from 0, so "heading 2" gives 1, both to the style and to the paragraph
  // that uses it.
  EXPECT_EQ(doc->Par(0)->Format.OutlineLevel, 1);
  EXPECT_EQ((*doc->Styles)[1].ParFormat.OutlineLevel, 1);
  EXPECT_NE(doc->Par(1)->Format.OutlineLevel, 1);
}

TEST(PostLoadTest, SymbolBulletsMoveToThePrivateUseRange) {
  TDoc doc(true);
  TFontManager& fm = *FontManager();
  // The same character is set up in two fonts. In Symbol 0xB7 moves to 0xF000 + 0xB7 = U+F0B7,
  // while in Arial it is an ordinary character and must stay.
  for (const bool symbol : {true, false}) {
    TOwnedPtr<TAutoList> list = NewAutoList();
    list->Simple = true;
    TListLevel& level = list->Levels[0];
    level.NumberFormat = 23;
    level.Text = u"\u00b7";
    level.CharFormat.Font = fm.FindOrAddFont(symbol ? "Symbol" : "Arial", symbol ? platform::SYMBOL_CHARSET : 0, false);
    level.ParFormat.LeftIndent = NotSet;
    AddList(doc, std::move(list));
  }
  FixListLevels(doc);
  EXPECT_EQ(doc.Lists[0]->Levels[0].Text, u"\uf0b7");
  EXPECT_EQ(doc.Lists[1]->Levels[0].Text, u"\u00b7");
  // An indent left at NotSet is replaced by 0, so later code meets a real number.
  EXPECT_EQ(doc.Lists[0]->Levels[0].ParFormat.LeftIndent, 0);
}

TEST(PostLoadTest, NoteReferenceStylesGiveTheMarkFormats) {
  auto doc = Load("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\additive Default Paragraph Font;}"
                  "{\\*\\cs11\\additive\\super\\b footnote reference;}}a{\\cs11\\chftn}{\\footnote x}\\cs10 b\\par}");
  // The superscript and bold of the "footnote reference" style end up in the document's own mark
  // format, which has to carry them because the character styles are removed from the text.
  EXPECT_EQ(doc->FootnoteMarkFormat.SuperSub, 1);
  EXPECT_EQ(doc->FootnoteMarkFormat.Bold, 1);
  // No character carries a character style of the file afterwards.
  for (std::int32_t p = 0; p < doc->ParCount(); ++p)
    for (TContentCursor c(doc->Par(p)->Content); !c.AtEnd(); c.Next()) EXPECT_FALSE(c.IsAttributeTag() && c.Code() == cfCharStyle);
}

TEST(PostLoadTest, CaretBookmarkOfWordFiles) {
  struct Case {
    const char* name;
    std::int32_t par, chr;
  };
  // The name holds paragraph and character: _CursorPos_1_2 gives 1 and 2. Names without numbers
  // leave both at 0.
  for (const Case& c : {Case{"_CursorPos_1_2", 1, 2}, Case{"_CursorPos_x", 0, 0}, Case{"_CursorPos_a_b", 0, 0}}) {
    auto doc = Load(std::string("{\\rtf1 ab\\par{\\*\\bkmkstart ") + c.name + "}cd{\\*\\bkmkend " + c.name + "}\\par}");
    // The text came in as RTF, so the format is changed by hand before the function is called
    // directly.
    doc->Format = dfWordDoc;
    TDocOpeningOptions options;
    TDocLoadContext context(*doc, options);
    RestoreCaretBookmark(context);
    EXPECT_EQ(context.CaretPar, c.par) << c.name;
    EXPECT_EQ(context.CaretChar, c.chr) << c.name;
    // The bookmark goes in all three cases, even when its name gives no position, and no extent
    // tag may stay behind in the text.
    for (const auto& f : doc->Fields) EXPECT_NE(f->Kind, fkBookmark) << c.name;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p)
      for (TContentCursor t(doc->Par(p)->Content); !t.AtEnd(); t.Next()) EXPECT_FALSE(t.IsExtentTag()) << c.name;
  }
}

// A loaded document's fields stand in order with their places known: the first lookup after
// opening has nothing left to scan or sort.
TEST(PostLoadTest, FieldPositionsArePlacedWhileLoading) {
  auto doc = Load("{\\rtf1 one\\par two {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} and "
                  "{\\*\\bkmkstart here}three{\\*\\bkmkend here}\\par}");
  // The flags are read before FindFieldAt is called, so they show the state that loading left.
  EXPECT_FALSE(doc->Flag(dsFieldPositionsStale));
  EXPECT_FALSE(doc->Flag(dsFieldsUnsorted));
  ASSERT_EQ(doc->Fields.size(), 2u);
  for (std::size_t i = 1; i < doc->Fields.size(); ++i)
    EXPECT_FALSE(PositionBefore(doc->Fields[i]->Start, doc->Fields[i - 1]->Start));
  // "two " takes offsets 0 to 3 of the second paragraph, so the PAGE field starts at offset 4 of
  // paragraph 1.
  const TField* page = doc->FindFieldAt(TDocPosition{1, 4, 0, 0}, nullptr, TFieldTypeSet{}, ftAny, fkField);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Start.Par, 1);
  EXPECT_EQ(page->Start.Offset, 4);
  ASSERT_EQ(doc->BookmarkNames.size(), 1u);
  EXPECT_EQ(doc->BookmarkNames[0].first, "here");
}

}  // namespace
