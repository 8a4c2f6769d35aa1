// The document window on a document of about 1,000 pages (Qt fonts, offscreen): a character
// typed through the key handler until the surface has been repainted, Page Down across the
// paginated document, and FindLineBelow from a page's last line. Then a 40-megapixel JPEG
// inserted at the start: the insertion itself, and a repaint and a typed character with the
// picture on the screen (its display copy is scaled once, so these stay as quick as without it).
//   QT_QPA_PLATFORM=offscreen bench_docwindow
#include <benchmark/benchmark.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchWindow.h"
#include "docmanager/InsertFile.h"
#include "foundation/ProcessRoot.h"
#include "platform/Bitmap.h"
#include "platform/Jpeg.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/VerticalMotion.h"

namespace {

// The constructor body runs after all members are made, so the dispatcher is ready when it opens
// the file. The document and the form are plain pointers that this struct does not delete.
struct TWindowBench {
  TWindowBench() {
    // About 45 lines a page.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quorvell-bench-docwindow.rtf";
    {
      // The stream has a block of its own so that it is flushed and closed before OpenDoc reads
      // the file.
      std::ofstream out(file, std::ios::binary);
      out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
      // At about 45 lines a page, 45,000 one-line paragraphs make the 1,000 pages.
      for (int i = 0; i < 45000; ++i) out << "paragraph " << i << " of the benchmark document\\par ";
      out << "}";
    }
    set.dispatcher->OpenDoc(file.string(), 7, 0);
    doc = set.dispatcher->Doc(0);
    form = bench::TDocWindowSet::Show(*doc);
  }
  // The order of these members matters, as they are constructed from top to bottom: the
  // application comes before the fonts, the fonts before the root that takes them, and the root
  // before the window set.
  bench::TBenchApp app{"bench_docwindow"};
  platform::TQtFontBackend fonts;
  TProcessRoot root{fonts};
  bench::TDocWindowSet set;
  TDoc* doc = nullptr;
  TDocForm* form = nullptr;
};

TWindowBench& Bench() {
  // Every benchmark here shares this one window and document, so changes that are not undone are
  // still there for the next. As it is never deleted, no window is torn down during static
  // destruction.
  static TWindowBench* b = new TWindowBench();  // kept to the end of the run
  return *b;
}

void BM_TypeCharacterUntilRepainted(benchmark::State& state) {
  TWindowBench& b = Bench();
  for (auto _ : state) {
    // QTest delivers the key before it returns, and repaint paints at once instead of queuing a
    // paint event, so the round covers the whole way from key to pixels.
    QTest::keyClick(b.form, Qt::Key_A);
    b.form->Surface().repaint();
  }
}
// The count is fixed because each round leaves a letter in the document: it grows by 200 however
// fast the machine is.
BENCHMARK(BM_TypeCharacterUntilRepainted)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PageDownPaginated(benchmark::State& state) {
  TWindowBench& b = Bench();
  // Done before the loop, so that no Page Down has to wait for pages still to be laid out.
  view::CompletePagination(*b.doc);
  b.form->ArrangePages();
  state.counters["pages"] = view::PageCount(*b.doc);
  for (auto _ : state) {
    QTest::keyClick(b.form, Qt::Key_PageDown);
    // True once the view has reached the bottom: with an extent of 10,000 and a view height of
    // 800, from 9,200 on. Further key presses would then measure a view that cannot scroll, so the
    // benchmark jumps back to the start with the timer stopped.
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
  // A page from the middle has another after it, so the line below its last one has to be looked
  // for across the page boundary. The page must have body lines, since back() is undefined on an
  // empty list.
  TPage* page = view::PageAt(*b.doc, view::PageCount(*b.doc) / 2);
  view::TLine* last = page->BodyLines.back();
  view::TGoalX goal;
  goal.X = 100;
  // Taken from the starting line itself, so the goal belongs to the column the search leaves.
  goal.ColumnX = view::ColumnLeftOf(*b.doc, *last);
  for (auto _ : state) benchmark::DoNotOptimize(view::FindLineBelow(*b.doc, *last, goal));
}
BENCHMARK(BM_FindLineBelowFromAPageEnd)->Unit(benchmark::kMicrosecond);

// A 7,300 x 5,480 photograph-like JPEG (40 megapixels), written once.
const std::filesystem::path& BigJpeg() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path f = std::filesystem::temp_directory_path() / "quorvell-bench-40mpx.jpg";
    TBitmap bitmap(7300, 5480, 24);
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
      std::uint8_t* row = bitmap.ScanLine(y);
      for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
        // The divisors keep both gradients within a byte: 7299 / 29 is 251 and 5479 / 22 is 249.
        // The third channel changes from pixel to pixel, which gives the encoder fine detail as
        // well as smooth areas.
        row[3 * x] = static_cast<std::uint8_t>(x / 29);
        row[3 * x + 1] = static_cast<std::uint8_t>(y / 22);
        row[3 * x + 2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
      }
    }
    std::vector<std::uint8_t> bytes;
    EncodeJpeg(bitmap, 85, bytes);
    // The temporary stream closes with this statement, so the file is complete before its path is
    // returned.
    std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return f;
  }();
  return file;
}

// Moves the caret to the start first, because the picture goes in at the selection. The repaint
// makes the first drawing of the picture part of the insertion, and leaves it done for callers
// that measure what follows.
bool InsertBigJpegAtTheStart(TWindowBench& b) {
  QTest::keyClick(b.form, Qt::Key_Home, Qt::ControlModifier);
  const bool inserted = InsertPictureFileAtSelection(*b.doc, BigJpeg().string());
  b.form->Surface().repaint();
  return inserted;
}

void BM_Insert40MpxJpeg(benchmark::State& state) {
  TWindowBench& b = Bench();
  // Called for its effect only: the JPEG is made here, not within the first timed round.
  BigJpeg();
  for (auto _ : state) {
    if (!InsertBigJpegAtTheStart(b)) state.SkipWithError("the picture was not inserted");
    state.PauseTiming();
    // Takes the picture out again and repaints untimed, so each round inserts into a document and
    // a window without it.
    b.doc->Undo(true);
    b.form->Surface().repaint();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Insert40MpxJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintWith40MpxJpegShown(benchmark::State& state) {
  TWindowBench& b = Bench();
  if (!InsertBigJpegAtTheStart(b)) state.SkipWithError("the picture was not inserted");
  // The insertion has already painted the picture once, so these repaints work with the display
  // copy that exists by then.
  for (auto _ : state) b.form->Surface().repaint();
  // Removes the picture, as the next benchmark inserts its own into the same document.
  b.doc->Undo(true);
}
BENCHMARK(BM_RepaintWith40MpxJpegShown)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_TypeBesideA40MpxJpeg(benchmark::State& state) {
  TWindowBench& b = Bench();
  if (!InsertBigJpegAtTheStart(b)) state.SkipWithError("the picture was not inserted");
  // As in the benchmark without a picture, but fewer rounds; the insertion and its first repaint
  // lie outside the timing.
  for (auto _ : state) {
    QTest::keyClick(b.form, Qt::Key_A);
    b.form->Surface().repaint();
  }
  b.doc->Undo(true);
}
BENCHMARK(BM_TypeBesideA40MpxJpeg)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
