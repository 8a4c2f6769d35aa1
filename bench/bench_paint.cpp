// Line painting with the Qt fonts into an image canvas of 900 x 1200 (a document window's
// surface) through the shared band bitmap: a page's worth of lines of text at zoom 100, and
// one line again (the redraw after a keystroke).
//   QT_QPA_PLATFORM=offscreen bench_paint
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "view/Line.h"

namespace {

class TImageBackend : public platform::TCanvasBackend {
 public:
  std::unique_ptr<platform::TCanvas> CreateMemoryCanvas(int width, int height) override {
    return std::make_unique<platform::TQtCanvas>(width, height);
  }
};

// The programs' set-up: Qt fonts under a process root, the view's layout and image canvases.
TProcessRoot& QtRoot() {
  static int argc = 1;
  static char name[] = "bench_paint";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  static platform::TQtFontBackend fonts;
  static TProcessRoot root(fonts);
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

}  // namespace
