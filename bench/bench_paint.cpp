// Line painting with the Qt fonts into an image canvas of 900 x 1200 (a document window's
// surface) through the shared band bitmap: a page's worth of lines of text at zoom 100, one
// line again (the redraw after a keystroke), a whole paginated page with its areas and guides,
// and the arrangement of 5,000 pages.
//   QT_QPA_PLATFORM=offscreen bench_paint
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchQtRoot.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PaintArrangement.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace {

class TImageBackend : public platform::TCanvasBackend {
 public:
  std::unique_ptr<platform::TCanvas> CreateMemoryCanvas(int width, int height) override {
    return std::make_unique<platform::TQtCanvas>(width, height);
  }
};

// The programs' set-up: Qt fonts under a process root, the view's layout and image canvases.
TProcessRoot& QtRoot() {
  static TProcessRoot& root = bench::QtFontsRoot("bench_paint");
  static TImageBackend images;
  static const bool registered = [] {
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    root.Register(platform::CanvasBackendSlot, images);
    return true;
  }();
  (void)registered;
  return root;
}

// A page of text: about 46 lines of 12-point Liberation Serif at 6.5 inches.
TPar& PageOfText(TDoc& doc) {
  TPar* par = doc.AppendNewPar(stMain);
  std::string text;
  while (text.size() < 46 * 95) text += "The quick brown fox jumps over the lazy dog, again and again. ";
  TMemory content;
  AppendTag(content, 0, FontManager()->FindOrAddFont("Liberation Serif", 0, false));
  content.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  AppendTag(content, tcSpecialChar, pcParEnd);
  par->SetContent(content);
  par->Reformat(true, 9360);
  return *par;
}

void BM_PaintPageOfLines(benchmark::State& state) {
  QtRoot();
  TDoc doc(true);
  TPar& par = PageOfText(doc);
  platform::TQtCanvas surface(900, 1200);
  for (auto _ : state) {
    int y = 96;
    for (std::int32_t l = 0; l < par.LineCount() && y < 1200; ++l) {
      auto* line = static_cast<view::TLine*>(par.Line(l));
      line->Draw(surface, 40, y);
      y += line->GetBoxHeight();
    }
    benchmark::DoNotOptimize(surface.Image().constBits());
  }
  state.counters["lines"] = par.LineCount();
}
BENCHMARK(BM_PaintPageOfLines)->Unit(benchmark::kMillisecond);

void BM_RepaintOneLine(benchmark::State& state) {
  QtRoot();
  TDoc doc(true);
  TPar& par = PageOfText(doc);
  platform::TQtCanvas surface(900, 1200);
  auto* line = static_cast<view::TLine*>(par.Line(par.LineCount() / 2));
  for (auto _ : state) {
    line->Draw(surface, 40, 500);
    benchmark::DoNotOptimize(surface.Image().constBits());
  }
}
BENCHMARK(BM_RepaintOneLine)->Unit(benchmark::kMicrosecond);

void BM_PaintPaginatedPage(benchmark::State& state) {
  TProcessRoot& root = QtRoot();
  root.Options().View.MarginBorders = true;
  TDoc doc(true);
  for (int i = 0; i < 3; ++i) PageOfText(doc);
  view::Paginate(doc, 0, view::AllPages, 0);
  platform::TQtCanvas surface(900, 1200);
  TPage& page = *view::Pages(doc).front();
  for (auto _ : state) {
    view::DrawPage(page, surface, 40, NotSet, 20);
    benchmark::DoNotOptimize(surface.Image().constBits());
  }
  state.counters["lines"] = static_cast<double>(page.Lines.size());
  root.Options().View.MarginBorders = false;
}
BENCHMARK(BM_PaintPaginatedPage)->Unit(benchmark::kMillisecond);

void BM_ArrangeFiveThousandPages(benchmark::State& state) {
  QtRoot();
  TDoc doc(true);
  doc.SetFlag(dsHidden, false);
  for (int i = 0; i < 5000; ++i) {
    TOwnedPtr<TPage> page = view::MakePage(doc, i);
    page->Width = 11906;
    page->Height = 16838;
    view::Pages(doc).push_back(std::move(page));
  }
  doc.SetFlag(view::dsPagesComplete, true);
  view::TPageArrangement arrangement;
  for (auto _ : state) {
    arrangement.Arrange(doc, 1200, 900);
    benchmark::DoNotOptimize(doc.DocExtent.bottom);
  }
  doc.SetFlag(dsHidden, true);
}
BENCHMARK(BM_ArrangeFiveThousandPages)->Unit(benchmark::kMicrosecond);

}  // namespace
