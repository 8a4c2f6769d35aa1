// DOCX documents laid out and painted: VML pictures, list labels that come only through the
// paragraph's style (also in a Word 97 file LibreOffice makes of it), and a footer's "Page X of
// Y" of complex fields whose stored results are stale.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/ForeignFormats.h"
#include "formats/DocxReader.h"
#include "formats/WordReader.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"
#include "foundation/Zip.h"
#include "platform/CanvasRecorder.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/TestSupport.h"
#include "tests/view/PaginationTestSupport.h"
#include "tests/view/PaintTestSupport.h"
#include "view/PaintPage.h"

namespace {

using namespace viewtest;
using platform::TCanvasCallKind;

// Writes small DOCX packages, loads them through the registered readers, paginates them and
// inspects the calls made on a recording canvas. Load assembles the package parts and hands the
// file to LoadLaidOut, which also takes a file from another source; Painted then draws one
// finished page. A test therefore loads first and paints after, and each load replaces the
// document before it. The string here holds the namespace declarations shared by the root elements
// and starts with a space so that it can follow a tag name directly.
const std::string W =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\"";
// Common front part of the relationship types: Load appends the short name, so "image" or "footer"
// is enough in a test.
const std::string RelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

class DocxPaintTest : public PaginationFixture {
 protected:
  // The readers sit in a table outside the fixture, so they have to be registered before the first
  // LoadFile and are taken out again in the destructor.
  DocxPaintTest() {
    RegisterDocxReader();
    RegisterWordReader();
  }
  // A null reader clears the entry, so that tests running later in the same process don't find
  // readers they did not register.
  ~DocxPaintTest() override {
    RegisterDocReader(dfWordDocx, nullptr);
    RegisterDocReader(dfWordDoc, nullptr);
  }

  // Loads a package of the body, the main part's relationships (id, type, target) and further
  // parts, then lays it out whole. The package is left as "p<n>.docx" in dir.
  void Load(const std::string& body, const std::vector<std::array<std::string, 3>>& rels,
            std::map<std::string, std::string> parts) {
    std::string relsXml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& [id, type, target] : rels)
      relsXml += "<Relationship Id=\"" + id + "\" Type=\"" + RelType + type + "\" Target=\"" + target + "\"/>";
    // The parts map is a copy, so the generated parts are added without touching the caller's.
    // They are assigned by name and would replace a part passed in under the same name.
    parts["word/_rels/document.xml.rels"] = relsXml + "</Relationships>";
    parts["_rels/.rels"] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"" + RelType + "officeDocument\" Target=\"word/document.xml\"/>"
                           "</Relationships>";
    parts["word/document.xml"] = "<?xml version=\"1.0\"?><w:document" + W + "><w:body>" + body + "</w:body></w:document>";
    parts["[Content_Types].xml"] =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.numbering+xml\"/></Types>";
    // The counter goes up before use: the first package is p1.docx, and afterwards count still
    // names the latest one. The list test relies on that to find its file again.
    const std::string path = dir.File("p" + std::to_string(++count) + ".docx");
    TZipFile zip;
    // A failed ASSERT in a helper leaves the helper, not the test. The tests therefore check the
    // pages themselves before they paint one.
    ASSERT_TRUE(zip.Open(path));
    for (const auto& [name, bytes] : parts) ASSERT_TRUE(zip.AddBlock(bytes.data(), bytes.size(), name));
    ASSERT_TRUE(zip.Close());
    LoadLaidOut(path);
  }
  // The old pages are dropped after the new content is in and pagination then runs to the end, so
  // Painted can be asked for any page that exists.
  void LoadLaidOut(const std::string& path) {
    ClearDocument();
    ASSERT_TRUE(LoadFile(doc, path));
    view::ResetPages(doc);
    view::CompletePagination(doc);
  }

  Calls Painted(std::size_t page) {
    platform::TRecordingCanvas target(900, 2000);
    // The rendering flag is set just for the drawing and goes back when the scope ends, so the
    // next load or layout does not run with it.
    TFlagScope rendering(doc, dsRendering, true);
    view::DrawPage(*view::Pages(doc)[page], target, 0, NotSet, 0);
    return target.Calls;
  }

  // Holds the packages and the converted file for as long as the fixture lives; the second half of
  // the list test reads the first half's package from here.
  testsupport::TempDir dir;
  int count = 0;
};

// Metafiles are drawn for printing through a memory canvas: one on images.
class TImageCanvasBackend : public platform::TCanvasBackend {
 public:
  std::unique_ptr<platform::TCanvas> CreateMemoryCanvas(int width, int height) override {
    return std::make_unique<platform::TQtCanvas>(width, height);
  }
};

TEST_F(DocxPaintTest, VmlPicturesArePainted) {
  testsupport::EnsureQtApplication();
  TImageCanvasBackend images;
  // Declared after images, so the service is put back before the object it points to is destroyed.
  platform::TScopedService<platform::TCanvasBackend> backend{platform::CanvasBackendSlot, images};
  for (const auto& [extension, bytes] : {std::pair<std::string, std::string>{"png", testsupport::PngBytes()},
                                         {"emf", testsupport::EmfBytes()}}) {
    SCOPED_TRACE(extension);
    Load("<w:p><w:r><w:t>Logo</w:t></w:r><w:r><w:pict><v:shape style=\"width:15pt;height:11.25pt\">"
         "<v:imagedata r:id=\"rId7\"/></v:shape></w:pict></w:r></w:p>",
         {{"rId7", "image", "media/logo." + extension}}, {{"word/media/logo." + extension, bytes}});
    ASSERT_FALSE(view::Pages(doc).empty());
    int pictures = 0;
    for (std::int32_t p = 0; p < doc.ParCount(); ++p)
      for (TContentCursor c(doc.Par(p)->Content); !c.AtEnd(); c.Next()) pictures += c.IsTag() && c.Code() == tcPicture;
    EXPECT_EQ(pictures, 1);
    // The picture's own calls fill its rectangle of 15 by 11.25 points at 96 pixels an inch.
    const Calls calls = Painted(0);
    // Starts inside out, with the largest left and top and the smallest right and bottom, so that
    // the first call's rectangle replaces all four sides.
    TRect drawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& call : calls) {
      // The word "Logo" is painted on the same page; counting its rectangle would widen the box
      // beyond the picture.
      if (call.Kind == TCanvasCallKind::Text) continue;
      drawn = {std::min(drawn.left, call.Rect.left), std::min(drawn.top, call.Rect.top),
               std::max(drawn.right, call.Rect.right), std::max(drawn.bottom, call.Rect.bottom)};
    }
    // 15 points * 96 / 72 = 20 pixels, and 11.25 * 96 / 72 = 15.
    EXPECT_EQ(drawn.Width(), 20);
    EXPECT_EQ(drawn.Height(), 15);
  }
}

// Word's "List Number": the style holds the list, the paragraph only names its style.
TEST_F(DocxPaintTest, ListLabelsOfTheParagraphStyleArePainted) {
  // The number format is reached in two steps: numId 1 points to abstract list 0, whose level 0
  // counts in decimals from 1 with the pattern "%1.", giving "1.", "2." and "3.".
  const std::string numbering =
      "<w:numbering" + W + ">"
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  // The style gives a numId but no level, so the labels also depend on level 0 being taken when
  // none is named.
  const std::string styles =
      "<w:styles" + W + "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber\"><w:name w:val=\"List Number\"/><w:basedOn w:val=\"Normal\"/>"
      "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style></w:styles>";
  std::string body;
  for (const char* text : {"alpha", "beta", "gamma"})
    body += std::string("<w:p><w:pPr><w:pStyle w:val=\"ListNumber\"/></w:pPr><w:r><w:t>") + text + "</w:t></w:r></w:p>";
  Load(body, {{"rId1", "numbering", "numbering.xml"}, {"rId2", "styles", "styles.xml"}},
       {{"word/numbering.xml", numbering}, {"word/styles.xml", styles}});
  const std::string docx = dir.File("p" + std::to_string(count) + ".docx");
  auto expectLabels = [&] {
    ASSERT_FALSE(view::Pages(doc).empty());
    // The paragraph texts hold no digits or full stops, so a label found in the painted text can
    // come only from the numbering.
    const std::string shown = Narrow(AllText(Painted(0)));
    for (const char* label : {"1.", "2.", "3."}) EXPECT_NE(shown.find(label), std::string::npos) << label << " in " << shown;
  };
  // Runs before the check for LibreOffice, so the DOCX half is tested even where the rest is
  // skipped.
  expectLabels();
  // The same as a Word 97 file of LibreOffice's: the list comes through the style there too.
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {docx}, "doc:MS Word 97"));
  SCOPED_TRACE("doc");
  // The converter keeps the base name and changes the extension: p1.docx becomes p1.doc in the
  // same directory.
  LoadLaidOut(dir.File("p" + std::to_string(count) + ".doc"));
  expectLabels();
}

// PAGE and NUMPAGES as complex fields whose results say "1" and "9": each page shows its own
// number of the three.
TEST_F(DocxPaintTest, PageOfPagesOfComplexFieldsCountsThePages) {
  // Spells a complex field out as runs: begin, instruction, separate, stored result, end. The
  // stored result is plain text that a reader could show unchanged, which is what the test has to
  // rule out.
  auto field = [](const std::string& instruction, const std::string& result) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> " + instruction +
           " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" + result +
           "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  };
  const std::string footer = "<w:ftr" + W + "><w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r>" + field("PAGE", "1") +
                             "<w:r><w:t xml:space=\"preserve\"> of </w:t></w:r>" + field("NUMPAGES", "9") + "</w:p></w:ftr>";
  std::string body;
  for (int page = 0; page < 3; ++page) {
    // The break stands in a paragraph of its own between two texts, so three texts give two breaks
    // and three pages.
    if (page > 0) body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    body += "<w:p><w:r><w:t>text " + std::to_string(page) + "</w:t></w:r></w:p>";
  }
  // Section properties come last in the body; rId3 has to match the footer relationship passed to
  // Load.
  body += "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId3\"/></w:sectPr>";
  Load(body, {{"rId3", "footer", "footer1.xml"}}, {{"word/footer1.xml", footer}});
  ASSERT_EQ(view::Pages(doc).size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) {
    const std::string shown = Narrow(AllText(Painted(p)));
    // Page 1 would show the right page number even from the stored "1"; pages 2 and 3 prove that
    // it is computed, and "of 3" does so for the stored "9".
    EXPECT_NE(shown.find("Page " + std::to_string(p + 1) + " of 3"), std::string::npos) << p << ": " << shown;
  }
}

}  // namespace
