// Dragging on the rulers and over the document window of a document of about 1,000 pages (Qt
// fonts, offscreen): one pointer step of a left-indent drag on the horizontal ruler (the value
// snapped, the ruler painted again, the guide line moved across the window and the value hint
// moved), and one step of a foreign drag over the text (the drop mark moved to the pointer).
//   QT_QPA_PLATFORM=offscreen bench_ruler
#include <benchmark/benchmark.h>

#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/BenchWindow.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "view/Ruler.h"
#include "view/ui/Ruler.h"

namespace {

struct TRulerBench {
  TRulerBench() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quorvell-bench-ruler.rtf";
    {
      std::ofstream out(file, std::ios::binary);
      out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
      for (int i = 0; i < 45000; ++i) out << "paragraph " << i << " of the benchmark document\\par ";
      out << "}";
    }
    set.dispatcher->OpenDoc(file.string(), 7, 0);
    doc = set.dispatcher->Doc(0);
    form = bench::TDocWindowSet::Show(*doc);
    view::CompletePagination(*doc);
  }
  bench::TBenchApp app{"bench_ruler"};
  platform::TQtFontBackend fonts;
  TProcessRoot root{fonts};
  bench::TDocWindowSet set;
  TDoc* doc = nullptr;
  TDocForm* form = nullptr;
};

TRulerBench& Bench() {
  static TRulerBench* b = new TRulerBench();  // kept to the end of the run
  return *b;
}

void BM_RulerDragStep(benchmark::State& state) {
  TRulerBench& b = Bench();
  TRuler& ruler = b.form->Ruler();
  const view::TRulerGeometry g = view::ComputeRulerGeometry(ruler.Snapshot, false, 96);
  const QPoint box(g.ZeroPoint, g.PageBand.bottom + 2);
  QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, box);
  int step = 0;
  for (auto _ : state) {
    // Between a quarter and three quarters of an inch: every step moves the value.
    const QPoint at = box + QPoint(24 + 24 * (step++ % 2) * 2, 0);
    QMouseEvent move(QEvent::MouseMove, at, ruler.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ruler, &move);
    ruler.repaint();
  }
  ruler.CancelMode();
}
BENCHMARK(BM_RulerDragStep)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_DropMarkStep(benchmark::State& state) {
  TRulerBench& b = Bench();
  QMimeData data;
  data.setText(QStringLiteral("dragged text"));
  const QRect view(b.form->ViewRect.left, b.form->ViewRect.top, b.form->ViewRect.right - b.form->ViewRect.left,
                   b.form->ViewRect.bottom - b.form->ViewRect.top);
  const QPoint first = view.center() - QPoint(0, 60);
  QDragEnterEvent enter(first, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b.form, &enter);
  int step = 0;
  for (auto _ : state) {
    // Two lines apart: every step moves the mark.
    const QPoint at = first + QPoint(0, 40 * (step++ % 2));
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.form, &move);
    b.form->Surface().repaint();
  }
  QDragLeaveEvent leave;
  QApplication::sendEvent(b.form, &leave);
}
BENCHMARK(BM_DropMarkStep)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
