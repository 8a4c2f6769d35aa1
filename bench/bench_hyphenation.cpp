// Hyphenation of the 20 MB benchmark document (bench/make_big_rtf.py): every word hyphenated
// by the shipped data's English engine, from the data file's opening on; and line building
// of the document with automatic hyphenation off (0) and on (1).
//   QT_QPA_PLATFORM=offscreen bench_hyphenation
#include <benchmark/benchmark.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchQtRoot.h"
#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "document/HyphenationServices.h"
#include "document/Paragraph.h"
#include "foundation/MessageBox.h"
#include "foundation/ProcessRoot.h"
#include "language/Hyphenation.h"
#include "view/Line.h"

namespace {

// Two benchmarks share one document, which BigDocument loads on first use and keeps to the end of
// the program. Both call QtRoot before it, so the fonts and the layout services are in place when
// the file is read. The first benchmark takes the words out of the paragraphs and feeds them to
// the engine directly; the second hands the engine to the layout as a service and rebuilds the
// lines of the paragraphs.
TProcessRoot& QtRoot() {
  static TProcessRoot& root = bench::QtFontsRoot("bench_hyphenation");
  static const bool registered = [] {
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    return true;
  }();
  (void)registered;
  return root;
}

// A failed load leaves nullptr in the static, so it is not tried again: each benchmark then skips
// with an error.
TDoc* BigDocument() {
  static std::unique_ptr<TDoc> doc = [] {
    auto d = std::make_unique<TDoc>(true);
    const std::string path = bench::BigRtfFile(20);
    if (path.empty() || !LoadFile(*d, path, dfRtf, true)) d.reset();
    return d;
  }();
  return doc.get();
}

void BM_HyphenateEveryWord(benchmark::State& state) {
  QtRoot();
  TDoc* doc = BigDocument();
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  std::vector<AnsiString> words;
  for (std::int32_t i = 0; i < doc->ParCount(); ++i) {
    const TPar& par = *doc->Par(i);
    const char* text = reinterpret_cast<const char*>(par.PlainText.Data());
    const std::int32_t n = par.PlainText.Size();
    for (std::int32_t k = 0; k < n;) {
      // Words are runs of letters, and the character that ends a run is skipped with it: "don't"
      // gives "don" and "t". The cast keeps bytes above 127 from reaching isalpha as negative
      // values.
      std::int32_t e = k;
      while (e < n && std::isalpha(static_cast<unsigned char>(text[e]))) ++e;
      if (e > k) words.emplace_back(text + k, static_cast<std::size_t>(e - k));
      k = e + 1;
    }
  }
  MessageBoxesSuppressed = true;
  std::int64_t points = 0;
  for (auto _ : state) {
    // Built anew in each round, so the timing includes opening the data.
    THyphManager manager(QV_HYPHENATION_DAT, false, false);
    TLangHyphData& english = manager.GetLangData(1033);
    std::vector<int> out;
    // Starts again each round, so the counter reports one pass however many rounds run.
    points = 0;
    for (const AnsiString& w : words) {
      english.Hyphenate(w, out);
      points += static_cast<std::int64_t>(out.size());
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["words"] = static_cast<double>(words.size());
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_HyphenateEveryWord)->Unit(benchmark::kMillisecond);

void BM_LayoutWithHyphenation(benchmark::State& state) {
  QtRoot();
  TDoc* doc = BigDocument();
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  MessageBoxesSuppressed = true;
  THyphManager manager(QV_HYPHENATION_DAT, false, false);
  // Declared after manager, so it is destroyed before the object it was given.
  platform::TScopedService<IHyphenationServices> hyphenation{HyphenationServicesSlot, manager};
  // Set on the shared document in every run, so neither run depends on what the other left.
  doc->AutoHyphenate = static_cast<std::uint8_t>(state.range(0));
  doc->HyphenationZone = 0;
  auto layOut = [&] {
    for (std::int32_t i = 0; i < doc->ParCount(); ++i) doc->Par(i)->Reformat(true, 9360);
  };
  layOut();  // warm font cache
  std::int64_t lines = 0;
  for (auto _ : state) {
    layOut();
    // Counting the lines is kept out of the timing.
    state.PauseTiming();
    lines = 0;
    for (std::int32_t i = 0; i < doc->ParCount(); ++i) lines += doc->Par(i)->LineCount();
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LayoutWithHyphenation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
