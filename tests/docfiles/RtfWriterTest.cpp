/*
 * Builds small hidden documents, saves them as RTF into memory and looks for exact byte sequences
 * in the result. Most tests fill Content builders, pass them to SetParagraphs, call SaveToMemory
 * and search either the whole output or the part that Body cuts out; CharacterAttributeWords
 * drives TRtfWriter directly instead. Questions about fields and notes go to FakeModel through the
 * save services slot, so a handle in the content needs an entry there and no real TField. Two
 * tests also load the saved bytes again to see what the reader makes of them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/RTF.h"
#include "docfiles/RtfWriter.h"
#include "document/Document.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/FakeFonts.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Content = testsupport::ContentBuilder;
using testsupport::Bytes;

// Fields and notes described by the test.
class FakeModel : public ISaveServices {
 public:
  // Keyed by the handles that doc->FieldHandles.Register returns, so a test registers first and
  // then fills the map. A handle without an entry gives false and leaves the output argument
  // untouched.
  std::map<std::int32_t, TSavedField> Fields;
  // Keyed by the handle of the note text, not by that of the note reference.
  std::map<std::int32_t, TDocRange> Ranges;
  bool DescribeField(const TDoc&, std::int32_t handle, TSavedField& out) override {
    auto f = Fields.find(handle);
    if (f == Fields.end()) return false;
    out = f->second;
    return true;
  }
  bool GetFieldRange(TDoc&, std::int32_t handle, TDocRange& range) override {
    auto r = Ranges.find(handle);
    if (r == Ranges.end()) return false;
    range = r->second;
    return true;
  }
};

// A fresh font manager (byte-exact output depends on the program-wide font table), options
// and tab and style managers, and a hidden document with one Normal style.
class RtfWriterTest : public ::testing::Test {
 protected:
  TOptions& options = testsupport::FullSaveOptions();
  FakeModel model;
  // Declared after model, so it is destroyed before it: the slot never outlives the object it
  // refers to. The document goes earlier still, in TearDown.
  platform::TScopedService<ISaveServices> modelScope{SaveServicesSlot, model};
  std::unique_ptr<TDoc> doc;

  void SetUp() override {
    // With the user name and the properties empty the information group is a bare {\info}, which
    // EmptyDocumentIsACompleteFile matches exactly.
    options.General.UsrName.clear();
    doc = std::make_unique<TDoc>(true);
    doc->Styles = MakeOwned(new TStyleList(doc.get()));
    TStyle& normal = doc->Styles->AddNew();
    normal.Name = "Normal";
    normal.BuiltInIndex = 0;
    doc->Props = TDocProps{};
  }
  void TearDown() override { doc.reset(); }

  // The main text's paragraphs (replacing the document's first one).
  void SetParagraphs(std::initializer_list<Content*> pars) {
    // Only paragraph 0 is replaced; the others are appended to the main text. A second call in one
    // test therefore suits a document that still has a single main paragraph, since further old
    // paragraphs would stay in front of the new ones.
    bool first = true;
    for (Content* c : pars) {
      TPar* par = first ? doc->Par(0) : doc->AppendNewPar(stMain);
      par->SetContent(c->bytes);
      first = false;
    }
  }

  // A null range means the whole document. A failed save is reported but does not stop the test,
  // so the searches that follow run on whatever was written.
  std::string SaveToMemory(const TDocRange* range = nullptr) {
    TMemory target;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Target = &target;
    o.Range = range != nullptr ? *range : WholeDocumentRange(*doc);
    EXPECT_EQ(SaveToFile(*doc, o), srSaved);
    return Bytes(target);
  }

  // The body after the document settings (from the paragraph reset on).
  static std::string Body(const std::string& rtf) {
    // The \f is part of the pattern so that \plain before another word, as in the note separator's
    // \plain\chftnsep, is not taken for the start. Without a match the result is empty, and a
    // check that something is absent would then pass; pair such a check with one for text that
    // must be there.
    const std::size_t at = rtf.find("\\plain\\f");
    return at == std::string::npos ? std::string() : rtf.substr(at);
  }
};

TEST_F(RtfWriterTest, EmptyDocumentIsACompleteFile) {
  const std::string rtf = SaveToMemory();
  const std::string f = std::to_string(DefaultCharFormat.Font);
  // Searching backwards from position 0 can match only at position 0, so this compares the
  // beginning of the file.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\deflang1033{\\fonttbl{\\f" + f + "\\fcharset0 " +
                          FontManager()->Font(DefaultCharFormat.Font).Name + ";}}{\\colortbl;}",
                      0),
            0u)
      << rtf;
  EXPECT_NE(rtf.find("{\\*\\listtable}{\\*\\listoverridetable}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\*\\generator Quorvell Word Processor 1.6.5.10;}{\\info}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\stylesheet{\\snext0"), std::string::npos);
  // Character styles are numbered after the paragraph styles. With Normal alone as style 0 they
  // start at \cs1; with a second paragraph style, as in StylesheetHotKeyAndInformation, they start
  // at \cs2.
  EXPECT_NE(rtf.find("{\\*\\cs1\\additive Default Paragraph Font;}{\\*\\cs2\\additive\\sbasedon1\\super Footnote Reference;}"),
            std::string::npos);
  EXPECT_NE(rtf.find("\\htmautsp\\useltbaln"), std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
  // Saving twice gives the same bytes.
  EXPECT_EQ(SaveToMemory(), rtf);
}

TEST_F(RtfWriterTest, TemporaryFormattingBecomesAGroup) {
  Content c;
  // Bold returns to its earlier value within the paragraph, so the closing brace restores it and
  // no \b0 is written.
  c.Text("a").Tag(cfBold, 1).Text("b").Tag(cfBold, 0).Text("c").ParEnd();
  SetParagraphs({&c});
  const std::string body = Body(SaveToMemory());
  EXPECT_NE(body.find(" a{\\b b}c\\par"), std::string::npos) << body;

  // A change that is not undone stays a plain word.
  Content d;
  d.Text("a").Tag(cfItalic, 1).Text("b").ParEnd();
  SetParagraphs({&d});
  const std::string body2 = Body(SaveToMemory());
  EXPECT_NE(body2.find(" a\\i b\\par"), std::string::npos) << body2;
}

TEST_F(RtfWriterTest, TextEscapesAndSpecialCharacters) {
  Content c;
  c.Text("x{\\}\xE9").Tag(tcSpecialChar, pcTab).Text("y").Tag(tcWideChar, 0x20AC).Tag(tcWideChar, 0xFFFD);
  c.Tag(tcSpecialChar, pcNoBreakSpace).Tag(tcSpecialChar, pcEnSpace).Text("z").ParEnd();
  SetParagraphs({&c});
  const std::string body = Body(SaveToMemory());
  EXPECT_NE(body.find(" x\\{\\\\\\}\\'e9\\tab y\\u8364?\\u-3?\\~\\u8194  z\\par\r\n"), std::string::npos) << body;
}

// In a double-byte font both bytes of a character are escapes: a second byte 0x5C, 0x7B or
// 0x7D is part of the character, and other readers would take \\, \{ or \} for characters
// of their own. Also in compact form and in the font table.
TEST_F(RtfWriterTest, DoubleByteCharactersAreWrittenAsEscapes) {
  const std::int32_t gothic = FontManager()->FindOrAddFont("\x95\x5c Gothic", 128, false);
  Content c;
  // Four double-byte characters with the second bytes 5C, 5C, 7D and 7B, then a single-byte brace.
  // Only that last brace may come out as \{.
  c.Tag(cfFont, gothic).Text("\x95\x5c\x83\x5c\x83\x7d\x83\x7b{").ParEnd();
  SetParagraphs({&c});
  const std::string escaped = "\\'95\\'5c\\'83\\'5c\\'83\\'7d\\'83\\'7b\\{";
  std::string rtf = SaveToMemory();
  EXPECT_NE(rtf.find("\\fcharset128 \\'95\\'5c Gothic;}"), std::string::npos) << rtf;
  EXPECT_NE(Body(rtf).find(escaped), std::string::npos) << rtf;
  doc->SetFlag(dsCompactRtf, true);
  rtf = SaveToMemory();
  EXPECT_NE(Body(rtf).find(escaped), std::string::npos) << rtf;
}

TEST_F(RtfWriterTest, CharacterAttributeWords) {
  TMemory target;
  TDocSavingOptions o;
  o.ToMemory = 1;
  o.Target = &target;
  TSaveContext ctx(*doc, o);
  // The colour table is given by hand, because no document scan fills it here. Red, 0x0000FF, is
  // entry 1 and gives \cf1; 0x123456 is not in the table and falls back to \cf0.
  ctx.Colors = {AutoColor, 0x0000FF};
  TRtfWriter w(ctx);
  struct Case {
    int field;
    std::int32_t value;
    const char* out;
  } cases[] = {
      {cfCharSpacing, -3, "\\expnd0\\expndtw-3"}, {cfCharSpacing, 20, "\\expnd4\\expndtw20"},
      {cfVertOffset, -3, "\\dn6"},                {cfVertOffset, 2, "\\up4"},
      {cfBold, 0, "\\b0"},                        {cfUnderline, 11, "\\ulwave"},
      {cfUnderline, 55, "\\ulthldash"},           {cfTextColor, 0x0000FF, "\\cf1"},
      {cfTextColor, 0x123456, "\\cf0"},           {cfSuperSub, 2, "\\sub"},
      {cfCharStyle, 3, ""},                       {cfDoubleStrike, 1, "\\striked1"},
  };
  for (const Case& c : cases) {
    // Emptied before each case, so that the comparison sees the words of one attribute only.
    target.Clear();
    w.WriteCharAttribute(c.field, c.value);
    EXPECT_EQ(Bytes(target), c.out)
        << c.field << " " << c.value;
  }
}

TEST_F(RtfWriterTest, ParagraphFormatChanges) {
  Content a, b, c;
  a.Text("a").ParEnd();
  b.Text("b").ParEnd();
  c.Text("c").ParEnd();
  SetParagraphs({&a, &b, &c});
  doc->Par(0)->Format.SpaceBefore = -20;
  doc->Par(0)->Format.LeftIndent = 100;
  doc->Par(1)->Format.SpaceBefore = 0;
  doc->Par(1)->Format.LeftIndent = 100;
  doc->Par(2)->Format.KeepNext = 1;
  doc->Par(2)->Format.Alignment = 1;
  const std::string body = Body(SaveToMemory());
  // Each paragraph writes its difference from the one before. The second keeps the indent of 100,
  // so \li is not repeated, but it must switch the automatic spacing off with \sbauto0. The third
  // goes back to the default indent, which takes a \pard, and then adds only its own words.
  EXPECT_NE(body.find("\\li100\\sb280\\sbauto1 a\\par\r\n\\sb0\\sbauto0 b\\par\r\n\\pard\\qc\\keepn c\\par"), std::string::npos) << body;
}

TEST_F(RtfWriterTest, ListParagraphGetsAListTab) {
  Content c;
  c.Text("item").ParEnd();
  SetParagraphs({&c});
  TParFormat& f = doc->Par(0)->Format;
  f.List = 7;
  f.FirstIndent = -360;
  f.LeftIndent = 720;
  // No tab table, so the expected \tx720 comes from the left indent of 720 and not from a tab of
  // the paragraph.
  f.TabTable = -1;
  const std::string body = Body(SaveToMemory());
  EXPECT_NE(body.find("\\fi-360\\li720\\jclisttab\\tx720"), std::string::npos) << body;
}

TEST_F(RtfWriterTest, StylesheetHotKeyAndInformation) {
  TStyle& heading = doc->Styles->AddNew();
  heading.Name = "Heading 1";
  heading.BuiltInIndex = 1;
  heading.BasedOn = 0;
  heading.NextStyle = 0;
  // The low byte holds the modifiers, 1 for shift plus 4 for control. The second byte is the key:
  // 0x74 is 116 = 111 + 5, so F5.
  heading.HotKey = 0x05 | (0x74 << 8);
  heading.CharFormat.Bold = 1;
  doc->Props.Title = u"R\u00e9sum\u00e9 {note}";
  doc->Props.Subject = u"Plan";
  // Days since 30 December 1899: 45000 is 15 March 2023 and the half is noon. The revision time is
  // the same moment, and no \revtim is expected for it.
  doc->Props.Created = 45000.5;
  doc->Props.Revised = 45000.5;
  const std::string rtf = SaveToMemory();
  EXPECT_NE(rtf.find("{\\s1{\\*\\keycode \\shift\\ctrl \\fn5}\\sbasedon0\\snext0"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\stloverrides\\b} heading 1;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\upr{\\title R\\'e9sum\\'e9 \\{note\\}}{\\*\\ud{\\title R\\u233?sum\\u233? \\{note\\}}}}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\subject Plan}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\creatim\\yr2023\\mo3\\dy15\\hr12\\min0\\sec0}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\revtim"), std::string::npos);
  EXPECT_NE(rtf.find("{\\*\\cs2\\additive Default Paragraph Font;}"), std::string::npos);
  // Our reader takes the hot key back as it was.
  TDoc back(true);
  ASSERT_TRUE(LoadMemory(back, rtf.data(), rtf.size(), dfRtf, true));
  ASSERT_GE(back.Styles->Count(), 2);
  EXPECT_EQ((*back.Styles)[1].HotKey, heading.HotKey);
}

// Other readers build a style on its base and give a paragraph its style's formats: a style
// writes what differs from its base, also the plain value, and a paragraph what differs from
// its style, also the default.
TEST_F(RtfWriterTest, StylesAndParagraphsWriteWhatDiffersFromTheirBase) {
  TStyle& bold = doc->Styles->AddNew();
  bold.Name = "Strong";
  bold.BasedOn = 0;
  bold.CharFormat.Bold = 1;
  bold.CharFormat.FontSize = 32;
  TStyle& notBold = doc->Styles->AddNew();
  notBold.Name = "Quiet";
  notBold.BasedOn = 1;
  // Zero is a set value, unlike NotSet: the base, Strong, is bold, so this style has to write \b0
  // to undo it.
  notBold.CharFormat.Bold = 0;
  TStyle& justified = doc->Styles->AddNew();
  justified.Name = "Body Justified";
  justified.BasedOn = 0;
  justified.ParFormat.Alignment = 3;
  Content a, b, c, d;
  a.Text("left").ParEnd();
  b.Text("justified").ParEnd();
  c.Text("normal").ParEnd();
  d.Text("quiet").ParEnd();
  SetParagraphs({&a, &b, &c, &d});
  // The paragraph's own alignment stays 0 while style 3 is justified, so \ql must be written
  // although left is the default. The next paragraph agrees with the style but still needs \qj,
  // because \ql is in force from the one before.
  doc->Par(0)->Format.ParStyle = 3;
  doc->Par(1)->Format.ParStyle = 3;
  doc->Par(1)->Format.Alignment = 3;
  doc->Par(3)->Format.ParStyle = 2;
  const std::string rtf = SaveToMemory();
  // The definition before its overrides.
  auto definition = [&](const std::string& start) {
    // Cut before the overrides, since those repeat a style's own words and could satisfy the
    // search in place of the definition.
    const std::size_t at = rtf.find(start);
    return at == std::string::npos ? std::string() : rtf.substr(at, rtf.find("{\\*\\stloverrides", at) - at);
  };
  // The size 32 is set only in Strong, yet Quiet's definition carries it too: definitions hold the
  // inherited formats. The backslash ending the pattern keeps \b and \b0 apart.
  EXPECT_NE(definition("{\\s2\\sbasedon1").find("\\fs32\\b0\\"), std::string::npos) << rtf;
  EXPECT_NE(definition("{\\s1\\sbasedon0").find("\\fs32\\b\\"), std::string::npos) << rtf;
  const std::string body = Body(rtf);
  EXPECT_NE(body.find("\\fs24\\pard\\ql\\s3 left\\par\r\n\\qj justified\\par\r\n\\pard normal\\par\r\n\\s2 quiet"),
            std::string::npos)
      << body;
  // Our reader reads both forms as before.
  TDoc back(true);
  ASSERT_TRUE(LoadMemory(back, rtf.data(), rtf.size(), dfRtf, true));
  EXPECT_EQ(back.Par(0)->Format.Alignment, 0);
  EXPECT_EQ(back.Par(1)->Format.Alignment, 3);
  EXPECT_EQ(back.Par(2)->Format.Alignment, 0);
  EXPECT_EQ((*back.Styles)[2].CharFormat.Bold, 0);
}

TEST_F(RtfWriterTest, FontsAndColoursOfTheContent) {
  TFontManager& fm = *FontManager();
  const std::int32_t times = fm.FindOrAddFont("Courier New", 0, false);
  // Registered with the font manager but used by no text, so it must not appear in the font table.
  const std::int32_t unused = fm.FindOrAddFont("Arial", 0, false);
  ASSERT_NE(times, DefaultCharFormat.Font);
  ASSERT_NE(unused, DefaultCharFormat.Font);
  Content c;
  // Red is in the low byte, so 0x00FFFF is yellow. The table begins with the empty automatic
  // entry, which makes red number 1 and yellow number 2, as \cf1 and \highlight2 show.
  c.Tag(cfFont, times).Tag(cfTextColor, 0x0000FF).Text("red").Tag(cfHighlight, 0x00FFFF).Text("y").ParEnd();
  SetParagraphs({&c});
  const std::string rtf = SaveToMemory();
  EXPECT_NE(rtf.find("{\\f" + std::to_string(times) + "\\fcharset0 Courier New;}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\f" + std::to_string(unused) + "\\fcharset"), std::string::npos);
  EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"), std::string::npos) << rtf;
  EXPECT_NE(Body(rtf).find("\\f" + std::to_string(times) + "\\cf1 red\\highlight2 y\\par"), std::string::npos) << rtf;
}

TEST_F(RtfWriterTest, RangeInsideOneParagraph) {
  Content c;
  c.Text("hello world").ParEnd();
  SetParagraphs({&c});
  TDocRange r;
  // Characters 6 to 11 are "world" without the paragraph mark at 11. Hence no \par, and for such a
  // partial range no page setup either.
  MakeRange(0, 6, 0, 11, r);
  const std::string rtf = SaveToMemory(&r);
  EXPECT_NE(Body(rtf).find(" world\r\n}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\paperw"), std::string::npos);
  EXPECT_EQ(Body(rtf).find("\\par\r"), std::string::npos);
}

TEST_F(RtfWriterTest, SectionsAndPageSetup) {
  Content a, b;
  auto second = std::make_unique<TSection>(doc.get());
  second->Format.BreakKind = sbContinuous;
  second->PageSetup.PageWidth = 15840;
  TSection* s2 = doc->AddSection(std::move(second));
  // The break ends the first section, so its tag carries the handle of Sections[0].
  a.Text("one").Tag(tcSectionBreak, doc->SectionHandleOf(doc->Sections[0].get()));
  b.Text("two").ParEnd();
  SetParagraphs({&a, &b});
  doc->SetFlag(dsSectionIndexStale, true);
  doc->Sections[0]->Format.BreakKind = sbContinuous;
  (void)s2;
  const std::string rtf = SaveToMemory();
  EXPECT_NE(rtf.find("\\paperw12240\\paperh15840\\margl1800"), std::string::npos) << rtf;
  // The document's own page words give 12240 by 15840. The second section's different width
  // follows \sectd as \pgwsxn15840.
  EXPECT_NE(rtf.find(" one\\sect\\sectd\\pgwsxn15840\\endnhere"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\sftnstart1"), std::string::npos);
  EXPECT_NE(rtf.find("\\sectfullsaved\\sbknone"), std::string::npos) << rtf;
}

TEST_F(RtfWriterTest, FieldsBookmarksAndSymbolResults) {
  // The addresses are placeholders that must never be dereferenced; they only yield distinct
  // handles, and the save learns about the fields from FakeModel.
  const std::int32_t field = doc->FieldHandles.Register(reinterpret_cast<TField*>(0x10));
  const std::int32_t symbol = doc->FieldHandles.Register(reinterpret_cast<TField*>(0x20));
  const std::int32_t mark = doc->FieldHandles.Register(reinterpret_cast<TField*>(0x30));
  model.Fields[field] = TSavedField{fkField, 33, "PAGE", "", 0, false};
  model.Fields[symbol] = TSavedField{fkField, 57, "SYMBOL 65", "", 0, false};
  model.Fields[mark] = TSavedField{fkBookmark, -1, "", "here", 0, false};
  Content c;
  c.Tag(tcExtentStart, field).Text("1").Tag(tcExtentEnd, field).Text(" ");
  c.Tag(tcExtentStart, symbol).Text("A").Tag(tcExtentEnd, symbol);
  c.Tag(tcExtentStart, mark).Text("b").Tag(tcExtentEnd, mark).ParEnd();
  SetParagraphs({&c});
  const std::string body = Body(SaveToMemory());
  const std::string f = "\\f" + std::to_string(DefaultCharFormat.Font);
  EXPECT_NE(body.find("\\pard{{\\field{\\*\\fldinst{" + f + "  PAGE }}{\\fldrslt{" + f + " 1}}}} "), std::string::npos)
      << body;
  // The page field keeps its result "1", but here the "A" is left out and \fldrslt holds only the
  // font: the instruction already names the character by its code, 65.
  EXPECT_NE(body.find("{{\\field{\\*\\fldinst{" + f + "  SYMBOL 65 }}{\\fldrslt{" + f + " }}}}"), std::string::npos)
      << body;
  EXPECT_NE(body.find("{\\*\\bkmkstart here}b{\\*\\bkmkend here}\\par"), std::string::npos) << body;
}

TEST_F(RtfWriterTest, FootnoteTextFollowsItsMark) {
  const std::int32_t ref = doc->FieldHandles.Register(reinterpret_cast<TField*>(0x10));
  const std::int32_t text = doc->FieldHandles.Register(reinterpret_cast<TField*>(0x20));
  // The reference names the handle of its note text, and that handle leads through Ranges to the
  // note's paragraph.
  model.Fields[ref] = TSavedField{fkNoteReference, -1, "", "", text, false};
  model.Fields[text] = TSavedField{fkNoteText, -1, "", "", 0, false};
  Content main, note;
  main.Text("a").Tag(tcExtentStart, ref).Tag(tcSpecialChar, pcNoteNumber).Tag(tcExtentEnd, ref).Text("b").ParEnd();
  SetParagraphs({&main});
  TPar* np = doc->AppendNewPar(stFootnotes);
  note.Tag(tcExtentStart, text).Text("note").ParEnd().Tag(tcExtentEnd, text);
  np->SetContent(note.bytes);
  TDocRange nr;
  // Taken after SetContent, because the end position is the character count of the finished note.
  MakeRange(np->Index(), 0, np->Index(), np->CharCount(), nr);
  model.Ranges[text] = nr;
  TDocRange whole;
  // Covers the main paragraph alone. The note lies in another story and is written because its
  // reference is inside the range.
  MakeRange(0, 0, 0, doc->Par(0)->CharCount(), whole);
  const std::string rtf = SaveToMemory(&whole);
  EXPECT_NE(rtf.find("\\fet0{\\*\\ftnsep\\pard\\plain\\chftnsep\\par}"), std::string::npos) << rtf;
  const std::string f = "\\f" + std::to_string(doc->DefaultCharFmt.Font) + "\\fs" + std::to_string(doc->DefaultCharFmt.FontSize);
  // \cs2 is the footnote reference style and \cs1 the return to the default one. The note's last
  // paragraph mark is not written as \par; the closing brace ends it.
  EXPECT_NE(Body(rtf).find(" a\\cs2\\chftn{\\footnote\\plain" + f + "\\pard note\r\n}\\cs1 b\\par"), std::string::npos)
      << rtf;
}

}  // namespace
