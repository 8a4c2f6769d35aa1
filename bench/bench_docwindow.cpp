// The document window on a document of about 1,000 pages (Qt fonts, offscreen): a character
// typed through the key handler until the surface has been repainted, Page Down across the
// paginated document, and FindLineBelow from a page's last line.
//   QT_QPA_PLATFORM=offscreen bench_docwindow
#include <benchmark/benchmark.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchWindow.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/VerticalMotion.h"

namespace {

struct TWindowBench {
  TWindowBench() {
    // About 45 lines a page.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quorvell-bench-docwindow.rtf";
    {
      std::ofstream out(file, std::ios::binary);
      out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
      for (int i = 0; i < 45000; ++i) out << "paragraph " << i << " of the benchmark document\\par ";
      out << "}";
    }
    set.dispatcher->OpenDoc(file.string(), 7, 0);
    doc = set.dispatcher->Doc(0);
    form = bench::TDocWindowSet::Show(*doc);
  }
  bench::TBenchApp app{"bench_docwindow"};
  platform::TQtFontBackend fonts;
  TProcessRoot root{fonts};
  bench::TDocWindowSet set;
  TDoc* doc = nullptr;
  TDocForm* form = nullptr;
};

TWindowBench& Bench() {
  static TWindowBench* b = new TWindowBench();  // kept to the end of the run
  return *b;
}

void BM_TypeCharacterUntilRepainted(benchmark::State& state) {
  TWindowBench& b = Bench();
  for (auto _ : state) {
    QTest::keyClick(b.form, Qt::Key_A);
    b.form->Surface().repaint();
  }
}
BENCHMARK(BM_TypeCharacterUntilRepainted)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PageDownPaginated(benchmark::State& state) {
  TWindowBench& b = Bench();
  view::CompletePagination(*b.doc);
  b.form->ArrangePages();
  state.counters["pages"] = view::PageCount(*b.doc);
  for (auto _ : state) {
    QTest::keyClick(b.form, Qt::Key_PageDown);
    if (b.doc->ScrollOrigin.Y >= b.doc->DocExtent.bottom - b.form->ViewHeight) {
      state.PauseTiming();
      QTest::keyClick(b.form, Qt::Key_Home, Qt::ControlModifier);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PageDownPaginated)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_FindLineBelowFromAPageEnd(benchmark::State& state) {
  TWindowBench& b = Bench();
  view::CompletePagination(*b.doc);
  TPage* page = view::PageAt(*b.doc, view::PageCount(*b.doc) / 2);
  view::TLine* last = page->BodyLines.back();
  view::TGoalX goal;
  goal.X = 100;
  goal.ColumnX = view::ColumnLeftOf(*b.doc, *last);
  for (auto _ : state) benchmark::DoNotOptimize(view::FindLineBelow(*b.doc, *last, goal));
}
BENCHMARK(BM_FindLineBelowFromAPageEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
