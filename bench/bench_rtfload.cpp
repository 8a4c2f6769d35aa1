// Loading large RTF documents (bench/make_big_rtf.py: formatted paragraphs with font, colour
// and style tables, tabs, Unicode characters and table rows) from a file, 5 MB and 20 MB side
// by side, to show that the load time grows linearly with the size.
//
// The files are written to $TMPDIR (or /tmp) on the first run by the generator script next to
// this source ("python3 bench/make_big_rtf.py OUT SIZE_MB"). Peak resident memory is reported
// as the counter peak_rss_MB; run one size alone to read its own peak:
//   bench_rtfload --benchmark_filter='BM_LoadRtf/20$'
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"

namespace {

namespace fs = std::filesystem;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_LoadRtf(benchmark::State& state) {
  bench::ProcessRoot();
  const int megabytes = static_cast<int>(state.range(0));
  const std::string path = bench::BigRtfFile(megabytes);
  if (path.empty()) {
    state.SkipWithError("cannot write the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  std::int32_t paragraphs = 0;
  for (auto _ : state) {
    auto doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, path, dfRtf, true)) {
      state.SkipWithError("load failed");
      return;
    }
    paragraphs = doc->ParCount();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["paragraphs"] = paragraphs;
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_LoadRtf)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
