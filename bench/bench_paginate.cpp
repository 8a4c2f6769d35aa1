// Pagination of the large benchmark documents (bench/make_big_rtf.py) on the fake fonts:
// complete pagination of a freshly loaded document, lines included, at about 1,000 and 5,000
// pages side by side; one background step of 5 pages; locating the last paragraph of an
// unpaginated document.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "view/Line.h"
#include "view/Pagination.h"

namespace {

void SetUp() {
  static const bool registered = [] {
    TProcessRoot& root = bench::ProcessRoot();
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    static TFieldServicesScope fields;
    return true;
  }();
  (void)registered;
}

std::unique_ptr<TDoc> Loaded(benchmark::State& state, int megabytes) {
  const std::string path = bench::BigRtfFile(megabytes);
  auto doc = std::make_unique<TDoc>(true);
  if (path.empty() || !LoadFile(*doc, path, dfRtf, true)) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return nullptr;
  }
  view::ResetPages(*doc);
  return doc;
}

void BM_CompletePagination(benchmark::State& state) {
  SetUp();
  const int megabytes = static_cast<int>(state.range(0));
  std::int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TDoc> doc = Loaded(state, megabytes);
    if (doc == nullptr) return;
    state.ResumeTiming();
    view::CompletePagination(*doc);
    state.PauseTiming();
    pages = view::PageCount(*doc);
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_CompletePagination)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

// One tick of background pagination: 5 more pages from the middle of the document.
void BM_BackgroundStep(benchmark::State& state) {
  SetUp();
  std::unique_ptr<TDoc> doc = Loaded(state, 4);
  if (doc == nullptr) return;
  view::Paginate(*doc, 0, 200, 0);
  for (auto _ : state) {
    view::Paginate(*doc, 200, 205, 200);
  }
}
BENCHMARK(BM_BackgroundStep)->Unit(benchmark::kMillisecond);

// The page of the last paragraph of an unpaginated document (compare with complete
// pagination of the same document).
void BM_LocateLastParagraph(benchmark::State& state) {
  SetUp();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TDoc> doc = Loaded(state, 20);
    if (doc == nullptr) return;
    TDocPosition pos;
    MakePosition(doc->StoryEnd(stMain), 0, pos);
    state.ResumeTiming();
    view::LocatePosition(*doc, pos, false);
    benchmark::DoNotOptimize(pos.Page);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LocateLastParagraph)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
