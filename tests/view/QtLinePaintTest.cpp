// Line painting in pixels, with the project's fonts on the image canvas: a line painted alone
// gives exactly the pixels it has when the whole paragraph is painted, and a line scrolled
// partly out of the window keeps every pattern where it was in the document.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "docfiles/DocLoad.h"
#include "document/LanguageServices.h"
#include "document/Section.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/ProcessRoot.h"
#include "foundation/TabTables.h"
#include "platform/CanvasRecorder.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewTestSupport.h"
#include "view/Page.h"
#include "view/Paint.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace {

using namespace viewtest;

// Memory canvases (the shared band bitmap) on images, for this test only.
class TImageCanvasBackend : public platform::TCanvasBackend {
 public:
  std::unique_ptr<platform::TCanvas> CreateMemoryCanvas(int width, int height) override {
    return std::make_unique<platform::TQtCanvas>(width, height);
  }
};

class QtLinePaintTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TImageCanvasBackend images;
  platform::TScopedService<platform::TCanvasBackend> backend{platform::CanvasBackendSlot, images};
  TDoc doc{true};

  // A paragraph of many formats, broken into several lines.
  TPar& Paragraph() {
    TOptions& o = root.Options();
    o.View.SpecSymbols = true;
    o.View.MarginBorders = true;
    o.Flags2 = scCheckAsYouType | scUnderlineMisspellings;
    TTabTable table;
    table.AddTab(MakeTabStop(2880, tkRight, 1));
    TParFormat pf = DefaultParFormat;
    pf.TabTable = TabManager()->AddTable(table);
    Content c;
    c.Tag(0, FontManager()->FindOrAddFont("Liberation Serif", 0, false)).Tag(1, 28);
    c.Text("Quick ").Tag(3, 1).Text("jumpy fog").Tag(3, 0).Special(pcTab).Text("dog ");
    c.Tag(6, 7).Text("dashed under lines ").Tag(2, 1).Text("and bold ones").Tag(2, 0).Tag(6, 0);
    c.Tag(16, 0x00FFFF).Text(" highlighted gyp").Tag(16, static_cast<std::int32_t>(0xFF000000u));
    c.Tag(17, 1).Text("up").Tag(17, 0).Tag(4, 1).Text(" struck qj").Tag(4, 0);
    c.Tag(6, 11).Text(" waves Wyp").Tag(6, 0).Text(" end").ParEnd();
    TPar* par = doc.AppendNewPar(stMain);
    par->Format = pf;
    par->SetContent(c.bytes);
    par->NormalizeTags();
    par->FormatLines(0, 8 * 180);
    par->SpellStamp = LanguageServices().SpellcheckGeneration();
    par->AddSpellMark(1, 5, 0x0000FF);
    par->AddSpellMark(40, 70, 0x0000FF);
    return *par;
  }
  // Paints every line of the paragraph from y; returns each line's top.
  std::vector<int> PaintAll(TPar& par, platform::TCanvas& window, int x, int y) {
    std::vector<int> tops;
    for (std::int32_t i = 0; i < par.LineCount(); ++i) {
      view::TLine& line = LineOf(par, i);
      tops.push_back(y);
      line.Draw(window, x, y);
      y += line.GetBoxHeight();
    }
    return tops;
  }
};

TEST_F(QtLinePaintTest, OneLinePaintedAloneGivesTheSamePixelsAsTheWholeParagraph) {
  for (int zoom : {100, 150}) {
    {
      TFlagScope quiet(doc, dsNoWindowUpdates, true);
      doc.SetZoom(zoom);
    }
    TPar& par = Paragraph();
    ASSERT_GE(par.LineCount(), 4);
    platform::TQtCanvas whole(900, 500);
    const std::vector<int> tops = PaintAll(par, whole, 0, 20);
    const QImage expected = whole.Image().copy();
    // Something was painted: text, the highlight, the guides.
    int dark = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) dark += qGray(expected.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
    for (std::int32_t i = 0; i < par.LineCount(); ++i) {
      platform::TQtCanvas single(900, 500);
      single.Image() = expected.copy();
      view::TLine& line = LineOf(par, i);
      // The band is spoilt first: the line alone must paint all of it again.
      const int bandWidth = view::LinePaintServices().PageOf(line).Width;
      single.FillSolidRect({0, tops[static_cast<std::size_t>(i)], bandWidth, tops[static_cast<std::size_t>(i)] + line.GetBoxHeight()},
                           platform::RGB(255, 0, 0));
      line.Draw(single, 0, tops[static_cast<std::size_t>(i)]);
      EXPECT_TRUE(single.Image() == expected) << "line " << i << " at zoom " << zoom;
    }
    doc.ErasePars(par.Index(), 1);
  }
}

TEST_F(QtLinePaintTest, ALineScrolledToTheLeftKeepsItsPatternsInTheDocument) {
  TPar& par = Paragraph();
  platform::TQtCanvas wide(900, 500);
  PaintAll(par, wide, 0, 20);
  constexpr int shift = 37;
  doc.ScrollOrigin.X = shift;
  platform::TQtCanvas scrolled(900, 500);
  PaintAll(par, scrolled, -shift, 20);
  const QImage a = wide.Image().copy(shift, 0, 900 - shift, 500);
  const QImage b = scrolled.Image().copy(0, 0, 900 - shift, 500);
  EXPECT_TRUE(a == b);
}

// The formatting sample paginated with the project's fonts and its first page painted at zoom
// 100 in print layout into a 900 x 1200 surface: the recording of the rendered page matches a
// committed dump (text runs, positions, fonts, colours), and the screen image a committed
// reference (checked by eye), antialiased glyph edges allowed to differ a little.
TEST_F(QtLinePaintTest, FormattingSampleMatchesItsDumpAndReferenceImage) {
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf")));
  root.Options().View.MarginBorders = true;
  view::Paginate(doc, 0, view::AllPages, 0);
  ASSERT_GE(view::PageCount(doc), 1);
  TPage& page = *view::Pages(doc).front();
  platform::TRecordingCanvas recording(900, 1200);
  {
    TFlagScope rendering(doc, dsRendering, true);
    view::DrawPage(page, recording, 0, NotSet, 0);
  }
  platform::TQtCanvas surface(900, 1200);
  surface.FillSolidRect({0, 0, 900, 1200}, platform::RGB(128, 128, 128));
  view::DrawPage(page, surface, 20, NotSet, 20);
  const std::string dump = recording.Dump();
  const std::string dumpFile = QV_TEST_DATA_DIR "/paint/lo-formatting-page.txt";
  const std::string imageFile = QV_TEST_DATA_DIR "/paint/lo-formatting-page.png";
  if (std::getenv("QV_UPDATE_REFERENCES")) {
    std::filesystem::create_directories(std::filesystem::path(dumpFile).parent_path());
    std::ofstream(dumpFile) << dump;
    surface.Image().save(QString::fromStdString(imageFile), "PNG");
  }
  EXPECT_EQ(dump, testsupport::ReadFile(dumpFile));
  QImage reference(QString::fromStdString(imageFile));
  ASSERT_FALSE(reference.isNull());
  reference = reference.convertToFormat(QImage::Format_RGB32);
  const QImage& image = surface.Image();
  ASSERT_EQ(reference.size(), image.size());
  std::int64_t off = 0;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) {
      const QRgb a = image.pixel(px, py), b = reference.pixel(px, py);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 64) ++off;
    }
  EXPECT_LE(off * 200, static_cast<std::int64_t>(image.width()) * image.height()) << off << " pixels off";
}

// Repainting a page from a paragraph gives the pixels of painting the whole page.
TEST_F(QtLinePaintTest, RepaintingAPageFromAParagraphGivesTheWholePagesPixels) {
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf")));
  root.Options().View.MarginBorders = true;
  root.Options().View.SpecSymbols = true;
  view::Paginate(doc, 0, view::AllPages, 0);
  TPage& page = *view::Pages(doc).front();
  platform::TQtCanvas whole(900, 1200);
  view::DrawPage(page, whole, 20, NotSet, 20);
  const QImage expected = whole.Image().copy();
  for (std::int32_t par : {2, 4, 6}) {
    std::int32_t k = 0;
    while (k < static_cast<std::int32_t>(page.Lines.size()) && (page.Lines[static_cast<std::size_t>(k)] == nullptr ||
                                                               page.Lines[static_cast<std::size_t>(k)]->Par->Index() < par))
      ++k;
    ASSERT_GT(k, 0);
    const view::TLine& before = *page.Lines[static_cast<std::size_t>(k - 1)];
    platform::TQtCanvas again(900, 1200);
    again.Image() = expected.copy();
    const int top = 20 + doc.ScaleByZoom(before.Top);
    const view::TLinePage geometry = view::LinePaintServices().PageOf(before);
    const TRect below{20, top, 20 + geometry.Width, 20 + geometry.Height};
    again.FillSolidRect(below, platform::RGB(255, 0, 0));
    view::DrawPage(page, again, 20, par, 20, &below);
    EXPECT_TRUE(again.Image() == expected) << "from paragraph " << par;
  }
}

}  // namespace
