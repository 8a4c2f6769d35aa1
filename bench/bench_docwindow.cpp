// The document window on a document of about 1,000 pages (Qt fonts, offscreen): a character
// typed through the key handler until the surface has been repainted, Page Down across the
// paginated document, and FindLineBelow from a page's last line.
//   QT_QPA_PLATFORM=offscreen bench_docwindow
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/VerticalMotion.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// The application object, made before every widget and font of the bench.
struct TBenchApp {
  TBenchApp() {
    static int argc = 1;
    static char name[] = "bench_docwindow";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = new QApplication(argc, argv);
  }
  QApplication* app = nullptr;
};

struct TWindowBench {
  TWindowBench() {
    root = std::make_unique<TProcessRoot>(fonts);
    layout = std::make_unique<platform::TScopedService<ILayoutServices>>(LayoutServicesSlot, view::LayoutServicesInstance());
    reformat = std::make_unique<platform::TScopedService<IReformatServices>>(ReformatServicesSlot, reformatServices);
    area.resize(1000, 800);
    area.show();
    windows = std::make_unique<TDocWindows>(area);
    dispatcher = std::make_unique<TDocDispatcher>();
    // About 45 lines a page.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quorvell-bench-docwindow.rtf";
    {
      std::ofstream out(file, std::ios::binary);
      out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
      for (int i = 0; i < 45000; ++i) out << "paragraph " << i << " of the benchmark document\\par ";
      out << "}";
    }
    dispatcher->OpenDoc(file.string(), 7, 0);
    doc = dispatcher->Doc(0);
    form = DocFormOf(*doc);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    sub->show();
    sub->resize(900, 700);
    form->setFocus();
    form->RefreshLayout();
    QApplication::processEvents();
  }
  TBenchApp app;
  platform::TQtFontBackend fonts;
  std::unique_ptr<TProcessRoot> root;
  std::unique_ptr<platform::TScopedService<ILayoutServices>> layout;
  TDocReformatServices reformatServices;
  std::unique_ptr<platform::TScopedService<IReformatServices>> reformat;
  TFieldServicesScope fields;
  TEditingBodiesScope bodies;
  QMdiArea area;
  std::unique_ptr<TDocWindows> windows;
  std::unique_ptr<TDocDispatcher> dispatcher;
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
