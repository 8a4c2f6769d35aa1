/*
 * Tests the web page writer from its small pieces up to whole pages. The first tests call the
 * colour, number, escaping, CSS and link functions directly. The fixture's tests build a document
 * from tagged content, save it as a page into a temporary folder and look for exact markup, mostly
 * followed by a second reading with html5lib or LibreOffice to see that a real parser finds the
 * same text. Pictures and tab widths come from small services registered for one test, and the
 * shared web options are set before the save that depends on them.
 */
#include "docfiles/HtmlWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/Bitmap.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ContentBuilder;

// A 1 x 1 PNG picture.
const std::string TinyPng(
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89\0\0\0\rIDATx\x9C"
    "c\xF8\xCF\xC0\xF0\x1F\0\x05\0\x01\xFF\x89\x99=\x1D\0\0\0\0IEND\xAE\x42\x60\x82",
    70);

// Pictures for the writer: handle 1 is TinyPng at 1440 x 720 twips.
class PictureServices : public ISaveServices {
 public:
  // Only ScaleX is set, so the picture is halved in width alone: 1440 twips are 96 pixels and 50
  // percent of that is 48, while 720 twips of height are 48 pixels already. This is where the 48
  // by 48 in the expected img tags comes from.
  bool DescribePicture(const TDoc&, std::int32_t handle, TSavedPicture& out, unsigned) override {
    if (handle != 1) return false;
    out.Png = TinyPng;
    out.WidthTwips = 1440;
    out.HeightTwips = 720;
    out.ScaleX = 50;
    return true;
  }
};

TEST(HtmlPiecesTest, ColoursNumbersAndText) {
  EXPECT_EQ(ColorToHtml(0x00FFFF), "yellow");
  // Colours keep red in the lowest byte, so 0x563412 is red 12, green 34, blue 56 and turns round
  // to #123456. In the same way 0x00FFFF is red plus green, which has the name yellow.
  EXPECT_EQ(ColorToHtml(0x563412), "#123456");
  EXPECT_EQ(ColorToHtml(HtmlColor(AutoColor)), "black");
  // An inch is 1440 twips and 96 web pixels, so one pixel is 15 twips.
  EXPECT_EQ(TwipsToWebPixels(1440), 96);
  // German numbers have a decimal comma, which CSS would not read as a number. The locale belongs
  // to the whole process, so it is set back to C before the other checks.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // the writer's numbers do not follow the locale
  EXPECT_EQ(CssNumber(0.5), "0.5");
  EXPECT_EQ(CssNumber(12), "12");
  EXPECT_EQ(CssNumber(0.07), "0.07");
  std::setlocale(LC_NUMERIC, "C");

  // A browser shows a run of spaces as one. All but the last space of a run become &nbsp;, which
  // keeps the width and still leaves a place to break the line: three spaces give two &nbsp; and
  // one space.
  EXPECT_EQ(HtmlText(u"a  b   c"), "a&nbsp; b&nbsp;&nbsp; c");
  EXPECT_EQ(HtmlText(u"<&>\"\u2018\u00E9\U0001F600"), "&lt;&amp;&gt;&quot;&lsquo;\xC3\xA9\xF0\x9F\x98\x80");
  // The apostrophe stays as it is, so the result fits only in an attribute written with double
  // quotes.
  EXPECT_EQ(HtmlAttribute(u"a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
  // With true the text is taken as a file path: backslashes become slashes, and # and % are
  // escaped because they are part of the name. Without it the text is a finished address, where ?,
  // &, # and an existing %41 keep their meaning and only the space is escaped.
  EXPECT_EQ(UrlEscape("dir\\a b\"<x>#%.png", true), "dir/a%20b%22%3Cx%3E%23%25.png");
  EXPECT_EQ(UrlEscape("http://x.org/a b?q=1&r=%41#f"), "http://x.org/a%20b?q=1&r=%41#f");

  EXPECT_EQ(CssFontFamily("Times New Roman"), "Times New Roman");
  // A name that is no plain CSS identifier is quoted, and its special characters become hex
  // escapes, each ended by a space. No < or / is left that could close the style element around
  // it.
  EXPECT_EQ(CssFontFamily("x\"</style><script>"), "'x\\22 \\3c \\2f style\\3e \\3c script\\3e '");
  // A CSS identifier cannot start with a digit, so this name needs the quotes although it has no
  // special character.
  EXPECT_EQ(CssFontFamily("3of9"), "'3of9'");
  EXPECT_EQ(CssFontFamily("Caf\xE9"), "Caf\xC3\xA9");
}

TEST(HtmlPiecesTest, ParagraphAndCharacterCss) {
  // Every field starts as NotSet, which writes nothing, so the result holds only what the one
  // changed field causes.
  auto par = [](auto set) {
    TParFormat f;
    for (int i = 0; i < ParFormatFieldCount; ++i) f[i] = NotSet;
    set(f);
    return ParFormatToCss(f, false);
  };
  // With rule 1 the spacing is a multiple of 240, so 360 gives 1.5. With rule 0 a negative value
  // is an exact height in twips, 20 to the point, so -240 gives 12pt; zero means single spacing.
  EXPECT_EQ(par([](TParFormat& f) { f.LineSpacing = 360, f.LineRule = 1; }), "line-height:1.5;");
  EXPECT_EQ(par([](TParFormat& f) { f.LineSpacing = -240, f.LineRule = 0; }), "line-height:12pt;");
  EXPECT_EQ(par([](TParFormat& f) { f.LineSpacing = 0, f.LineRule = 0; }), "line-height:1;");
  // Indents are written in inches and spacing in points: 720 / 1440 is 0.5in and 120 / 20 is 6pt.
  EXPECT_EQ(par([](TParFormat& f) { f.LeftIndent = 720; }), "margin-left:0.5in;");
  EXPECT_EQ(par([](TParFormat& f) { f.SpaceBefore = 120; }), "margin-top:6pt;");
  TParFormat center;
  for (int i = 0; i < ParFormatFieldCount; ++i) center[i] = NotSet;
  center.Alignment = 1;
  center.SpaceAfter = 240;
  // With true the declarations come wrapped as a complete style attribute, and the last semicolon
  // is dropped.
  EXPECT_EQ(ParFormatToCss(center, true), "style=\"text-align:center;margin-bottom:12pt\"");

  TCharFormat sup;
  for (int i = 0; i < CharFormatFieldCount; ++i) sup[i] = NotSet;
  sup.SuperSub = 1;
  AnsiString open, close;
  // Superscript brings a smaller font size along although no size is set in the format. The
  // closing tags must come in the reverse order of the opening ones.
  CharFormatToCss(sup, false, 20, open, close);
  EXPECT_EQ(open, "<sup><font style=\"font-size:8pt;\">");
  EXPECT_EQ(close, "</font></sup>");
  TCharFormat bold = sup;
  bold.SuperSub = NotSet;
  bold.Bold = 1;
  // 0 is not the same as NotSet: italic switched off has to be written as font-style:normal, so
  // that it can override an inherited italic.
  bold.Italic = 0;
  CharFormatToCss(bold, false, 20, open, close);
  EXPECT_EQ(open, "<font style=\"font-style:normal\"><b>");
  EXPECT_EQ(close, "</b></font>");
  // With true the result is bare CSS for use in a style, so bold becomes a declaration where the
  // form above uses a b tag.
  CharFormatToCss(bold, true, 20, open, close);
  EXPECT_EQ(open, "font-weight:bold;font-style:normal");
}

TEST(HtmlPiecesTest, LinkTargets) {
  // A relative target is resolved against the document's folder and then written relative to the
  // page's folder. For example sub/a.rtf of a document in /d is /d/sub/a.rtf, which a page in
  // /d/web reaches as ../sub/a.rtf. A script scheme gets ./ in front, which makes a browser read
  // it as a file name. Spaces stay, as escaping is not done at this step.
  struct Case {
    const char* target;
    const char* doc;
    const char* page;
    const char* out;
  } cases[] = {
      {"www.example.com", "/d", "/d", "http://www.example.com"},
      {"https://example.com/a", "/d", "/d", "https://example.com/a"},
      {"#mark", "/d", "/p", "#mark"},
      {"sub dir\\a b.rtf", "/d", "/d", "sub dir/a b.rtf"},
      {"sub/a.rtf", "/d", "/d/web", "../sub/a.rtf"},
      {"../x/./y.rtf", "/d/e", "/d", "x/y.rtf"},
      {"/abs/f.rtf", "/d", "/abs", "f.rtf"},
      {"javascript:alert(1)", "/d", "/d", "./javascript:alert(1)"},
      {"vbscript:msgbox", "/d", "/d", "./vbscript:msgbox"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveLinkTarget(c.target, c.doc, c.page), c.out) << c.target;
}

class HtmlWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The options are shared by the process and some tests change these two, so they are set again
    // before each test.
    testsupport::CurrentProcessRoot().Options().SaveAsWeb.SepFldr = true;
    testsupport::CurrentProcessRoot().Options().SaveAsWeb.DefImgFmt = TImageInfo::fmtGif;
    RegisterHtmlWriter();
  }
  TField* Add(std::uint8_t kind, std::uint8_t type = 0, const char* instruction = "") {
    return testsupport::AddTestField(Doc, kind, type, instruction);
  }
  // Tags in the content refer to a field by its handle, not by its address.
  std::int32_t H(TField* f) { return Doc.FieldHandles.HandleOf(f); }
  void Set(int story, std::int32_t index, ContentBuilder& content) {
    // The main story already has its first paragraph, which is filled; in every other case a
    // paragraph is appended and the index is not looked at. Paragraphs must therefore be set in
    // ascending order. The builder receives its end mark here, so each one can be used only once.
    TPar* par = index == 0 && story == stMain ? Doc.Par(0) : Doc.AppendNewPar(story);
    content.ParEnd();
    par->SetContent(content.bytes);
    // The content is replaced behind the document's back, so the field positions it has worked out
    // no longer hold and must be found again.
    Doc.SetFlag(dsFieldPositionsStale, true);
  }
  std::string Save(const std::string& name, bool clipboard = false) {
    // The path is kept in page for Html5libCheck, which reads whichever page was saved last.
    page = dir.File(name);
    EXPECT_EQ(SaveAsWebPage(Doc, page, clipboard), srSaved);
    return testsupport::ReadFile(page);
  }
  // Debian's html5lib (python3-html5lib) over the page: prints "ok" or what it found wrong.
  std::string Html5libCheck(const std::string& expectedText) {
    // The script compares texts with &nbsp; read as a space and runs of white space reduced to
    // one. It prints an ATTR line for every name, title and content attribute and its verdict
    // last, which is why callers look for "ok" after a line break.
    const std::string script = dir.File("check.py");
    testsupport::WriteFile(dir.File("expected.txt"), expectedText);
    testsupport::WriteFile(
        script,
        "import sys, os, re, html5lib, urllib.parse\n"
        "page, expected = sys.argv[1], open(sys.argv[2], encoding='utf-8').read()\n"
        "doc = html5lib.parse(open(page, 'rb'), treebuilder='etree', namespaceHTMLElements=False)\n"
        "bad = []\n"
        "for e in doc.iter():\n"
        "  if e.tag == 'script': bad.append('script element')\n"
        "  for k, v in e.attrib.items():\n"
        "    if k.lower().startswith('on'): bad.append('attribute ' + k)\n"
        "    if k in ('href', 'src') and re.match(r'\\s*(javascript|vbscript|data):', v, re.I): bad.append('script link ' + v)\n"
        "  if e.tag == 'img':\n"
        "    src = urllib.parse.unquote(e.get('src'))\n"
        "    if src.startswith('file://'): src = src[7:]\n"
        "    else: src = os.path.join(os.path.dirname(page), src)\n"
        "    if not os.path.isfile(src): bad.append('missing picture ' + src)\n"
        "names = {e.get('name') for e in doc.iter() if e.get('name')} | {e.get('id') for e in doc.iter() if e.get('id')}\n"
        "for e in doc.iter('a'):\n"
        "  h = e.get('href')\n"
        "  if h and h.startswith('#') and urllib.parse.unquote(h[1:]) not in names: bad.append('dangling ' + h)\n"
        "def txt(e):\n"
        "  s = (e.text or '') if isinstance(e.tag, str) else ''\n"
        "  return s + ''.join(txt(c) + (c.tail or '') for c in e)\n"
        "body = doc.find('body')\n"
        "text = ' '.join(txt(body).replace('\\xa0', ' ').split())\n"
        "want = ' '.join(expected.split())\n"
        "if text != want: bad.append('text %r != %r' % (text, want))\n"
        "for e in doc.iter():\n"
        "  for k, v in e.attrib.items():\n"
        "    if k in ('name', 'title', 'content'): print('ATTR', k, v)\n"
        "print('; '.join(bad) if bad else 'ok')\n");
    // Single quotes let page names with spaces, double quotes, # and % pass through the shell
    // unchanged; a single quote in a name would end the quoting. Error output is joined to the
    // result so that a failing script explains itself in the test's message.
    FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + page + "' '" + dir.File("expected.txt") + "' 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
  }

  TDoc Doc{true};
  testsupport::TempDir dir;
  std::string page;
};

TEST_F(HtmlWriterTest, PageFrameAndBaseFormats) {
  ContentBuilder p0, p1, p2, p3;
  p0.Text("  Lead ").Tag(cfBold, 1).Text("bold").Tag(cfBold, 0).Text(" plain");
  Set(stMain, 0, p0);
  p1.Text("Same format").Special(pcLineBreak).Text("  after break");
  Set(stMain, 1, p1);
  // The empty paragraph must come out as a p with &nbsp; in it, because browsers give an empty p
  // no height.
  Set(stMain, 2, p2);  // only its end mark
  p3.Text("End");
  Set(stMain, 3, p3);
  Doc.Props.Title = u"A <title> & more";
  Doc.Props.Author = u"Ann \"A\" <b>&";
  const std::string html = Save("page.html");
  EXPECT_EQ(html.rfind("<html>\r\n\r\n<head>\r\n", 0), 0u);
  EXPECT_NE(html.find("<title>A &lt;title&gt; &amp; more</title>"), std::string::npos);
  EXPECT_NE(html.find("<meta name=\"Author\" content=\"Ann &quot;A&quot; &lt;b&gt;&amp;\">"), std::string::npos);
  EXPECT_NE(html.find("<style>p{"), std::string::npos);
  // At the start of a paragraph or after a line break a browser drops plain spaces, so both spaces
  // become &nbsp; there, unlike a run inside the text.
  EXPECT_NE(html.find("<p>&nbsp;&nbsp;Lead <b>bold</b> plain</p>\r\n<p>Same format<br>&nbsp;&nbsp;after break"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p>&nbsp;</p>"), std::string::npos);
  EXPECT_EQ(html.find("StartFragment"), std::string::npos);
  EXPECT_TRUE(html.ends_with("</p>\r\n</body>\r\n\r\n</html>"));
  const std::string check = Html5libCheck("Lead bold plain Same format after break End");
  EXPECT_NE(check.find("\nok"), std::string::npos) << check;
  EXPECT_FALSE(FolderExists(dir.File("page_files")));  // no pictures: no folder
}

TEST_F(HtmlWriterTest, BookmarksLinksAndNotesLinkBothWays) {
  TField* mark = Add(fkBookmark, 0, "Here");
  TField* web = Add(fkField, 88, "HYPERLINK \"www.example.com\" \\o \"tip\"");
  TField* toMark = Add(fkField, 37, "PAGEREF Here \\h");
  TField* ref = Add(fkNoteReference);
  TField* text = Add(fkNoteText);
  TField* numberMark = Add(fkNoteNumberMark);
  // Reference and note text point at each other. The page needs both directions: the number in the
  // text links down to the note, and the number in the note links back up.
  ref->NoteText = text;
  ref->AutoNumbered = 1;
  ref->NumberText = "1";
  text->NoteReference = ref;
  ContentBuilder p0;
  // The web link's text is blue (0xFF0000, with blue in the highest byte) and underlined, as
  // browsers show links anyway, so its tag needs no style. The text "back" has neither, so its
  // link has to switch the browser's look off with color:black and text-decoration:none.
  p0.Tag(tcExtentStart, H(mark)).Text("Start").Tag(tcExtentEnd, H(mark)).Text(" see ")
      .Tag(tcExtentStart, H(web)).Tag(cfTextColor, 0xFF0000).Tag(cfUnderline, 1).Text("site")
      .Tag(tcExtentEnd, H(web)).Tag(cfTextColor, AutoColor).Tag(cfUnderline, 0).Text(" and ")
      .Tag(tcExtentStart, H(toMark)).Text("back").Tag(tcExtentEnd, H(toMark)).Text(" note")
      .Tag(tcExtentStart, H(ref)).Special(pcNoteNumber).Tag(tcExtentEnd, H(ref)).Text(".");
  Set(stMain, 0, p0);
  ContentBuilder n0;
  n0.Tag(tcExtentStart, H(text)).Tag(tcExtentStart, H(numberMark)).Special(pcNoteNumber)
      .Tag(tcExtentEnd, H(numberMark)).Text(" The note.").Tag(tcExtentEnd, H(text));
  // The index is 1 only to show that this is not the first main paragraph; Set appends to the
  // footnotes.
  Set(stFootnotes, 1, n0);
  const std::string html = Save("links.html");
  EXPECT_NE(html.find("<a name=\"Here\"></a>"), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"http://www.example.com\" title=\"tip\">site</a>"), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"#Here\" style=\"color:black;text-decoration:none\">back</a>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<a name=\"_footnoteref1\"><a href=\"#_footnote1\">[1]</a></a>"), std::string::npos) << html;
  EXPECT_NE(html.find("<hr align=left size=1 width=\"33%\">"), std::string::npos);
  EXPECT_NE(html.find("<p id=\"_footnote1\">"), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"#_footnoteref1\">[1]</a> The note."), std::string::npos) << html;
  EXPECT_NE(Html5libCheck("Start see site and back note[1]. [1] The note.").find("\nok"), std::string::npos)
      << Html5libCheck("Start see site and back note[1]. [1] The note.");
}

// Names, targets and fonts that try to break out of their places.
TEST_F(HtmlWriterTest, HostileNamesAndTargetsStayText) {
  // Each hostile string aims at a different place: the font name at a style, the bookmark at a
  // name attribute, the hint at a title, the targets at an href and the keywords at a meta tag.
  // The page's own file name has a quote, # and % in it too.
  const std::int32_t font = FontManager()->FindOrAddFont("x\"</style><script>", 0, false);
  TField* mark = Add(fkBookmark, 0, "m\"><script>alert(1)</script>");
  TField* js = Add(fkField, 88, "HYPERLINK \"javascript:alert(1)\" \\o \"t\\\"><img src=x onerror=alert(1)>\"");
  TField* quoted = Add(fkField, 88, "HYPERLINK \"http://x.org/\\\"><script>\"");
  ContentBuilder p0;
  p0.Tag(cfFont, font).Text("<script>alert(1)</script> & ").Tag(tcExtentStart, H(mark)).Text("m")
      .Tag(tcExtentEnd, H(mark)).Tag(tcExtentStart, H(js)).Text("js").Tag(tcExtentEnd, H(js))
      .Tag(tcExtentStart, H(quoted)).Text("q").Tag(tcExtentEnd, H(quoted));
  Set(stMain, 0, p0);
  Doc.Props.Keywords = u"k\"><script>";
  const std::string html = Save("we\"ird #1 100%.html");
  // The visible script text must be read back as plain text, followed by the texts of the bookmark
  // and the two links, m, js and q.
  const std::string check = Html5libCheck("<script>alert(1)</script> & mjsq");
  EXPECT_NE(check.find("\nok"), std::string::npos) << check << html;
  // The parser gives each attribute back whole, quote and tags included. This shows that the
  // values were escaped and neither cut off nor ended early.
  EXPECT_NE(check.find("ATTR name m\"><script>alert(1)</script>"), std::string::npos) << check;
  EXPECT_NE(check.find("ATTR title t\"><img src=x onerror=alert(1)>"), std::string::npos) << check;
  EXPECT_NE(check.find("ATTR content k\"><script>"), std::string::npos) << check;
  EXPECT_NE(html.find("href=\"./javascript:alert(1)\""), std::string::npos) << html;
}

TEST_F(HtmlWriterTest, PicturesAreWrittenBesideThePage) {
  PictureServices pictures;
  platform::TScopedService<ISaveServices> scoped(SaveServicesSlot, pictures);
  ContentBuilder p0;
  p0.Text("Picture: ").Tag(tcPicture, 1).Text(" done");
  Set(stMain, 0, p0);
  // A link planted where the picture goes must not be written through.
  ASSERT_EQ(::mkdir(dir.File("pic \"1\"_files").c_str(), 0700), 0);
  testsupport::WriteFile(dir.File("outside.png"), "keep");
  ASSERT_EQ(::symlink(dir.File("outside.png").c_str(), dir.File("pic \"1\"_files/pic \"1\"_image1.png").c_str()), 0);
  testsupport::CurrentProcessRoot().Options().SaveAsWeb.DefImgFmt = TImageInfo::fmtPng;
  const std::string html = Save("pic \"1\".html");
  // The src is an address, so the space becomes %20 and the quote %22, while the files on disk
  // keep the plain characters.
  EXPECT_NE(html.find("<img border=0 src=\"pic%20%221%22_files/pic%20%221%22_image1.png\" width=48 height=48>"),
            std::string::npos)
      << html;
  // The outside file keeps its content and the picture's own path holds the PNG, so the planted
  // link was replaced and not followed.
  EXPECT_EQ(testsupport::ReadFile(dir.File("outside.png")), "keep");
  EXPECT_EQ(testsupport::ReadFile(dir.File("pic \"1\"_files/pic \"1\"_image1.png")), TinyPng);
  EXPECT_NE(Html5libCheck("Picture: done").find("\nok"), std::string::npos) << Html5libCheck("Picture: done");

  // The clipboard form: the fragment markers once, an absolute address, the picture moved.
  const std::string clip = Save("clip.htm", true);
  auto count = [&](const char* s) {
    int n = 0;
    for (std::size_t at = clip.find(s); at != std::string::npos; at = clip.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<!--StartFragment-->"), 1);
  EXPECT_EQ(count("<!--EndFragment-->"), 1);
  // Pasted markup has no folder of its own to resolve a relative address against, so the picture
  // is named by its full path.
  EXPECT_NE(clip.find("src=\"file://" + UrlEscape(dir.File("clip_files/clip_image1.png"), true) + "\""),
            std::string::npos)
      << clip;
  EXPECT_NE(Html5libCheck("Picture: done").find("\nok"), std::string::npos) << Html5libCheck("Picture: done") << clip;

  // Without the pictures folder the picture lies beside the page under its bare name.
  testsupport::CurrentProcessRoot().Options().SaveAsWeb.SepFldr = false;
  // This name is new, so finding no flat_files folder shows that none is made when the option is
  // off.
  const std::string flat = Save("flat.html");
  EXPECT_NE(flat.find("<img border=0 src=\"flat_image1.png\""), std::string::npos) << flat;
  EXPECT_EQ(testsupport::ReadFile(dir.File("flat_image1.png")), TinyPng);
  EXPECT_FALSE(FolderExists(dir.File("flat_files")));
}

TEST_F(HtmlWriterTest, PicturesAreGifFilesWhenTheOptionsAskForThem) {
  PictureServices pictures;
  platform::TScopedService<ISaveServices> scoped(SaveServicesSlot, pictures);
  ContentBuilder p0;
  p0.Tag(tcPicture, 1);
  Set(stMain, 0, p0);
  testsupport::CurrentProcessRoot().Options().SaveAsWeb.DefImgFmt = TImageInfo::fmtGif;
  const std::string html = Save("web.html");
  EXPECT_NE(html.find("src=\"web_files/web_image1.gif\""), std::string::npos) << html;
  const std::string gif = testsupport::ReadFile(dir.File("web_files/web_image1.gif"));
  // The service delivers a PNG, so the GIF signature proves that the data was converted and not
  // merely given another extension.
  EXPECT_EQ(gif.substr(0, 6), "GIF87a");
}

// Tabs take the number of fills the layout measures, at least one and never without bound.
TEST_F(HtmlWriterTest, TabFillsComeFromTheLayout) {
  // Returns the same count for every tab, so the expected number of dots depends on the case
  // alone.
  class Layout : public ILayoutServices {
   public:
    std::int32_t Fills = 0;
    std::int32_t TabFillCount(TPar&, std::int32_t, const TCharFormat&, char) override { return Fills; }
  } layout;
  platform::TScopedService<ILayoutServices> scoped(LayoutServicesSlot, layout);
  ContentBuilder p0;
  p0.Text("a").Special(pcTab);
  // The offset is counted back from the end of the content, so the byte must be set while the tab
  // is still the last thing in it, before "b" is added.
  p0.bytes.Data()[p0.bytes.Size() - 6] = 0x10;  // the tag's spare byte: a dot leader
  p0.Text("b");
  Set(stMain, 0, p0);
  struct Case {
    std::int32_t fills;
    std::size_t written;
  } cases[] = {{3, 3}, {0, 1}, {-1, 1}, {100000000, 4096}};
  for (const Case& c : cases) {
    layout.Fills = c.fills;
    const std::string html = Save("tabs.html");
    const std::size_t a = html.find("<p>a"), b = html.find("b</p>");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos) << html.substr(0, 400);
    // The 4 skips the characters of "<p>a", which leaves exactly the fills between the two
    // letters.
    EXPECT_EQ(html.substr(a + 4, b - a - 4), std::string(c.written, '.')) << c.fills;
  }
}

// The background picture is loaded as a picture and written beside the page in the options'
// image format; one that cannot be loaded leaves the body without a reference.
TEST_F(HtmlWriterTest, BackgroundColourAndPicture) {
  TBitmap bitmap(4, 2, 24);
  const std::vector<std::uint8_t> bmp = bitmap.SaveToBmp();
  testsupport::WriteFile(dir.File("paper.bmp"), std::string(bmp.begin(), bmp.end()));
  // A reference to the live options, so each change below takes effect at the next save.
  TOptions& o = testsupport::CurrentProcessRoot().Options();
  o.SaveAsWeb.BkClr = 0x0000FF;
  o.SaveAsWeb.BkImg = dir.File("paper.bmp");
  o.SaveAsWeb.DefImgFmt = TImageInfo::fmtPng;
  ContentBuilder p0;
  p0.Text("Text");
  Set(stMain, 0, p0);
  const std::string html = Save("bg.html");
  // Red is the lowest byte, so 0x0000FF is written as red. The bitmap was stored as BMP and is
  // written as PNG because the options ask for it.
  EXPECT_NE(html.find("<body bgcolor=red background=\"bg_files/bg_background.png\">"), std::string::npos) << html;
  const std::string png = testsupport::ReadFile(dir.File("bg_files/bg_background.png"));
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");

  // The clipboard's page goes without background, and the options stay as they were.
  const std::string clip = Save("clip.htm", true);
  EXPECT_NE(clip.find("<body>"), std::string::npos) << clip;
  // Leaving the background out must not be done by clearing the shared options for good, or the
  // next page saved would lose it as well.
  EXPECT_EQ(o.SaveAsWeb.BkClr, 0x0000FF);
  EXPECT_EQ(o.SaveAsWeb.BkImg, dir.File("paper.bmp"));

  o.SaveAsWeb.BkImg = dir.File("missing.bmp");
  const std::string without = Save("nobg.html");
  // The colour does not depend on the picture and stays when the picture is missing.
  EXPECT_NE(without.find("<body bgcolor=red>"), std::string::npos) << without;
}

// The label goes in front of the text in the label's format, the paragraph's own format
// follows; a picture bullet is written as its image. Symbol-font text without a canvas that
// keeps pixels stays its private-use characters.
TEST_F(HtmlWriterTest, ListLabelsAndSymbolCharacters) {
  PictureServices pictures;
  platform::TScopedService<ISaveServices> scoped(SaveServicesSlot, pictures);
  auto listPar = [&](std::int32_t index, ContentBuilder& text, ContentBuilder& label) {
    // Set has to come first, because Doc.Par(index) exists only after it. The label is a paragraph
    // of its own, owned by the list paragraph, and takes its content without an end mark.
    Set(stMain, index, text);
    TPar& p = *Doc.Par(index);
    p.Format.List = 1;
    p.ListLabel = std::make_unique<TPar>(&Doc);
    p.ListLabel->SetContent(label.bytes);
  };
  ContentBuilder t0, l0, t1, l1, t2;
  t0.Text("First");
  // The bold of the label is never switched off in its content, yet "First" must come out plain:
  // the label's format ends with the label. The tab after the number becomes one &nbsp;.
  l0.Tag(cfBold, 1).Tag(tcWideChar, '1').Tag(tcWideChar, '.').Special(pcTab);
  listPar(0, t0, l0);
  t1.Text("Second");
  l1.Tag(tcPicture, 1).Text(" ");
  listPar(1, t1, l1);
  const std::int32_t symbol = FontManager()->FindOrAddFont("Symbol", 2, false);
  // The bytes of "ab" are 0x61 and 0x62, which in a symbol font stand for U+F061 and U+F062. The
  // wide character U+F061 must give the same three UTF-8 bytes, EF 81 A1, as the letter a.
  t2.Text("x ").Tag(cfFont, symbol).Text("ab").Tag(tcWideChar, 0xF061);
  Set(stMain, 2, t2);
  const std::string html = Save("list.html");
  EXPECT_NE(html.find("<p><b>1.&nbsp;</b>First</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<p><img border=0 src=\"list_files/list_image1.gif\" width=48 height=48> Second</p>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("x <font style=\"font-family:Symbol\">\xEF\x81\xA1\xEF\x81\xA2\xEF\x81\xA1</font>"),
            std::string::npos)
      << html;
  EXPECT_NE(Html5libCheck("1. First Second x \uF061\uF062\uF061").find("\nok"), std::string::npos)
      << Html5libCheck("1. First Second x \uF061\uF062\uF061");
}

// The RTF samples of the tests (notes, links, bookmarks, fields, lists, tables, pictures) as
// web pages: html5lib reads the text of our plain-text output (the notes apart), every picture
// is there, every note links to its reference and back; LibreOffice reads the same text.
TEST_F(HtmlWriterTest, SampleDocumentsReadBack) {
  std::vector<std::string> names;
  for (const char* name : {"lo-formatting", "lo-lists", "lo-plain", "lo-stories", "lo-table", "pandoc-formatting",
                           "pandoc-lists", "pandoc-notes", "pandoc-stories", "pandoc-table"}) {
    TDoc doc(true);
    TDocOpeningOptions o;
    // The document is opened from a private copy, so the shared sample stays untouched.
    o.FileName = testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/" + name + ".rtf");
    o.WholeDocument = true;
    o.NoCopyQuestion = true;
    o.NoFormatQuestion = true;
    ASSERT_TRUE(Load(doc, o)) << name;
    TMemory plain;
    // The plain text is written from the same loaded document as the page, so a difference between
    // the two comes from writing and not from reading the RTF.
    TDocSavingOptions text;
    text.ToMemory = 1;
    text.Target = &plain;
    text.Range = WholeDocumentRange(doc);
    text.Format = dfPlainText;
    text.Flags = sfCopy | sfUtf16;
    ASSERT_EQ(SaveToFile(doc, text), srSaved) << name;
    testsupport::WriteFile(dir.File(std::string(name) + ".u16"),
                           std::string(reinterpret_cast<const char*>(plain.Data()), static_cast<std::size_t>(plain.Size())));
    ASSERT_EQ(SaveAsWebPage(doc, dir.File(std::string(name) + ".html")), srSaved) << name;
    // The page has the list labels in front of their paragraphs, which the text leaves out.
    std::string labels;
    // Labels are collected in document order, one to a line. The script takes them out of the
    // page's text in that order, each search starting where the last label was found, so a "1."
    // further down is not removed too early.
    for (std::int32_t p = 0; p < doc.ParCount(); ++p)
      if (TPar* label = doc.Par(p)->ListLabel.get()) labels += WideToUtf8(label->WideText()) + "\n";
    testsupport::WriteFile(dir.File(std::string(name) + ".labels"), labels);
    names.push_back(name);
  }
  const std::string script = dir.File("corpus.py");
  testsupport::WriteFile(
      script,
      "import sys, os, re, html5lib, urllib.parse\n"
      "folder = sys.argv[1]\n"
      "def txt(e, skip):\n"
      "  if skip(e): return ''\n"
      "  s = (e.text or '') if isinstance(e.tag, str) else ''\n"
      "  return s + ''.join(txt(c, skip) + (c.tail or '') for c in e)\n"
      "def norm(s): return ' '.join(s.replace('\\xa0', ' ').split())\n"
      "for name in sys.argv[2:]:\n"
      "  page = os.path.join(folder, name + '.html')\n"
      "  doc = html5lib.parse(open(page, 'rb'), treebuilder='etree', namespaceHTMLElements=False)\n"
      "  body = doc.find('body')\n"
      "  bad = []\n"
      "  for e in doc.iter('img'):\n"
      "    if not os.path.isfile(os.path.join(folder, urllib.parse.unquote(e.get('src')))): bad.append('missing ' + e.get('src'))\n"
      "  names = {e.get('name') for e in doc.iter() if e.get('name')} | {e.get('id') for e in doc.iter() if e.get('id')}\n"
      "  for e in doc.iter('a'):\n"
      "    h = e.get('href')\n"
      "    if h and h.startswith('#_') and h[1:] not in names: bad.append('dangling ' + h)\n"
      "  links = {e.get('href') for e in doc.iter('a') if e.get('href')}\n"
      "  for n in names:\n"
      "    m = re.match(r'_(foot|end)note(ref)?(\\d+)$', n or '')\n"
      "    if m and ('#_%snote%s%s' % (m.group(1), '' if m.group(2) else 'ref', m.group(3))) not in links: bad.append('one-way ' + n)\n"
      "  # The main text: before the notes' rule, without the note references.\n"
      "  state = {'notes': False}\n"
      "  def skip(e):\n"
      "    if e.tag == 'hr': state['notes'] = True\n"
      "    return state['notes'] or (e.tag == 'a' and re.match(r'#_(foot|end)note\\d', e.get('href') or ''))\n"
      "  main = norm(txt(body, skip))\n"
      "  at = 0\n"
      "  for label in open(os.path.join(folder, name + '.labels'), encoding='utf-8').read().split('\\n'):\n"
      "    label = norm(label)\n"
      "    found = main.find(label, at) if label else -1\n"
      "    if found >= 0: main, at = main[:found] + main[found + len(label):], found\n"
      "  main = norm(main)\n"
      "  want = norm(open(os.path.join(folder, name + '.u16'), 'rb').read().decode('utf-16-le'))\n"
      "  if main != want: bad.append('text %r != %r' % (main, want))\n"
      "  open(os.path.join(folder, name + '.h5'), 'w', encoding='utf-8').write(norm(txt(body, lambda e: False)))\n"
      "  print(name, '; '.join(bad) if bad else 'ok')\n");
  // The sample names are letters and hyphens only, so unlike the paths they need no quotes.
  std::string command = "/usr/bin/python3 '" + script + "' '" + dir.Path() + "'";
  for (const std::string& n : names) command += " " + n;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  pclose(pipe);
  // A script that breaks off prints no line for the remaining names, so those fail as well, with
  // its error output in the message.
  for (const std::string& n : names) EXPECT_NE(out.find(n + " ok\n"), std::string::npos) << out;

  // The html5lib checks are done by now, so a machine without LibreOffice still gets that half of
  // the test.
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  std::vector<std::string> pages;
  for (const std::string& n : names) pages.push_back(n + ".html");
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, pages, "txt:Text (encoded):UTF8"));
  // Brings LibreOffice's text into the form the script's norm gives: one space between words. The
  // stream does not split at a no-break space, which is the two bytes C2 A0 in UTF-8, so it is
  // turned into a plain space first and its second byte skipped.
  auto words = [](const std::string& s) {
    std::string out;
    std::string spaced;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s.compare(i, 2, "\xC2\xA0") == 0) {
        spaced += ' ';
        ++i;
      } else {
        spaced += s[i];
      }
    }
    std::istringstream in(spaced);
    for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
    return out;
  };
  for (const std::string& n : names) {
    const std::string read = words(testsupport::ReadFile(dir.File(n + ".txt")).substr(3));  // after the BOM
    // The .h5 text includes notes and list labels, so here the whole page is compared and not only
    // its main text.
    EXPECT_EQ(read, testsupport::ReadFile(dir.File(n + ".h5"))) << n;
  }
}

TEST_F(HtmlWriterTest, LibreOfficeReadsThePage) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; the check is skipped";
  ContentBuilder p0, p1;
  // The document holds é as the single byte E9; it has to arrive as the UTF-8 pair C3 A9. The &
  // and <more> must survive as text and not be taken for markup.
  p0.Text("First ").Tag(cfItalic, 1).Text("caf\xE9").Tag(cfItalic, 0).Text(" & <more>");
  Set(stMain, 0, p0);
  p1.Text("Second");
  Set(stMain, 1, p1);
  Save("lo.html");
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"lo.html"}, "txt:Text (encoded):UTF8"));
  EXPECT_EQ(testsupport::LibreOfficeText(dir.File("lo.txt")), "First caf\xC3\xA9 & <more>\nSecond\n");
}

}  // namespace
