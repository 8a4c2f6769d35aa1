// Saving a large document as RTF. The 20 MB benchmark document (bench/make_big_rtf.py) is
// loaded when QV_BIG_RTF names it; otherwise a document of the same size is built in memory
// (paragraphs of formatted text). Sizes 5 and 20 MB show that the time grows linearly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "bench/BenchSupport.h"
#include "foundation/Content.h"

namespace {

std::unique_ptr<TDoc> BuildDocument(std::int64_t bytes) {
  auto doc = std::make_unique<TDoc>(true);
  const char* big = std::getenv("QV_BIG_RTF");
  if (big != nullptr && bytes >= 20 << 20 && LoadFile(*doc, big, dfRtf)) return doc;
  static const std::string words = "the quick brown fox jumps over the lazy dog \xE9t\xE9 {x} ";
  std::int64_t total = 0;
  for (std::int32_t p = 0; total < bytes; ++p) {
    TMemory c;
    for (int r = 0; r < 4; ++r) {
      AppendTag(c, cfBold, (p + r) & 1);
      AppendTag(c, cfTextColor, r == 2 ? 0x0000FF : AutoColor);
      c.AppendBlock(words.data(), static_cast<std::int32_t>(words.size()));
    }
    AppendTag(c, tcSpecialChar, pcParEnd);
    total += c.Size();
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    par->SetContent(c);
    par->Format.SpaceAfter = (p % 3) * 120;
  }
  return doc;
}

void BM_SaveRtf(benchmark::State& state) {
  bench::ProcessRoot();
  auto doc = BuildDocument(state.range(0) << 20);
  std::int64_t written = 0;
  for (auto _ : state) {
    TMemory target;
    SaveDocumentToMemory(*doc, target);
    written = target.Size();
    benchmark::DoNotOptimize(target.Data());
  }
  state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(BM_SaveRtf)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
