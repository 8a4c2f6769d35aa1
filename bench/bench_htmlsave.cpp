// Saving the benchmark document as a web page: the 5 and 20 MB RTF documents of
// bench::BigRtfFile, loaded once, then written as HTML (sizes 5 and 20 show that the time
// grows linearly).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "docfiles/HtmlWriter.h"
#include "document/Document.h"

namespace {

void BM_SaveWebPage(benchmark::State& state) {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(true);
  const std::string rtf = bench::BigRtfFile(static_cast<int>(state.range(0)));
  if (!LoadFile(*doc, rtf, dfRtf)) {
    state.SkipWithError("the benchmark document did not load");
    return;
  }
  const std::string page = rtf + ".html";
  for (auto _ : state) {
    if (SaveAsWebPage(*doc, page) != 0) state.SkipWithError("the page was not written");
  }
  std::FILE* f = std::fopen(page.c_str(), "rb");
  long size = 0;
  if (f != nullptr) {
    std::fseek(f, 0, SEEK_END);
    size = std::ftell(f);
    std::fclose(f);
  }
  std::remove(page.c_str());
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SaveWebPage)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
