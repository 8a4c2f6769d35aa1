// Saving the documents loaded from the 5 MB and 20 MB benchmark RTF (bench/make_big_rtf.py) as
// Word 97-2003 files into memory: the time grows linearly with the size.
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "formats/WordWriter.h"

namespace {

void BM_SaveWord(benchmark::State& state) {
  RegisterWordWriter();
  state.counters["doc_MB"] = static_cast<double>(bench::TimeSavesToMemory(state, dfWordDoc)) / (1 << 20);
}
BENCHMARK(BM_SaveWord)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
