// The DOCX reader: small packages zipped from XML texts show the property rules, the body's
// fields, notes, bookmarks and sections, and the mended faults (part names that leave the
// package, looping styles, column limits, deep fields); damaged packages end with the message;
// the samples of LibreOffice, pandoc and python-docx open with the text LibreOffice exports for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "formats/DocxPackage.h"
#include "formats/DocxReader.h"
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

// The macro must expand to a string literal, as it is joined to the next one at compile time. The
// closing slash lets file names be appended directly.
const std::string SampleDir = QV_TEST_DATA_DIR "/docx/";

using TParts = std::map<std::string, std::string>;

// Starts with a blank so that it can follow an element name directly. Only w and r are declared;
// some bodies below also use a:, pic:, v: and wp:, so those tests need a reader that accepts
// undeclared prefixes.
const char* const Namespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The body is inserted as raw XML, so callers write a literal "<" as &lt; and close their own
// elements, unless the damage is what they test.
std::string Document(const std::string& body) {
  return std::string("<?xml version=\"1.0\"?><w:document") + Namespaces + "><w:body>" + body + "</w:body></w:document>";
}

// The part is named without its leading slash, as in TParts; the slash that content types want is
// added here.
std::string Override(const std::string& part, const std::string& type) {
  return "<Override PartName=\"/" + part + "\" ContentType=\"application/vnd.openxmlformats-officedocument." + type + "\"/>";
}

// A target that begins with "http" is marked as external, others are left as parts of the package.
// Targets go in unescaped, so a quote in an address must be written as &quot;.
std::string Rels(const std::vector<std::tuple<std::string, std::string, std::string>>& rels) {
  std::string out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& [id, type, target] : rels) {
    out += "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
           "\" Target=\"" + target + "\"" + (target.rfind("http", 0) == 0 ? " TargetMode=\"External\"" : "") + "/>";
  }
  return out + "</Relationships>";
}

class DocxReaderTest : public ::testing::Test {
 protected:
  DocxReaderTest() : root_(&presenter_) { RegisterDocxReader(); }
  // The registration belongs to the process and would outlive the fixture, so it is taken back
  // after each test.
  ~DocxReaderTest() override { RegisterDocReader(dfWordDocx, nullptr); }

  // A package of the parts; the main part and the parts named in types are declared.
  std::string Package(TParts parts, const std::string& extraTypes = "") {
    // A test may bring its own content types; extraTypes is then ignored. In the usual case the
    // main part is declared here, and a part such as the styles or the footnotes is declared by
    // the caller through extraTypes.
    if (!parts.count("[Content_Types].xml"))
      parts["[Content_Types].xml"] =
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
          Override("word/document.xml", "wordprocessingml.document.main+xml") + extraTypes + "</Types>";
    // The counter gives each package its own file, so one test can build several without
    // overwriting the first.
    const std::string path = dir_.File("p" + std::to_string(++count_) + ".docx");
    TZipFile zip;
    EXPECT_TRUE(zip.Open(path));
    for (const auto& [name, text] : parts) EXPECT_TRUE(zip.AddBlock(text.data(), text.size(), name));
    EXPECT_TRUE(zip.Close());
    return path;
  }

  // No format is passed, so these loads also depend on the package being recognised as DOCX.
  bool Load(TDoc& doc, const TParts& parts, const std::string& extraTypes = "") {
    return LoadFile(doc, Package(parts, extraTypes));
  }

  // Must come before root_, which takes its address: members are built in this order and destroyed
  // in reverse.
  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
  int count_ = 0;
};

// Turns the stored bytes into text that can be compared at sight: paragraph ends and section
// breaks become line breaks, other control bytes their number in angle brackets, so byte 17 reads
// "<17>". A "<" in the text itself is copied as it is.
std::string PlainOf(const TPar& par) {
  std::string out;
  for (std::int32_t k = 0; k < par.PlainText.Size(); ++k) {
    // Taken as unsigned, because a byte such as 0xE9 could be negative as a char and would then be
    // printed as a control code.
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

// StoryEnd is inclusive. A story without paragraphs gives an empty string only if its end lies
// before its start.
std::string StoryText(const TDoc& doc, int story) {
  std::string out;
  for (std::int32_t i = doc.StoryStart(story); i <= doc.StoryEnd(story); ++i) out += PlainOf(*doc.Par(i));
  return out;
}

// Slots of the field list can be empty and are passed over. The pointers belong to the document
// and are good only while it lives; their order is that of the list.
std::vector<const TField*> FieldsOf(const TDoc& doc, int kind) {
  std::vector<const TField*> out;
  for (const auto& f : doc.Fields)
    if (f != nullptr && f->Kind == kind) out.push_back(f.get());
  return out;
}

// The value of the last attribute tag of that code in the paragraph, NotSet when none.
std::int32_t LastAttribute(const TPar& par, int code) {
  std::int32_t value = NotSet;
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == code) value = c.Value();
  return value;
}

// Unlike LastAttribute this asks whether the value was set anywhere in the paragraph, even if a
// later tag changes it again.
bool HasAttribute(const TPar& par, int code, std::int32_t value) {
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == code && c.Value() == value) return true;
  return false;
}

// The properties stand before the runs, where WordprocessingML expects them. Both arguments are
// raw XML.
std::string P(const std::string& runs, const std::string& pPr = "") {
  return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + runs + "</w:p>";
}
// The preserve attribute keeps blanks at the ends of the text, which the note text " note" below
// depends on.
std::string R(const std::string& text, const std::string& rPr = "") {
  return "<w:r>" + (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

}  // namespace

TEST(DocxVocabularyTest, TablesAreSortedAndFound) {
  // Index 0 is the answer for "not found", so the names start at 1 and the first pair compared is
  // 1 and 2. Strictly less also rules out duplicates, and wrapping one side in a string makes this
  // a comparison of text, not of pointers.
  for (int i = 2; i < DocxElementCount; ++i) EXPECT_LT(std::string(DocxElementNames[i - 1]), DocxElementNames[i]);
  for (int i = 2; i < DocxValueCount; ++i) EXPECT_LT(std::string(DocxValueNames[i - 1]), DocxValueNames[i]);
  // Each name must lead back to its own index, which ties the constants such as deKern to their
  // place in the table.
  for (int i = 1; i < DocxElementCount; ++i) EXPECT_EQ(FindDocxElement(std::string("w:") + DocxElementNames[i]), i);
  for (int i = 1; i < DocxValueCount; ++i) EXPECT_EQ(FindDocxValue(DocxValueNames[i]), i);
  EXPECT_EQ(FindDocxElement("w:kern"), deKern);
  // Another prefix, an empty local name and a missing prefix all give 0.
  EXPECT_EQ(FindDocxElement("a:blip"), 0);
  EXPECT_EQ(FindDocxElement("w:"), 0);
  EXPECT_EQ(FindDocxElement("pPr"), 0);
  EXPECT_EQ(FindDocxValue(""), 0);
  // Colours are held as blue, green, red while DOCX writes red, green, blue, so red FF0000 becomes
  // 0x0000FF. Text that is no hex number falls back to the automatic colour.
  EXPECT_EQ(ParseDocxColor("FF0000"), 0x0000FF);
  EXPECT_EQ(ParseDocxColor("auto"), AutoColor);
  EXPECT_EQ(ParseDocxColor("xyz"), AutoColor);
  // The way back swaps the outer bytes as well: blue 34, green 56, red 12 is written as "125634".
  EXPECT_EQ(ColorToDocxHex(0x345612), "125634");
  EXPECT_EQ(ColorToDocxHex(AutoColor), "auto");
  EXPECT_EQ(FindHighlightColor("darkRed"), 0x000080);
  EXPECT_EQ(FindHighlightColor("purple"), NoHighlight);
  std::int32_t table = 0;
  // 240 is 0x0000F0, a slightly darker red in this byte order. The nearest name is "red", and the
  // second argument comes back as 255, the colour 0x0000FF.
  EXPECT_STREQ(NearestHighlightName(240, table), "red");
  EXPECT_EQ(table, 255);
  EXPECT_EQ(FindDocxUnderline("wavyDouble"), 43);
  EXPECT_STREQ(DocxUnderlineName(55), "dashLongHeavy");
}

TEST(DocxVocabularyTest, PartNamesStayInsideThePackage) {
  // Relative targets start from "word/", those with one leading slash from the root of the
  // package. In "./media/../styles.xml" the ".." cancels media, which gives word/styles.xml. A
  // target that climbs above the root is refused with an empty name and not cut off at the root; a
  // backslash, a drive, a scheme or a double slash is refused too.
  const std::pair<const char*, const char*> cases[] = {
      {"media/image1.png", "word/media/image1.png"},
      {"./media/../styles.xml", "word/styles.xml"},
      {"/customXml/item1.xml", "customXml/item1.xml"},
      {"../docProps/app.xml", "docProps/app.xml"},
      {"../../outside.png", ""},
      {"/../x", ""},
      {"//server/x", ""},
      {"media\\image1.png", ""},
      {"C:/Windows/win.ini", ""},
      {"file:///etc/passwd", ""},
      {"", ""},
  };
  for (const auto& [target, expected] : cases) EXPECT_EQ(ResolveDocxPartName("word/", target), expected) << target;
  // The length of 3 brings the zero byte into the name. A plain literal would end before it and
  // ask for "a" instead.
  EXPECT_EQ(ResolveDocxPartName("word/", std::string("a\0b", 3)), "");
}

TEST_F(DocxReaderTest, ParagraphAndRunProperties) {
  TDoc doc(true);
  // Each paragraph sets values that compete or lie at a limit: firstLine against hanging, before
  // against beforeAutospacing, a line height of 0. The em dash literal is split before B, because
  // B is a hex digit and would be taken into the escape.
  const std::string body =
      P(R("both") + R("bold", "<w:b/>") + R("big", "<w:sz w:val=\"2001\"/>") + R("tiny", "<w:sz w:val=\"2\"/>"),
        "<w:jc w:val=\"both\"/><w:ind w:left=\"720\" w:firstLine=\"200\" w:hanging=\"360\"/>"
        "<w:spacing w:before=\"100\" w:beforeAutospacing=\"1\" w:line=\"0\"/>") +
      P(R("start"), "<w:jc w:val=\"start\"/><w:spacing w:line=\"300\" w:lineRule=\"atLeast\"/>") +
      P(R("exact"), "<w:spacing w:line=\"300\" w:lineRule=\"exact\" w:after=\"90\"/>") +
      P(R("A\xE2\x80\x94" "B") + R("k", "<w:kern w:val=\"28\"/>") + R("k2", "<w:kerning w:val=\"30\"/>") +
        R("hl", "<w:highlight w:val=\"yellow\"/><!-- qzw:hilite=240 -->"));
  ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(body)}}));
  EXPECT_TRUE(presenter_.Texts.empty());
  ASSERT_GE(doc.StoryCounts[stMain], 4);
  const TParFormat& f0 = doc.Par(0)->Format;
  EXPECT_EQ(f0.Alignment, 3);
  EXPECT_EQ(f0.LeftIndent, 720);
  // Where both are given, hanging wins over firstLine and is stored as a negative first line
  // indent.
  EXPECT_EQ(f0.FirstIndent, -360);
  // Automatic spacing wins over the 100 given beside it and is kept as the special value -20.
  EXPECT_EQ(f0.SpaceBefore, -20);
  // A line height of 0 is not taken over; the paragraph has 240 with rule 1.
  EXPECT_EQ(f0.LineSpacing, 240);
  EXPECT_EQ(f0.LineRule, 1);
  // The value "start" leaves the default alignment.
  EXPECT_EQ(doc.Par(1)->Format.Alignment, ::DefaultParFormat.Alignment);
  // With rule 0 the sign tells the two kinds apart: "atLeast" is stored as 300 and "exact" as
  // -300.
  EXPECT_EQ(doc.Par(1)->Format.LineSpacing, 300);
  EXPECT_EQ(doc.Par(1)->Format.LineRule, 0);
  EXPECT_EQ(doc.Par(2)->Format.LineSpacing, -300);
  EXPECT_EQ(doc.Par(2)->Format.SpaceAfter, 90);
  // Sizes outside 2..2000 leave the size as it was: no size tag but the base's.
  std::vector<std::int32_t> sizes;
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == cfFontSize) sizes.push_back(c.Value());
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 2001), 0);
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 2), 1);
  // The run after the bold one does not ask for bold, so a tag must switch it off again; the last
  // value is therefore 0, not NotSet.
  EXPECT_EQ(LastAttribute(*doc.Par(0), cfBold), 0);
  const std::string text = PlainOf(*doc.Par(3));
  // The em dash is held as the single byte 14, which PlainOf prints as "<14>"; that makes six
  // characters up to B.
  EXPECT_EQ(text.substr(0, 6), "A<14>B");
  std::vector<std::int32_t> kerning, highlight;
  for (TContentCursor c(doc.Par(3)->Content); !c.AtEnd(); c.Next()) {
    if (c.IsTag() && c.Code() == cfKerning) kerning.push_back(c.Value());
    if (c.IsTag() && c.Code() == cfHighlight) highlight.push_back(c.Value());
  }
  // Both spellings, w:kern and w:kerning, are read, and each leaves one tag.
  EXPECT_EQ(std::count(kerning.begin(), kerning.end(), 28), 1);
  EXPECT_EQ(std::count(kerning.begin(), kerning.end(), 30), 1);
  // 240 comes from the comment written after the highlight element, not from the name "yellow", so
  // the reader must look into such comments.
  EXPECT_EQ(std::count(highlight.begin(), highlight.end(), 240), 1);
}

TEST_F(DocxReaderTest, StylesResolveTogglesMissingIdsAndLoops) {
  // Flip repeats the bold of its base, Self is based on itself, and A and B are based on each
  // other. Resolving these bases must come to an end, or the load would hang or run out of stack.
  const std::string styles =
      std::string("<w:styles") + Namespaces + ">"
      "<w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Flip\"><w:name w:val=\"Flip\"/><w:basedOn w:val=\"Normal\"/>"
      "<w:next w:val=\"Missing\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Self\"><w:name w:val=\"Self\"/><w:basedOn w:val=\"Self\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:name w:val=\"A\"/><w:basedOn w:val=\"B\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:name w:val=\"B\"/><w:basedOn w:val=\"A\"/>"
      "<w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"1440\"/><w:tab w:val=\"left\" w:pos=\"2880\"/>"
      "<w:tab w:val=\"start\" w:pos=\"99\"/></w:tabs></w:pPr></w:style>"
      "</w:styles>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc,
                   {{"word/document.xml", Document(P(R("x"), "<w:pStyle w:val=\"Flip\"/>") + P(R("y"), "<w:pStyle w:val=\"Nope\"/>") +
                                                   P(R("z"), "<w:pStyle w:val=\"A\"/>"))},
                    {"word/styles.xml", styles}},
                   Override("word/styles.xml", "wordprocessingml.styles+xml")));
  ASSERT_NE(doc.Styles, nullptr);
  const TStyleList& s = *doc.Styles;
  const int flip = s.IndexOfName("Flip");
  ASSERT_GE(flip, 0);
  // The next style it names does not exist, so the style follows itself.
  EXPECT_EQ(s[flip].NextStyle, flip);
  EXPECT_EQ(doc.Par(0)->Format.ParStyle, flip);
  // An unknown style id falls back to style 0; the paragraph is bold because Normal is.
  EXPECT_EQ(doc.Par(1)->Format.ParStyle, 0);
  // Bold toggled off against the base's bold.
  EXPECT_EQ(LastAttribute(*doc.Par(0), cfBold), NotSet);
  EXPECT_EQ(LastAttribute(*doc.Par(1), cfBold), 1);
  // Style tab tables lose their cleared stops; "start" is no stop.
  const int b = s.IndexOfName("B");
  ASSERT_GE(b, 0);
  const TTabTable* tabs = TabManager()->Table(s[b].ParFormat.TabTable);
  ASSERT_NE(tabs, nullptr);
  // Of the three entries only the left stop at 2880 remains, and the cleared 1440 does not count
  // as a stop.
  ASSERT_EQ(tabs->Count(), 1);
  EXPECT_EQ(TabPosition((*tabs)[0]), 2880);
}

// Two styles whose names the model's code page cannot hold (both would be question marks)
// stay two styles: the body paragraph took the heading's bold 18 points in what we wrote.
TEST_F(DocxReaderTest, StylesOfNamesTheCodePageLacksStayApart) {
  // The names are UTF-8 for two different pairs of Chinese characters. The first style is bold
  // with size 36, the second italic with size 22, both in half points, so mixing them up shows in
  // the formats checked below.
  const std::string styles =
      std::string("<w:styles") + Namespaces + ">"
      "<w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"a1\"><w:name w:val=\"\xe8\xa1\xa8\xe9\xa1\x8c\"/>"
      "<w:rPr><w:b/><w:sz w:val=\"36\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"a2\"><w:name w:val=\"\xe6\x9c\xac\xe6\x96\x87\"/>"
      "<w:rPr><w:i/><w:sz w:val=\"22\"/></w:rPr></w:style>"
      "</w:styles>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc,
                   {{"word/document.xml", Document(P(R("Heading"), "<w:pStyle w:val=\"a1\"/>") + P(R("Body"), "<w:pStyle w:val=\"a2\"/>"))},
                    {"word/styles.xml", styles}},
                   Override("word/styles.xml", "wordprocessingml.styles+xml")));
  ASSERT_GE(doc.ParCount(), 2);
  const TStyleList& s = *doc.Styles;
  const std::int32_t heading = doc.Par(0)->Format.ParStyle;
  const std::int32_t body = doc.Par(1)->Format.ParStyle;
  // Asserted before the indexes are used below; an invalid one would read outside the list.
  ASSERT_TRUE(s.ValidIndex(heading));
  ASSERT_TRUE(s.ValidIndex(body));
  EXPECT_NE(heading, body);
  EXPECT_NE(s[heading].Name, s[body].Name);
  // Looking up the body style by name must find that style itself. With equal names the search
  // could stop at the heading.
  EXPECT_EQ(s.IndexOfName(s[body].Name), body);
  EXPECT_EQ(s[heading].CharFormat.Bold, 1);
  EXPECT_NE(s[body].CharFormat.Bold, 1);
  EXPECT_EQ(s[body].CharFormat.FontSize, 22);
  EXPECT_NE(LastAttribute(*doc.Par(1), cfBold), 1);
}

TEST_F(DocxReaderTest, NumberingLevelsAndLimits) {
  // Level 1 is written before level 0, so levels must be placed by w:ilvl and not by their order.
  // Instance 6 names an abstract numbering that does not exist and must not spoil the load.
  std::string numbering = std::string("<w:numbering") + Namespaces + ">"
      "<w:abstractNum w:abstractNumId=\"7\"><w:lvl w:ilvl=\"1\"><w:start w:val=\"3\"/><w:numFmt w:val=\"lowerRoman\"/>"
      "<w:lvlText w:val=\"%1.%2.\"/><w:suff w:val=\"space\"/></w:lvl>"
      "<w:lvl w:ilvl=\"0\"><w:lvlText w:val=\"%3)\"/><w:pPr><w:ind w:left=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"7\"/></w:num>"
      "<w:num w:numId=\"6\"><w:abstractNumId w:val=\"99\"/></w:num>";
  // These come on top of instances 5 and 6, 20002 in all, well above the limit of 16384 checked at
  // the end. Instance 5, which the paragraph uses, comes before them.
  for (int i = 0; i < 20000; ++i) numbering += "<w:num w:numId=\"" + std::to_string(100 + i) + "\"><w:abstractNumId w:val=\"7\"/></w:num>";
  numbering += "</w:numbering>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc,
                   {{"word/document.xml", Document(P(R("item"), "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>"))},
                    {"word/numbering.xml", numbering}},
                   Override("word/numbering.xml", "wordprocessingml.numbering+xml")));
  const TAutoList* list = ResolveList(doc, doc.Par(0)->Format.List);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ListId, 5);
  EXPECT_EQ(list->Levels[1].Start, 3);
  EXPECT_EQ(list->Levels[1].NumberFormat, nfLowerRoman);
  // Level places are stored as characters with the level's number counted from 0, so "%1.%2."
  // becomes four characters: 0, a dot, 1, a dot. The length is given because the first one is a
  // zero character.
  EXPECT_EQ(list->Levels[1].Text, WideString(u"\u0000.\u0001.", 4));
  EXPECT_EQ(list->Levels[1].Follow, 1);
  // Level 0 asks for %3, the number of a level deeper than itself. It is brought back to its own
  // level, character 0, and the bracket stays.
  EXPECT_EQ(list->Levels[0].Text, WideString(u"\u0000)", 2));
  // The paragraph has no indent of its own; 360 comes from level 0 of its list.
  EXPECT_EQ(doc.Par(0)->Format.LeftIndent, 360);
  // A million instances cannot make a million lists.
  EXPECT_LE(doc.Lists.size(), 16384u);
}

TEST_F(DocxReaderTest, FieldsHyperlinksAndBookmarks) {
  // The hyperlink and the PAGE field are empty, the first bookmark ends in the next paragraph, the
  // second differs from it only in case, and the last paragraph has one field end more than it has
  // begins.
  const std::string body =
      P(R("a") + "<w:hyperlink r:id=\"rIdLink\"></w:hyperlink>" + "<w:fldSimple w:instr=\" PAGE \"></w:fldSimple>" +
        "<w:bookmarkStart w:id=\"1\" w:name=\"Mark\"/>" + R("b")) +
      P("<w:bookmarkEnd w:id=\"1\"/><w:bookmarkStart w:id=\"2\" w:name=\"mark\"/>" + R("c") + "<w:bookmarkEnd w:id=\"2\"/>") +
      P("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DATE </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + R("today") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(body)},
                         {"word/_rels/document.xml.rels", Rels({{"rIdLink", "hyperlink", "http://example.com/"}})}}));
  // Each of the two empty fields holds a single blank, hence two blanks between a and b. The
  // surplus field end leaves no trace in the text.
  EXPECT_EQ(StoryText(doc, stMain), "a  b\nc\ntoday\n");
  std::vector<std::string> instructions;
  for (const TField* f : FieldsOf(doc, fkField)) instructions.push_back(f->Instruction);
  ASSERT_EQ(instructions.size(), 3u);
  EXPECT_NE(instructions[0].find("http://example.com/"), std::string::npos);
  // The blanks around the instruction are trimmed for both ways of writing a field.
  EXPECT_EQ(instructions[1], "PAGE");
  EXPECT_EQ(instructions[2], "DATE");
  // The second bookmark has the first one's name (ignoring case) and is skipped.
  const auto marks = FieldsOf(doc, fkBookmark);
  ASSERT_EQ(marks.size(), 1u);
  // Its end at the start of the next paragraph is at the end of the first.
  const std::int32_t handle = doc.FieldHandles.HandleOf(marks[0]);
  bool endInFirst = false;
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == tcExtentEnd && c.Value() == handle) endInFirst = true;
  EXPECT_TRUE(endInFirst);
}

TEST_F(DocxReaderTest, HyperlinkStyleKeepsTheParagraphsLookInsideATableOfContents) {
  // The style's id is "Link" and only its name is "Hyperlink", so its special treatment has to go
  // by the name.
  const std::string styles = std::string("<w:styles") + Namespaces + ">"
      "<w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Link\"><w:name w:val=\"Hyperlink\"/><w:rPr><w:color w:val=\"0000FF\"/>"
      "<w:u w:val=\"single\"/><w:b/></w:rPr></w:style></w:styles>";
  // The same run is used twice, once inside a table of contents field and once in a plain
  // paragraph, so any difference comes from the field around it.
  const std::string link = R("entry", "<w:rStyle w:val=\"Link\"/>");
  const std::string body =
      P("<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>TOC \\o</w:instrText><w:fldChar w:fldCharType=\"separate\"/></w:r>" + link +
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>") +
      P(link);
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(body)}, {"word/styles.xml", styles}},
                   Override("word/styles.xml", "wordprocessingml.styles+xml")));
  // Inside the table of contents the style's underline and colour are dropped, while its bold
  // still applies. The blue 0000FF is looked for as 0xFF0000 because of the model's byte order.
  EXPECT_FALSE(HasAttribute(*doc.Par(0), cfUnderline, 1));
  EXPECT_FALSE(HasAttribute(*doc.Par(0), cfTextColor, 0xFF0000));
  EXPECT_TRUE(HasAttribute(*doc.Par(0), cfBold, 1));
  EXPECT_TRUE(HasAttribute(*doc.Par(1), cfUnderline, 1));
  EXPECT_TRUE(HasAttribute(*doc.Par(1), cfTextColor, 0xFF0000));
}

TEST_F(DocxReaderTest, TextKeepsCharactersNoSingleByteCodePageHolds) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(P(R("a\xE6\x97\xA5\xE6\x9C\xAC?\xC3\xA9\xC2\xA0" "b")))}}));
  // The two Japanese characters take one placeholder byte 18 each, so a real question mark stays
  // distinct from them. The accented e fits into one byte, and the no-break space has its own code
  // 12.
  EXPECT_EQ(PlainOf(*doc.Par(0)), "a<18><18>?\xE9<12>b\n");
  // Ruby keeps its base text (in its own format) and drops the text above it; the run's own
  // format holds again after it.
  TDoc ruby(true);
  ASSERT_TRUE(Load(ruby, {{"word/document.xml",
                           Document(P("<w:r><w:rPr><w:i/></w:rPr><w:t>x</w:t><w:ruby><w:rubyPr/><w:rt>" + R("top") +
                                      "</w:rt><w:rubyBase>" + R("base", "<w:b/>") + "</w:rubyBase></w:ruby><w:t>y</w:t></w:r>"))}}));
  EXPECT_EQ(PlainOf(*ruby.Par(0)), "xbasey\n");
  TCharFormat f;
  // In the plain text x stands at 0, base at 1 to 4 and y at 5. Offset 2 thus falls inside the
  // bold base text, and offset 6 comes after y, where the run's italic holds without the bold.
  ruby.GetCharFormatAtOffset(*ruby.Par(0), 2, f);
  EXPECT_EQ(f.Bold, 1);
  ruby.GetCharFormatAtOffset(*ruby.Par(0), 6, f);
  EXPECT_EQ(f.Bold, 0);
  EXPECT_EQ(f.Italic, 1);
}

TEST_F(DocxReaderTest, FieldsDeeperThanSixteenLevelsKeepTheirText) {
  std::string runs;
  // Twenty fields are opened inside one another, four more than the reader keeps.
  for (int i = 0; i < 20; ++i)
    runs += "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/></w:r>";
  runs += R("deep");
  for (int i = 0; i < 20; ++i) runs += "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(P(runs) + P(R("after")))}}));
  // The ends of the dropped fields must still be matched with their begins. Otherwise they would
  // close outer fields too early, or the next paragraph would end up inside a field.
  EXPECT_EQ(StoryText(doc, stMain), "deep\nafter\n");
  EXPECT_EQ(FieldsOf(doc, fkField).size(), 16u);
}

TEST_F(DocxReaderTest, NotesHeadersAndSections) {
  // The first note reference is numbered automatically, the second brings its own mark as a
  // symbol. The first section asks for more columns than the model holds, and the last one names a
  // first page header whose target climbs out of the package.
  const std::string body =
      P(R("one") + "<w:r><w:footnoteReference w:id=\"2\"/></w:r>" +
            "<w:r><w:footnoteReference w:customMarkFollows=\"1\" w:id=\"3\"/><w:sym w:font=\"Symbol\" w:char=\"F02A\"/></w:r>",
        "<w:sectPr><w:cols w:num=\"100\" w:space=\"300\"/><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/></w:sectPr>") +
      P(R("two")) +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/><w:headerReference w:type=\"first\" r:id=\"rIdOut\"/>"
      "<w:type w:val=\"continuous\"/><w:pgMar w:top=\"-1000\" w:bottom=\"1000\" w:left=\"1\" w:right=\"2\" w:header=\"3\" w:footer=\"4\"/>"
      "</w:sectPr>";
  const std::string notes = std::string("<w:footnotes") + Namespaces + ">"
      "<w:footnote w:id=\"2\">" + P("<w:r><w:footnoteRef/></w:r>" + R(" note&lt;") + "<w:r><w:br w:type=\"page\"/><w:br/></w:r>") + "</w:footnote>"
      "<w:footnote w:id=\"3\">" + P(R("custom")) + "</w:footnote></w:footnotes>";
  const std::string header = std::string("<w:hdr") + Namespaces + ">" + P(R("head")) + "</w:hdr>";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc,
                   {{"word/document.xml", Document(body)},
                    {"word/footnotes.xml", notes},
                    {"word/header1.xml", header},
                    {"outside.xml", header},
                    {"word/_rels/document.xml.rels", Rels({{"rIdH", "header", "header1.xml"}, {"rIdOut", "header", "../../outside.xml"}})}},
                   Override("word/footnotes.xml", "wordprocessingml.footnotes+xml")));
  // 17 stands for the automatic reference and 18 for the symbol used as a custom mark, which has
  // no byte of its own. The section break after it prints as a line break.
  EXPECT_EQ(StoryText(doc, stMain), "one<17><18>\ntwo\n");
  // The note's own mark is 17 again, and &lt; has become a plain "<". Of the page break and the
  // line break in the note a single 7 is left.
  EXPECT_EQ(StoryText(doc, stFootnotes), "<17> note<<7>\ncustom\n");
  EXPECT_EQ(StoryText(doc, stHeadersFooters), "head\n");
  ASSERT_EQ(doc.SectionCount(), 2);
  const TSection& first = *doc.Sections[0];
  // The 100 columns asked for are cut down to 64.
  EXPECT_EQ(first.Format.ColumnCount, 64);
  EXPECT_EQ(first.Format.ColumnSpacing, 300);
  EXPECT_EQ(first.PageSetup.Landscape, 1);
  // DOCX writes on a section how that section begins, while the model keeps the break with the
  // section before it. The "continuous" of the second section is therefore found on the first.
  EXPECT_EQ(first.Format.BreakKind, sbContinuous);
  const TSection& second = *doc.Sections[1];
  // The negative top margin of -1000 is taken by its size.
  EXPECT_EQ(second.PageSetup.MarginTop, 1000);
  EXPECT_EQ(second.PageSetup.MarginLeft, 1);
  EXPECT_NE(second.HeaderFooters[hfHeader], nullptr);
  EXPECT_EQ(second.HeaderFooters[hfFirstHeader], nullptr);  // its part lies outside the package
  const auto refs = FieldsOf(doc, fkNoteReference);
  ASSERT_EQ(refs.size(), 2u);
  // A reference with customMarkFollows is not counted among the automatic numbers, but it still
  // has its note text.
  EXPECT_EQ(refs[0]->AutoNumbered, 1);
  EXPECT_EQ(refs[1]->AutoNumbered, 0);
  ASSERT_NE(refs[1]->NoteText, nullptr);
}

// A first page of its own and restarted numbering are the properties of the section that names
// them, not of the sections after it (python-docx's second section names neither). Headers and
// footers join their story in slot order whatever the order of their references, as written.
TEST_F(DocxReaderTest, SectionsKeepTheirOwnFirstPageNumberingAndHeaderOrder) {
  // The references come as first header, default footer, even header, so reading them in file
  // order would give another story than the one expected. The middle section names neither a title
  // page nor a numbering.
  const std::string body =
      P(R("one"), "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rF\"/><w:footerReference w:type=\"default\" r:id=\"rD\"/>"
                  "<w:headerReference w:type=\"even\" r:id=\"rE\"/>"
                  "<w:titlePg/><w:pgNumType w:start=\"5\" w:fmt=\"lowerRoman\"/></w:sectPr>") +
      P(R("two"), "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>") + P(R("three")) +
      "<w:sectPr><w:titlePg w:val=\"0\"/><w:pgNumType w:start=\"1\"/></w:sectPr>";
  TDoc doc(true);
  // Builds a header or footer part; root is the element name without its prefix, "hdr" or "ftr".
  const auto part = [](const char* root, const char* text) {
    return std::string("<w:") + root + Namespaces + ">" + P(R(text)) + "</w:" + root + ">";
  };
  ASSERT_TRUE(Load(doc,
                   {{"word/document.xml", Document(body)},
                    {"word/first.xml", part("hdr", "first")},
                    {"word/foot.xml", part("ftr", "foot")},
                    {"word/even.xml", part("hdr", "even")},
                    {"word/_rels/document.xml.rels",
                     Rels({{"rF", "header", "first.xml"}, {"rD", "footer", "foot.xml"}, {"rE", "header", "even.xml"}})}}));
  EXPECT_EQ(StoryText(doc, stHeadersFooters), "even\nfoot\nfirst\n");
  ASSERT_EQ(doc.SectionCount(), 3);
  struct Expected {
    int titlePage, start, format;
  };
  // One row for each section. A start of -1 means that numbering is not restarted, as in the
  // middle section, which must not take over the 5 before it. The last section switches its title
  // page off with the value 0.
  const Expected expected[] = {{1, 5, 3}, {0, -1, 0}, {0, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    const TSection& s = *doc.Sections[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.PageSetup.TitlePage, expected[i].titlePage) << i;
    EXPECT_EQ(s.PageNumberStart, expected[i].start) << i;
    EXPECT_EQ(s.PageNumberFormat, expected[i].format) << i;
  }
  // Shows that the middle section did read its own properties, so the defaults above are not just
  // those of a section that was passed over.
  EXPECT_EQ(doc.Sections[1]->PageSetup.PageWidth, 11906);
}

TEST_F(DocxReaderTest, TargetsOutsideTheReadingFolderNeverReachTheDocument) {
  // Files beside the package and above the reading folder, named by targets that climb out.
  testsupport::WriteFile(dir_.File("secret.png"), testsupport::ReadFile(QV_TEST_DATA_DIR "/word/pic-inline.png"));
  testsupport::WriteFile(dir_.File("secret.xml"), std::string("<w:hdr") + Namespaces + ">" + P(R("secret")) + "</w:hdr>");
  const std::string drawing =
      "<w:r><w:drawing><wp:inline><wp:extent cx=\"100\" cy=\"100\"/><a:graphic><a:graphicData><pic:pic><pic:blipFill>"
      "<a:blip r:embed=\"rIdPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  std::vector<std::tuple<std::string, std::string, std::string>> rels;
  // The first two climb out by relative steps, three and eight levels. The last names the full
  // path of the file, which a package has to read as a path from its own root.
  for (const char* climb : {"../../../", "../../../../../../../../", "/"}) {
    // The temporary folder's path begins with a slash that the prefix already supplies, so its
    // first character is cut.
    const std::string up = std::string(climb) + (climb[0] == '/' ? dir_.Path().substr(1) + "/" : "");
    rels = {{"rIdPic", "image", up + "secret.png"}, {"rIdH", "header", up + "secret.xml"}};
    TDoc doc(true);
    // The load itself must succeed: a target that cannot be used costs the picture or the header,
    // not the document.
    ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(P(drawing + R("x")) + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>")},
                           {"word/_rels/document.xml.rels", Rels(rels)}}));
    EXPECT_TRUE(doc.Pictures.empty()) << climb;
    EXPECT_EQ(StoryText(doc, stHeadersFooters), "") << climb;
  }
}

TEST_F(DocxReaderTest, PicturesScaleFromTheirExtentsAndExternalOnesBecomeFields) {
  const std::string png = testsupport::ReadFile(QV_TEST_DATA_DIR "/word/pic-inline.png");
  // The two placeholders are filled in further down, once the picture's natural height is known
  // from the first load.
  const std::string drawing =
      "<w:r><w:drawing><wp:anchor><wp:extent cx=\"%CX%\" cy=\"%CY%\"/><a:graphic><a:graphicData><pic:pic><pic:blipFill>"
      "<a:blip r:embed=\"rIdPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
  TDoc probe(true);
  ASSERT_TRUE(Load(probe, {{"word/document.xml", Document(P(std::string("<w:r><w:pict><v:shape style=\"width:1in;height:0.5in\">"
                                                                        "<v:imagedata r:id=\"rIdPic\"/><o:lock aspectratio=\"t\"/></v:shape></w:pict></w:r>") +
                                                            "<w:r><w:pict><v:shape><v:imagedata r:id=\"rIdExt\"/></v:shape></w:pict></w:r>"))},
                           {"word/media/p.png", png},
                           {"word/_rels/document.xml.rels",
                            Rels({{"rIdPic", "image", "media/p.png"}, {"rIdExt", "image", "http://example.com/a%20b&quot;c.png"}})}}));
  ASSERT_EQ(probe.Pictures.size(), 1u);
  const TDocObject& vml = *probe.Pictures[0];
  // One inch is 914400 EMU or 1440 twips. The quotient is the shown width in percent of the
  // natural one, and half the divisor is added so that it rounds to the nearest. A picture 720
  // twips wide shown at one inch gives 1316736000 / 6583680, which is 200.
  EXPECT_EQ(vml.ScaleX, std::clamp(static_cast<int>((914400LL * 1440 + vml.ObjWidth * 9144LL / 2) / (vml.ObjWidth * 9144LL)), 1, 1000));
  EXPECT_EQ(vml.ObjectFlag, 1);
  const auto fields = FieldsOf(probe, fkField);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0]->FieldType, 67);
  // The linked picture is kept as a field and not fetched. Its address has %20 turned into a
  // blank, and the quote gets a backslash because the address itself stands in quotes.
  EXPECT_EQ(fields[0]->Instruction, "INCLUDEPICTURE \"http://example.com/a b\\\"c.png\"");
  // Extents far beyond 32 bits of intermediate product still give the top scale.
  std::string big = drawing;
  // Times 1440 this is about 1.3e13, which needs 64-bit arithmetic. The result is far above the
  // limit and is cut to 1000.
  big.replace(big.find("%CX%"), 4, "9000000000");
  // A twip is 635 EMU, so this is exactly twice the natural height and must give a scale of 200.
  big.replace(big.find("%CY%"), 4, std::to_string(static_cast<std::int64_t>(vml.ObjHeight) * 635 * 2));
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, {{"word/document.xml", Document(P(big))},
                         {"word/media/p.png", png},
                         {"word/_rels/document.xml.rels", Rels({{"rIdPic", "image", "media/p.png"}})}}));
  ASSERT_EQ(doc.Pictures.size(), 1u);
  EXPECT_EQ(doc.Pictures[0]->ScaleX, 1000);
  EXPECT_EQ(doc.Pictures[0]->ScaleY, 200);
  // The anchored picture ends up in the text as one character with code 10.
  EXPECT_EQ(StoryText(doc, stMain), "<10>\n");
}

TEST_F(DocxReaderTest, DamagedPackagesFailWithTheMessage) {
  const std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  // Declared only through a Default entry: no main part.
  TDoc noMain(true);
  EXPECT_FALSE(Load(noMain, {{"[Content_Types].xml", types}, {"word/document.xml", Document(P(R("x")))}}));
  // A refused document must also tell the user, so the presenter has to have received a text
  // before the last one is looked at.
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos);
  // Entities are not expanded and deep nesting is cut: both still open.
  std::string laughs = "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
  std::string deep;
  // None of these elements is closed. A reader that went one call deeper for each of them could
  // run out of stack.
  for (int i = 0; i < 100000; ++i) deep += "<w:sdt>";
  TDoc nested(true);
  EXPECT_TRUE(Load(nested, {{"word/document.xml", laughs + Document(P(R("&b;x")) + deep)}}));
  // A ZIP whose entries are cut short.
  std::string bytes = testsupport::ReadFile(Package({{"word/document.xml", Document(P(R("x")))}}));
  // A ZIP keeps its directory at the end, so half of the bytes leaves a file without one.
  bytes.resize(bytes.size() / 2);
  testsupport::WriteFile(dir_.File("cut.docx"), bytes);
  TDoc cut(true);
  // The format is passed here, so the result does not depend on a damaged file being recognised as
  // DOCX first.
  EXPECT_FALSE(LoadFile(cut, dir_.File("cut.docx"), dfWordDocx));
}

TEST_F(DocxReaderTest, APartFarLargerThanItsPackageFailsWithTheMessage) {
  // About 80 MB of XML that deflates to a few hundred kilobytes.
  std::string huge = std::string("<w:styles") + Namespaces + ">";
  // 80 times 2^20 is 83886080 blanks, which deflate very well. The package stays small while this
  // part unpacks to far more.
  huge.append(80u << 20, ' ');
  huge += "</w:styles>";
  TDoc doc(true);
  // The main part is in order; the oversized styles alone make the whole load fail.
  EXPECT_FALSE(Load(doc, {{"word/document.xml", Document(P(R("x")))}, {"word/styles.xml", huge}},
                    Override("word/styles.xml", "wordprocessingml.styles+xml")));
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos);
}

TEST_F(DocxReaderTest, OneNoteNamedTenThousandTimesStaysBounded) {
  std::string note;
  for (int i = 0; i < 100; ++i) note += P(R("note text"));
  std::string refs;
  // Copying the note for each reference would make 10000 times 100, a million paragraphs.
  for (int i = 0; i < 10000; ++i) refs += "<w:r><w:footnoteReference w:id=\"2\"/></w:r>";
  TDoc doc(true);
  const bool loaded = Load(doc, {{"word/document.xml", Document(P(refs))},
                                 {"word/footnotes.xml", std::string("<w:footnotes") + Namespaces + "><w:footnote w:id=\"2\">" + note +
                                                            "</w:footnote></w:footnotes>"}},
                           Override("word/footnotes.xml", "wordprocessingml.footnotes+xml"));
  // Both outcomes are accepted, a load that stops copying and a load that gives up, but giving up
  // must come with the message.
  if (!loaded) {
    ASSERT_FALSE(presenter_.Texts.empty());
    EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos);
  }
  // Holds for a failed load too, where the document may have been filled in part. The limit lies
  // well below the million that unchecked copying would give.
  EXPECT_LT(doc.ParCount(), 300000);
}

TEST_F(DocxReaderTest, ManySectionsNamingOneLargeHeaderStayBounded) {
  std::string head;
  for (int i = 0; i < 2000; ++i) head += P(R("header text"));
  std::string body;
  // Each of the 2000 sections names the same header of 2000 paragraphs; a copy for each would make
  // four million.
  for (int i = 0; i < 2000; ++i) body += P(R("s"), "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>");
  TDoc doc(true);
  const bool loaded = Load(doc, {{"word/document.xml", Document(body)},
                                 {"word/header1.xml", std::string("<w:hdr") + Namespaces + ">" + head + "</w:hdr>"},
                                 {"word/_rels/document.xml.rels", Rels({{"rIdH", "header", "header1.xml"}})}});
  // Either the sound part is read or the load fails with the message; the copies are bounded.
  if (!loaded) {
    EXPECT_FALSE(presenter_.Texts.empty());
  }
  EXPECT_LT(doc.ParCount(), 100000);
}

TEST_F(DocxReaderTest, SamplesGiveLibreOfficesText) {
  if (!fs::exists(SampleDir)) GTEST_SKIP() << "no samples";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(SampleDir))
    if (entry.path().extension() == ".docx") files.push_back(entry.path().string());
  const std::string corpus = std::string(QV_SHARED_DIR) + "/corpus/openpreserve/lorem-ipsum.docx";
  if (fs::exists(corpus)) files.push_back(corpus);
  ASSERT_FALSE(files.empty());
  const bool peer = testsupport::HaveLibreOffice();
  std::vector<std::string> names;
  for (const std::string& path : files) {
    const std::string stem = fs::path(path).stem().string();
    TDoc doc(true);
    // A copy is opened, so the sample in the source tree is not the file the program works on.
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(path))) << path;
    EXPECT_EQ(doc.Format, dfWordDocx);
    // LibreOffice's defaults for these carry run kerning as w:kern.
    if (stem == "lo-stories" || stem == "lo-pictures") {
      EXPECT_EQ(LastAttribute(*doc.Par(0), cfKerning), 2) << stem;
    }
    // Our RTF and the untouched original lie side by side in one folder and are both turned into
    // text by LibreOffice, so its own way of exporting text cancels out. The suffix keeps the two
    // results apart.
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-ours.rtf"), dfRtf), srSaved) << path;
    // The copy fails if the file is already there, so two samples must not have the same name, the
    // one from the shared corpus included.
    fs::copy_file(path, dir_.File(stem + ".docx"));
    names.push_back(stem + "-ours.rtf");
    names.push_back(stem + ".docx");
  }
  EXPECT_TRUE(presenter_.Texts.empty());
  // Comes after the loop, so loading, saving and the absence of messages are checked even on a
  // machine without LibreOffice.
  if (!peer) GTEST_SKIP() << "soffice is not installed";
  // All files are converted in one call, which saves starting the program for each of them.
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "txt:Text (encoded):UTF8"));
  for (const std::string& path : files) {
    const std::string stem = fs::path(path).stem().string();
    EXPECT_EQ(testsupport::LibreOfficeText(dir_.File(stem + "-ours.txt")), testsupport::LibreOfficeText(dir_.File(stem + ".txt")))
        << stem;
  }
}

TEST_F(DocxReaderTest, LibreOfficesPicturesHaveTheirPixelsAndScales) {
  const std::string path = SampleDir + "lo-pictures.docx";
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(path)));
  // Inline PNG, inline JPEG and the anchored PNG, all inline now.
  ASSERT_EQ(doc.Pictures.size(), 3u);
  const std::string bytes = testsupport::ReadFile(path);
  const TUnpackedZip zip(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), AnsiString());
  const char* const entries[] = {"word/media/image1.png", "word/media/image2.jpeg", "word/media/image3.png"};
  // The shown widths in EMU as the sample states them, about 1.2, 1.6 and 2 cm. They have to be
  // changed together with the sample.
  const std::int64_t extents[] = {431800, 575945, 720090};
  for (int i = 0; i < 3; ++i) {
    TDocObject& picture = *doc.Pictures[static_cast<std::size_t>(i)];
    std::vector<std::uint8_t> entry;
    ASSERT_TRUE(zip.ExtractToMemory(entries[i], entry));
    // The JPEG must be kept byte for byte. The PNG pictures are compared by their pixels instead,
    // with ImageMagick as the second decoder; where it is not installed, only their scale is
    // checked.
    if (i == 1) {
      ASSERT_NE(picture.Image->Jpeg, nullptr);
      EXPECT_EQ(picture.Image->Jpeg->Data(), entry);
    } else if (fs::exists("/usr/bin/convert")) {
      const std::string file = dir_.File("entry" + std::to_string(i) + ".png");
      testsupport::WriteFile(file, std::string(entry.begin(), entry.end()));
      std::string pixels;
      // Asks for 8 bits in the order blue, green, red without a header, so that the output can be
      // compared directly with the pixels of our picture.
      ASSERT_TRUE(testsupport::RunPeer({"/usr/bin/convert", file, "-depth", "8", "bgr:-"}, pixels));
      EXPECT_EQ(testsupport::Pixels(picture), std::vector<std::uint8_t>(pixels.begin(), pixels.end())) << entries[i];
    }
    // The same rounding and the same limits of 1 and 1000 as in the test with made-up extents,
    // here with extents written by LibreOffice.
    const std::int64_t expected = std::clamp<std::int64_t>(
        (extents[i] * 1440 + picture.ObjWidth * 9144LL / 2) / (picture.ObjWidth * 9144LL), 1, 1000);
    EXPECT_EQ(picture.ScaleX, expected) << entries[i];
  }
}
