// Saving the document loaded from the 5 MB and the 20 MB benchmark RTF (bench/make_big_rtf.py)
// as DOCX into memory. Four times the size should take four times as long.
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "docfiles/DocSave.h"
#include "formats/DocxWriter.h"
#include "foundation/Memory.h"

namespace {

void BM_SaveDocx(benchmark::State& state) {
  RegisterDocxWriter();
  TDoc* doc = bench::LoadedBigRtf(static_cast<int>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("no benchmark document");
    return;
  }
  std::int64_t written = 0;
  for (auto _ : state) {
    TMemory target;
    if (SaveDocumentToMemory(*doc, target, dfWordDocx) != srSaved) {
      state.SkipWithError("save failed");
      return;
    }
    written = target.Size();
    benchmark::DoNotOptimize(target.Data());
  }
  state.counters["package_MB"] = static_cast<double>(written) / (1 << 20);
}
BENCHMARK(BM_SaveDocx)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
