// Loading large RTF documents (bench/make_big_rtf.py: formatted paragraphs with font, colour
// and style tables, tabs, Unicode characters and table rows) from a file, 5 MB and 20 MB side
// by side, to show that the load time grows linearly with the size.
//
// The files are written to $TMPDIR (or /tmp) on the first run by the generator script next to
// this source ("python3 bench/make_big_rtf.py OUT SIZE_MB"). Peak resident memory is reported
// as the counter peak_rss_MB; run one size alone to read its own peak:
//   bench_rtfload --benchmark_filter='BM_LoadRtf/20$'
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"

namespace {

void BM_LoadRtf(benchmark::State& state) {
  bench::TimeLoads(state, bench::BigRtfFile(static_cast<int>(state.range(0))), dfRtf,
                   "cannot write the benchmark document (python3 bench/make_big_rtf.py)");
}
BENCHMARK(BM_LoadRtf)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
