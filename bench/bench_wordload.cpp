// Opening the Word files LibreOffice writes from the 5 MB and 20 MB benchmark RTF
// (bench/make_big_rtf.py). Both are made on the first run ("soffice --convert-to doc") and
// kept in $TMPDIR beside the RTF. Peak resident memory is the counter peak_rss_MB; run one size
// alone to read its own peak:
//   bench_wordload --benchmark_filter='BM_LoadWord/20$'
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "formats/WordReader.h"

namespace {

void BM_LoadWord(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterWordReader();
  bench::TimeLoads(state, bench::BigConvertedFile(static_cast<int>(state.range(0)), ".doc", "doc:MS Word 97"), dfWordDoc,
                   "cannot make the benchmark document (soffice --convert-to doc)");
}
BENCHMARK(BM_LoadWord)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
