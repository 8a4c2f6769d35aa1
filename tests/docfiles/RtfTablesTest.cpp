// The RTF reader's document tables: fonts, colours, the style sheet with hot keys and
// overrides, dates, the generator and the safe-copy words.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/RtfReader.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/CodePage.h"
#include "platform/FakeFonts.h"
#include "tests/support/DocTestSupport.h"

namespace {

class RtfTablesTest : public ::testing::Test {
 protected:
  // Runs the reader alone over the text, so that its state can be looked at afterwards.
  struct TRun {
    TRun(const std::string& rtf, bool trusted = false)
        : text(rtf), doc(true), context(doc, options) {
      options.Source = dsMemory;
      options.TrustedSource = trusted;
      context.Input.OpenMemory(text.data(), text.size());
      context.CurrentPar = doc.Par(0);
      context.CharStyles = std::make_unique<TStyleList>(&doc);
      reader = std::make_unique<TRtfReader>(context);
      EXPECT_TRUE(reader->Run());
    }
    std::string text;
    TDocOpeningOptions options;
    TDoc doc;
    TDocLoadContext context;
    std::unique_ptr<TRtfReader> reader;
  };

  const TRegFont& FontOf(std::int32_t index) { return FontManager()->Font(index); }

};

TCharFormat FormatAt(const TPar* par, std::int32_t index) {
  TCharFormat f;
  par->GetCharFormatAt(index, f);
  return f;
}

TEST_F(RtfTablesTest, FontTableEntries) {
  TRun run(
      "{\\rtf1{\\fonttbl{\\f5\\fswiss\\fcharset204 Arial{\\*\\panose 020b0604020202020204};}"
      "{\\f1\\fmodern Courier New;}\n{\\f2\\fcharset77 Times New Roman;}{\\f9 ;}"
      "{\\f3\\fnil\\fcharset0 Unknown Face Bold;}}"
      "a\\f1 b\\f2 c\\f5 d\\f77 e}");
  const auto& table = run.reader->FontTable;
  // Sorted by number, the default entry last; the entry without a name is dropped.
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0].Number, 1);
  EXPECT_EQ(table[1].Number, 2);
  EXPECT_EQ(table[2].Number, 3);
  EXPECT_EQ(table[3].Number, 5);
  EXPECT_EQ(table[4].Number, RtfDefaultFontNumber);
  EXPECT_EQ(table[3].Name, "Arial");
  EXPECT_EQ(table[3].Charset, 204);
  EXPECT_EQ(table[1].Charset, 0);  // the Macintosh set becomes 0
  EXPECT_EQ(table[0].Charset, NotSet);
  EXPECT_EQ(table[2].Name, "Unknown Face Bold");  // registered although not installed

  const TPar* par = run.doc.Par(0);
  // Before any \f the current font is the file's first entry, in the ANSI character set.
  EXPECT_EQ(FontOf(FormatAt(par, 0).Font).Name, "Arial");
  EXPECT_EQ(FontOf(FormatAt(par, 0).Font).Charset, 0);
  EXPECT_EQ(FontOf(FormatAt(par, 1).Font).Name, "Courier New");
  EXPECT_EQ(FontOf(FormatAt(par, 2).Font).Name, "Times New Roman");
  EXPECT_EQ(FontOf(FormatAt(par, 3).Font).Charset, 204);
  // A number the table does not have gives its first entry.
  EXPECT_EQ(FormatAt(par, 4).Font, table[0].FontIndex);
}

TEST_F(RtfTablesTest, FontNamesAreShortenedUntilAFamilyMatches) {
  TRun run("{\\rtf1{\\fonttbl{\\f0 Arial Narrow Bold;}{\\f1 Courier New Bold Italic;}{\\f2 Times New Roman;}"
           "{\\f3 Unknown Face Bold;}{\\f4\\fcharset78 Osaka Mono;}}x}");
  const TFontManager& fm = *FontManager();
  const auto& table = run.reader->FontTable;
  ASSERT_EQ(table.size(), 6u);
  EXPECT_EQ(FontOf(table[0].FontIndex).FamilyIndex, fm.IndexOfFamily("Arial"));
  EXPECT_EQ(FontOf(table[1].FontIndex).FamilyIndex, fm.IndexOfFamily("Courier New"));
  EXPECT_EQ(FontOf(table[2].FontIndex).FamilyIndex, fm.IndexOfFamily("Times New Roman"));
  EXPECT_EQ(FontOf(table[2].FontIndex).Name, "Times New Roman");
  EXPECT_EQ(FontOf(table[3].FontIndex).Installed, 0);
  EXPECT_EQ(FontOf(table[3].FontIndex).Name, "Unknown Face Bold");
  // A Macintosh double-byte set is kept as the Windows set of the same encoding.
  EXPECT_EQ(table[4].Charset, platform::SHIFTJIS_CHARSET);
}

TEST_F(RtfTablesTest, FontTableWithoutEntryGroupsAndWithEscapes) {
  TRun run("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times New Roman;}"
           "{\\fonttbl{\\f7 Caf\\'e9 Sans;}}x}");
  const auto& table = run.reader->FontTable;
  ASSERT_GE(table.size(), 4u);
  EXPECT_EQ(table[0].Name, "Arial");
  EXPECT_EQ(table[1].Name, "Times New Roman");
  EXPECT_EQ(table[2].Name, "Caf\xE9 Sans");
  // The Symbol font stays in its own character set as the first font.
  TRun symbol("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}x}");
  EXPECT_EQ(FontOf(FormatAt(symbol.doc.Par(0), 0).Font).Charset, platform::SYMBOL_CHARSET);
  // Fonts without \fcharset take the file's ANSI code page.
  TRun cyrillic("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'c6}");
  EXPECT_EQ(cyrillic.reader->FontTable[0].Charset, 204);
  EXPECT_EQ(FontOf(FormatAt(cyrillic.doc.Par(0), 0).Font).Charset, 204);
}

TEST_F(RtfTablesTest, ColourTable) {
  TRun run("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf2 b\\cf0 c\\ulc1\\highlight1 d}");
  ASSERT_EQ(run.reader->ColorTable.size(), 2u);
  EXPECT_EQ(run.reader->ColorTable[0], AutoColor);
  EXPECT_EQ(run.reader->ColorTable[1], 0x0000FF);
  const TPar* par = run.doc.Par(0);
  EXPECT_EQ(FormatAt(par, 0).TextColor, 0x0000FF);
  EXPECT_EQ(FormatAt(par, 1).TextColor, AutoColor);
  EXPECT_EQ(FormatAt(par, 2).TextColor, AutoColor);
  EXPECT_EQ(FormatAt(par, 3).UnderlineColor, 0x0000FF);
  EXPECT_EQ(FormatAt(par, 3).Highlight, 0x0000FF);
  // Components take their low byte; a table entry without words is automatic.
  TRun odd("{\\rtf1{\\colortbl\\red256\\green511\\blue1;;\\blue0;}x}");
  ASSERT_EQ(odd.reader->ColorTable.size(), 3u);
  EXPECT_EQ(odd.reader->ColorTable[0], 0x01FF00);
  EXPECT_EQ(odd.reader->ColorTable[1], AutoColor);
  EXPECT_EQ(odd.reader->ColorTable[2], 0);
}

TEST_F(RtfTablesTest, StyleSheet) {
  TRun run(
      "{\\rtf1{\\stylesheet{\\s5\\fs30 Normal;}"
      "{\\s1\\sbasedon222\\snext99\\b\\qc\\tx720 heading 1;}"
      "{\\s2\\sbasedon1\\snext5\\i Quote;}"
      "{\\s3\\i quote;}"                               // the same name: discarded
      "{\\s4\\ds Section;}"                            // a section style: discarded
      "{\\*\\cs10\\additive\\ul Emphasis;}"
      "{\\s6}{\\s7\\fs20}"                            // no names
      "{\\s8 Style 1;}"
      "ignored text}"
      "\\s2 a\\par\\s5 b\\par\\s77 c}");
  TStyleList& styles = *run.doc.Styles;
  ASSERT_EQ(styles.Count(), 6);
  EXPECT_EQ(styles[0].Name, "Normal");
  EXPECT_EQ(styles[0].CharFormat.FontSize, 30);  // redefined by the file
  EXPECT_EQ(styles[1].Name, "heading 1");
  EXPECT_EQ(styles[1].BasedOn, -1);    // 222: no base
  EXPECT_EQ(styles[1].NextStyle, 0);   // undefined: Normal
  EXPECT_EQ(styles[1].CharFormat.Bold, 1);
  EXPECT_EQ(styles[1].ParFormat.Alignment, 1);
  EXPECT_EQ(styles[1].CharFormat.Italic, NotSet);
  ASSERT_NE(TabManager()->Table(styles[1].ParFormat.TabTable), nullptr);
  EXPECT_EQ(styles[2].Name, "Quote");
  EXPECT_EQ(styles[2].BasedOn, 1);
  EXPECT_EQ(styles[2].NextStyle, 0);  // \snext5: the "Normal" definition has no style of its own
  for (int i = 0; i < styles.Count(); ++i) EXPECT_EQ(styles[i].ParFormat.ParStyle, i);
  // Unnamed styles get "Style N" numbers no style name uses.
  EXPECT_EQ(styles[3].Name, "Style 2");
  EXPECT_EQ(styles[4].Name, "Style 3");
  EXPECT_EQ(styles[5].Name, "Style 1");
  // The character style went to the context's list.
  ASSERT_EQ(run.context.CharStyles->Count(), 1);
  EXPECT_EQ((*run.context.CharStyles)[0].Name, "Emphasis");
  EXPECT_EQ((*run.context.CharStyles)[0].CharStyleNumber, 10);
  EXPECT_FALSE(run.context.StylesAreDifferences);
  // Paragraphs name styles by index; text inside the sheet is not in the document.
  EXPECT_EQ(run.doc.Par(0)->PlainText.Size(), 2);
  EXPECT_EQ(run.doc.Par(0)->Format.ParStyle, 2);
  EXPECT_EQ(run.doc.Par(1)->Format.ParStyle, 0);
  EXPECT_EQ(run.doc.Par(2)->Format.ParStyle, 0);
}

TEST_F(RtfTablesTest, StyleHotKeysAndOverrides) {
  TRun run(
      "{\\rtf1{\\stylesheet{\\s1{\\*\\keycode \\shift\\ctrl\\fn3}\\b\\i One;}"
      "{\\s2{\\*\\keycode \\alt\\fn99}Two;}{\\s3{\\*\\keycode \\ctrl Q}Three;}"
      "{\\s4\\b\\fs40{\\*\\stloverrides \\i}Four;}}x}");
  TStyleList& styles = *run.doc.Styles;
  ASSERT_EQ(styles.Count(), 5);
  // Modifier bits in the low byte, the key in the second, as the writer takes them.
  EXPECT_EQ(styles[1].HotKey, 5 | ((111 + 3) << 8));
  EXPECT_EQ(styles[2].HotKey, 2 | ((111 + 24) << 8));  // clamped to F24
  EXPECT_EQ(styles[3].HotKey, 4 | ('Q' << 8));
  // The overrides replace what the definition set.
  EXPECT_EQ(styles[4].CharFormat.Bold, NotSet);
  EXPECT_EQ(styles[4].CharFormat.FontSize, NotSet);
  EXPECT_EQ(styles[4].CharFormat.Italic, 1);
  EXPECT_TRUE(run.context.StylesAreDifferences);
}

TEST_F(RtfTablesTest, DatesAndGenerator) {
  TRun run("{\\rtf1{\\info{\\creatim\\yr2024\\mo2\\dy29\\hr12\\min30\\sec0}{\\revtim\\yr2024\\mo2\\dy30}"
           "{\\*\\generator Quorvell Word Processor 1.6.2.5;}}x}");
  // 29 February 2024 is day 45351 after 30 December 1899.
  EXPECT_DOUBLE_EQ(run.doc.Props.Created, 45351.0 + 0.5 + 30.0 / 1440.0);
  // An invalid date gives the current time; a date of zeros is no date.
  EXPECT_NEAR(run.doc.Props.Revised, DateTimeNow(), 1.0);
  TRun zero("{\\rtf1{\\info{\\printim\\yr0\\mo0\\dy0\\hr0\\min0}{\\creatim\\yr0\\mo0\\dy0}}x}");
  EXPECT_EQ(zero.doc.Props.Printed, 0);
  EXPECT_EQ(zero.doc.Props.Created, 0);
  EXPECT_EQ(run.reader->WriterVersion, 10602005);
  TRun other("{\\rtf1{\\*\\generator Other Writer 1.2.3.4;}x}");
  EXPECT_EQ(other.reader->WriterVersion, 0);
}

TEST_F(RtfTablesTest, SafeCopyWordsActOnlyForTrustedLoads) {
  const std::string rtf =
      "{\\rtf1{\\info{\\*\\autosavedorigname C:\\\\Docs\\\\letter.rtf}{\\*\\autosavedorigfmt DOCX}\\clippybank"
      "\\dskparnr3\\dskcharnr4}x}";
  TRun plain(rtf);
  EXPECT_EQ(plain.doc.FileName, "");
  EXPECT_EQ(plain.context.AutosavedFormat, NotSet);
  EXPECT_FALSE(plain.doc.Flag(dsClippyBank));
  EXPECT_EQ(plain.doc.Par(0)->PlainText.Size(), 1);  // the skipped texts leave nothing
  EXPECT_EQ(plain.context.CaretPar, 3);               // caret words act always (clamped by the loader)
  EXPECT_EQ(plain.context.CaretChar, 4);
  TRun trusted(rtf, true);
  EXPECT_EQ(trusted.doc.FileName, "C:/Docs/letter.rtf");
  EXPECT_EQ(trusted.context.AutosavedFormat, dfWordDocx);
  EXPECT_TRUE(trusted.doc.Flag(dsClippyBank));
  TRun unknownFormat("{\\rtf1{\\*\\autosavedorigfmt docx}x}", true);
  EXPECT_EQ(unknownFormat.context.AutosavedFormat, NotSet);
}

}  // namespace
