// The ODT reader: measures and colours as tables; small packages zipped from XML texts show
// styles, headings, lists, notes, fields, bookmarks, links, sections and the mended faults (a
// huge blank count, deep nesting, damaged packages); the samples LibreOffice makes from our own
// RTF and DOCX samples, and the ODT files of the corpus, open with the text and the formats
// LibreOffice shows for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Section.h"
#include "formats/OdtReader.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"
#include "foundation/Zip.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TParts = std::map<std::string, std::string>;

// The text starts with a blank because Content and Styles splice it straight after the name of
// their root element. The "number" prefix is not declared here, so a test that uses data styles
// has to declare it on its own elements.
const char* const Ns =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"";

// Wraps a body and its automatic styles into a whole content.xml. Both texts go in as they are,
// without escaping, so the caller writes XML and has to balance its tags.
std::string Content(const std::string& body, const std::string& automatic = "") {
  return std::string("<?xml version=\"1.0\"?><office:document-content") + Ns + "><office:automatic-styles>" + automatic +
         "</office:automatic-styles><office:body><office:text>" + body + "</office:text></office:body></office:document-content>";
}

// Builds styles.xml from three parts: common styles, the automatic styles that belong to the
// master pages, and the master pages themselves. Automatic styles given here are separate from
// those given to Content, even when they share a name.
std::string Styles(const std::string& common, const std::string& automatic = "", const std::string& masters = "") {
  return std::string("<?xml version=\"1.0\"?><office:document-styles") + Ns + "><office:styles>" + common +
         "</office:styles><office:automatic-styles>" + automatic + "</office:automatic-styles><office:master-styles>" + masters +
         "</office:master-styles></office:document-styles>";
}

// Registers the ODT reader for the length of one test and loads packages that it zips into a
// temporary directory. The order of the members matters: root_ takes the address of presenter_, so
// presenter_ is declared first and destroyed after it.
class OdtReaderTest : public ::testing::Test {
 protected:
  OdtReaderTest() : root_(&presenter_) { RegisterOdtReader(); }
  ~OdtReaderTest() override {
    // Both the reader and the format test are taken out again, so the next test starts without an
    // entry for dfOdt.
    RegisterDocReader(dfOdt, nullptr);
    RegisterDocFormatTest(dfOdt, nullptr);
  }

  // Zips the parts into a new file and returns its path. The counter gives each call its own name
  // (p1.odt, p2.odt), so one test can build several packages. The parts follow in the order of the
  // map's keys, so content.xml comes before styles.xml.
  std::string Package(TParts parts, bool withMime = true) {
    const std::string path = dir_.File("p" + std::to_string(++count_) + ".odt");
    TZipFile zip;
    EXPECT_TRUE(zip.Open(path));
    // The OpenDocument packaging rules want "mimetype" as the first entry of the zip, hence it is
    // added ahead of the map's parts.
    const std::string mime = "application/vnd.oasis.opendocument.text";
    if (withMime) {
      EXPECT_TRUE(zip.AddBlock(mime.data(), mime.size(), "mimetype"));
    }
    for (const auto& [name, text] : parts) EXPECT_TRUE(zip.AddBlock(text.data(), text.size(), name));
    EXPECT_TRUE(zip.Close());
    return path;
  }

  // Packs a body with its styles and loads it with the format named outright, so these tests do
  // not depend on the format being recognised. Without a styles argument the package still holds a
  // styles.xml, one with no styles in it.
  bool Load(TDoc& doc, const std::string& body, const std::string& styles = Styles(""), const std::string& automatic = "") {
    return LoadFile(doc, Package({{"content.xml", Content(body, automatic)}, {"styles.xml", styles}}), dfOdt);
  }

  // Collects the message texts shown during a load. A test expects the list to be empty after a
  // good load and looks at its last entry after a failed one.
  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
  int count_ = 0;
};

// Turns a paragraph into text that can be compared. Paragraph ends and section breaks both become
// a line feed, and other bytes below 32 show as their number, so a tab followed by a line break
// reads "<9><7>".
std::string PlainOf(const TPar& par) {
  std::string out;
  for (std::int32_t k = 0; k < par.PlainText.Size(); ++k) {
    // The cast to an unsigned byte keeps values above 127 from turning negative where char is
    // signed; they would otherwise fall into the branch for control bytes.
    const auto b = static_cast<std::uint8_t>(par.PlainText.Data()[k]);
    if (b == pcParEnd || b == pcSectionBreak)
      out += '\n';
    else if (b >= 32)
      out += static_cast<char>(b);
    else
      out += "<" + std::to_string(b) + ">";
  }
  return out;
}

// Joins the paragraphs of one story. StoryEnd names the last paragraph itself, not the one after
// it, hence the "<=".
std::string StoryText(const TDoc& doc, int story) {
  std::string out;
  for (std::int32_t i = doc.StoryStart(story); i <= doc.StoryEnd(story); ++i) out += PlainOf(*doc.Par(i));
  return out;
}

// Returns the fields of one kind in the order of doc.Fields. The pointers still belong to the
// document and must not be used after it is gone.
std::vector<const TField*> FieldsOf(const TDoc& doc, int kind) {
  std::vector<const TField*> out;
  for (const auto& f : doc.Fields)
    if (f != nullptr && f->Kind == kind) out.push_back(f.get());
  return out;
}

// Tells whether a tag with this code and exactly this value stands anywhere in the paragraph. It
// does not say which characters the tag covers, so a match proves that the attribute was set, not
// how far it reaches.
bool HasAttribute(const TPar& par, int code, std::int32_t value) {
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == code && c.Value() == value) return true;
  return false;
}

}  // namespace

TEST(OdtMeasuresTest, LengthsColoursAndNumberFormats) {
  // An inch is 1440 twips and a point 20, so 2cm is 2 / 2.54 * 1440 = 1133.9, rounded to 1134. A
  // percentage or a bare number comes back as its number, text without a number gives 0, and a
  // value too large for 32 bits stops at 2147483647.
  const std::pair<const char*, std::int32_t> lengths[] = {
      {"2cm", 1134}, {"0.5in", 720}, {"12pt", 240}, {"10mm", 567}, {"1pc", 240}, {"96px", 1440},
      {"-0.25in", -360}, {"50%", 50}, {"7", 7}, {"", 0}, {"abc", 0}, {"99999999in", 2147483647}};
  for (const auto& [text, twips] : lengths) EXPECT_EQ(OdtLengthToTwips(text), twips) << text;
  // The result holds red in the lowest byte and blue in the highest, the reverse of the written
  // order: "#00ff80" has green FF and blue 80, which makes 0x80FF00.
  EXPECT_EQ(ParseOdtColor("#FF0000"), 0x0000FF);
  EXPECT_EQ(ParseOdtColor("#00ff80"), 0x80FF00);
  // A bad hex digit does not give a partly read colour; it falls back to AutoColor, just as
  // "transparent" does.
  EXPECT_EQ(ParseOdtColor("#GG0000"), AutoColor);
  EXPECT_EQ(ParseOdtColor("transparent"), AutoColor);
  const std::pair<const char*, int> formats[] = {{"a", 1}, {"A", 2}, {"i", 3}, {"I", 4}, {"1", 0}, {"", 0}};
  for (const auto& [text, code] : formats) EXPECT_EQ(OdtNumberFormatCode(text), code) << text;
}

TEST_F(OdtReaderTest, StylesHeadingsAndRuns) {
  // The "_20_" in a style name is the encoded form of a blank, and the display name is what the
  // document's style list shows. The weight of 600 is there to show that a number, not just the
  // word "bold", turns bold on.
  const std::string styles = Styles(
      "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\"/></style:default-style>"
      "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
      "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
      "style:parent-style-name=\"Standard\" style:default-outline-level=\"1\"><style:text-properties fo:font-weight=\"600\"/></style:style>"
      "<style:style style:name=\"Big\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
      "<style:paragraph-properties fo:margin-left=\"2cm\" fo:text-align=\"center\"/></style:style>"
      "<style:style style:name=\"Small\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
      "<style:text-properties fo:font-size=\"80%\"/></style:style>");
  const std::string automatic =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Big\">"
      "<style:paragraph-properties fo:margin-top=\"12pt\"/></style:style>"
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>";
  TDoc doc(true);
  // The heading names neither a style nor a level, P1 is an automatic style on top of "Big", and
  // "Small" gives its size as a percentage. Each of the three paragraphs thus gets its format in a
  // different way.
  ASSERT_TRUE(Load(doc,
                   "<text:h>Title</text:h>"
                   "<text:p text:style-name=\"P1\">A<text:s text:c=\"3\"/>b <text:span text:style-name=\"T1\">it</text:span></text:p>"
                   "<text:p text:style-name=\"Small\">small</text:p>",
                   styles, automatic));
  EXPECT_TRUE(presenter_.Texts.empty());
  // The text:s element with a count of 3 stands for three blanks, so "A" and "b" are three blanks
  // apart.
  EXPECT_EQ(StoryText(doc, stMain), "Title\nA   b it\nsmall\n");
  const TStyleList& list = *doc.Styles;
  // A heading without a style takes "Heading N" of its level.
  const TPar& heading = *doc.Par(0);
  EXPECT_EQ(list[heading.Format.ParStyle].Name, "Heading 1");
  // Outline levels count from 0 in the document, so level 1 of the file is stored as 0.
  EXPECT_EQ(heading.Format.OutlineLevel, 0);
  // The weight is set in the heading's style and not on its text, yet it is looked for as a tag in
  // the paragraph's content.
  EXPECT_TRUE(HasAttribute(heading, cfBold, 1));
  // The automatic style completes its base: indent and alignment of "Big", its own space.
  const TPar& second = *doc.Par(1);
  EXPECT_EQ(list[second.Format.ParStyle].Name, "Big");
  EXPECT_EQ(second.Format.LeftIndent, 1134);
  EXPECT_EQ(second.Format.Alignment, 1);
  // 12pt * 20 = 240 twips, from P1 itself; "Big" sets no space above.
  EXPECT_EQ(second.Format.SpaceBefore, 240);
  EXPECT_TRUE(HasAttribute(second, cfItalic, 1));
  // 80 % of a 12 pt base: 19 half-points.
  EXPECT_TRUE(HasAttribute(*doc.Par(2), cfFontSize, 19));
}

TEST_F(OdtReaderTest, OutlineLevelsShowTheirPlaceholders) {
  // Level 3 shows three levels, though the outline style describes just levels 1 and 3. The number
  // text must still hold a place for level 2.
  const std::string styles = Styles(
      "<style:style style:name=\"Heading_20_3\" style:display-name=\"Heading 3\" style:family=\"paragraph\" style:default-outline-level=\"3\"/>"
      "<text:outline-style style:name=\"Outline\">"
      "<text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
      "<text:outline-level-style text:level=\"3\" style:num-format=\"1\" text:display-levels=\"3\" style:num-suffix=\")\"/>"
      "</text:outline-style>");
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "<text:h text:style-name=\"Heading_20_3\" text:outline-level=\"3\">Deep</text:h>", styles));
  const TPar& par = *doc.Par(0);
  const TListLevel* level = ResolveListLevel(doc, par.Format.List, par.Format.ListLevel);
  ASSERT_NE(level, nullptr);
  // List levels count from 0 as well, so outline level 3 becomes 2.
  EXPECT_EQ(par.Format.ListLevel, 2);
  // The values 0, 1 and 2 are placeholders for the numbers of the first three levels, with dots
  // between them and the suffix at the end, so a heading could show as "1.1.1)". The text is built
  // from a list of characters because its first one is zero, which would end an ordinary string
  // literal at once.
  EXPECT_EQ(level->Text, (WideString{0, u'.', 1, u'.', 2, u')'}));
}

TEST_F(OdtReaderTest, ListsContinueTheirNumbering) {
  // In label-alignment mode the indents come from the inner label-alignment element: a margin of
  // 0.5in gives 720 twips and a text indent of -0.25in gives -360.
  const std::string automatic =
      "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"1\" style:num-suffix=\".\">"
      "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
      "<style:list-level-label-alignment text:label-followed-by=\"listtab\" fo:margin-left=\"0.5in\" fo:text-indent=\"-0.25in\"/>"
      "</style:list-level-properties></text:list-level-style-number></text:list-style>";
  TDoc doc(true);
  // A plain paragraph parts the two lists, and continue-numbering on the second one asks for the
  // count to go on. The second item holds two paragraphs to show which of them carries the number.
  ASSERT_TRUE(Load(doc,
                   "<text:list text:style-name=\"L1\"><text:list-item><text:p>one</text:p></text:list-item></text:list>"
                   "<text:p>between</text:p>"
                   "<text:list text:style-name=\"L1\" text:continue-numbering=\"true\"><text:list-item><text:p>two</text:p>"
                   "<text:p>more</text:p></text:list-item></text:list>",
                   Styles(""), automatic));
  ASSERT_EQ(StoryText(doc, stMain), "one\nbetween\ntwo\nmore\n");
  const TParFormat& one = doc.Par(0)->Format;
  const TParFormat& two = doc.Par(2)->Format;
  EXPECT_NE(one.List, 0);
  // Sharing one list is what carries the numbering on; a new list for the second block would start
  // counting afresh. A value of 0 means that the paragraph is in no list.
  EXPECT_EQ(two.List, one.List);
  EXPECT_EQ(doc.Par(1)->Format.List, 0);
  EXPECT_EQ(one.LeftIndent, 720);
  EXPECT_EQ(one.FirstIndent, -360);
  // Only the item's first paragraph is numbered; the next keeps the indent.
  EXPECT_EQ(doc.Par(3)->Format.List, 0);
  EXPECT_EQ(doc.Par(3)->Format.LeftIndent, 720);
}

TEST_F(OdtReaderTest, NotesFieldsBookmarksAndLinks) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc,
                   "<text:p>A<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
                   "<text:note-body><text:p>The note.</text:p></text:note-body></text:note> "
                   "<text:bookmark-start text:name=\"mark\"/>kept<text:bookmark-end text:name=\"mark\"/> "
                   "<text:a xlink:href=\"http://example.org/x#part\">link</text:a> "
                   "<text:page-number style:num-format=\"i\">3</text:page-number><text:date/></text:p>"
                   "<text:p><text:chapter text:outline-level=\"2\">Ch</text:chapter></text:p>"));
  // The body of the note goes to the story of footnotes, while the main text keeps a field of kind
  // fkNoteReference in its place.
  EXPECT_NE(StoryText(doc, stFootnotes).find("The note."), std::string::npos);
  EXPECT_EQ(FieldsOf(doc, fkNoteReference).size(), 1u);
  const auto bookmarks = FieldsOf(doc, fkBookmark);
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0]->Instruction, "mark");
  std::vector<std::string> instructions;
  // The checks below go by index and so count on the fields standing in the order of the text:
  // link, page number, date, chapter.
  for (const TField* f : FieldsOf(doc, fkField)) instructions.push_back(f->Instruction);
  ASSERT_EQ(instructions.size(), 4u);
  // The address and the part after "#" are looked for separately, so the test does not fix how the
  // instruction joins them.
  EXPECT_NE(instructions[0].find("http://example.org/x"), std::string::npos);
  EXPECT_NE(instructions[0].find("part"), std::string::npos);
  // The number format "i" turns into the switch for small roman numerals. The date names no data
  // style, so its instruction has no picture.
  EXPECT_EQ(instructions[1], "PAGE \\* roman");
  EXPECT_EQ(instructions[2], "DATE");
  // The chapter field is rebuilt as a reference to a heading style, and its outline level 2
  // selects "Heading 2".
  EXPECT_EQ(instructions[3], "STYLEREF \"Heading 2\"");
  // The empty date field got a blank as its result.
  EXPECT_NE(PlainOf(*doc.Par(0)).find("3 "), std::string::npos);
}

TEST_F(OdtReaderTest, ContentsLinksFindTheirHeadingsAndLineBreaksKeepJustification) {
  const std::string styles = Styles(
      "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" style:default-outline-level=\"1\"/>"
      "<style:style style:name=\"Just\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"justify\"/></style:style>");
  TDoc doc(true);
  // The link in the contents comes before the heading it points to, so its target cannot be known
  // yet when the link is read. The "#Intro|outline" form names the heading by its text and not by
  // a bookmark.
  ASSERT_TRUE(Load(doc,
                   "<text:table-of-content text:name=\"Contents\"><text:table-of-content-source text:outline-level=\"3\"/>"
                   "<text:index-body><text:p><text:a xlink:href=\"#Intro|outline\">Intro</text:a></text:p></text:index-body>"
                   "</text:table-of-content>"
                   "<text:p>body</text:p><text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Intro</text:h>"
                   "<text:p text:style-name=\"Just\">a<text:line-break/>b</text:p>",
                   styles));
  std::vector<const TField*> links, toc;
  // Type 88 is the hyperlink, and whatever else turns up goes to the second list. An unexpected
  // field therefore breaks the check on that list's size instead of passing unseen.
  for (const TField* f : FieldsOf(doc, fkField)) (f->FieldType == 88 ? links : toc).push_back(f);
  ASSERT_EQ(links.size(), 1u);
  ASSERT_EQ(toc.size(), 1u);
  EXPECT_EQ(toc[0]->FieldType, 13);
  AnsiString address, bookmark, tip;
  ParseHyperlinkInstruction(links[0]->Instruction, address, bookmark, tip);
  // The file holds no bookmark, so this name was made while reading. The link and the bookmark
  // checked below must agree on it, or the link would lead nowhere.
  EXPECT_EQ(bookmark, "h1");
  // The bookmark stands at the start of the heading.
  const auto bookmarks = FieldsOf(doc, fkBookmark);
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0]->Instruction, "h1");
  EXPECT_EQ(PlainOf(*doc.Par(2)), "Intro\n");
  bool atStart = false;
  // The loop ends at the first item that is not a tag, so the start mark is found only if no text
  // stands before it. The tag's value is the handle of its field, which ties the mark to this very
  // bookmark.
  for (TContentCursor c(doc.Par(2)->Content); !c.AtEnd() && c.IsTag(); c.Next())
    if (c.Code() == tcExtentStart && c.Value() == doc.FieldHandles.HandleOf(const_cast<TField*>(bookmarks[0]))) atStart = true;
  EXPECT_TRUE(atStart);
  // A line break in a justified paragraph without tab stops gets a tab before it.
  EXPECT_EQ(PlainOf(*doc.Par(3)), "a<9><7>b\n");
}

TEST_F(OdtReaderTest, DateStylesBecomePictures) {
  // Declared on the style elements themselves, since the shared namespace text does not hold this
  // prefix.
  const char* const ns = " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";
  const std::string automatic = std::string("<number:date-style style:name=\"N1\"") + ns +
                                "><number:day number:style=\"long\"/><number:text>.</number:text>"
                                "<number:month number:textual=\"true\"/><number:text> </number:text><number:year number:style=\"long\"/>"
                                "</number:date-style><number:time-style style:name=\"N2\"" + ns +
                                "><number:hours/><number:text>:</number:text><number:minutes number:style=\"long\"/><number:am-pm/>"
                                "</number:time-style>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "<text:p><text:date style:data-style-name=\"N1\">1</text:date><text:time style:data-style-name=\"N2\">2</text:time>"
                        "<text:file-name text:display=\"full\">f</text:file-name></text:p>",
                   Styles(""), automatic));
  std::vector<std::string> instructions;
  for (const TField* f : FieldsOf(doc, fkField)) instructions.push_back(f->Instruction);
  // The long day gives "dd", the textual month in its short form "MMM" and the long year "yyyy".
  // Hours without the long style give a single "h", the am-pm element gives "tt", and the full
  // display of the file name becomes the "\p" switch.
  EXPECT_EQ(instructions, (std::vector<std::string>{"DATE \\@ \"dd.MMM yyyy\"", "TIME \\@ \"h:mmtt\"", "FILENAME \\p"}));
}

TEST_F(OdtReaderTest, PicturesOfThePackageAndBesideTheDocument) {
  const std::string png = testsupport::PngBytes();
  // Links are resolved from inside the package, as if it were a folder, so "../" leads to the
  // directory that holds the .odt file.
  const std::string path = Package({{"content.xml", Content(
                                         "<text:p><draw:frame svg:width=\"2in\" svg:height=\"1in\"><draw:image xlink:href=\"Pictures/p.png\"/></draw:frame>"
                                         "<draw:frame svg:width=\"1in\" svg:height=\"1in\"><draw:image xlink:href=\"../beside.png\"/></draw:frame>"
                                         "<draw:frame svg:width=\"1in\" svg:height=\"1in\"><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame></text:p>")},
                                     {"Pictures/p.png", png}});
  // The picture has to lie beside the package before the document is loaded, because the link is
  // followed during the load.
  testsupport::WriteFile(dir_.File("beside.png"), png);
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path, dfOdt));
  EXPECT_TRUE(presenter_.Texts.empty());
  // The package's picture, scaled to its frame, and the one beside the document, fetched
  // through its link without a question; the missing one is dropped.
  ASSERT_EQ(doc.Pictures.size(), 2u);
  const TDocObject& inside = *doc.Pictures[0];
  // The frame is 2in wide, which is 2880 twips, and the scale is a percentage of the picture's own
  // width: one 1440 twips wide would get 200. The result is kept between 1 and 1000.
  EXPECT_EQ(inside.ScaleX, std::clamp(2880 * 100 / inside.ObjWidth, 1, 1000));
}

TEST_F(OdtReaderTest, HeadersAndFootersOfTheMasterPage) {
  // The name P1 is used twice on purpose: bold here for the header's paragraph, and without any
  // format in the automatic styles of the content. Mixing up the two tables would show in the bold
  // checks at the end.
  const std::string styles = Styles(
      "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>",
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" "
      "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\"/></style:page-layout>"
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-weight=\"bold\"/></style:style>",
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header>"
      "<text:p text:style-name=\"P1\">Head <text:page-number>1</text:page-number></text:p></style:header></style:master-page>");
  const std::string automatic = "<style:style style:name=\"P1\" style:family=\"paragraph\"/>";
  TDoc doc(true);
  // The body does not name a master page, so the page measures and the header have to come from
  // "Standard" without being asked for.
  ASSERT_TRUE(Load(doc, "<text:p text:style-name=\"P1\">Body</text:p>", styles, automatic));
  ASSERT_FALSE(doc.Sections.empty());
  const TSection& s = *doc.Sections[0];
  // 21cm is 21 / 2.54 * 1440 = 11905.5 twips, rounded up to 11906.
  EXPECT_EQ(s.PageSetup.PageWidth, 11906);
  EXPECT_EQ(s.PageSetup.MarginLeft, 1134);
  ASSERT_NE(s.HeaderFooters[hfHeader], nullptr);
  EXPECT_NE(StoryText(doc, stHeadersFooters).find("Head 1"), std::string::npos);
  // Header text finds the automatic "P1" of styles.xml (bold), body text that of content.xml.
  EXPECT_TRUE(HasAttribute(*doc.Par(doc.StoryStart(stHeadersFooters)), cfBold, 1));
  EXPECT_FALSE(HasAttribute(*doc.Par(0), cfBold, 1));
}

TEST_F(OdtReaderTest, MasterPagesStartSectionsAndEndHeaders) {
  const std::string styles = Styles(
      "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>",
      "<style:page-layout style:name=\"pm1\"/><style:page-layout style:name=\"pm2\">"
      "<style:page-layout-properties fo:page-width=\"29.7cm\" fo:page-height=\"21cm\" style:print-orientation=\"landscape\" style:num-format=\"i\"/>"
      "</style:page-layout>",
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header><text:p>Top</text:p></style:header></style:master-page>"
      "<style:master-page style:name=\"Wide\" style:page-layout-name=\"pm2\"/>");
  // A master page named by a paragraph's style starts a new section at that paragraph. P1 names
  // the page that the document begins with, which must not put an empty section in front of it.
  const std::string automatic =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:master-page-name=\"Standard\"/>"
      "<style:style style:name=\"P2\" style:family=\"paragraph\" style:master-page-name=\"Wide\"/>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "<text:p text:style-name=\"P1\">one</text:p><text:p text:style-name=\"P2\">two</text:p>", styles, automatic));
  // The section break ends the paragraph "one" and reads as a line feed here, so an extra empty
  // paragraph at the break would show as a second one.
  EXPECT_EQ(StoryText(doc, stMain), "one\ntwo\n");
  ASSERT_EQ(doc.Sections.size(), 2u);
  const TSection& second = *doc.Sections[1];
  EXPECT_EQ(second.PageSetup.Landscape, 1);
  // 29.7cm is 16837.8 twips, rounded to 16838. The width is the long side as the file states it;
  // the landscape flag does not swap the measures.
  EXPECT_EQ(second.PageSetup.PageWidth, 16838);
  // The layout's number format "i" gives code 3, and the new section counts its pages from 1
  // again.
  EXPECT_EQ(second.PageNumberFormat, 3);
  EXPECT_EQ(second.PageNumberStart, 1);
  ASSERT_NE(doc.Sections[0]->HeaderFooters[hfHeader], nullptr);
  // The second master page has no header: an empty one ends the first section's.
  ASSERT_NE(second.HeaderFooters[hfHeader], nullptr);
  EXPECT_NE(second.HeaderFooters[hfHeader], doc.Sections[0]->HeaderFooters[hfHeader]);
  // "Top" is the header of the first section, and the empty paragraph after it is the second
  // section's own header. Without it, the second section would go on showing "Top".
  EXPECT_EQ(StoryText(doc, stHeadersFooters), "Top\n\n");
}

TEST_F(OdtReaderTest, FramesSectionsAndTheEndOfTheDocument) {
  const std::string automatic =
      "<style:style style:name=\"Sect1\" style:family=\"section\"><style:section-properties>"
      "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5in\"/></style:section-properties></style:style>";
  TDoc doc(true);
  // The bookmark starts inside the section and has no end element, and the section is the last
  // thing in the body. Both leave something for the reader to finish when the text runs out.
  ASSERT_TRUE(Load(doc,
                   "<text:p>Before<draw:frame><draw:text-box><text:p>Boxed</text:p></draw:text-box></draw:frame></text:p>"
                   "<text:section text:style-name=\"Sect1\" text:name=\"S\"><text:p>In the <text:bookmark-start text:name=\"open\"/>section</text:p></text:section>",
                   Styles(""), automatic));
  // The text box's paragraph follows its paragraph; no empty paragraph after the last break.
  EXPECT_EQ(StoryText(doc, stMain), "Before\nBoxed\nIn the section\n");
  // The lower bound leaves room for further sections; what counts is that the last one carries the
  // two columns.
  ASSERT_GE(doc.Sections.size(), 2u);
  EXPECT_EQ(doc.Sections.back()->Format.ColumnCount, 2);
  // The bookmark left open ends in the last paragraph, whose content stays well formed.
  const TPar& last = *doc.Par(doc.StoryEnd(stMain));
  // The cursor is declared outside the loop because it is asked after the walk whether the content
  // was malformed.
  TContentCursor c(last.Content);
  int ends = 0;
  for (; !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == tcExtentEnd) ++ends;
  EXPECT_FALSE(c.IsMalformed());
  // Exactly one end mark: none would leave the bookmark open, and two would close it twice.
  EXPECT_EQ(ends, 1);
}

TEST_F(OdtReaderTest, HugeCountsAndDeepNestingStayBounded) {
  // Three thousand spans inside one another would overflow the stack of a parser that calls itself
  // without a limit. The test asks that the load succeeds and does not check the text of that
  // paragraph.
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<text:span>";
  deep += "x";
  for (int i = 0; i < 3000; ++i) deep += "</text:span>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "<text:p>a<text:s text:c=\"2147483647\"/>b</text:p><text:p>" + deep + "</text:p>"));
  // The blank count is the largest 32-bit number, so it has to be cut: the paragraph may hold at
  // most 1048576 + 2 = 1048578 characters.
  EXPECT_LE(doc.Par(0)->CharCount(), (1 << 20) + 2);
  EXPECT_EQ(PlainOf(*doc.Par(0)).back(), '\n');
  // The lower bound makes sure that the count was cut down and not thrown away along with its
  // blanks.
  EXPECT_EQ(doc.Par(0)->CharCount() > 1000, true);
}

TEST_F(OdtReaderTest, DamagedPackagesEndWithTheMessage) {
  // The package's directory is sound, the data of its content part is not.
  const std::string path = Package({{"content.xml", Content("<text:p>" + std::string(20000, 'x') + "</text:p>")}});
  std::string bytes = testsupport::ReadFile(path);
  // The first match is the name in the entry's own header at the front of the file; the zip
  // directory with its second copy comes at the end and stays whole.
  const std::size_t entry = bytes.find("content.xml");
  ASSERT_NE(entry, std::string::npos);
  // The name is 11 bytes long, so the damage starts right after it and covers 49 bytes of the
  // entry's data.
  for (std::size_t k = entry + 11; k < entry + 60 && k < bytes.size(); ++k) bytes[k] = static_cast<char>(0xFF);
  testsupport::WriteFile(path, bytes);
  TDoc doc(true);
  EXPECT_FALSE(LoadFile(doc, path, dfOdt));
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos) << presenter_.Texts.back();
}

// The body is taken out of the package and parsed a piece at a time: items that cross the
// blocks taken out, a section larger than any piece, stored and deflated parts, and data that
// goes bad far into the body.
TEST_F(OdtReaderTest, LargeBodiesAreReadInPieces) {
  std::string body, inner;
  // The letter changes with the number, so neighbouring paragraphs differ, and a piece that was
  // lost or read twice would be seen in the text.
  for (int i = 0; i < 3000; ++i) body += "<text:p>paragraph " + std::to_string(i) + std::string(80, 'a' + i % 26) + "</text:p>";
  for (int i = 0; i < 3000; ++i) inner += "<text:p>inner " + std::to_string(i) + std::string(80, 'b') + "</text:p>";
  body += "<text:section text:name=\"S\">" + inner + "</text:section><text:p>last</text:p>";
  // The same body is read once compressed and once stored, as the bytes taken out of the package
  // reach the parser by different ways.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    const std::string path = dir_.File(stored ? "stored.odt" : "deflated.odt");
    TZipFile zip;
    ASSERT_TRUE(zip.Open(path));
    // Set before the first AddBlock, so that it holds for both entries.
    zip.Stored = stored;
    const std::string mime = "application/vnd.oasis.opendocument.text", content = Content(body);
    ASSERT_TRUE(zip.AddBlock(mime.data(), mime.size(), "mimetype"));
    ASSERT_TRUE(zip.AddBlock(content.data(), content.size(), "content.xml"));
    ASSERT_TRUE(zip.Close());
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, path, dfOdt));
    const std::int32_t first = doc.StoryStart(stMain);
    // 3000 paragraphs in front, 3000 in the section and the last one make 6001.
    ASSERT_GE(doc.StoryEnd(stMain) - first + 1, 6001);
    const std::string text = StoryText(doc, stMain);
    // 1234 % 26 is 12, so this paragraph ends in eighty times "m". The line feeds on both sides
    // make the match cover a whole paragraph.
    const std::size_t a = text.find("\nparagraph 1234" + std::string(80, 'a' + 1234 % 26) + "\n");
    const std::size_t b = text.find("\ninner 2999" + std::string(80, 'b') + "\n");
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    // The match starts at the line feed: 1 for it, 10 for "inner 2999", 80 letters and 1 closing
    // line feed make 92. So "last" follows the section directly, with nothing lost or added
    // between them.
    EXPECT_EQ(text.substr(b).find("last"), 92u);
  }
  // Bad data in the middle of the deflated body.
  std::string bytes = testsupport::ReadFile(dir_.File("deflated.odt"));
  const std::size_t entry = bytes.find("content.xml");
  ASSERT_NE(entry, std::string::npos);
  // Halfway between the entry's name and the end of the file lies well inside the compressed data,
  // so a good part of the body can be read before the damage is met.
  const std::size_t middle = entry + (bytes.size() - entry) / 2;
  for (std::size_t k = middle; k < middle + 64; ++k) bytes[k] = static_cast<char>(0xFF);
  testsupport::WriteFile(dir_.File("bad.odt"), bytes);
  TDoc doc(true);
  // The load must fail as a whole and show the message, even though the beginning of the body is
  // sound.
  EXPECT_FALSE(LoadFile(doc, dir_.File("bad.odt"), dfOdt));
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos) << presenter_.Texts.back();
}

TEST_F(OdtReaderTest, SamplesOfLibreOfficeGiveItsTextAndFormats) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string made = dir_.File("samples");
  const std::string script = std::string(QV_SOURCE_DIR) + "/tests/data/make_odt_samples.sh '" + made + "'";
  ASSERT_EQ(std::system(script.c_str()), 0);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(made))
    if (entry.path().extension() == ".odt") files.push_back(entry.path().string());
  // QV_SHARED_DIR in the environment names another checkout's shared folder.
  const std::string shared = std::getenv("QV_SHARED_DIR") ? std::getenv("QV_SHARED_DIR") : QV_SHARED_DIR;
  // The corpus files are added only where they exist, so a checkout without them still runs the
  // test on the samples the script makes.
  for (const char* corpus : {"/corpus/openpreserve/lorem-ipsum.oo3.2.odt", "/corpus/openpreserve/LibreOffice7-ODF-1.3_LibreOfficeWriter_odt_1.3.odt"})
    if (fs::exists(shared + corpus)) files.push_back(shared + corpus);
  // Guards against a script that succeeds but makes next to nothing, which would let the loops
  // below pass without comparing much.
  ASSERT_GE(files.size(), 10u);
  std::vector<std::string> names;
  for (const std::string& path : files) {
    const std::string stem = fs::path(path).stem().string();
    TDoc doc(true);
    // No format is passed here, unlike in the other tests, so the reader has to be chosen by
    // recognising the file; the next line checks that it was.
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(path))) << path;
    EXPECT_EQ(doc.Format, dfOdt);
    // The suffix keeps the files converted from our RTF apart from those converted from the
    // source, which share the stem.
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-ours.rtf"), dfRtf), srSaved) << path;
    // The conversion takes plain names within dir_, so the source is copied there next to our RTF.
    if (!fs::exists(dir_.File(stem + ".odt"))) fs::copy_file(path, dir_.File(stem + ".odt"));
    names.push_back(stem + "-ours.rtf");
    names.push_back(stem + ".odt");
  }
  EXPECT_TRUE(presenter_.Texts.empty());
  // All files are converted in one call for each output format: plain text to compare the words,
  // flat XML to compare the formats.
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "txt:Text (encoded):UTF8"));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "fodt"));
  for (const std::string& path : files) {
    const std::string stem = fs::path(path).stem().string();
    // LibreOffice reads both sides, its own view of the source and its view of our RTF, so its
    // habits when writing text cancel out. A difference can come from our ODT reader or from our
    // RTF writer, as both lie on the way.
    EXPECT_EQ(testsupport::LibreOfficeText(dir_.File(stem + "-ours.txt")), testsupport::LibreOfficeText(dir_.File(stem + ".txt"))) << stem;
    EXPECT_EQ(testsupport::FodtDescription(dir_.File(stem + "-ours.fodt")), testsupport::FodtDescription(dir_.File(stem + ".fodt"))) << stem;
  }
}
