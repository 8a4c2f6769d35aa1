// Saving the document loaded from the 5 MB and the 20 MB benchmark RTF (bench/make_big_rtf.py)
// as DOCX into memory. Four times the size should take four times as long.
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "formats/DocxWriter.h"

namespace {

void BM_SaveDocx(benchmark::State& state) {
  RegisterDocxWriter();
  state.counters["package_MB"] = static_cast<double>(bench::TimeSavesToMemory(state, dfWordDocx)) / (1 << 20);
}
BENCHMARK(BM_SaveDocx)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
