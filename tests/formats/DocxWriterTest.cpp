// The DOCX writer: its parts, content types and relationships; the edge cases of style ids,
// spacing, highlights, notes, pictures and sections in the written XML; a failed save that
// leaves the old file and the document as they were; every sample saved and read back into
// an equal model; and the peers (unzip, Python's zipfile and strict XML parser, LibreOffice)
// reading what we write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "formats/DocxReader.h"
#include "formats/DocxWriter.h"
#include "formats/WordReader.h"
#include "formats/WordWriter.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"
#include "foundation/Zip.h"
#include "platform/FileWrite.h"
#include "platform/Shell.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own scratch folder, program root and message recorder. The typical path is
// LoadRtf to build a model, Save to write it and unpack the package into a map of part texts, then
// searches in those texts and often a reload compared through Describe.
class DocxWriterTest : public ::testing::Test {
 protected:
  // The DOC reader and writer are registered beside the DOCX pair because one test also saves its
  // samples as dfWordDoc and reads one back. RTF needs no registration here.
  DocxWriterTest() : root_(&presenter_) {
    RegisterDocxReader();
    RegisterDocxWriter();
    RegisterWordReader();
    RegisterWordWriter();
  }
  // The registrations live outside the fixture, so they are taken back by storing nullptr in each
  // slot; otherwise they would outlast this test and reach others in the same process.
  ~DocxWriterTest() override {
    RegisterDocReader(dfWordDocx, nullptr);
    RegisterDocReader(dfWordDoc, nullptr);
    SetDocWriter(dwWordDocx, nullptr);
    SetDocWriter(dwWordDoc, nullptr);
  }

  // The document saved as DOCX; the parts' texts by name.
  std::map<std::string, std::string> Save(TDoc& doc, const std::string& name = "out.docx") {
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // save the code still goes on to unpack whatever stands at the path.
    const std::string path = dir_.File(name);
    EXPECT_EQ(SaveDocumentToFile(doc, path, dfWordDocx), srSaved);
    return Parts(path);
  }
  // The result is keyed by part name, so tests can look parts up or compare whole packages without
  // depending on the order of entries in the archive. The texts are the raw bytes of each entry,
  // pictures included.
  static std::map<std::string, std::string> Parts(const std::string& path) {
    std::map<std::string, std::string> parts;
    const std::string bytes = testsupport::ReadFile(path);
    const TUnpackedZip zip(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), AnsiString());
    for (std::int32_t i = 0; i < zip.Count(); ++i) {
      std::vector<std::uint8_t> data;
      EXPECT_TRUE(zip.ExtractToMemory(zip.Path(i), data));
      parts[zip.Path(i)] = std::string(data.begin(), data.end());
    }
    return parts;
  }
  // The counter is raised before it is used, so successive calls in one test write in1.rtf,
  // in2.rtf and so on and no call overwrites an earlier input. A failed load is returned, and the
  // callers assert on it.
  bool LoadRtf(TDoc& doc, const std::string& rtf) {
    const std::string path = dir_.File("in" + std::to_string(++count_) + ".rtf");
    testsupport::WriteFile(path, rtf);
    return LoadFile(doc, path);
  }

  // The order of these members matters: root_ is constructed with the address of presenter_, so
  // presenter_ has to be declared first. It is then also destroyed after root_.
  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
  int count_ = 0;
};

// A neutral description of a model: per story and paragraph its text, its paragraph format
// and the character format of each character.
std::string Describe(TDoc& doc) {
  std::string out;
  for (int story = 0; story < StoryCount; ++story) {
    out += "story " + std::to_string(story) + "\n";
    // StoryEnd is the last paragraph itself, hence <=. A story whose end lies before its start
    // adds just its heading line.
    for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p) {
      const TPar& par = *doc.Par(p);
      const TParFormat& f = par.Format;
      // The list is reduced to 0 or 1, because the number a list has in a model may change when it
      // is written and read again: list 3 in one model and 7 in the other both print list=1. Its
      // level is still compared. An unusable style index prints as "?" and a usable one by name,
      // so renumbered styles do not count as a difference.
      out += "  par align=" + std::to_string(f.Alignment) + " left=" + std::to_string(f.LeftIndent) +
             " first=" + std::to_string(f.FirstIndent) + " right=" + std::to_string(f.RightIndent) +
             " before=" + std::to_string(f.SpaceBefore) + " after=" + std::to_string(f.SpaceAfter) +
             " line=" + std::to_string(f.LineSpacing) + "/" + std::to_string(f.LineRule) +
             " style=" + (doc.Styles != nullptr && doc.Styles->ValidIndex(f.ParStyle) ? (*doc.Styles)[f.ParStyle].Name : "?") +
             " list=" + std::to_string(f.List != 0 && f.List != NotSet) + "/" + std::to_string(f.ListLevel) + "\n    ";
      // Every paragraph starts again from the default format, and the tags in its content are
      // applied on top. As last starts empty, the first character of each paragraph prints its
      // attributes.
      TCharFormat format = ::DefaultCharFormat;
      std::string last;
      for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
        // A tag changes the running format and prints nothing by itself. Two models that reach the
        // same look by different or repeated tags therefore get the same description.
        if (c.IsAttributeTag()) {
          c.ApplyTo(format);
          continue;
        }
        if (!c.IsCharacter()) continue;
        std::string attrs = "[" + std::string(FontManager()->FaceName(format.Font)) + " " + std::to_string(format.FontSize) +
                            (format.Bold == 1 ? " b" : "") + (format.Italic == 1 ? " i" : "") +
                            (format.Underline != 0 ? " u" + std::to_string(format.Underline) : "") +
                            " c" + std::to_string(format.TextColor) + "]";
        // Attributes appear only where they change, so "ab" with a bold b gives one bracket before
        // each letter, while the same two letters in one format share a single bracket however the
        // runs are cut.
        if (attrs != last) out += attrs;
        last = attrs;
        // Characters by their Unicode value, whether stored as bytes or as UTF-16 tags.
        if (c.IsText()) {
          // Stored bytes mean nothing without the code page of the font in force, so they are
          // decoded with it. In a Western font the byte E9 and a UTF-16 tag of value 00E9 both
          // come out as the same letter.
          WideString wide;
          AnsiToWideInCodePage(AnsiString(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength())),
                               GetFontCodePage(format.Font), wide);
          out += WideToUtf8(wide);
        } else if (c.Code() == tcWideChar) {
          out += WideToUtf8(WideString(1, static_cast<WideChar>(c.Value())));
        } else {
          // Characters that are neither text bytes nor UTF-16 tags have no text form, so their
          // code is printed in angle brackets; a lost or changed one still shows up in the
          // comparison.
          out += "<" + std::to_string(c.PlainCode()) + ">";
        }
      }
      out += "\n";
    }
  }
  // Column widths are not part of this description; the test of the last section's columns checks
  // one of them itself.
  for (const auto& s : doc.Sections)
    out += "section " + std::to_string(s->PageSetup.PageWidth) + "x" + std::to_string(s->PageSetup.PageHeight) +
           " land=" + std::to_string(s->PageSetup.Landscape) + " cols=" + std::to_string(s->Format.ColumnCount) +
           " break=" + std::to_string(s->Format.BreakKind) + "\n";
  // Fields are counted by kind, with empty slots skipped, so their order and slot numbers do not
  // matter. Kinds from 6 up are not counted.
  int kinds[6] = {};
  for (const auto& f : doc.Fields)
    if (f != nullptr && f->Kind < 6) ++kinds[f->Kind];
  for (int k = 0; k < 6; ++k) out += "fields " + std::to_string(k) + ": " + std::to_string(kinds[k]) + "\n";
  // Just the number of pictures is compared here. Tests that care about bytes, scale or pixels
  // look at those themselves.
  out += "pictures " + std::to_string(doc.Pictures.size()) + "\n";
  return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// A document without lists, notes, headers or pictures must produce the smallest package: a part
// nobody needs would appear in the exact list of names below.
TEST_F(DocxWriterTest, PackagePartsContentTypesAndRelationships) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1 Hello {\\b bold}\\par}"));
  auto parts = Save(doc);
  std::vector<std::string> names;
  for (const auto& [name, text] : parts) names.push_back(name);
  // The names come out of the map in byte order, which is why "[" stands before "_" and "_" before
  // the letters, and not in the order the writer adds them.
  EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                                             "word/_rels/document.xml.rels", "word/document.xml", "word/settings.xml",
                                             "word/styles.xml"}));
  for (const auto& [name, text] : parts) {
    // Calling rfind with position 0 can match at the very start only, so this is a "begins with"
    // test that does not scan the part.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n", 0), 0u) << name;
    // The declaration has 55 characters and its line end two more, so position 60 lies just behind
    // that one permitted line break. A line feed found from there on would come from the part's
    // own markup.
    EXPECT_FALSE(Contains(text.substr(60), "\n")) << name;  // no indentation
  }
  const std::string& rels = parts["_rels/.rels"];
  EXPECT_TRUE(Contains(rels, "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\""));
  EXPECT_TRUE(Contains(rels, "Id=\"rId2\""));
  EXPECT_TRUE(Contains(rels, "Id=\"rId3\""));
  const std::string& types = parts["[Content_Types].xml"];
  // Comparing positions checks the order of the two default entries as well as their presence for
  // the rels one: a missing string yields npos, the largest value, and would fail on the left
  // side.
  EXPECT_LT(types.find("Extension=\"rels\""), types.find("Extension=\"xml\""));
  EXPECT_FALSE(Contains(types, "numbering"));  // no lists: no numbering part
  EXPECT_FALSE(Contains(parts["word/_rels/document.xml.rels"], "numbering"));
  // The program's own items travel as XML comments, which other readers pass over. The number is
  // matched literally, so this line has to follow a change of what the writer puts there.
  EXPECT_TRUE(Contains(parts["docProps/app.xml"], "<!-- qzw:appVersion=1.6.5.10 -->"));
  EXPECT_TRUE(Contains(parts["word/document.xml"], "<w:b/>"));
  // Two saves give the same parts (but for the save time the core properties carry, which may
  // fall in another second).
  auto again = Save(doc, "again.docx");
  // Both maps lose the core properties before they are compared; everything else must match byte
  // for byte.
  again.erase("docProps/core.xml");
  parts.erase("docProps/core.xml");
  EXPECT_EQ(again, parts);
}

TEST_F(DocxWriterTest, StyleIdsSpacingAndHighlights) {
  TDoc doc(true);
  // The first colour table entry is empty, so \highlight1 picks the colour with red 240. The style
  // names are chosen to collide: two reduce to the same id, one has no character fit for an id,
  // and one looks like a generated id.
  ASSERT_TRUE(LoadRtf(doc,
                      "{\\rtf1{\\colortbl;\\red240\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}{\\s2 Heading-1;}"
                      "{\\s3 ***;}{\\s4 Style0;}}"
                      "\\pard\\sl360\\slmult1\\sb100 one\\par\\pard\\sl-300\\slmult0 two\\par {\\highlight1 red}\\par}"));
  ASSERT_NE(doc.Styles, nullptr);
  // Space before "auto" as the model keeps it.
  doc.Par(0)->Format.SpaceBefore = -20;
  auto parts = Save(doc);
  const std::string& styles = parts["word/styles.xml"];
  const std::string& body = parts["word/document.xml"];
  // Ids are given from the last style to the first; a taken id gets "Style" and a counter
  // that skips ids already given.
  const int h1 = doc.Styles->IndexOfName("Heading 1");
  ASSERT_GE(h1, 0);
  // Traced from the last style: "Style0" keeps its name as id. "***" leaves nothing usable and
  // Style0 is taken, so it gets Style1. "Heading-1" becomes Heading1. "Heading 1" would also be
  // Heading1, which is now taken, and Style0 and Style1 are gone too, so it gets Style2.
  EXPECT_TRUE(Contains(styles, "w:styleId=\"Heading1\"><w:name w:val=\"Heading-1\"/>"));
  EXPECT_TRUE(Contains(styles, "w:styleId=\"Style0\"><w:name w:val=\"Style0\"/>"));
  EXPECT_TRUE(Contains(styles, "w:styleId=\"Style1\"><w:name w:val=\"***\"/>"));
  // The spelling of the built-in name may be in lower case; the id is what matters here.
  EXPECT_TRUE(Contains(styles, "w:styleId=\"Style2\"><w:name w:val=\"heading 1\"/>") ||
              Contains(styles, "w:styleId=\"Style2\"><w:name w:val=\"Heading 1\"/>"));
  // The -20 in the model replaces the 100 from \sb100 and is a marker, not a length. It is written
  // as the flag plus a plain distance of 280 twips, which is 14 points.
  EXPECT_TRUE(Contains(body, "w:before=\"280\" w:beforeAutospacing=\"1\""));
  // With \slmult1 the 360 counts in 240ths of a line, so it means one and a half lines; DOCX uses
  // the same unit when the rule is "auto".
  EXPECT_TRUE(Contains(body, "w:line=\"360\" w:lineRule=\"auto\"")) << body;
  // RTF marks an exact line height by a negative number. In DOCX the rule says "exact", so the
  // sign has to go: -300 becomes 300.
  EXPECT_TRUE(Contains(body, "w:line=\"300\" w:lineRule=\"exact\""));
  // The highlight element can hold only one of a few colour names, so the colour itself follows in
  // a comment. It is 240 because red sits in the lowest byte and green and blue are 0.
  EXPECT_TRUE(Contains(body, "<w:highlight w:val=\"red\"/><!-- qzw:hilite=240 -->"));
}

TEST_F(DocxWriterTest, NotesPicturesAndSections) {
  TDoc doc(true);
  const std::string png = testsupport::ReadFile(QV_TEST_DATA_DIR "/word/pic-inline.png");
  std::string hex;
  // The bytes are read as unsigned char so that c >> 4 stays between 0 and 15; a negative char
  // would index outside the digits. The high half comes first, so 0x89 becomes "89".
  for (unsigned char c : png) {
    static const char* digits = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  // This gives two notes in one paragraph, a picture in the next, and a second section that
  // \sbknone makes continuous.
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1 one{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} first note}"
                           " two{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} second note}\\par"
                           "{\\pict\\pngblip\\picw10\\pich10 " + hex + "}\\sect\\sbknone three\\par}"));
  auto parts = Save(doc);
  const std::string& notes = parts["word/footnotes.xml"];
  // Ids 0 and 1 belong to the two separator notes, so the document's own notes start at 2: the
  // first is 2 and the second 3.
  EXPECT_TRUE(Contains(notes, "w:type=\"separator\" w:id=\"0\""));
  EXPECT_TRUE(Contains(notes, "w:type=\"continuationSeparator\" w:id=\"1\""));
  EXPECT_TRUE(Contains(notes, "<w:footnote w:id=\"2\">"));
  EXPECT_TRUE(Contains(notes, "<w:footnote w:id=\"3\">"));
  EXPECT_TRUE(parts.count("word/media/image1.png"));
  EXPECT_TRUE(Contains(parts["[Content_Types].xml"], "Extension=\"png\" ContentType=\"image/png\""));
  const std::string& body = parts["word/document.xml"];
  // The sectPr of every section but the last sits in that section's closing paragraph, and the
  // last one sits directly in the body. With two sections the first and last matches are exactly
  // these.
  const std::size_t firstSect = body.find("<w:sectPr");
  ASSERT_NE(firstSect, std::string::npos);
  const std::size_t lastSect = body.rfind("<w:sectPr");
  // In DOCX w:type tells how its own section begins. The continuous break therefore belongs in the
  // second section's properties, and the first section must not carry it. The text is cut at the
  // first closing tag so that the second section cannot satisfy the search.
  EXPECT_FALSE(Contains(body.substr(firstSect, body.find("</w:sectPr>", firstSect) - firstSect), "w:type"));
  EXPECT_TRUE(Contains(body.substr(lastSect), "<w:type w:val=\"continuous\"/>"));
  // The body's own sectPr has to be its last child, so nothing may follow it but the closing tags.
  EXPECT_EQ(body.substr(body.size() - std::string("</w:sectPr></w:body></w:document>").size()), "</w:sectPr></w:body></w:document>");
  // And it reads back.
  TDoc back(true);
  ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(dir_.File("out.docx"))));
  EXPECT_EQ(Describe(back), Describe(doc));
}

// The last section's columns come from the body's final sectPr alone, never from the section
// before it, and its break kind stays that of a section no break ends.
TEST_F(DocxWriterTest, ColumnsAndBreaksOfTheLastSectionSurvive) {
  // Equal and Line are the 0 or 1 that the section format keeps as numbers.
  struct Columns {
    std::int32_t Count, Equal, Line;
  };
  // In each case the first section has something the last one lacks, such as a second column,
  // unequal widths or a line. If the last section inherited from the one before it, at least one
  // comparison would fail.
  const struct {
    const char* Name;
    Columns First, Last;
    std::uint8_t Break;  // the break between the two
  } cases[] = {
      {"two columns, then one after a continuous break", {2, 1, 0}, {1, 1, 0}, sbContinuous},
      {"unequal columns, then equal ones", {2, 0, 0}, {3, 1, 0}, sbNewPage},
      {"a line between, then none", {2, 1, 1}, {2, 1, 0}, sbOddPage},
  };
  for (const auto& c : cases) {
    TDoc doc(true);
    ASSERT_TRUE(LoadRtf(doc, "{\\rtf1 one\\par\\sect two\\par}"));
    ASSERT_EQ(doc.SectionCount(), 2) << c.Name;
    for (int i = 0; i < 2; ++i) {
      const Columns& cols = i == 0 ? c.First : c.Last;
      TSectionFormat& f = doc.Sections[static_cast<std::size_t>(i)]->Format;
      f.ColumnCount = cols.Count;
      f.EqualColumns = cols.Equal;
      f.LineBetweenColumns = cols.Line;
      // The widths grow by 1000 per column: 2000, 3000, 4000. Since no two are equal, a column
      // that came back in the wrong place would be noticed.
      for (int k = 0; k < cols.Count; ++k) f.Columns[static_cast<std::size_t>(k)] = {0, 2000 + 1000 * k, 400, 0, 0};
    }
    // The model keeps a break on the section it ends, while DOCX keeps it on the section it
    // starts. The writer and the reader each have to move it by one section for this value to
    // return to section 0.
    doc.Sections[0]->Format.BreakKind = c.Break;
    // As c refers into the array, the pointer difference is the index of the case: the first file
    // is columns0.docx.
    const std::string name = "columns" + std::to_string(&c - cases) + ".docx";
    Save(doc, name);
    TDoc back(true);
    ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(dir_.File(name)))) << c.Name;
    ASSERT_EQ(back.SectionCount(), 2) << c.Name;
    for (int i = 0; i < 2; ++i) {
      const TSectionFormat& want = doc.Sections[static_cast<std::size_t>(i)]->Format;
      const TSectionFormat& got = back.Sections[static_cast<std::size_t>(i)]->Format;
      EXPECT_EQ(got.ColumnCount, want.ColumnCount) << c.Name << ", section " << i;
      EXPECT_EQ(got.EqualColumns, want.EqualColumns) << c.Name << ", section " << i;
      EXPECT_EQ(got.LineBetweenColumns, want.LineBetweenColumns) << c.Name << ", section " << i;
      // No break ends the last section, so it reads back with the plain new-page kind whatever
      // break stands before it.
      EXPECT_EQ(got.BreakKind, i == 0 ? c.Break : sbNewPage) << c.Name << ", section " << i;
    }
    // Widths survive for unequal columns only. In the second case Columns[1] comes back as 2000 +
    // 1000 = 3000; in the other two the model held 3000 before the save but reads back 0, because
    // equal columns are described by their count.
    EXPECT_EQ(back.Sections[0]->Format.Columns[1].Width, c.First.Equal ? 0 : 3000) << c.Name;
  }
}

// The save is made to fail at its writes, and afterwards the target, the model and the private
// temporary folder must each be as they were.
TEST_F(DocxWriterTest, FailedSaveLeavesTheFileTheDocumentAndNoTemporaryFolder) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1 one{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} note}\\par}"));
  const std::string path = dir_.File("keep.docx");
  testsupport::WriteFile(path, "old bytes");
  const int styles = doc.Styles->Count();
  const std::string temp = platform::PrivateTempFolder();
  // Walking the iterator to its end counts the entries. A folder that does not exist yet counts as
  // 0, because directory_iterator would throw on it.
  const auto before = fs::exists(temp) ? std::distance(fs::directory_iterator(temp), fs::directory_iterator()) : 0;
  // The hook behaves like a write on a full disk, with -1 and errno set, for every call. The
  // earlier hook is kept so that it can be put back.
  auto previous = platform::SetFileWriteHook([](int, const void*, std::size_t, std::int64_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  // This is an EXPECT on purpose of order: an ASSERT would leave the test at once and the failing
  // hook would stay in force for whatever runs next.
  EXPECT_NE(SaveDocumentToFile(doc, path, dfWordDocx), srSaved);
  platform::SetFileWriteHook(previous);
  EXPECT_EQ(testsupport::ReadFile(path), "old bytes");
  // The count was taken before the save, so a style added to the model for writing and not removed
  // after the failure would show here.
  EXPECT_EQ(doc.Styles->Count(), styles);
  const auto after = fs::exists(temp) ? std::distance(fs::directory_iterator(temp), fs::directory_iterator()) : 0;
  EXPECT_EQ(after, before);
}

// Markup characters stand in a style name, the title and the text, next to things XML 1.0 cannot
// hold at all: the control characters 01 and 02 and the code 55357, hexadecimal D83D, which is the
// first half of a surrogate pair without its second.
TEST_F(DocxWriterTest, TextsWithMarkupAndControlCharactersStayWellFormed) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 a<b>&\"c;}}{\\info{\\title x<y>\\'01z}}"
                           "\\s1 1 < 2 & \"3\"\\u55357?\\'02 end\\par}"));
  // Save also extracts every entry, so writing and unpacking are checked even where there is no
  // Python.
  auto parts = Save(doc);
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const std::string path = dir_.File("out.docx");
  const std::string script = dir_.File("check.py");
  // testzip returns None when every entry's checksum fits, and fromstring raises on the first
  // ill-formed part. Either failure ends the script with a nonzero code, which is what the check
  // below sees.
  testsupport::WriteFile(script,
                         "import sys, zipfile, xml.etree.ElementTree as ET\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "for n in z.namelist():\n"
                         "    if n.endswith('.xml') or n.endswith('.rels'):\n"
                         "        ET.fromstring(z.read(n))\n");
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "'").c_str()), 0);
}

// Each sample goes through our reader, our writer and our reader again, and the results are then
// handed to the other programs together, so that LibreOffice is started for one batch instead of
// once per file.
TEST_F(DocxWriterTest, SamplesRoundTripAndPeersReadThem) {
  std::vector<std::string> files;
  for (const std::string& folder : {std::string(QV_TEST_DATA_DIR "/rtf"), std::string(QV_TEST_DATA_DIR "/word"),
                                   std::string(QV_TEST_DATA_DIR "/docx"), std::string(QV_SHARED_DIR "/corpus/pandoc-rtf")}) {
    // A folder that is absent is passed over; the assertion below only asks that some sample was
    // found.
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".rtf" || ext == ".doc" || ext == ".docx") files.push_back(entry.path().string());
    }
  }
  // Directory order is not defined. Sorting gives a sample the same number, and so the same output
  // name, on every run over the same files.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  const bool peers = std::system("command -v unzip >/dev/null 2>&1") == 0;
  std::vector<std::string> loNames;
  std::vector<std::pair<std::string, std::string>> compared;  // our docx, its source
  int n = 0;
  for (const std::string& path : files) {
    TDoc doc(true);
    // A sample that does not load is left out and uses up no number, since the counter is raised
    // after this line.
    if (!LoadFile(doc, testsupport::PrivateCopy(path))) continue;
    const std::string stem = "s" + std::to_string(++n);
    const std::string out = dir_.File(stem + ".docx");
    ASSERT_EQ(SaveDocumentToFile(doc, out, dfWordDocx), srSaved) << path;
    TDoc back(true);
    ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(out))) << path;
    EXPECT_EQ(Describe(back), Describe(doc)) << path;
    if (peers) {
      // The switch -t makes unzip test every entry's checksum without writing files, and -qq keeps
      // it quiet, so the exit code alone decides.
      EXPECT_EQ(std::system(("unzip -tqq '" + out + "' >/dev/null").c_str()), 0) << path;
    }
    // Tables are written as their cells' paragraphs and legacy paragraph numbers as lists,
    // so LibreOffice's text of those differs from its text of the RTF by design.
    const std::string name = fs::path(path).filename().string();
    if (path.ends_with(".rtf") && !Contains(name, "table") && !Contains(name, "legacy")) {
      // LibreOffice names its output after the input's stem. With "-src" added, s3.docx gives
      // s3.txt and s3-src.rtf gives s3-src.txt; with equal stems one text would replace the other.
      fs::copy_file(path, dir_.File(stem + "-src.rtf"));
      loNames.push_back(stem + ".docx");
      loNames.push_back(stem + "-src.rtf");
      compared.emplace_back(stem, path);
    }
  }
  // Python's zipfile and its strict XML parser take every package and part.
  const std::string script = dir_.File("check.py");
  // The pattern s*.docx matches the numbered packages written above. The file name is the
  // assertion's message, so a damaged package is named in the output.
  testsupport::WriteFile(script,
                         "import sys, glob, zipfile, xml.etree.ElementTree as ET\n"
                         "for f in glob.glob(sys.argv[1] + '/s*.docx'):\n"
                         "    z = zipfile.ZipFile(f)\n"
                         "    assert z.testzip() is None, f\n"
                         "    for n in z.namelist():\n"
                         "        if n.endswith('.xml') or n.endswith('.rels'):\n"
                         "            ET.fromstring(z.read(n))\n");
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + dir_.Path() + "'").c_str()), 0);
  // The skip stands this late so that the round trip and the unzip and Python checks have already
  // been made without LibreOffice.
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, loNames, "txt:Text (encoded):UTF8"));
  // Empty lines and the six-per-em spaces LibreOffice puts around hidden text of RTF aside.
  auto text = [](const std::string& path) {
    std::string in = testsupport::LibreOfficeText(path), out;
    // The sequence is U+2006 in UTF-8, three bytes long, hence erase(at, 3). The search begins
    // again after each removal until none is left.
    for (std::size_t at; (at = in.find("\xE2\x80\x86")) != std::string::npos;) in.erase(at, 3);
    std::size_t from = 0;
    // Each non-empty line is copied with a line feed, even a last line that had none: "a\n\nb"
    // becomes "a\nb\n". Both sides pass through this, so differences in blank lines vanish while a
    // changed or reordered line still fails.
    while (from < in.size()) {
      std::size_t to = in.find('\n', from);
      if (to == std::string::npos) to = in.size();
      if (to > from) out += in.substr(from, to - from) + "\n";
      from = to + 1;
    }
    return out;
  };
  for (const auto& [stem, source] : compared) EXPECT_EQ(text(dir_.File(stem + ".txt")), text(dir_.File(stem + "-src.txt"))) << source;
}

// LibreOffice's flat ODT of the RTF and of the DOCX we save from each DOCX sample describes what its
// flat ODT of the sample does (tests/data/fodt_description.py). The table sample is left out, as
// in the Word check. LibreOffice reads nested bookmarks of RTF wrongly (of its own RTF of the
// sample too: the outer one is lost, an inner one doubled), and pandoc's heading bookmarks nest in
// pandoc-outline: its RTF is compared without the bookmarks.
TEST_F(DocxWriterTest, LibreOfficeDescribesOurFilesAsTheSample) {
  const std::string samples = QV_TEST_DATA_DIR "/docx";
  if (!fs::exists(samples)) GTEST_SKIP() << "no samples";
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::vector<std::string> names, stems;
  for (const auto& entry : fs::directory_iterator(samples)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".docx" || stem == "lo-table") continue;
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(entry.path().string()))) << stem;
    // The three inputs get different stems, because each becomes <stem>.fodt in the same folder.
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-ours.rtf"), dfRtf), srSaved) << stem;
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-ours-docx.docx"), dfWordDocx), srSaved) << stem;
    fs::copy_file(entry.path(), dir_.File(stem + ".docx"));
    names.insert(names.end(), {stem + "-ours.rtf", stem + "-ours-docx.docx", stem + ".docx"});
    stems.push_back(stem);
  }
  ASSERT_FALSE(stems.empty());
  // All files are converted in one call, and the descriptions are compared afterwards.
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "fodt"));
  for (const std::string& stem : stems) {
    const std::string theirs = testsupport::FodtDescription(dir_.File(stem + ".fodt"));
    // For any other sample the description is returned unchanged. For pandoc-outline the lines
    // starting with "bookmark " are dropped, and this is applied to both sides so that the rest
    // still has to agree.
    const auto rtfView = [&stem](const std::string& description) {
      if (stem != "pandoc-outline") return description;
      std::string out;
      for (std::size_t from = 0, to; from < description.size(); from = to + 1) {
        // The min turns npos into the length of the text, so a last line without a line feed is
        // handled like the others.
        to = std::min(description.find('\n', from), description.size());
        if (description.compare(from, 9, "bookmark ") != 0) out += description.substr(from, to - from) + "\n";
      }
      return out;
    };
    EXPECT_EQ(rtfView(testsupport::FodtDescription(dir_.File(stem + "-ours.fodt"))), rtfView(theirs)) << stem << " as RTF";
    // The DOCX is compared without that filter, so its bookmarks must match in every sample.
    EXPECT_EQ(testsupport::FodtDescription(dir_.File(stem + "-ours-docx.fodt")), theirs) << stem << " as DOCX";
  }
}

// The same document, with the same header open for editing, is saved under two flags, and only the
// flag decides whether the header part is written.
TEST_F(DocxWriterTest, HeadersStayInCopiesAndLeaveOnlySelectionExtracts) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1{\\header \\pard head\\par}body\\par}"));
  ASSERT_NE(doc.Sections[0]->HeaderFooters[hfHeader], nullptr);
  // A header being edited while a copy of the whole document is written.
  doc.EditedHeaderFooter = doc.Sections[0]->HeaderFooters[hfHeader];
  doc.SetFlag(dsWritingCopy, true);
  EXPECT_TRUE(Save(doc, "copy.docx").count("word/header1.xml"));
  doc.SetFlag(dsWritingCopy, false);
  // The copy flag is cleared before the extract flag is set, so each result can be laid to one
  // flag alone.
  doc.SetFlag(dsWritingExtract, true);
  EXPECT_FALSE(Save(doc, "extract.docx").count("word/header1.xml"));
  doc.SetFlag(dsWritingExtract, false);
  doc.EditedHeaderFooter = nullptr;
}

TEST_F(DocxWriterTest, PythonDocxReadsParagraphsRunsSectionsAndHeaders) {
  // The import is tried with the same interpreter that runs the script later, so a module
  // installed for another Python does not count.
  if (std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-docx is not installed";
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf")));
  const std::string path = dir_.File("formatting.docx");
  ASSERT_EQ(SaveDocumentToFile(doc, path, dfWordDocx), srSaved);
  const std::string script = dir_.File("list.py");
  testsupport::WriteFile(script,
                         "import sys, docx\n"
                         "d = docx.Document(sys.argv[1])\n"
                         "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
                         "for p in d.paragraphs:\n"
                         "    out.write('P|%s|%s\\n' % (p.style.name, p.text))\n"
                         "    for r in p.runs:\n"
                         "        if r.bold: out.write('B|%s\\n' % r.text)\n"
                         "        if r.italic: out.write('I|%s\\n' % r.text)\n"
                         "for s in d.sections:\n"
                         "    out.write('S|%d|%d|%d\\n' % (s.page_width.twips, s.page_height.twips, int(s.orientation)))\n"
                         "    for p in s.header.paragraphs: out.write('H|%s\\n' % p.text)\n"
                         "    for p in s.footer.paragraphs: out.write('F|%s\\n' % p.text)\n");
  const std::string listing = dir_.File("listing.txt");
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' '" + listing + "'").c_str()), 0);
  const std::string text = testsupport::ReadFile(listing);
  // Every main-text paragraph with its style name and text, as the model has them.
  // A paragraph's text as python-docx gives it: without its end mark.
  auto textOf = [](TDoc& d, std::int32_t p) {
    // The span starts in the given paragraph and takes all its characters, the end mark among
    // them, which is why trailing line ends are removed afterwards.
    WideString wide;
    TDocSpan span;
    span.Start.Par = p;
    span.Length = d.Par(p)->CharCount();
    d.GetSpanWideText(span, false, wide);
    std::string plain = WideToUtf8(wide);
    while (!plain.empty() && (plain.back() == '\r' || plain.back() == '\n')) plain.pop_back();
    return plain;
  };
  // The main story begins at paragraph 0, so its paragraph count serves as the bound, here
  // exclusive.
  for (std::int32_t p = 0; p < doc.StoryCounts[stMain]; ++p) {
    const std::string plain = textOf(doc, p);
    const std::string style = (*doc.Styles)[doc.Par(p)->Format.ParStyle].Name;
    // The line feed at the end makes this match the whole paragraph, not just its beginning. The
    // search does not look at the order of paragraphs.
    EXPECT_TRUE(Contains(text, "P|" + style + "|" + plain + "\n")) << "P|" << style << "|" << plain << "\n" << text;
  }
  // The line holds the text of one run, so it also fails if the writer cuts the two words into
  // separate runs.
  EXPECT_TRUE(Contains(text, "B|bold words\n")) << text;
  EXPECT_TRUE(Contains(text, "I|italic words\n")) << text;
  const TPageSetup& page = doc.Sections[0]->PageSetup;
  // Sizes are compared in twips, as the model keeps them; an upright A4 page would read
  // S|11906|16838|0. The orientation's number is 0 for portrait and 1 for landscape, the same as
  // the model's flag.
  EXPECT_TRUE(Contains(text, "S|" + std::to_string(page.PageWidth) + "|" + std::to_string(page.PageHeight) + "|" +
                                 std::to_string(page.Landscape)))
      << text;
  // Headers and footers: every paragraph of their story is one of theirs.
  TDoc stories(true);
  ASSERT_TRUE(LoadFile(stories, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf/lo-stories.rtf")));
  ASSERT_GT(stories.StoryCounts[stHeadersFooters], 0);
  // The package and the listing are written over the earlier ones, so from here on the files
  // describe the second document.
  ASSERT_EQ(SaveDocumentToFile(stories, path, dfWordDocx), srSaved);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' '" + listing + "'").c_str()), 0);
  const std::string listed = testsupport::ReadFile(listing);
  // Unlike the loop over the main text, this one runs from the story's start through its last
  // paragraph. A paragraph may be found as a header or as a footer, since the story holds both.
  for (std::int32_t p = stories.StoryStart(stHeadersFooters); p <= stories.StoryEnd(stHeadersFooters); ++p) {
    const std::string plain = textOf(stories, p);
    EXPECT_TRUE(Contains(listed, "H|" + plain + "\n") || Contains(listed, "F|" + plain + "\n")) << plain << "\n" << listed;
  }
}

TEST_F(DocxWriterTest, OwnItemsComeBack) {
  // The caret is saved only at the user's wish, so the option has to be on before the save for the
  // last checks to hold.
  root_.Options().LoadSave.SaveCaretPos = true;
  const std::string png = testsupport::ReadFile(QV_TEST_DATA_DIR "/word/pic-inline.png");
  std::string hex;
  for (unsigned char c : png) {
    static const char* digits = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1{\\colortbl;\\red240\\green0\\blue0;}one\\par two {\\highlight1 lit}"
                           "{\\pict\\pngblip\\picw10\\pich10 " + hex + "}\\par}"));
  // 1031 is the Windows language number of German, chosen to differ from a usual English default,
  // so that a value which was merely left at its default would be noticed.
  doc.DefaultLanguage = 1031;
  (*doc.Styles)[0].HotKey = 0x4331;
  ASSERT_EQ(doc.Pictures.size(), 1u);
  doc.Pictures[0]->FitToPage = 1;
  // Paragraph 1 is the second one, and offset 2 puts the caret behind the "tw" of "two".
  doc.Caret.Par = 1;
  doc.Caret.Offset = 2;
  const std::string path = dir_.File("own.docx");
  ASSERT_EQ(SaveDocumentToFile(doc, path, dfWordDocx), srSaved);
  TDoc back(true);
  ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(path)));
  EXPECT_EQ(back.DefaultLanguage, 1031);
  EXPECT_EQ((*back.Styles)[0].HotKey, 0x4331);
  ASSERT_EQ(back.Pictures.size(), 1u);
  EXPECT_EQ(back.Pictures[0]->FitToPage, 1);
  EXPECT_EQ(back.Caret.Par, 1);
  EXPECT_EQ(back.Caret.Offset, 2);
  // The highlight has to return as the exact colour 240, which the name "red" alone does not
  // carry. The search goes through the tags of the second paragraph, where the highlighted word
  // stands.
  bool lit = false;
  for (TContentCursor c(back.Par(1)->Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == cfHighlight && c.Value() == 240) lit = true;
  EXPECT_TRUE(lit);
}

TEST_F(DocxWriterTest, PictureBulletsGoThroughVml) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, "{\\rtf1 item\\par}"));
  const std::string png = testsupport::ReadFile(QV_TEST_DATA_DIR "/word/pic-inline.png");
  auto picture = NewPngPicture(&doc, std::vector<std::uint8_t>(png.begin(), png.end()));
  ASSERT_NE(picture, nullptr);
  // The scale of 50 percent differs from the natural size, so the reloaded bullet shows whether it
  // was kept.
  picture->ScaleX = picture->ScaleY = 50;
  // The plain pointer is taken before the move: afterwards the document owns the picture and the
  // local owner is empty, but the list level and the final comparison still need the object.
  TDocObject* bullet = picture.get();
  AddDocObject(doc, std::move(picture));
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Simple = true;
  list->Levels[0].NumberFormat = nfBullet;
  // The level has a bullet character as well as a picture.
  list->Levels[0].Text = u"\u2022";
  list->Levels[0].Picture = bullet;
  // The list is handed over to the document, and the value returned is what a paragraph stores to
  // refer to it.
  doc.Par(0)->Format.List = AddList(doc, std::move(list));
  doc.Par(0)->Format.ListLevel = 0;
  auto parts = Save(doc);
  const std::string& numbering = parts["word/numbering.xml"];
  // Points with "." whatever the locale.
  const std::string width = std::to_string(bullet->ObjWidth * 50 / 100 / 20);
  EXPECT_TRUE(Contains(numbering, "<w:numPicBullet w:numPicBulletId=\"0\"><w:pict><v:shape style=\"width:")) << numbering;
  EXPECT_TRUE(Contains(numbering, "<w:lvlPicBulletId w:val=\"0\"/>")) << numbering;
  EXPECT_TRUE(parts.count("word/media/image1.png"));
  // Relationship ids hold within one part, so a picture used by the numbering part needs an entry
  // in that part's own relationships; one in the document's would not be found from there.
  EXPECT_TRUE(Contains(parts["word/_rels/numbering.xml.rels"], "Target=\"media/image1.png\""));
  TDoc back(true);
  ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(dir_.File("out.docx"))));
  const TAutoList* read = ResolveList(back, back.Par(0)->Format.List);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->Levels[0].Picture, nullptr);
  // The scale must come back as a scale of 50, not as a picture made smaller, and the pixels below
  // must equal the original's.
  EXPECT_EQ(read->Levels[0].Picture->ScaleX, 50);
  EXPECT_EQ(testsupport::Pixels(*read->Levels[0].Picture), testsupport::Pixels(*bullet));
}

TEST_F(DocxWriterTest, BookmarkEndingAfterAParagraphMarkEndsAtTheNextParagraphsStart) {
  // Read from a package, the end at the start of the second paragraph lies after the first
  // paragraph's mark in the model; written again it starts the second paragraph.
  const std::string ns = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  // The package is built by hand with two parts only, the content types and the document, so the
  // reader has to open it without any relationship part. It holds just what the bookmark case
  // needs.
  const std::string types =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  // The two bookmark elements belong together by the id 5. The start stands in the first paragraph
  // and the end is the first thing in the second.
  const std::string document = "<w:document" + ns + "><w:body><w:p><w:bookmarkStart w:id=\"5\" w:name=\"mark\"/><w:r><w:t>one</w:t></w:r></w:p>"
                               "<w:p><w:bookmarkEnd w:id=\"5\"/><w:r><w:t>two</w:t></w:r></w:p></w:body></w:document>";
  const std::string path = dir_.File("in.docx");
  TZipFile zip;
  ASSERT_TRUE(zip.Open(path));
  zip.AddBlock(types.data(), types.size(), "[Content_Types].xml");
  zip.AddBlock(document.data(), document.size(), "word/document.xml");
  // A zip file's directory is written when it is closed, so the package can be read only after
  // this succeeds.
  ASSERT_TRUE(zip.Close());
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path));
  const std::string body = Save(doc)["word/document.xml"];
  // The search stops before the id's value, because the writer numbers bookmarks itself and need
  // not repeat the 5.
  EXPECT_TRUE(Contains(body, "<w:p><w:bookmarkEnd w:id=")) << body;
  EXPECT_LT(body.find("<w:bookmarkStart"), body.find("<w:t>one</w:t>"));
}

// A list of another program's DOCX (the corpus's, copied among the test files) opens with the
// numbers LibreOffice shows for it, the paragraph whose numId 0 switches its style's list off
// without one.
TEST_F(DocxWriterTest, CorpusListOpensWithTheNumbersLibreOfficeShows) {
  const std::string path = QV_TEST_DATA_DIR "/interop/docx-numid0.docx";
  TFieldServicesScope renumbering;
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(path)));
  // The numbers are worked out for the whole document first, and then read paragraph by paragraph
  // below.
  UpdateListNumbers(doc);
  // Each paragraph as "number|text", the number without its follower.
  auto trimmed = [](std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
    return text;
  };
  std::vector<std::string> texts, ours;
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    WideString number;
    doc.Par(p)->GetListNumberText(number);
    const std::string text = testsupport::Bytes(doc.Par(p)->PlainText);
    // The last character of the stored text is the paragraph mark, which the expected texts do not
    // have.
    texts.push_back(text.substr(0, text.size() - 1));
    ours.push_back(trimmed(WideToUtf8(number)) + "|" + texts.back());
  }
  // Our own result is checked against fixed texts first, so this part of the test also works where
  // LibreOffice is missing.
  EXPECT_EQ(ours, (std::vector<std::string>{"1.|Numbered by the style", "|Style list switched off by numId 0"}));
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  fs::copy_file(path, dir_.File("theirs.docx"));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, {"theirs.docx"}, "txt:Text (encoded):UTF8"));
  const std::string shown = testsupport::LibreOfficeText(dir_.File("theirs.txt"));
  std::vector<std::string> theirs;
  std::size_t from = 0;
  // Each search starts behind the previous match, so the paragraphs must appear in their order and
  // a repeated text would find its next occurrence.
  for (const std::string& text : texts) {
    const std::size_t at = shown.find(text, from);
    ASSERT_NE(at, std::string::npos) << text << " in " << shown;
    // Whatever stands between the start of the line and the paragraph's text is the number
    // LibreOffice shows. The line "1. Numbered by the style" gives "1. ", trimmed to "1."; the
    // paragraph without a number gives an empty string. On the first line there is no line feed
    // before it, so the start is 0.
    const std::size_t lineStart = shown.rfind('\n', at) == std::string::npos ? 0 : shown.rfind('\n', at) + 1;
    theirs.push_back(trimmed(shown.substr(lineStart, at - lineStart)) + "|" + text);
    from = at + text.size();
  }
  EXPECT_EQ(theirs, ours);
}

// Small files of other programs, one fault each: a package with a byte after its end record, a
// paragraph that switches its style's list off, a field in a list item, characters outside the
// Basic Multilingual Plane and a face found only through its shortened name. Each opens, keeps
// what it holds through our DOCX, RTF and DOC, and LibreOffice reads our DOCX and RTF of it as
// the file itself.
TEST_F(DocxWriterTest, CasesOfOtherProgramsKeepTheirTextListsAndFaces) {
  const std::string folder = QV_TEST_DATA_DIR "/interop";
  std::vector<std::string> names, stems;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    const std::string stem = entry.path().stem().string();
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(path))) << stem;
    const auto parts = Save(doc, stem + "-docx.docx");
    const std::string& body = parts.at("word/document.xml");
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-rtf.rtf"), dfRtf), srSaved) << stem;
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-doc.doc"), dfWordDoc), srSaved) << stem;
    TDoc back(true);
    ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(dir_.File(stem + "-docx.docx")))) << stem;
    EXPECT_EQ(Describe(back), Describe(doc)) << stem;
    if (stem == "docx-numid0") {
      ASSERT_GE(doc.ParCount(), 2);
      EXPECT_NE(doc.Par(0)->Format.List, 0);
      EXPECT_EQ(doc.Par(1)->Format.List, 0);  // numId 0 outweighs the style's list
      EXPECT_EQ(back.Par(1)->Format.List, 0);
      // An explicit 0 must be written: leaving the element out would let the style's list take
      // effect again.
      EXPECT_TRUE(Contains(body, "<w:numId w:val=\"0\"/>")) << body;
      EXPECT_TRUE(Contains(testsupport::ReadFile(dir_.File(stem + "-rtf.rtf")), "\\ls0"));  // no list, though the style has one
    } else if (stem == "rtf-list-field") {
      // Every fldChar stands in a run of its own.
      std::size_t fieldChars = 0;
      // The loop looks at one run at a time, from its opening tag to the next closing tag, and
      // ++at steps past the tag just found so that the search moves on.
      for (std::size_t at = 0; (at = body.find("<w:r>", at)) != std::string::npos; ++at) {
        const std::string run = body.substr(at, body.find("</w:r>", at) - at);
        std::size_t n = 0;
        for (std::size_t f = 0; (f = run.find("<w:fldChar ", f)) != std::string::npos; ++f) ++n;
        fieldChars += n;
        if (n > 0) {
          EXPECT_EQ(n, 1u) << run;
          EXPECT_FALSE(Contains(run, "<w:t") || Contains(run, "<w:instrText")) << run;
        }
      }
      // One field has three of these marks, for its begin, its separator and its end.
      EXPECT_EQ(fieldChars, 3u);
    } else if (stem == "rtf-nonbmp") {
      EXPECT_TRUE(Contains(body, "P-value \xF0\x9D\x91\x83")) << body;  // U+1D443
      EXPECT_TRUE(Contains(body, "\xF0\x9F\x98\x80")) << body;          // U+1F600
    } else if (stem == "rtf-font-narrow") {
      EXPECT_TRUE(Contains(body, "w:ascii=\"Arial Narrow\"")) << body;
      EXPECT_TRUE(Contains(testsupport::ReadFile(dir_.File(stem + "-rtf.rtf")), " Arial Narrow;"));
      TDoc word(true);
      ASSERT_TRUE(LoadFile(word, testsupport::PrivateCopy(dir_.File(stem + "-doc.doc"))));
      TCharFormat f;
      // The name kept in the font table and the face used for drawing are two different things
      // here, and the DOC file must bring back the former.
      word.GetCharFormatAtOffset(*word.Par(0), 1, f);
      EXPECT_EQ(FontManager()->Font(f.Font).Name, "Arial Narrow");
      EXPECT_EQ(FontManager()->FaceName(f.Font), "Arial");  // drawn in the installed family
    } else if (stem == "rtf-metafiles") {
      // The enhanced and the Windows metafile go in as they are, the latter with its bounds.
      ASSERT_EQ(doc.Pictures.size(), 2u);
      EXPECT_EQ(back.Pictures.size(), 2u);
      ASSERT_TRUE(parts.count("word/media/image1.emf") && parts.count("word/media/image2.wmf")) << body;
      // The bytes are compared with the metafiles themselves, so any conversion or loss of a
      // header on the way through RTF and DOCX would fail.
      const std::string wmf = testsupport::ReadFile(QV_TEST_DATA_DIR "/pictures/metafile/shapes.wmf");
      EXPECT_EQ(parts.at("word/media/image1.emf"), testsupport::ReadFile(QV_TEST_DATA_DIR "/pictures/metafile/shapes.emf"));
      EXPECT_EQ(parts.at("word/media/image2.wmf"), wmf);
      EXPECT_TRUE(Contains(parts.at("[Content_Types].xml"), "Extension=\"emf\" ContentType=\"image/x-emf\""));
      EXPECT_TRUE(Contains(parts.at("[Content_Types].xml"), "Extension=\"wmf\" ContentType=\"image/x-wmf\""));
    }
    // The original keeps its name and ours get "-docx" and "-rtf", so the three text files
    // LibreOffice makes do not replace one another.
    fs::copy_file(path, dir_.File(entry.path().filename().string()));
    names.insert(names.end(), {entry.path().filename().string(), stem + "-docx.docx", stem + "-rtf.rtf"});
    stems.push_back(stem);
  }
  // The count is fixed, so a file added to the folder or taken from it has to be matched here.
  ASSERT_EQ(stems.size(), 6u);
  // Nothing was reported to the user during all these loads and saves.
  EXPECT_TRUE(presenter_.Texts.empty());
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "txt:Text (encoded):UTF8"));
  for (const std::string& stem : stems) {
    const std::string theirs = testsupport::LibreOfficeText(dir_.File(stem + ".txt"));
    EXPECT_FALSE(theirs.empty()) << stem;
    EXPECT_EQ(testsupport::LibreOfficeText(dir_.File(stem + "-docx.txt")), theirs) << stem << " as DOCX";
    EXPECT_EQ(testsupport::LibreOfficeText(dir_.File(stem + "-rtf.txt")), theirs) << stem << " as RTF";
  }
  // LibreOffice finds the two metafiles of our DOCX at their sizes.
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, {"rtf-metafiles.rtf", "rtf-metafiles-docx.docx"}, "fodt"));
  const std::string pictures = testsupport::FodtDescription(dir_.File("rtf-metafiles.fodt"));
  EXPECT_TRUE(Contains(pictures, "picture")) << pictures;
  EXPECT_EQ(testsupport::FodtDescription(dir_.File("rtf-metafiles-docx.fodt")), pictures);
}

// Many small pictures of every kind: each goes into the package once, in its own form.
TEST_F(DocxWriterTest, EveryPictureGoesIntoThePackageInItsOwnForm) {
  auto hex = [](const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
  };
  const std::string emf = hex(testsupport::ReadFile(QV_TEST_DATA_DIR "/pictures/metafile/text.emf"));
  // The file begins with a placeable header of 22 bytes, while RTF carries the bare metafile, so
  // the header is cut off before encoding.
  const std::string wmf = hex(testsupport::ReadFile(QV_TEST_DATA_DIR "/pictures/metafile/text.wmf").substr(22));
  const std::string png = hex(testsupport::ReadFile(QV_TEST_DATA_DIR "/word/pic-inline.png"));
  std::string rtf = "{\\rtf1\\ansi ";
  // The kinds take turns by i % 3. From 0 to 60 the remainder 0 occurs 21 times, and 1 and 2 occur
  // 20 times each, which gives the counts expected below.
  for (int i = 0; i < 61; ++i) {
    rtf += "{\\pict";
    // For the Windows metafile the two sizes agree: 2000 hundredths of a millimetre are 2 cm,
    // which is 1134 twips, and 1000 are 567.
    rtf += i % 3 == 0 ? "\\emfblip\\picw2000\\pich1000 " + emf
           : i % 3 == 1 ? "\\wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567 " + wmf
                        : "\\pngblip " + png;
    rtf += "}\\par ";
  }
  TDoc doc(true);
  ASSERT_TRUE(LoadRtf(doc, rtf + "}"));
  // The model keeps every picture apart although there are only three different contents, and the
  // package has to do so as well: 21 + 20 + 20 = 61 media parts.
  ASSERT_EQ(doc.Pictures.size(), 61u);
  const auto parts = Save(doc);
  int counts[3] = {};
  for (const auto& [name, bytes] : parts) {
    if (!name.starts_with("word/media/")) continue;
    // Any name that is neither .emf nor .wmf falls into the third counter; the next check makes
    // sure that such a name ends in .png.
    counts[name.ends_with(".emf") ? 0 : name.ends_with(".wmf") ? 1 : 2]++;
    EXPECT_TRUE(name.ends_with(".emf") || name.ends_with(".wmf") || name.ends_with(".png")) << name;
  }
  EXPECT_EQ(counts[0], 21);
  EXPECT_EQ(counts[1], 20);
  EXPECT_EQ(counts[2], 20);
  TDoc back(true);
  ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(dir_.File("out.docx"))));
  EXPECT_EQ(back.Pictures.size(), 61u);
}
