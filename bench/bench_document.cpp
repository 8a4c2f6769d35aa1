// A document of 100,000 paragraphs: building it, destroying it, and mapping character
// offsets to content offsets across all its paragraphs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "document/Document.h"

namespace {

constexpr std::int32_t ParagraphCount = 100000;

// Paragraph content: text runs with a few attribute tags and a tab, then the end mark.
TMemory SampleContent(std::int32_t seed) {
  static const std::string words = "the quick brown fox jumps over the lazy dog ";
  TMemory c;
  // Seeds 0 to 7 give 2 to 5 runs: seed 3 gives 5, seed 4 gives 2 again.
  const std::int32_t runs = 2 + seed % 4;
  for (std::int32_t r = 0; r < runs; ++r) {
    // Bold alternates from run to run, so each tag is a real change of format.
    AppendTag(c, cfBold, (seed + r) & 1);
    // Lengths are 10 to 39, within the 44 characters of the text. Seed 1 in run 1 gives 10 + 20 =
    // 30.
    c.AppendBlock(words.data(), 10 + (seed * 7 + r * 13) % 30);
    // There are at least two runs, so every paragraph gets exactly one tab.
    if (r == 1) AppendTag(c, tcSpecialChar, pcTab);
  }
  AppendTag(c, tcSpecialChar, pcParEnd);
  return c;
}

std::unique_ptr<TDoc> BuildDocument() {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(true);
  // Eight samples are made once and used in turn, so the build time is mostly the document's own
  // work, not the making of content.
  TMemory samples[8];
  for (std::int32_t i = 0; i < 8; ++i) samples[i] = SampleContent(i);
  doc->Par(0)->SetContent(samples[0]);
  // A new document already has paragraph 0, so the loop starts at 1 to reach exactly
  // ParagraphCount.
  for (std::int32_t i = 1; i < ParagraphCount; ++i) doc->AppendNewPar(stMain)->SetContent(samples[i % 8]);
  return doc;
}

void BM_BuildDocument(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = BuildDocument();
    benchmark::DoNotOptimize(doc.get());
    state.PauseTiming();
    // Reset explicitly while the timer is stopped. Left to the end of the loop body, the
    // destruction would be timed.
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * ParagraphCount);
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

void BM_DestroyDocument(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = BuildDocument();
    state.ResumeTiming();
    doc.reset();
  }
  state.SetItemsProcessed(state.iterations() * ParagraphCount);
}
BENCHMARK(BM_DestroyDocument)->Unit(benchmark::kMillisecond);

void BM_ContentOffsetsAcrossDocument(benchmark::State& state) {
  auto doc = BuildDocument();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      const TPar* par = doc->Par(p);
      // The count includes the end mark, so n is at least 1 and n - 1 is the mark's own offset.
      const std::int32_t n = par->CharCount();
      // Start, middle and end mark of every paragraph.
      sum += par->ContentOffsetOf(0) + par->ContentOffsetOf(n / 2) + par->ContentOffsetOf(n - 1);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * ParagraphCount * 3);
}
BENCHMARK(BM_ContentOffsetsAcrossDocument)->Unit(benchmark::kMillisecond);

void BM_SectionOfAcrossDocument(benchmark::State& state) {
  auto doc = BuildDocument();
  for (auto _ : state) {
    // Set again for each pass, so that no pass profits from an index the previous one left.
    doc->SetFlag(dsSectionIndexStale, true);
    std::int64_t sum = 0;
    // A step of 97 spreads 1,031 lookups over the 100,000 paragraphs.
    for (std::int32_t p = 0; p < doc->ParCount(); p += 97) sum += doc->SectionOf(p)->SectionIndex;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SectionOfAcrossDocument)->Unit(benchmark::kMillisecond);

}  // namespace
