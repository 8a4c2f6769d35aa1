// The e-book writer: its small pieces as tables, the chapter division of made documents and of
// the samples (golden lists), the package's files, the mended faults (h6 for deep headings,
// fonts that cannot be read, the font media type), bad input, and the peers: epubcheck
// validates every book written here and pandoc reads the chapters' text back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "formats/DocxReader.h"
#include "formats/Ebook.h"
#include "formats/EbookChapters.h"
#include "formats/EbookFonts.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/Zip.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// ---- pieces

TEST(EbookPieces, TwipsToEmAgainstTheBaseSize) {
  // The base is in half-points and the indent in twips, so one em is Base times 10 twips: 720 /
  // (24 * 10) = 3em and 90 / 240 = .375, rounded to .38em. The zero before the point is dropped,
  // also after a minus sign, zero has no unit, and the text ends in a semicolon so that
  // declarations can be strung together.
  struct {
    std::int32_t Twips, Base;
    const char* Text;
  } cases[] = {
      {720, 24, "3em;"}, {180, 24, ".75em;"}, {0, 24, "0;"}, {-180, 24, "-.75em;"}, {240, 20, "1.2em;"}, {90, 24, ".38em;"},
  };
  for (const auto& c : cases) EXPECT_EQ(TwipsToEm(c.Twips, c.Base), c.Text) << c.Twips << "/" << c.Base;
}

TEST(EbookPieces, TrimSemicolonsAndChapterNames) {
  // Separators at the end go, those between declarations stay. A text of separators alone comes
  // out empty.
  EXPECT_EQ(TrimSemicolons("a:1;b:2;;"), "a:1;b:2");
  EXPECT_EQ(TrimSemicolons(";"), "");
  // The number is padded to three digits, and a longer one simply widens the name: 1234 is neither
  // cut nor refused.
  EXPECT_EQ(ChapterFileName(1), "001.html");
  EXPECT_EQ(ChapterFileName(57), "057.html");
  EXPECT_EQ(ChapterFileName(1234), "1234.html");
}

TEST(EbookPieces, FileAsNames) {
  // The family name moves to the front and the given names follow after a comma. A suffix such as
  // "Jr." stays at the very end, a capitalised particle ("La") goes with the family name while a
  // small one ("de") stays with the given names, a single word is left alone, and blanks give an
  // empty text.
  struct {
    const char16_t* Name;
    const char16_t* FileAs;
  } cases[] = {
      {u"John Ronald Tolkien", u"Tolkien, John Ronald"},
      {u"Martin Luther King Jr.", u"King, Martin Luther Jr."},
      {u"Anonymous", u"Anonymous"},
      {u"  ", u""},
      {u"Jean de La Fontaine", u"La Fontaine, Jean de"},
      {u"Smith, John", u"John, Smith"},
  };
  for (const auto& c : cases) EXPECT_EQ(WideToUtf8(MakeFileAsName(c.Name)), WideToUtf8(c.FileAs)) << WideToUtf8(c.Name);
}

TEST(EbookPieces, PublicationDates) {
  // A year, a year with its month and a full date are the accepted forms, each part with its full
  // number of digits. Year 0000 is refused although 0001 is accepted, and so is the empty text, so
  // a caller must handle a date left blank before asking.
  for (const char16_t* good : {u"2002", u"2002-05", u"2012-07-31", u"0001-01-01"}) EXPECT_TRUE(IsValidEbookDate(good)) << WideToUtf8(good);
  for (const char16_t* bad : {u"2002-13", u"31-07-2012", u"0000", u"2012-7-31", u"2012-07-32", u"20x2", u""})
    EXPECT_FALSE(IsValidEbookDate(bad)) << WideToUtf8(bad);
}

TEST(EbookPieces, LanguageTags) {
  // The argument is the primary language number, without the sublanguage bits of a full language
  // id. An unknown number falls back to English, and so does the title page's name for a language
  // without a translation of its own, as with 1 below.
  EXPECT_EQ(EbookLanguageTag(7), "de");
  EXPECT_EQ(EbookLanguageTag(26), "hr");
  EXPECT_EQ(EbookLanguageTag(9), "en");
  EXPECT_EQ(EbookLanguageTag(999), "en");
  EXPECT_EQ(WideToUtf8(TitlePageName(7)), "Titelblatt");
  EXPECT_EQ(WideToUtf8(TitlePageName(1)), "Title page");
}

TEST(EbookPieces, FontFileFaces) {
  // The seed of the fuzz corpus serves as a small complete font here, so changing that file
  // changes what this test expects.
  const std::string seed = testsupport::ReadFile(QV_SOURCE_DIR "/fuzz/corpus/fuzz_ebookfont/seed.ttf");
  TInstalledFontFile face;
  ASSERT_TRUE(ReadFontFileFace(seed, face));
  EXPECT_EQ(face.Family, "Seed Face");
  EXPECT_EQ(face.Style, 3);
  // Cut short anywhere: refused, never read past the end.
  for (std::size_t n = 0; n < seed.size(); n += 7) {
    // The result is not compared. The calls are there for their reads: a length taken from the
    // truncated data and followed blindly would show as a crash or in a memory checker. The first
    // round passes an empty string.
    TInstalledFontFile cut;
    ReadFontFileFace(seed.substr(0, n), cut);
  }
  EXPECT_FALSE(ReadFontFileFace("not a font at all", face));
}

// ---- books

std::string RtfDocument(const std::string& body, const std::string& extraFonts = "") {
  // The extra fonts land inside the font table, after f0 and f1, so a caller's own font starts at
  // \f2. The style sheet knows Normal and the heading levels 1, 2, 3 and 7; a test that needs
  // another level must add its style here first.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil\\fcharset2 Symbol;}" + extraFonts +
         "}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 heading 1;}{\\s2\\sbasedon0 heading 2;}{\\s3\\sbasedon0 heading 3;}"
         "{\\s7\\sbasedon0 heading 7;}}\n" +
         body + "}";
}

// The text goes in as raw RTF, which lets callers pass groups, bookmarks and control words, but
// braces in it must balance. \pard\plain clears what the paragraph before left behind, and the
// blank after the style number ends the control word.
std::string H(int level, const std::string& text) {
  return "\\pard\\plain\\s" + std::to_string(level) + " " + text + "\\par\n";
}
// Without a style number the paragraph is body text. As in H, the text is raw RTF, so it may begin
// with paragraph properties such as \fi720.
std::string P(const std::string& text) { return "\\pard\\plain " + text + "\\par\n"; }

// The fixture gives each test its own presenter, process root and folder. A test loads a document
// with Load, then asks for its chapter list with Division or for the finished book's files with
// Write, which also runs the checks that hold for any book.
class EbookTest : public ::testing::Test {
 protected:
  // The registration lives outside the fixture, so the destructor must take it back, or the reader
  // would stay registered for tests that follow in the same process.
  EbookTest() : root_(&presenter_) { RegisterDocxReader(); }
  ~EbookTest() override { RegisterDocReader(dfWordDocx, nullptr); }

  bool Load(TDoc& doc, const std::string& rtf) {
    // A fresh number for each call keeps a test that loads several documents from writing over a
    // file that an earlier one may still hold open.
    const std::string path = dir_.File("in" + std::to_string(++count_) + ".rtf");
    testsupport::WriteFile(path, rtf);
    return LoadFile(doc, path);
  }

  // The chapter list as "name first title" lines.
  static std::string Division(TDoc& doc, std::int64_t limit = 245000) {
    // The rules are asked directly, without writing a book, so a wrong division shows here apart
    // from any fault in the files. "Book" is the title a chapter falls back to when no heading
    // names it.
    TEbookChapterRules rules(doc);
    const TEbookDivision d = rules.Divide(limit, u"Book");
    std::string out;
    // Chapters and Titles run side by side under one index. The last entry is an end mark with no
    // name and no title, whose First is one past the last paragraph: two plain paragraphs give
    // "001.html 0 Book" and then " 2 ".
    for (std::size_t e = 0; e < d.Chapters.size(); ++e)
      out += d.Chapters[e].Name + " " + std::to_string(d.Chapters[e].First) + " " + WideToUtf8(d.Titles[e]) + "\n";
    return out;
  }

  // Writes the book and checks it with epubcheck; the files by path.
  std::map<std::string, std::string> Write(TDoc& doc, TSaveDocAsEbook_Options options = {}, bool validate = true) {
    // The options are a copy, so the title filled in here does not reach the caller's object. Each
    // book gets a file name of its own, which lets one test write several and compare them.
    if (options.Title.empty()) options.Title = u"A Book";
    const std::string path = dir_.File("book" + std::to_string(++books_) + ".epub");
    // EXPECT is used throughout because the ASSERT macros return without a value and so cannot
    // stand in a function that returns the map.
    EXPECT_TRUE(TryWriteEbook(doc, path, options));
    if (validate) ExpectValid(path);
    lastBook_ = path;
    std::map<std::string, std::string> files;
    // The book is read back from disk whole. The raw bytes serve the check of the mimetype entry,
    // the unpacked entries all the others.
    const std::string bytes = testsupport::ReadFile(path);
    const TUnpackedZip zip(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), AnsiString());
    for (std::int32_t i = 0; i < zip.Count(); ++i) {
      std::vector<std::uint8_t> data;
      EXPECT_TRUE(zip.ExtractToMemory(zip.Path(i), data));
      files[zip.Path(i)] = std::string(data.begin(), data.end());
    }
    // The mimetype entry comes first and is stored.
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    // A zip entry's fixed header is 30 bytes long, the name "mimetype" takes the next 8, and the
    // 20 characters of the type follow at 38. That holds just when the entry is first,
    // uncompressed and has no extra field, so these two comparisons check all three.
    EXPECT_EQ(bytes.substr(38, 20), "application/epub+zip");
    // Every file the manifest names is in the book.
    const std::string& opf = files["Ops/content.opf"];
    // The pattern stops at a quote or at "#", so a guide link like "002.html#a3" is looked up as
    // its file alone. The links are relative to the package file, hence the "Ops/" in front. The
    // expression needs a name because the iterators keep pointing to it.
    const std::regex href("href=\"([^\"#]+)");
    for (auto m = std::sregex_iterator(opf.begin(), opf.end(), href); m != std::sregex_iterator(); ++m)
      EXPECT_TRUE(files.count("Ops/" + (*m)[1].str())) << (*m)[1].str();
    return files;
  }

  static bool HaveEpubcheck() { return fs::exists("/usr/share/java/epubcheck.jar"); }

  static void ExpectValid(const std::string& path) {
    if (!HaveEpubcheck()) {
      // A missing validator is a failure and not a skip, so a machine without it cannot pass these
      // tests unnoticed.
      ADD_FAILURE() << "epubcheck is not installed (scripts/setup.sh --tests)";
      return;
    }
    std::string report;
    const bool ok = testsupport::RunPeer({"java", "-jar", "/usr/share/java/epubcheck.jar", "-q", path}, report, 300);
    EXPECT_TRUE(ok) << path << "\n" << report;
    // The report is searched as well, so an error named in it fails the test even if the run
    // itself counts as a success.
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << path << "\n" << report;
    EXPECT_EQ(report.find("FATAL"), std::string::npos) << path << "\n" << report;
  }

  // The order of these members matters: root_ is given the address of presenter_, so the presenter
  // has to be built before it and destroyed after it.
  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
  int count_ = 0, books_ = 0;
  // Tests that hand the finished book to another program take its path from here. It names the
  // book of the latest Write.
  std::string lastBook_;
};

TEST_F(EbookTest, DivisionRulesOfMadeDocuments) {
  // In each expected list the number is the chapter's first paragraph, counted from 0. A heading
  // that shares a file gets an anchor with that same number: in the second row the headings are
  // paragraphs 0 and 2, so B is "001.html#ncx2 2 B" and the end mark says 4. The two rows with
  // "One" and "Two" have the same body and differ in the limit alone: 12 gives two files, the
  // largest 32-bit number one file with an anchor.
  struct {
    const char* Name;
    std::string Body;
    std::int64_t Limit;
    const char* Expected;
  } cases[] = {
      {"no headings: one chapter titled after the book", P("one") + P("two"), 245000, "001.html 0 Book\n 2 \n"},
      {"heading and sub-heading share a file", H(1, "A") + P("a") + H(2, "B") + P("b"), 245000,
       "001.html 0 A\n001.html#ncx2 2 B\n 4 \n"},
      {"a page break before starts a file", H(1, "A") + P("a") + "\\pard\\plain\\pagebb x\\par\n" + P("y"), 245000,
       "001.html 0 A\n002.html 2 \n 4 \n"},
      {"a heading directly before a deeper one", H(1, "A") + H(2, "B") + P("b"), 245000, "001.html 0 A\n001.html#ncx1 1 B\n 3 \n"},
      {"a small limit keeps level-one files apart", H(1, "One") + P("aaaa") + H(1, "Two") + P("bbbb"), 12,
       "001.html 0 One\n002.html 2 Two\n 4 \n"},
      {"no limit joins everything between breaks", H(1, "One") + P("aaaa") + H(1, "Two") + P("bbbb"),
       std::numeric_limits<std::int32_t>::max(), "001.html 0 One\n001.html#ncx2 2 Two\n 4 \n"},
      {"a paragraph larger than the limit is not divided", P("0123456789012345678901234567890123456789"), 10,
       "001.html 0 Book\n 1 \n"},
      {"text before the first heading is the title page", P("front") + H(1, "A") + P("a"), 5,
       "001.html 0 Title page\n002.html 1 A\n 3 \n"},
  };
  for (const auto& c : cases) {
    // A new document for each row, so nothing carries over from the row before. The row's name
    // goes into the message, as the line number is the same for all of them.
    TDoc doc(true);
    ASSERT_TRUE(Load(doc, RtfDocument(c.Body))) << c.Name;
    EXPECT_EQ(Division(doc, c.Limit), c.Expected) << c.Name;
  }
}

TEST_F(EbookTest, APageBreakInsideAParagraphStartsAFile) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(H(1, "A") + P("before\\page after"))));
  const auto files = Write(doc);
  // This has to be an ASSERT: at() on a missing path would throw, and the test would end with an
  // exception instead of a clear message.
  ASSERT_TRUE(files.count("Ops/002.html"));
  EXPECT_NE(files.at("Ops/001.html").find("before"), std::string::npos);
  // The same paragraph feeds both files, so each half must be where it belongs and also absent
  // from the other file. A writer that repeated the whole paragraph would pass the other two
  // checks.
  EXPECT_EQ(files.at("Ops/001.html").find("after"), std::string::npos);
  EXPECT_NE(files.at("Ops/002.html").find("after"), std::string::npos);
}

// An open document gets the same files and is left as it was, its undo history included.
TEST_F(EbookTest, AnOpenDocumentIsLeftAsItWas) {
  // The false makes this the open document of the test's name; the tests around it pass true. The
  // body is the one with a page break inside a paragraph, which asks most of the writer, since one
  // paragraph has to end up in two files.
  TDoc doc(false);
  ASSERT_TRUE(Load(doc, RtfDocument(H(1, "A") + P("before\\page after"))));
  // Both values are taken after loading and before writing, so they are the state the writer has
  // to leave behind.
  const std::int32_t pars = doc.ParCount();
  const bool couldUndo = doc.CanUndo();
  const auto files = Write(doc);
  EXPECT_TRUE(files.count("Ops/002.html"));
  EXPECT_EQ(doc.ParCount(), pars);
  EXPECT_EQ(doc.CanUndo(), couldUndo);
  // Splitting the paragraph and then undoing the split would restore the count but leave something
  // to redo, which this catches.
  EXPECT_FALSE(doc.CanRedo());
}

TEST_F(EbookTest, AClosingNotesHeadingHeadsTheNotesFile) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(H(1, "Story") + P("Text{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} The note.}}") +
                                    H(1, "Notes"))));
  const std::string d = Division(doc);
  // The heading is paragraph 2, after "Story" and the text with the footnote mark. As a closing
  // heading for the notes it gets the name notes.html and not the next chapter number.
  EXPECT_NE(d.find("notes.html 2 Notes\n"), std::string::npos) << d;
  const auto files = Write(doc);
  const std::string& notes = files.at("Ops/notes.html");
  // The links must run both ways: the note leads back to its mark in the chapter, and the mark
  // leads to the note. The mark itself is written as the number in braces, {1}, which the
  // comparison with pandoc below strips again.
  EXPECT_NE(notes.find("<a href=\"001.html#a"), std::string::npos) << notes;
  EXPECT_NE(files.at("Ops/001.html").find("<a href=\"notes.html#a"), std::string::npos) << files.at("Ops/001.html");
  EXPECT_NE(files.at("Ops/001.html").find("{1}"), std::string::npos);
  EXPECT_NE(files.at("Ops/toc.ncx").find("<content src=\"notes.html\"/>"), std::string::npos);
}

TEST_F(EbookTest, GermanTitlePage) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("Vorwort") + H(1, "Kapitel") + P("Text"))));
  // The RTF made here names no language, so it is set on the document. The low bits of 0x0407 are
  // 7, the number that gives "Titelblatt" in the table of language tags above.
  doc.DefaultLanguage = 0x0407;
  EXPECT_EQ(Division(doc, 13), "001.html 0 Titelblatt\n002.html 1 Kapitel\n 3 \n");
}

// The division of every sample, against the golden lists in tests/data/epub (QV_UPDATE_GOLDEN=1
// writes them anew).
TEST_F(EbookTest, DivisionOfTheSamples) {
  const std::string folder = QV_SOURCE_DIR "/tests/data";
  std::vector<std::string> samples;
  for (const char* sub : {"rtf", "docx"})
    for (const auto& entry : fs::directory_iterator(folder + "/" + sub)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".rtf" || ext == ".docx") samples.push_back(std::string(sub) + "/" + entry.path().filename().string());
    }
  // A directory is listed in no fixed order. Without the sort the text would differ from the
  // golden list from one machine to the next.
  std::sort(samples.begin(), samples.end());
  std::string all;
  // Documents open with an exclusive lock: the samples are read from copies of this test's own,
  // so tests running side by side never find one locked.
  testsupport::TempDir copies;
  for (const std::string& sample : samples) {
    TDoc doc(true);
    // Files from both folders land in one, which is no clash because their extensions differ.
    const std::string copy = copies.File(fs::path(sample).filename().string());
    fs::copy_file(folder + "/" + sample, copy, fs::copy_options::overwrite_existing);
    // A sample that cannot be loaded leaves no section at all. One that used to load and no longer
    // does still fails the test, because its section is then missing against the golden list.
    if (!LoadFile(doc, copy)) continue;
    all += "# " + sample + "\n" + Division(doc);
  }
  const std::string golden = folder + "/epub/division.golden";
  // Any value of the variable counts, even an empty one. The comparison below then reads the text
  // just written and passes, so the new list has to be looked over by hand.
  if (std::getenv("QV_UPDATE_GOLDEN") != nullptr) {
    fs::create_directories(folder + "/epub");
    testsupport::WriteFile(golden, all);
  }
  EXPECT_EQ(all, testsupport::ReadFile(golden));
}

TEST_F(EbookTest, PackageOfAPlainDocument) {
  TDoc doc(true);
  // The double blank, the ampersand and the empty paragraph each have a check of their own further
  // down.
  ASSERT_TRUE(Load(doc, RtfDocument(P("Hello  world & friends") + P(""))));
  const auto files = Write(doc);
  const std::string& opf = files.at("Ops/content.opf");
  // No author was given, so "Anonymous" stands for the name and, being a single word, also for its
  // sorting form. The identifier was left empty too and is made up by the writer.
  EXPECT_NE(opf.find("<dc:creator opf:file-as=\"Anonymous\" opf:role=\"aut\">Anonymous</dc:creator>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<dc:identifier id=\"BookId\">QZW-"), std::string::npos);
  EXPECT_NE(opf.find("<itemref idref=\"id001\"/>"), std::string::npos);
  EXPECT_EQ(opf.find("<guide>"), std::string::npos);
  EXPECT_EQ(files.at("META-INF/container.xml"),
            "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
            "<rootfiles><rootfile full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
  const std::string& chapter = files.at("Ops/001.html");
  // HTML joins a run of blanks into one, so the first of the two is written as a no-break space.
  // The empty paragraph gets one for a similar reason: without content it would have no height.
  EXPECT_NE(chapter.find("Hello&nbsp; world &amp; friends"), std::string::npos) << chapter;
  EXPECT_NE(chapter.find(">&nbsp;</p>"), std::string::npos) << chapter;
  const std::string& ncx = files.at("Ops/toc.ncx");
  EXPECT_NE(ncx.find("<text>A Book</text>"), std::string::npos);
  EXPECT_NE(ncx.find("navpoint-1"), std::string::npos);
  // One chapter makes one entry in the table of contents, so a second navigation point must not
  // appear.
  EXPECT_EQ(ncx.find("navpoint-2"), std::string::npos);
  // A new identifier every save.
  const auto again = Write(doc);
  EXPECT_NE(again.at("Ops/content.opf"), opf);
}

TEST_F(EbookTest, MetadataAsTyped) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("Text"))));
  TSaveDocAsEbook_Options o;
  // The angle brackets check that typed text is escaped. Written as they are, they would break the
  // package's XML.
  o.Title = u"T <1>";
  o.Author = u"John Ronald Tolkien";
  o.Date = u"2002";
  o.Identifier = u"urn:isbn:123";
  o.Price = u"USD 2.99";
  o.Rights = u"All rights";
  // The text is copied and not bound by reference: the map returned by Write is gone at the end of
  // this statement.
  const std::string opf = Write(doc, o).at("Ops/content.opf");
  EXPECT_NE(opf.find("<dc:title>T &lt;1&gt;</dc:title>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("opf:file-as=\"Tolkien, John Ronald\""), std::string::npos);
  EXPECT_NE(opf.find("<dc:date>2002</dc:date>"), std::string::npos);
  EXPECT_NE(opf.find("<dc:identifier id=\"BookId\">urn:isbn:123</dc:identifier>"), std::string::npos);
  EXPECT_NE(opf.find("<meta name=\"price\" content=\"USD 2.99\"/>"), std::string::npos);
  EXPECT_NE(opf.find("<dc:rights>All rights</dc:rights>"), std::string::npos);
}

TEST_F(EbookTest, HeadingsStyleSheetAndDeepLevels) {
  TDoc doc(true);
  // The body text has the default size of 24 half-points, so the indent of 720 twips is the 3em
  // looked for below.
  ASSERT_TRUE(Load(doc, RtfDocument(H(1, "Top") + P("\\fi720 Indented {\\ul underlined} text") + H(7, "Deep") + P("x"))));
  const auto files = Write(doc);
  std::string all;
  // All chapters are searched as one text, so the checks hold whichever file a heading lands in.
  for (const auto& [path, text] : files)
    if (path.find(".html") != std::string::npos) all += text;
  // Level 7 is an h6 that keeps its level's class; no h7 anywhere.
  EXPECT_EQ(all.find("<h7"), std::string::npos);
  EXPECT_NE(all.find("<h6 class=\"h7"), std::string::npos) << all;
  const std::string& css = files.at("Ops/style.css");
  EXPECT_NE(css.find(".h7{"), std::string::npos) << css;
  EXPECT_NE(css.find("text-indent:3em"), std::string::npos) << css;
  // The closing brace is part of the search: the last declaration of a rule has no semicolon after
  // it.
  EXPECT_NE(css.find("text-decoration:underline}"), std::string::npos) << css;
  EXPECT_NE(all.find("<span class=\"t"), std::string::npos);
  const std::string& ncx = files.at("Ops/toc.ncx");
  EXPECT_NE(ncx.find("<text>Top</text>"), std::string::npos);
}

TEST_F(EbookTest, NoFontNamesWhenNotAsked) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("Text"))));
  // The same document is written twice with just this option changed, which shows that it takes
  // effect at the time of writing and not of loading. 0 leaves font names out and 1 writes them;
  // the test of embedded fonts uses 2.
  root_.Options().LoadSave.EbookFntSave = 0;
  EXPECT_EQ(Write(doc).at("Ops/style.css").find("font-family"), std::string::npos);
  root_.Options().LoadSave.EbookFntSave = 1;
  EXPECT_NE(Write(doc).at("Ops/style.css").find("font-family"), std::string::npos);
}

TEST_F(EbookTest, MarginsWithACommaComeOutWithAPoint) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("Text"))));
  root_.Options().LoadSave.EbookSaveMarg = true;
  // A comma in the decimal number is not valid in a style sheet and must come out as a point. The
  // other three margins are not set here, so the 0.5in expected for them is the options' default.
  root_.Options().LoadSave.EbookMargL = "1,5";
  root_.Options().LoadSave.EbookMargUnit = 1;
  const std::string css = Write(doc).at("Ops/style.css");
  EXPECT_NE(css.find("@page{margin-left:1.5in;margin-right:0.5in;margin-top:0.5in;margin-bottom:0.5in}"), std::string::npos) << css;
  EXPECT_NE(css.find("body{margin:0}"), std::string::npos);
}

// A font file is embedded with the type readers know; one that cannot be read is named
// nowhere in the book.
TEST_F(EbookTest, EmbeddedFontsAndFontsThatCannotBeCopied) {
  // An installed font of the test machine (fonts-dejavu-core).
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Unlike the peers, this font is optional: without it the test is skipped and does not fail.
  if (!fs::exists(font)) GTEST_SKIP() << "no DejaVu Sans";
  TInstalledFontFile face;
  ASSERT_TRUE(ReadFontFileFace(testsupport::ReadFile(font), face));
  EXPECT_EQ(face.Family, "DejaVu Sans");
  EXPECT_EQ(face.Style, 0);
  // The test works on a copy because it takes away the file's permissions later on, which it must
  // not do to an installed font.
  const std::string copy = dir_.File("face.ttf");
  fs::copy_file(font, copy);
  root_.Fonts().RegisteredFiles = {copy};
  TDoc doc(true);
  // The document's font carries the family name read from the file. That shared name is what ties
  // the text to the registered file.
  ASSERT_TRUE(Load(doc, RtfDocument(P("\\f2 Text"), "{\\f2\\fswiss " + face.Family + ";}")));
  root_.Options().LoadSave.EbookFntSave = 2;
  auto files = Write(doc);
  EXPECT_NE(files.at("Ops/content.opf").find("href=\"fonts/face.ttf\" media-type=\"application/vnd.ms-opentype\""), std::string::npos)
      << files.at("Ops/content.opf");
  EXPECT_TRUE(files.count("Ops/fonts/face.ttf"));
  EXPECT_NE(files.at("Ops/style.css").find("@font-face{font-family:\"" + face.Family + "\";font-style:normal;font-weight:normal;src:url(fonts/face.ttf)}"),
            std::string::npos)
      << files.at("Ops/style.css");
  // The exception list keeps it out.
  root_.Options().LoadSave.EbookFntEmbedEx = "Other||" + face.Family;
  // The list now holds two names joined by a double bar, with this font as the second, so the
  // writer has to split the list to find it.
  files = Write(doc);
  EXPECT_FALSE(files.count("Ops/fonts/face.ttf"));
  // The list must be empty again before the next part. Otherwise it would keep the font out by
  // itself, and the unreadable file would never be put to the test.
  root_.Options().LoadSave.EbookFntEmbedEx.clear();
  // A file that cannot be read is left out of the manifest and the style sheet.
  fs::permissions(copy, fs::perms::none);
  // A user such as root can read the file whatever its permissions say. The checks make sense only
  // where reading is really refused, so the outcome is asked for and not assumed.
  if (::access(copy.c_str(), R_OK) != 0) {
    files = Write(doc);
    EXPECT_EQ(files.at("Ops/content.opf").find("fonts/"), std::string::npos);
    EXPECT_EQ(files.at("Ops/style.css").find("@font-face"), std::string::npos);
  }
  fs::permissions(copy, fs::perms::owner_all);
}

TEST_F(EbookTest, BadInputGivesValidBooks) {
  {
    // A new document with nothing typed in it still has to give a book with one chapter that
    // passes the validator inside Write.
    TDoc doc(true);
    doc.InitAsNewDocument();
    const auto files = Write(doc);
    EXPECT_TRUE(files.count("Ops/001.html"));
  }
  {
    // A cover bookmark on an empty range: no cover.
    TDoc doc(true);
    // The bookmark starts and ends at the same place, so it encloses no picture.
    ASSERT_TRUE(Load(doc, RtfDocument("\\pard\\plain {\\*\\bkmkstart _ebook_cover}{\\*\\bkmkend _ebook_cover}Text\\par\n")));
    const auto files = Write(doc);
    EXPECT_EQ(files.at("Ops/content.opf").find("name=\"cover\""), std::string::npos);
  }
  {
    // The same before a large picture: the picture is listed, not chosen.
    const std::string big = "{\\pict\\pngblip\\picw4\\pich3\\picwgoal4320\\pichgoal3240 " +
                            testsupport::Hex(testsupport::PngBytes()) + "}";
    TDoc doc(true);
    ASSERT_TRUE(Load(doc, RtfDocument("\\pard\\plain {\\*\\bkmkstart _ebook_cover}{\\*\\bkmkend _ebook_cover}Text\\par\n" + P(big))));
    const std::vector<TAvailableCover> covers = ListCoverCandidates(doc);
    ASSERT_EQ(covers.size(), 1u);
    // The picture is large enough to be a candidate, and without the bookmark one like it is
    // chosen, as the next test shows. The bookmark's presence alone keeps it from being picked,
    // and the written book must agree with the list.
    EXPECT_FALSE(covers[0].Selected);
    EXPECT_EQ(Write(doc).at("Ops/content.opf").find("name=\"cover\""), std::string::npos);
  }
}

// Two equal pictures in ordinary chapters share one image file; a large one that fits nothing
// else is the cover, as a JPEG with the package's cover meta.
TEST_F(EbookTest, PicturesAndTheCover) {
  const std::string hex = testsupport::Hex(testsupport::PngBytes());
  // The wanted size is in twips, 15 to a pixel at 96 dots per inch: 60 by 45 is 4 by 3 pixels,
  // just the picture's own size. The large one asks for 4320 by 3240, which is the 288 by 216
  // found in the chapter below.
  const std::string pict = "{\\pict\\pngblip\\picw4\\pich3\\picwgoal60\\pichgoal45 " + hex + "}";
  const std::string big = "{\\pict\\pngblip\\picw4\\pich3\\picwgoal4320\\pichgoal3240 " + hex + "}";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("one " + pict) + P("two " + pict) + P("cover " + big))));
  const std::vector<TAvailableCover> covers = ListCoverCandidates(doc);
  ASSERT_EQ(covers.size(), 1u);  // the small pictures are no candidates
  EXPECT_TRUE(covers[0].Selected);
  // Paragraphs count from 0, so 2 is the third one, the one with the large picture.
  EXPECT_EQ(covers[0].Paragraph, 2);
  const auto files = Write(doc);
  const std::string& opf = files.at("Ops/content.opf");
  EXPECT_NE(opf.find("<item id=\"img1\" href=\"images/img1.png\" media-type=\"image/png\"/>"), std::string::npos) << opf;
  // The two small pictures hold the same data, so a second image file would mean that equal
  // pictures are no longer recognised. The cover comes from the same data as well, yet it has its
  // own file because it is converted to JPEG.
  EXPECT_EQ(opf.find("img2"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<item id=\"cover\" href=\"images/cover.jpg\" media-type=\"image/jpeg\"/>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<meta name=\"cover\" content=\"cover\"/>"), std::string::npos);
  // Without the zoom-to-fit flag: no cover style sheet and no cover chapter in the guide.
  EXPECT_FALSE(files.count("Ops/cover.css"));
  EXPECT_EQ(opf.find("<guide>"), std::string::npos);
  const std::string& chapter = files.at("Ops/001.html");
  // Shown at the image's own size: no width and height.
  EXPECT_NE(chapter.find("one <img src=\"images/img1.png\" alt=\"img1.png\"/>"), std::string::npos) << chapter;
  EXPECT_NE(chapter.find("two <img src=\"images/img1.png\" alt=\"img1.png\"/>"), std::string::npos) << chapter;
  EXPECT_NE(chapter.find("<img src=\"images/cover.jpg\" width=\"288\" height=\"216\" alt=\"cover.jpg\"/>"), std::string::npos)
      << chapter;
}

// A large picture alone in the first paragraph opens the book on a page of its own: the cover
// chapter with its own style sheet, out of the reading order, named in the guide.
TEST_F(EbookTest, ACoverChapter) {
  const std::string big = "{\\pict\\pngblip\\picw4\\pich3\\picwgoal4320\\pichgoal3240 " +
                          testsupport::Hex(testsupport::PngBytes()) + "}";
  TDoc doc(true);
  // The picture is the whole of paragraph 0, and the heading right after it starts 002.html.
  ASSERT_TRUE(Load(doc, RtfDocument(P(big) + H(1, "One") + P("text"))));
  const auto files = Write(doc);
  const std::string& opf = files.at("Ops/content.opf");
  EXPECT_TRUE(files.count("Ops/cover.css"));
  EXPECT_NE(opf.find("<itemref idref=\"id001\" linear=\"no\"/>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<reference type=\"cover\" title=\"Cover\" href=\"001.html\"/>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<item id=\"coverstyle\" href=\"cover.css\" media-type=\"text/css\"/>"), std::string::npos);
  const std::string& cover = files.at("Ops/001.html");
  EXPECT_NE(cover.find("href=\"cover.css\""), std::string::npos);
  // On its own page the cover is sized relative to the screen, where a cover inside ordinary text
  // keeps its size in pixels.
  EXPECT_NE(cover.find("<p class=\"p0\"><img src=\"images/cover.jpg\" style=\"width:100%;max-height:100%\""), std::string::npos) << cover;
  // The cover chapter has no title; the next one is the heading's.
  EXPECT_EQ(Division(doc), "001.html 0 \n002.html 1 One\n 3 \n");
}

// A table of contents without a bookmark around it is still the guide's "toc", and its first
// link names the beginning of the text.
TEST_F(EbookTest, TheGuideFindsTheTableOfContents) {
  TDoc doc(true);
  // The link is a field inside the result of the TOC field and leads to the bookmark around the
  // heading. The four backslashes become two in the RTF, which stand for the one backslash of a
  // field switch.
  ASSERT_TRUE(Load(doc, RtfDocument("\\pard\\plain {\\field{\\*\\fldinst TOC \\\\o \"1-3\" \\\\h}{\\fldrslt "
                                    "{\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc1\"}{\\fldrslt One}}}}\\par\n" +
                                    H(1, "{\\*\\bkmkstart _Toc1}One{\\*\\bkmkend _Toc1}") + P("text"))));
  const auto files = Write(doc);
  const std::string& opf = files.at("Ops/content.opf");
  std::smatch toc, start;
  // The expressions capture the file and the anchor apart, so that both can be followed below. The
  // matches point into the package's text, which stays alive in the map.
  ASSERT_TRUE(std::regex_search(opf, toc, std::regex("<reference type=\"toc\" title=\"Table of Contents\" href=\"(\\d+\\.html)#(a\\d+)\"/>"))) << opf;
  ASSERT_TRUE(std::regex_search(opf, start, std::regex("<reference type=\"text\" title=\"Beginning\" href=\"(\\d+\\.html)#(a\\d+)\"/>"))) << opf;
  // Both anchors are in their files.
  EXPECT_NE(files.at("Ops/" + toc[1].str()).find("id=\"" + toc[2].str() + "\""), std::string::npos);
  EXPECT_NE(files.at("Ops/" + start[1].str()).find("id=\"" + start[2].str() + "\""), std::string::npos);
}

// A bulleted list followed by a numbered one closes the ul before the ol opens; with manual
// lists forced there are none, and the numbers are text.
TEST_F(EbookTest, BulletedAndNumberedLists) {
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, QV_SOURCE_DIR "/tests/data/rtf/lo-lists.rtf"));
  auto files = Write(doc);
  std::string chapter = files.at("Ops/001.html");
  const std::string& css = files.at("Ops/style.css");
  // Each list's start tag names its list format (indent and numbering), whose rule holds the
  // list's left indent.
  std::smatch ulTag, olTag;
  ASSERT_TRUE(std::regex_search(chapter, ulTag, std::regex("<ul class=\"(l\\d+)\"><li class=\"li1\">"))) << chapter;
  ASSERT_TRUE(std::regex_search(chapter, olTag, std::regex("<ol class=\"(l\\d+)\"><li class=\"li1\">"))) << chapter;
  // The positions give the order of the two lists in the chapter. If no closing ul tag existed,
  // its search would give the largest possible number and the check below would fail as well.
  const auto ul = static_cast<std::size_t>(ulTag.position(0)), ol = static_cast<std::size_t>(olTag.position(0));
  EXPECT_LT(ul, ol);
  EXPECT_LT(chapter.find("</li></ul>"), ol) << chapter;
  EXPECT_NE(chapter.find("</li></ol>"), std::string::npos);
  // [^}]* keeps the match inside one rule, so a left margin from some later class cannot satisfy
  // it.
  for (const std::string& cls : {ulTag[1].str(), olTag[1].str()})
    EXPECT_TRUE(std::regex_search(css, std::regex("\\." + cls + "\\{[^}]*margin-left:[.0-9]+em\\}"))) << cls << "\n" << css;
  root_.Options().LoadSave.EbookForceManualLists = true;
  // This replaces the text that ulTag and olTag point into, so neither may be used from here on.
  chapter = Write(doc).at("Ops/001.html");
  EXPECT_EQ(chapter.find("<ul>"), std::string::npos);
  EXPECT_EQ(chapter.find("<ol>"), std::string::npos);
  EXPECT_NE(chapter.find(">1."), std::string::npos) << chapter;
}

// Small capitals: the lower-case runs are written in capitals at 80 % of the size, through a
// class of their own (19 of 24 half-points: .79em); the capitals keep the paragraph's size.
TEST_F(EbookTest, SmallCapitalsWriteLowerCaseRunsSmaller) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("plain text here") + P("\\fs24 {\\scaps Hello World}"))));
  const auto files = Write(doc);
  const std::string& chapter = files.at("Ops/001.html");
  std::smatch m;
  // The first letters stay outside the spans because they were capitals already. The rest of each
  // word is turned into capitals inside a span.
  ASSERT_TRUE(std::regex_search(chapter, m, std::regex("H<span class=\"(t\\d+)\">ELLO</span> W<span class=\"(t\\d+)\">ORLD</span>")))
      << chapter;
  // Both runs have the same format and must share one class.
  EXPECT_EQ(m[1].str(), m[2].str());
  const std::string& css = files.at("Ops/style.css");
  EXPECT_TRUE(std::regex_search(css, std::regex("\\." + m[1].str() + "\\{font-size:.79em\\}"))) << css;
}

// A picture whose data cannot be decoded is left out; the book names no missing file.
TEST_F(EbookTest, APictureThatFailsToDecode) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(P("bad {\\pict\\pngblip\\picw4\\pich3 89504e470d0a1a0a0000000d49484452ffff}") + P("after"))));
  // Write does the main check here: a link to an image that is not in the book fails in the
  // validator. What is left to see is that the text after the picture survives.
  const auto files = Write(doc);
  EXPECT_NE(files.at("Ops/001.html").find("after"), std::string::npos);
}

TEST_F(EbookTest, AHundredThousandHeadings) {
  std::string body;
  // The longest line has 26 characters, so 30 for each heading is enough and the string never has
  // to grow.
  body.reserve(100000 * 30);
  for (int i = 0; i < 100000; ++i) body += "\\pard\\plain\\s1 H" + std::to_string(i) + "\\par\n";
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, RtfDocument(body)));
  // epubcheck takes minutes over such a book: the manifest is checked against the files.
  const auto files = Write(doc, {}, false);
  // A zip file's classic entry count has 16 bits, so a file for each heading would be too many.
  // The headings have to share files.
  EXPECT_LT(files.size(), 65535u);
  const std::string& ncx = files.at("Ops/toc.ncx");
  // Each heading keeps its own entry in the table of contents, counted from 1. The quote after the
  // number makes it the exact one.
  EXPECT_NE(ncx.find("navpoint-100000\""), std::string::npos);
}

// pandoc reads the chapters' text back as the document's paragraphs.
TEST_F(EbookTest, PandocReadsTheTextBack) {
  if (!fs::exists("/usr/bin/pandoc")) {
    ADD_FAILURE() << "pandoc is not installed (scripts/setup.sh --tests)";
    return;
  }
  const std::string folder = QV_SOURCE_DIR "/tests/data";
  for (const char* sample : {"docx/pandoc-notes.docx", "docx/lo-plain.docx", "rtf/lo-formatting.rtf", "docx/pandoc-outline.docx"}) {
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, folder + "/" + sample)) << sample;
    std::vector<std::string> ours;
    // StoryEnd gives the last paragraph of the main text and is itself included. Note texts lie
    // outside this range and are not compared.
    for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
      WideString text;
      TPar& par = *doc.Par(p);
      // The format starts anew with each paragraph and gathers the attribute tags on the way. It
      // is needed for the font alone, whose code page tells how the bytes of a text run are to be
      // read.
      TCharFormat format = DefaultCharFormat;
      for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
        if (c.IsAttributeTag()) c.ApplyTo(format);
        if (c.IsText()) {
          WideString run;
          AnsiToWideInCodePage(AnsiString(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength())),
                               GetFontCodePage(format.Font), run);
          text += run;
        }
        if (!c.IsCharacterTag()) continue;
        // A character outside the font's code page is stored as a tag with its value and not in a
        // run, so it is added here, as are the special characters below.
        if (c.Code() == tcWideChar) text += static_cast<WideChar>(c.Value());
        switch (c.PlainCode()) {
          case pcLineBreak: text += u'\n'; break;
          case pcTab: case pcNoBreakSpace: text += u' '; break;
          case pcEmDash: text += u'\u2014'; break;
          case pcEnDash: text += u'\u2013'; break;
          default: break;
        }
      }
      // A line break is a line of its own in pandoc's text.
      std::istringstream parts(WideToUtf8(text));
      for (std::string line; std::getline(parts, line);) {
        // Blanks are joined and trimmed the same way on both sides, and empty lines are dropped on
        // both, so the comparison is about words and not about spacing.
        line = std::regex_replace(line, std::regex("\\s+"), " ");
        line = std::regex_replace(line, std::regex("^ | $"), "");
        if (!line.empty()) ours.push_back(line);
      }
    }
    // The returned files are not needed. Pandoc gets the book through lastBook_, which this call
    // sets.
    Write(doc);
    std::string out;
    // Without wrapping, each paragraph comes back as one line and can be compared whole.
    ASSERT_TRUE(testsupport::RunPeer({"pandoc", "-f", "epub", "-t", "plain", "--wrap=none", lastBook_}, out)) << sample;
    std::vector<std::string> theirs;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      // Pandoc's lines carry two things that the document's text does not: the note marks in
      // braces, and the bullets or numbers of lists, which come from the paragraph's list format.
      line = std::regex_replace(line, std::regex("\\{[0-9]+\\}"), "");
      line = std::regex_replace(line, std::regex("^\\s*(\u2022|\u2013|-|[0-9]+\\.)\\s+"), "");
      line = std::regex_replace(line, std::regex("\\s+"), " ");
      line = std::regex_replace(line, std::regex("^ | $"), "");
      if (!line.empty()) theirs.push_back(line);
    }
    // Every paragraph of ours, in order, among pandoc's lines.
    std::size_t at = 0;
    // The search goes on after the last line found, so order counts and two equal paragraphs need
    // two lines. Lines that only pandoc has, such as notes, are passed over. A paragraph that is
    // not found leaves the position alone, so one loss does not make all the later ones fail.
    for (const std::string& line : ours) {
      const auto found = std::find(theirs.begin() + static_cast<std::ptrdiff_t>(at), theirs.end(), line);
      EXPECT_NE(found, theirs.end()) << sample << ": \"" << line << "\" not read back\n" << out;
      if (found != theirs.end()) at = static_cast<std::size_t>(found - theirs.begin()) + 1;
    }
  }
}

}  // namespace
