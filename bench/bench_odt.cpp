// Loading a large ODT package: the one LibreOffice writes from the 5 MB and the 20 MB benchmark
// RTF (bench/make_big_rtf.py), made with soffice on the first run and kept beside the RTF.
// peak_rss_MB is the process's peak resident memory.
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "formats/OdtReader.h"

namespace {

void BM_LoadOdt(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterOdtReader();
  bench::TimeLoads(state, bench::BigConvertedFile(static_cast<int>(state.range(0)), ".odt", "odt"), dfOdt,
                   "no LibreOffice package");
}
BENCHMARK(BM_LoadOdt)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
