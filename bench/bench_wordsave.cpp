// Saving the documents loaded from the 5 MB and 20 MB benchmark RTF (bench/make_big_rtf.py) as
// Word 97-2003 files into memory: the time grows linearly with the size.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchDocuments.h"
#include "docfiles/DocSave.h"
#include "formats/WordWriter.h"

namespace {

void BM_SaveWord(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(static_cast<int>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  RegisterWordWriter();
  std::int64_t written = 0;
  for (auto _ : state) {
    TMemory target;
    if (SaveDocumentToMemory(*doc, target, dfWordDoc) != srSaved) {
      state.SkipWithError("save failed");
      return;
    }
    written = target.Size();
    benchmark::DoNotOptimize(target.Data());
  }
  state.SetBytesProcessed(state.iterations() * written);
  state.counters["doc_MB"] = static_cast<double>(written) / (1 << 20);
}
BENCHMARK(BM_SaveWord)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

