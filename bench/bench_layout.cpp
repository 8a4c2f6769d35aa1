// Line building of the large benchmark documents (bench/make_big_rtf.py) with the Qt fonts
// and a warm font cache, 5 MB and 20 MB side by side; the zoomed widths of one screen of 60
// lines; interning line-start formats in the format pool.
//   QT_QPA_PLATFORM=offscreen bench_layout
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchQtRoot.h"
#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "document/Paragraph.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "view/Line.h"

namespace {

// The programs' set-up: Qt fonts under a process root, the view's layout registered.
TProcessRoot& QtRoot() {
  static TProcessRoot& root = bench::QtFontsRoot("bench_layout");
  static const bool registered = [] {
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    return true;
  }();
  (void)registered;
  return root;
}

void LayOut(TDoc& doc) {
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Reformat(true, 9360);
}

void BM_LayoutBigDocument(benchmark::State& state) {
  QtRoot();
  const int megabytes = static_cast<int>(state.range(0));
  const std::string path = bench::BigRtfFile(megabytes);
  auto doc = std::make_unique<TDoc>(true);
  if (path.empty() || !LoadFile(*doc, path, dfRtf, true)) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  LayOut(*doc);  // the font cache is warm from here on
  std::int64_t lines = 0;
  for (auto _ : state) {
    LayOut(*doc);
    state.PauseTiming();
    lines = 0;
    for (std::int32_t i = 0; i < doc->ParCount(); ++i) lines += doc->Par(i)->LineCount();
    state.ResumeTiming();
  }
  state.counters["paragraphs"] = doc->ParCount();
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LayoutBigDocument)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ZoomedWidthsOfAScreen(benchmark::State& state) {
  QtRoot();
  TDoc doc(true);
  TPar* par = doc.AppendNewPar(stMain);
  std::string text;
  while (text.size() < 60 * 90) text += "The quick brown fox jumps over the lazy dog, again and again. ";
  TMemory content;
  content.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  AppendTag(content, tcSpecialChar, pcParEnd);
  par->SetContent(content);
  par->Reformat(true, 9360);
  int zoom = 150;
  for (auto _ : state) {
    doc.Zoom = doc.ZoomY = zoom;
    zoom = zoom == 150 ? 151 : 150;  // a new zoom pair each round
    for (std::int32_t l = 0; l < 60 && l < par->LineCount(); ++l)
      static_cast<view::TLine*>(par->Line(l))->ComputeZoomedWidths();
  }
  state.counters["lines"] = std::min(60, par->LineCount());
}
BENCHMARK(BM_ZoomedWidthsOfAScreen)->Unit(benchmark::kMicrosecond);

void BM_InternLineStartFormats(benchmark::State& state) {
  QtRoot();  // one process root for every benchmark of this program
  std::vector<TCharFormat> formats(500, DefaultCharFormat);
  for (int i = 0; i < 500; ++i) {
    formats[static_cast<std::size_t>(i)].FontSize = 16 * 8 + (i % 50) * 8;
    formats[static_cast<std::size_t>(i)].TextColor = i;
  }
  for (auto _ : state) {
    TFormatPool pool;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < 1000000; ++i) sum += pool.Intern(formats[(i * 7919) % 500]);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_InternLineStartFormats)->Unit(benchmark::kMillisecond);

}  // namespace
