// The quick count of the status bar (words, characters and pictures, no pagination) over the
// 20 MB benchmark document (bench/make_big_rtf.py), loaded once.
#include <benchmark/benchmark.h>


#include "bench/BenchDocuments.h"
#include "document/Document.h"
#include "document/Statistics.h"

namespace {

void BM_QuickStatistics(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  doc->SetFlag(dsStatisticsQuick, true);
  TDocStatistics stats;
  for (auto _ : state) {
    ComputeStatistics(*doc, stats);
    benchmark::DoNotOptimize(stats.Words);
  }
  state.counters["words"] = stats.Words;
  state.counters["chars"] = stats.CharsWithSpaces;
}
BENCHMARK(BM_QuickStatistics)->Unit(benchmark::kMillisecond);

}  // namespace

