// A character typed in the middle of one long paragraph (10,000 and 1,000,000 characters of
// words in no repeating order with a bold word now and then, between two short paragraphs), through the key handler
// of a document window in an offscreen MDI area until the surface has been repainted, on the
// fake fonts, the document paginated to the end first.
//   QT_QPA_PLATFORM=offscreen bench_longparagraph
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/BenchWindow.h"
#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "platform/qt/WindowSurface.h"
#include "view/Line.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

struct TLongParagraphBench {
  // The window of the document whose middle paragraph has that many characters, the caret in
  // the middle of it.
  TDocForm& Window(std::int32_t chars) {
    auto found = forms.find(chars);
    if (found != forms.end()) return *found->second;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorvell-bench-longparagraph-" + std::to_string(chars) + ".rtf");
    {
      std::ofstream out(file, std::ios::binary);
      out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 before\\par ";
      // Words in an order that does not repeat, as in written text (line breaks after an edit
      // in a text that repeats itself can stay out of step with the old ones to its end).
      const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota",
                             "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma"};
      std::int32_t written = 0;
      for (std::uint32_t seed = 1, i = 0; written < chars; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::string word = words[(seed >> 16) % std::size(words)];
        out << (i % 40 == 39 ? "{\\b " + word + "} " : word + " ");
        written += static_cast<std::int32_t>(word.size()) + 1;
      }
      out << "\\par after\\par }";
    }
    set.dispatcher->OpenDoc(file.string(), 7, 0);
    TDoc* doc = set.dispatcher->Doc(set.dispatcher->DocCount() - 1);
    TDocForm* form = bench::TDocWindowSet::Show(*doc);
    set.area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    view::CompletePagination(*doc);
    form->ArrangePages();
    TDocPosition middle{1, doc->Par(1)->CharCount() / 2 + 3, 0, 0};
    view::LocatePosition(*doc, middle, false);
    doc->PlaceCaret(middle, 4);
    QApplication::processEvents();
    QTest::keyClick(form, Qt::Key_A);  // the caret's page comes into view
    form->Surface().repaint();
    forms[chars] = form;
    return *form;
  }

  bench::TBenchApp app{"bench_longparagraph"};
  TProcessRoot& root = bench::ProcessRoot();  // before the windows, which it outlives
  bench::TDocWindowSet set;
  std::map<std::int32_t, TDocForm*> forms;
};

TLongParagraphBench& Bench() {
  static TLongParagraphBench* b = new TLongParagraphBench();  // kept to the end of the run
  return *b;
}

// The keys typed in turn: short words, as typing goes.
constexpr Qt::Key Typed[] = {Qt::Key_Q, Qt::Key_U, Qt::Key_I, Qt::Key_C, Qt::Key_K, Qt::Key_Space};

void BM_TypeInLongParagraphUntilRepainted(benchmark::State& state) {
  TDocForm& form = Bench().Window(static_cast<std::int32_t>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    QTest::keyClick(&form, Typed[next++ % std::size(Typed)]);
    form.Surface().repaint();
  }
  state.counters["lines"] = form.Doc->Par(1)->LineCount();
}
// The key handled: the operation, the paragraph broken again, its lines patched into their
// pages and the changed ones invalidated on the surface (painted by the next paint event).
void BM_TypeInLongParagraph(benchmark::State& state) {
  TDocForm& form = Bench().Window(static_cast<std::int32_t>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) QTest::keyClick(&form, Typed[next++ % std::size(Typed)]);
  form.Surface().repaint();
  state.counters["lines"] = form.Doc->Par(1)->LineCount();
}
BENCHMARK(BM_TypeInLongParagraph)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(600);

BENCHMARK(BM_TypeInLongParagraphUntilRepainted)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
