// The RTF reader engine: groups and their formatting scopes, text and escapes, control words,
// Unicode characters, paragraph and section ends, destinations, real files and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/RtfReader.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/FakeFonts.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class RtfReaderTest : public ::testing::Test {
 protected:
  // Loads the RTF as a fragment (a last paragraph without a mark keeps none).
  std::unique_ptr<TDoc> Load(const std::string& rtf, bool whole = false) {
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, whole));
    return doc;
  }

};

// The plain text of a paragraph with the bytes below 32 written as <n>.
std::string Plain(const TPar* par) {
  std::string out;
  for (std::int32_t i = 0; i < par->PlainText.Size(); ++i) {
    const auto c = par->PlainText.Data()[i];
    if (c < 32)
      out += "<" + std::to_string(c) + ">";
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::string AllText(const TDoc& doc) {
  std::string out;
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) out += Plain(doc.Par(i));
  return out;
}

// The text of the document as UTF-16: each run decoded in the code page of its font, special
// characters as their plain codes, paragraph ends as '|'.
std::u16string WideTextOf(const TDoc& doc) {
  std::u16string out;
  const TFontManager& fm = *FontManager();
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    std::int32_t font = DefaultCharFormat.Font;
    for (TContentCursor c(doc.Par(i)->Content); !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        WideString run;
        platform::MultiByteToWide(CharsetToCodePage(fm.Font(font).Charset),
                                  std::string_view(reinterpret_cast<const char*>(c.RunData()),
                                                   static_cast<std::size_t>(c.RunLength())),
                                  run);
        out += run;
      } else if (c.IsAttributeTag()) {
        if (c.Code() == cfFont) font = c.Value();
      } else if (c.Code() == tcSpecialChar && c.Value() == pcParEnd) {
        out += u'|';
      } else if (c.IsCharacterTag()) {
        out += static_cast<char16_t>(WideUnitOf(c.Code(), c.Value()));
      }
    }
  }
  return out;
}

std::string Fixture(const char* name) { return testsupport::ReadFile(std::string(QV_TEST_DATA_DIR "/rtf-cases/") + name); }

TCharFormat FormatAt(const TPar* par, std::int32_t index) {
  TCharFormat f;
  par->GetCharFormatAt(index, f);
  return f;
}

// The tags of a paragraph's content as "code=value" items, text runs as "'text'".
std::string Tags(const TPar* par) {
  std::string out;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (!out.empty()) out += " ";
    if (c.IsText())
      out += "'" + std::string(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength())) + "'";
    else
      out += std::to_string(c.Code()) + "=" + std::to_string(c.Value());
  }
  return out;
}

TEST_F(RtfReaderTest, OnlyTextGivesOneParagraphWithoutMark) {
  auto doc = Load("{\\rtf1 abc}");
  ASSERT_EQ(doc->ParCount(), 1);
  EXPECT_EQ(Plain(doc->Par(0)), "abc");
  // Text after the document group is not read.
  doc = Load("{\\rtf1 abc}def{ghi}");
  EXPECT_EQ(AllText(*doc), "abc");
}

TEST_F(RtfReaderTest, GroupsScopeCharacterFormats) {
  auto doc = Load("{\\rtf1 {\\b bold} plain}");
  const TPar* par = doc->Par(0);
  EXPECT_EQ(Plain(par), "bold plain");
  EXPECT_EQ(FormatAt(par, 0).Bold, 1);
  EXPECT_EQ(FormatAt(par, 5).Bold, 0);
  EXPECT_EQ(Tags(par), "2=1 'bold' 2=0 ' plain'");
  // On/off words that change nothing add no tag.
  doc = Load("{\\rtf1 \\b0\\i0 a}");
  EXPECT_EQ(Tags(doc->Par(0)), "'a'");
}

TEST_F(RtfReaderTest, ParagraphFormatsAndMarks) {
  // The paragraph after the mark starts centred; the brace restores the saved format.
  auto doc = Load("{\\rtf1 {\\qc centred\\par} next}");
  ASSERT_EQ(doc->ParCount(), 2);
  EXPECT_EQ(Plain(doc->Par(0)), "centred<2>");
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 1);
  EXPECT_EQ(doc->Par(1)->Format.Alignment, 0);
  // A mark inside a bold group starts the next paragraph with a Bold tag.
  doc = Load("{\\rtf1 {\\b a\\par b}}");
  EXPECT_EQ(Tags(doc->Par(1)), "2=1 'b' 2=0");
  // A backslash before a line end is a paragraph mark; cell and row end paragraphs too.
  doc = Load("{\\rtf1 a\\\nb\\cell c\\row d}");
  EXPECT_EQ(AllText(*doc), "a<2>b<2>c<2>d");
  // Letters are folded.
  doc = Load("{\\rtf1 \\B x\\PAR\\Par y}");
  EXPECT_EQ(AllText(*doc), "x<2><2>y");
  EXPECT_EQ(FormatAt(doc->Par(2), 0).Bold, 1);
}

TEST_F(RtfReaderTest, ParagraphWords) {
  auto doc = Load("{\\rtf1 \\widowctrl\\fi-360\\li720\\ri100\\sb120\\sa240\\sl360\\slmult1\\qj\\keep\\keepn\\pagebb"
                  "\\hyphpar0\\outlinelevel12\\ilvl20 a\\par \\pard\\sl0\\sbauto1 b}");
  const TParFormat& a = doc->Par(0)->Format;
  EXPECT_EQ(a.FirstIndent, -360);
  EXPECT_EQ(a.LeftIndent, 720);
  EXPECT_EQ(a.RightIndent, 100);
  EXPECT_EQ(a.SpaceBefore, 120);
  EXPECT_EQ(a.SpaceAfter, 240);
  EXPECT_EQ(a.LineSpacing, 360);
  EXPECT_EQ(a.LineRule, 1);
  EXPECT_EQ(a.Alignment, 3);
  EXPECT_EQ(a.KeepIntact, 1);
  EXPECT_EQ(a.KeepNext, 1);
  EXPECT_EQ(a.PageBreakBefore, 1);
  EXPECT_EQ(a.NoHyphenate, 1);
  EXPECT_EQ(a.OutlineLevel, 9);
  EXPECT_EQ(a.ListLevel, 8);
  EXPECT_EQ(a.WidowControl, 1);
  const TParFormat& b = doc->Par(1)->Format;
  EXPECT_EQ(b.FirstIndent, 0);
  EXPECT_EQ(b.Alignment, 0);
  EXPECT_EQ(b.LineSpacing, 240);
  EXPECT_EQ(b.LineRule, 0);
  EXPECT_EQ(b.SpaceBefore, -20);
  EXPECT_EQ(b.WidowControl, 1);  // \pard takes \widowctrl
}

TEST_F(RtfReaderTest, CharacterWords) {
  struct Case {
    const char* words;
    int field;
    std::int32_t value;
  } cases[] = {
      {"\\fs1", cfFontSize, DefaultCharFormat.FontSize}, {"\\fs2001", cfFontSize, DefaultCharFormat.FontSize},
      {"\\fs2", cfFontSize, 2},          {"\\charscalex0", cfCharScale, DefaultCharFormat.CharScale},
      {"\\charscalex601", cfCharScale, DefaultCharFormat.CharScale}, {"\\charscalex50", cfCharScale, 50},
      {"\\dn5", cfVertOffset, -2},       {"\\up5", cfVertOffset, 2},
      {"\\expnd3", cfCharSpacing, 15},   {"\\expndtw-7", cfCharSpacing, -7},
      {"\\b", cfBold, 1},                {"\\b1", cfBold, 1},
      {"\\b\\b0", cfBold, 0},            {"\\striked", cfDoubleStrike, 0},
      {"\\striked1", cfDoubleStrike, 1}, {"\\ul", cfUnderline, 1},
      {"\\ul0", cfUnderline, 0},         {"\\uldb", cfUnderline, 3},
      {"\\ulwave", cfUnderline, 11},     {"\\ulthldash", cfUnderline, 55},
      {"\\super", cfSuperSub, 1},        {"\\sub", cfSuperSub, 2},
      {"\\scaps", cfSmallCaps, 1},       {"\\caps", cfAllCaps, 1},
      {"\\lang7", cfLanguage, 1031},     {"\\lang1036", cfLanguage, 1036},
      {"\\kerning16", cfKerning, 16},    {"\\cs12", cfCharStyle, -1},  // a file's character style does not outlive the load
      {"\\b\\i\\fs40\\plain", cfBold, 0},
      {"\\expnd2147483647", cfCharSpacing, 2147483643},  // wraps without undefined behaviour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    auto doc = Load(std::string("{\\rtf1 ") + c.words + " x}");
    EXPECT_EQ(FormatAt(doc->Par(0), 0)[c.field], c.value);
  }
}

TEST_F(RtfReaderTest, EscapesAndSpecialCharacters) {
  auto doc = Load("{\\rtf1 \\'41\\'42\\'09\\'01\\'96\\'97\\'a0\\'E9}");
  EXPECT_EQ(Plain(doc->Par(0)), "AB<9><15><14><12>\xE9");
  doc = Load("{\\rtf1 a\tb\\tab c\\line d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote"
             "\\~\\_\\-\\page\\column\\chftn}");
  EXPECT_EQ(Plain(doc->Par(0)), "a<9>b<9>c<7>d<14><15>\x95\x91\x92\x93\x94<12><13><16><8><6><17>");
  doc = Load("{\\rtf1 \\\\\\{\\}\\|x}");
  EXPECT_EQ(Plain(doc->Par(0)), "\\{}x");
}

TEST_F(RtfReaderTest, UnicodeCharacters) {
  // An em dash in code page 1252 is the special character 14; the fallback is passed.
  auto doc = Load("{\\rtf1 \\u8212?x}");
  EXPECT_EQ(Plain(doc->Par(0)), "<14>x");
  // A character of no ANSI code page becomes a UTF-16 tag.
  doc = Load("{\\rtf1 \\u-3913?\\u20013?}");
  EXPECT_EQ(Tags(doc->Par(0)), "24=61623 24=20013");
  EXPECT_EQ(Plain(doc->Par(0)), "<18><18>");
  // \uc0 skips nothing; \uc2 skips two escapes; \uc is kept per group.
  doc = Load("{\\rtf1 \\uc0\\u233 x{\\uc2\\u8364\\'80\\'80y}\\u233 z}");
  EXPECT_EQ(Plain(doc->Par(0)), "\xE9x\x80y\xE9z");
  // Spaces without a code page become the space characters.
  doc = Load("{\\rtf1 \\u8194?\\u8195?\\u8197?}");
  EXPECT_EQ(Plain(doc->Par(0)), "<19><20><21>");
}

// Styles of names that both become question marks in the program's code page stay two
// styles, also in the RTF we write of them (the body paragraph took the heading's bold 18
// points); a second entry of a name that converts whole still merges with the first.
TEST_F(RtfReaderTest, StylesOfNamesTheCodePageLacksStayApart) {
  auto doc = Load(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}"
      "{\\s1\\b\\fs36 \\u34920?\\u38988?;}{\\s2\\i\\fs22 \\u26412?\\u25991?;}{\\s3 Plain;}{\\s4\\b Plain;}}"
      "\\pard\\plain\\s1 Heading\\par\\pard\\plain\\s2 Body\\par}",
      true);
  testsupport::TempDir dir;
  const std::string saved = dir.File("styles.rtf");
  ASSERT_EQ(SaveDocumentToFile(*doc, saved, dfRtf), srSaved);
  TDoc back(true);
  ASSERT_TRUE(LoadFile(back, saved, dfRtf));
  for (TDoc* d : {doc.get(), &back}) {
    SCOPED_TRACE(d == &back ? "saved" : "loaded");
    const TStyleList& s = *d->Styles;
    const std::int32_t heading = d->Par(0)->Format.ParStyle;
    const std::int32_t body = d->Par(1)->Format.ParStyle;
    ASSERT_TRUE(s.ValidIndex(heading));
    ASSERT_TRUE(s.ValidIndex(body));
    EXPECT_NE(heading, body);
    EXPECT_EQ(s[heading].Name, "??");
    EXPECT_EQ(s[body].Name, "?? 2");
    EXPECT_EQ(s[heading].CharFormat.Bold, 1);
    EXPECT_NE(s[body].CharFormat.Bold, 1);
    EXPECT_EQ(s[body].CharFormat.FontSize, 22);
  }
  const std::int32_t plain = doc->Styles->IndexOfName("Plain");
  ASSERT_GE(plain, 0);
  EXPECT_NE((*doc->Styles)[plain].CharFormat.Bold, 1);
  EXPECT_LT(doc->Styles->IndexOfName("Plain 2"), 0);
}

TEST_F(RtfReaderTest, UnicodeOfAnotherCodePageSwitchesTheFont) {
  auto doc = Load("{\\rtf1 {\\fonttbl{\\f0\\froman Times New Roman;}}\\f0 a\\u1046?b}");
  const TPar* par = doc->Par(0);
  EXPECT_EQ(Plain(par), "a\xC6" "b");
  TFontManager& fm = *FontManager();
  const TCharFormat a = FormatAt(par, 0), zhe = FormatAt(par, 1), b = FormatAt(par, 2);
  EXPECT_EQ(fm.Font(a.Font).Charset, 0);
  EXPECT_EQ(fm.Font(zhe.Font).Charset, 204);
  EXPECT_EQ(fm.FaceIdOf(zhe.Font), fm.FaceIdOf(a.Font));
  EXPECT_EQ(b.Font, a.Font);
  // In a Cyrillic font the same character needs no switch.
  doc = Load("{\\rtf1 {\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\u1046?}");
  const std::string tags = Tags(doc->Par(0));
  EXPECT_EQ(tags.substr(tags.size() - 3), "'\xC6'") << tags;  // no font tag around the letter
  EXPECT_EQ(FontManager()->Font(FormatAt(doc->Par(0), 0).Font).Charset, 204);
}

TEST_F(RtfReaderTest, MacintoshCharacterSetAndDeletedText) {
  auto doc = Load("{\\rtf1\\mac caf\\'8e}");
  EXPECT_EQ(Plain(doc->Par(0)), "caf\xE9");
  doc = Load("{\\rtf1 a{\\deleted gone\\par}b}");
  EXPECT_EQ(AllText(*doc), "ab");
}

// Bytes of double-byte and Macintosh code pages come out as the characters they encode: the
// bytes 0x96, 0x97 and 0xA0 inside a double-byte character are no dashes or spaces, and text
// is translated from a Macintosh set once (never a \uN character, never a non-Roman font).
TEST_F(RtfReaderTest, DoubleByteAndMacintoshTextLoadAsWritten) {
  struct Case {
    const char* name;
    std::string rtf;
    std::u16string text;
  };
  const Case cases[] = {
      {"932 lead and trail bytes 0x96 0x97 0xA0", Fixture("dbcs-dash-bytes.rtf"), u"\u672c\u69d8\u7528\u570b\u5869|"},
      {"936 as escapes", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 \\'96\\'a1\\'97\\'a2\\'a0\\'a1\\'d6\\'d0}",
       u"\u67b4\u68e6\u724e\u4e2d"},
      {"936 as raw bytes", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 \x96\xa1\x97\xa2\xa0\xa1}",
       u"\u67b4\u68e6\u724e"},
      {"10001 font of a Macintosh document", Fixture("mac-dbcs-font.rtf"), u"\u304a\u8aad|"},
      {"10007 characters given as \\u", Fixture("mac-unicode.rtf"), u"\u041a\u043e\u043c|"},
      {"10007 bytes and a bullet", "{\\rtf1\\mac\\ansicpg10007{\\fonttbl\\f0\\fnil\\fcharset77 Arial;}\\f0 \\'8a\\'ee\\'ec \\bullet}",
       u"\u041a\u043e\u043c \u2022"},
      {"10029 bytes", "{\\rtf1\\mac\\ansicpg10029{\\fonttbl\\f0\\fnil\\fcharset77 Arial;}\\f0 \\'8b\\'e4}", u"\u010d\u0161"},
      {"10000 bytes and a euro given as \\u", "{\\rtf1\\mac caf\\'8e \\u8364?}", u"caf\u00e9 \u20ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = Load(c.rtf);
    EXPECT_EQ(WideTextOf(*doc), c.text);
  }
}

TEST_F(RtfReaderTest, InformationGroupKeepsItsTextsOutOfTheBody) {
  auto doc = Load(Fixture("info-text-in-body.rtf"));
  EXPECT_EQ(AllText(*doc), "Body<2>");
  EXPECT_EQ(doc->Props.Title, u"T");
  EXPECT_EQ(doc->Props.Operator, u"Op");
  // Loose text of the group and words that would end a paragraph add nothing either.
  doc = Load("{\\rtf1{\\info loose\\par{\\doccomm C}\\sect}x}");
  EXPECT_EQ(AllText(*doc), "x");
  EXPECT_EQ(doc->Props.Comments, u"C");
  EXPECT_EQ(doc->SectionCount(), 1);
}

TEST_F(RtfReaderTest, NestedTableCellsEndParagraphs) {
  auto doc = Load(Fixture("nested-cells.rtf"));
  // The nested cells stay apart; the text for readers without nested tables is not read.
  EXPECT_EQ(AllText(*doc), "Deep A<2>Deep B<2>Outer<2><2>After<2>");
}

TEST_F(RtfReaderTest, DefaultFontWordGivesPlainItsFont) {
  TFontManager& fm = *FontManager();
  const int arial = fm.IndexOfFamily("Arial");
  auto doc = Load(Fixture("default-font.rtf"));
  EXPECT_EQ(fm.Font(FormatAt(doc->Par(0), 0).Font).FamilyIndex, arial);
  // Text before any \plain or \f starts in it too, and a group's \plain returns to it.
  doc = Load("{\\rtf1\\deff1{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}a\\f0 b{\\plain c}}");
  const TPar* par = doc->Par(0);
  EXPECT_EQ(fm.Font(FormatAt(par, 0).Font).FamilyIndex, arial);
  EXPECT_NE(fm.Font(FormatAt(par, 1).Font).FamilyIndex, arial);
  EXPECT_EQ(fm.Font(FormatAt(par, 2).Font).FamilyIndex, arial);
  // Without \deff, \plain gives the program's default font.
  doc = Load("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\plain a}");
  EXPECT_EQ(FormatAt(doc->Par(0), 0).Font, DefaultCharFormat.Font);
}

TEST_F(RtfReaderTest, SectionsAndSectionWords) {
  auto doc = Load("{\\rtf1\\paperw11906\\margl1000\\facingp a\\sect\\sbknone\\cols2\\colsx300\\colno2\\colw4000"
                  "\\titlepg\\pgnstarts5\\pgnucrm\\lndscpsxn b\\sect c}");
  ASSERT_EQ(doc->SectionCount(), 3);
  EXPECT_EQ(Plain(doc->Par(0)), "a<3>");
  EXPECT_EQ(Tags(doc->Par(0)), "'a' 25=" + std::to_string(doc->SectionHandleOf(doc->Sections[0].get())));
  const TSection& first = *doc->Sections[0];
  const TSection& second = *doc->Sections[1];
  EXPECT_EQ(first.PageSetup.PageWidth, 11906);
  EXPECT_EQ(first.PageSetup.MarginLeft, 1000);
  EXPECT_EQ(first.Format.BreakKind, sbContinuous);  // the kind of the break that ends it
  EXPECT_EQ(second.PageSetup.PageWidth, 11906);       // copied at the break
  EXPECT_EQ(second.Format.ColumnCount, 2);
  EXPECT_EQ(second.Format.ColumnSpacing, 300);
  EXPECT_EQ(second.Format.EqualColumns, 0);
  EXPECT_EQ(second.Format.Columns[1].Width, 4000);
  EXPECT_EQ(second.PageSetup.TitlePage, 1);
  EXPECT_EQ(second.PageNumberStart, 5);
  EXPECT_EQ(second.PageNumberFormat, 4);
  EXPECT_EQ(second.PageSetup.Landscape, 1);
  EXPECT_EQ(first.PageSetup.FacingPages, 1);
  // The document-wide settings follow the first section after loading.
  EXPECT_EQ(doc->Sections[2]->PageSetup.FacingPages, 1);
  // \sectd resets the last section but keeps the page size and margins of the first.
  doc = Load("{\\rtf1\\paperw9000 a\\sect\\sectd\\cols3 b\\sect\\sectd c}");
  EXPECT_EQ(doc->Sections[1]->Format.ColumnCount, 3);
  EXPECT_EQ(doc->Sections[2]->Format.ColumnCount, 1);
  EXPECT_EQ(doc->Sections[2]->PageSetup.PageWidth, 9000);
}

TEST_F(RtfReaderTest, TabStopsBecomeSharedTables) {
  auto doc = Load("{\\rtf1 \\tqr\\tldot\\tx5000\\tx1000\\jclisttab\\tx300\\tb2000 a\\par b\\par\\pard c}");
  const TTabTable* table = TabManager()->Table(doc->Par(0)->Format.TabTable);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Count(), 3);
  EXPECT_EQ((*table)[0], MakeTabStop(1000, 0, 0));
  EXPECT_EQ((*table)[1], MakeTabStop(2000, 4, 0));
  EXPECT_EQ((*table)[2], MakeTabStop(5000, 2, 1));
  EXPECT_EQ(doc->Par(1)->Format.TabTable, doc->Par(0)->Format.TabTable);  // carried on
  EXPECT_EQ(doc->Par(2)->Format.TabTable, DefaultParFormat.TabTable);     // \pard ends them
}

TEST_F(RtfReaderTest, DocumentSettings) {
  auto doc = Load("{\\rtf1\\deflang1031\\deftab0\\viewscale150\\viewzk2\\hyphauto\\hyphhotz200 x}");
  // \deflang is the default character format's language; the document's own language
  // (DefaultLanguage) comes from \deflangcoding only.
  EXPECT_EQ(doc->DefaultCharFmt.Language, 1031);
  EXPECT_EQ(doc->DefaultLanguage, 0);
  EXPECT_EQ(FormatAt(doc->Par(0), 0).Language, 1031);
  EXPECT_EQ(doc->DefaultTab, 720);
  EXPECT_EQ(doc->Zoom, 150);
  EXPECT_EQ(doc->ZoomMode, zmPageWidth);
  EXPECT_EQ(doc->AutoHyphenate, 1);
  EXPECT_EQ(doc->HyphenationZone, 200);
  // \plain gives the document's default language back.
  doc = Load("{\\rtf1\\deflang1031 \\lang1036\\plain x}");
  EXPECT_EQ(FormatAt(doc->Par(0), 0).Language, 1031);
  doc = Load("{\\rtf1\\deflang1033\\deflangcoding1049 x}");
  EXPECT_EQ(doc->DefaultLanguage, 1049);
}

TEST_F(RtfReaderTest, DestinationsAreReadOrSkippedWhole) {
  // Unknown {\* groups are skipped with their nested groups; a group that begins with an
  // unknown word is an ordinary group.
  auto doc = Load("{\\rtf1 a{\\*\\unknown b{c}d}e{\\unknownword f}g}");
  EXPECT_EQ(Plain(doc->Par(0)), "aefg");
  // The result of a field is read as text, with its formatting.
  doc = Load("{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt {\\ul link}}} y}");
  EXPECT_EQ(Plain(doc->Par(0)), "xlink y");
  EXPECT_EQ(FormatAt(doc->Par(0), 1).Underline, 1);
  EXPECT_EQ(FormatAt(doc->Par(0), 5).Underline, 0);
  // Pictures, objects, bookmarks and list text leave nothing in the body yet.
  doc = Load("{\\rtf1 a{\\pict\\pngblip 0011}{\\object{\\result r}}"
             "{\\*\\bkmkstart m}{\\listtext 1.}{\\*\\pn\\pnlvlblt{\\pntxtb x}}{\\info{\\title T}}b}");
  EXPECT_EQ(AllText(*doc), "ab");
  // \bin data is passed over.
  doc = Load("{\\rtf1 a\\bin3 }{x{\\b c}}");
  EXPECT_EQ(Plain(doc->Par(0)), "ac");
}

TEST_F(RtfReaderTest, RegisteredHandlerReadsItsDestination) {
  static int calls = 0;
  calls = 0;
  TRtfDestinationHandler old = RegisterRtfDestination(kw_footnote, [](TRtfReader& reader, int code) {
    EXPECT_EQ(code, kw_footnote);
    ++calls;
    reader.AppendText("N", 1);
    reader.SkipGroup();
  });
  auto doc = Load("{\\rtf1 a{\\footnote text}b}");
  RegisterRtfDestination(kw_footnote, old);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Plain(doc->Par(0)), "aNb");
}

TEST_F(RtfReaderTest, InformationTexts) {
  auto doc = Load("{\\rtf1{\\info{\\title Caf\\'e9 \\u8364?}{\\author A. Writer}{\\operator Op}{\\subject S}"
                  "{\\keywords K}{\\doccomm C}{\\upr{\\company X}{\\*\\ud{\\company Y}}}"
                  "{\\upr{\\subject ansi}{\\*\\ud{\\subject wide \\u269?}}}}x}");
  EXPECT_EQ(doc->Props.Title, u"Caf\u00e9 \u20ac");
  EXPECT_EQ(doc->Props.Author, u"A. Writer");
  EXPECT_EQ(doc->Props.Operator, u"Op");
  EXPECT_EQ(doc->Props.Keywords, u"K");
  EXPECT_EQ(doc->Props.Comments, u"C");
  EXPECT_EQ(doc->Props.Subject, u"wide \u010d");
  EXPECT_EQ(Plain(doc->Par(0)), "x");
}

TEST_F(RtfReaderTest, DamagedInputLoadsWhatCanBeRead) {
  // Unbalanced braces: the data ends with the groups open.
  auto doc = Load("{\\rtf1 {\\b a");
  EXPECT_EQ(Plain(doc->Par(0)), "a");
  EXPECT_EQ(FormatAt(doc->Par(0), 0).Bold, 1);
  doc = Load("{\\rtf1 a}}}}");
  EXPECT_EQ(Plain(doc->Par(0)), "a");
  // 100,000 levels of nesting: the deepest groups are passed over, the rest is read.
  const std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "x" + std::string(100000, '}') + "b}";
  doc = Load(deep);
  EXPECT_EQ(Plain(doc->Par(0)).substr(0, 1), "a");
  EXPECT_EQ(Plain(doc->Par(0)).back(), 'b');
  // A control word of 10,000 letters is an unknown word.
  doc = Load("{\\rtf1 a\\" + std::string(10000, 'q') + "123 b}");
  EXPECT_EQ(Plain(doc->Par(0)), "ab");
  // \bin beyond the end of the data.
  doc = Load("{\\rtf1 a\\bin999999 bc}");
  EXPECT_EQ(Plain(doc->Par(0)), "a");
  // \u out of range wraps modulo 65536.
  doc = Load("{\\rtf1 \\u65601?\\u-2147483648?\\u99999999999?x}");
  EXPECT_EQ(Plain(doc->Par(0)).substr(0, 1), "A");
  EXPECT_EQ(Plain(doc->Par(0)).back(), 'x');
  // Fonts and colours beyond their tables.
  doc = Load("{\\rtf1{\\fonttbl{\\f3 Arial;}}{\\colortbl;\\red1;}\\f999\\cf77\\highlight-5 x}");
  const TCharFormat f = FormatAt(doc->Par(0), 0);
  EXPECT_EQ(FontManager()->Font(f.Font).Name, "Arial");
  EXPECT_EQ(f.TextColor, AutoColor);
  EXPECT_EQ(f.Highlight, AutoColor);
  // Files that end in the middle of a word, an escape, a \u or a table.
  for (const char* cut : {"{\\rtf1 abc\\pa", "{\\rtf1 abc\\'4", "{\\rtf1 abc\\u12", "{\\rtf1 abc\\",
                          "{\\rtf1{\\fonttbl{\\f0 Ari", "{\\rtf1{\\stylesheet{\\s1 Head", "{\\rtf1{\\colortbl;\\red"}) {
    SCOPED_TRACE(cut);
    doc = Load(cut);
    EXPECT_LE(doc->ParCount(), 1);
  }
}

TEST_F(RtfReaderTest, FileSourceAcrossManyBlocks) {
  // Escapes, Unicode characters and words fall on every offset of the 64 KB blocks.
  std::string rtf = "{\\rtf1 ";
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    switch (i % 4) {
      case 0: rtf += "ab"; expected += "ab"; break;
      case 1: rtf += "\\'e9"; expected += "\xE9"; break;
      case 2: rtf += "\\u233?"; expected += "\xE9"; break;
      case 3: rtf += "{\\b c}"; expected += "c"; break;
    }
    if (i % 1000 == 999) {
      rtf += "\\par\n";
      expected += "<2>";
    }
  }
  rtf += "}";
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("big.rtf"), rtf);
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, dir.File("big.rtf"), dfRtf, false));
  EXPECT_EQ(AllText(doc), expected);
}

TEST_F(RtfReaderTest, FilesOfOtherProgramsKeepTheirFormatting) {
  const std::string dir = QV_TEST_DATA_DIR "/rtf/";
  // Finds the paragraph holding the text and the format of its first character.
  auto find = [](TDoc& doc, const std::string& text, TCharFormat& format) -> const TPar* {
    for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
      const std::string plain = Plain(doc.Par(i));
      const auto at = plain.find(text);
      if (at != std::string::npos) {
        doc.Par(i)->GetCharFormatAt(static_cast<std::int32_t>(at), format);
        return doc.Par(i);
      }
    }
    return nullptr;
  };
  for (const char* name : {"lo-formatting.rtf", "pandoc-formatting.rtf"}) {
    SCOPED_TRACE(name);
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(dir + name), dfRtf, true));
    TCharFormat f;
    ASSERT_NE(find(doc, "bold words", f), nullptr);
    EXPECT_EQ(f.Bold, 1);
    ASSERT_NE(find(doc, "italic words", f), nullptr);
    EXPECT_EQ(f.Italic, 1);
  }
  // A file of another producer whose description lists its formatting.
  const std::string pandoc = QV_SHARED_DIR "/corpus/pandoc-rtf/formatting.rtf";
  if (FILE* probe = std::fopen(pandoc.c_str(), "rb")) {
    std::fclose(probe);
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(pandoc), dfRtf, true));
    const struct {
      const char* text;
      int field;
      std::int32_t value;
    } expected[] = {{"Small Caps", cfSmallCaps, 1}, {"bold", cfBold, 1},        {"italics", cfItalic, 1},
                    {"underlined", cfUnderline, 1}, {"strikeout", cfStrike, 1}, {"superscript", cfSuperSub, 1},
                    {"subscript", cfSuperSub, 2},   {"formatting", cfAllCaps, 1}};
    for (const auto& e : expected) {
      SCOPED_TRACE(e.text);
      TCharFormat f;
      ASSERT_NE(find(doc, e.text, f), nullptr);
      EXPECT_EQ(f[e.field], e.value);
    }
    EXPECT_EQ(doc.Props.Operator, u"John MacFarlane");
  }
  TDoc lo(true);
  ASSERT_TRUE(LoadFile(lo, testsupport::PrivateCopy(dir + "lo-formatting.rtf"), dfRtf, true));
  TCharFormat f;
  ASSERT_NE(find(lo, "underlined words", f), nullptr);
  EXPECT_EQ(f.Underline, 1);
  ASSERT_NE(find(lo, "red text", f), nullptr);
  EXPECT_EQ(f.TextColor, 0x0000FF);
  const TPar* centred = find(lo, "entred", f);
  ASSERT_NE(centred, nullptr);
  EXPECT_EQ(centred->Format.Alignment, 1);
  ASSERT_NE(find(lo, "Monospaced", f), nullptr);
  EXPECT_NE(FontManager()->Font(f.Font).Name.find("Courier New"), std::string::npos);
}

}  // namespace
