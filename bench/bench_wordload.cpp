// Opening the Word files LibreOffice writes from the 5 MB and 20 MB benchmark RTF
// (bench/make_big_rtf.py). Both are made on the first run ("soffice --convert-to doc") and
// kept in $TMPDIR beside the RTF. Peak resident memory is the counter peak_rss_MB; run one size
// alone to read its own peak:
//   bench_wordload --benchmark_filter='BM_LoadWord/20$'
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "formats/WordReader.h"

namespace {

namespace fs = std::filesystem;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// LibreOffice's .doc of the benchmark RTF of that size; empty when it cannot be made.
std::string BigWordFile(int megabytes) {
  const std::string rtf = bench::BigRtfFile(megabytes);
  if (rtf.empty()) return {};
  fs::path doc = rtf;
  doc.replace_extension(".doc");
  if (!fs::exists(doc)) {
    const fs::path dir = doc.parent_path();
    const std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                                "' timeout 900 soffice --headless -env:UserInstallation=file://" + dir.string() +
                                "/quorvell-bench-profile --convert-to doc --outdir '" + dir.string() + "' '" + rtf +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(doc)) return {};
  }
  return doc.string();
}

void BM_LoadWord(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterWordReader();
  const std::string path = BigWordFile(static_cast<int>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("cannot make the benchmark document (soffice --convert-to doc)");
    return;
  }
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  std::int32_t paragraphs = 0;
  for (auto _ : state) {
    auto doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, path, dfWordDoc, true)) {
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
BENCHMARK(BM_LoadWord)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

