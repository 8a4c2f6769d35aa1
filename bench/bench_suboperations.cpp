// Formatting and structural sub-operations at scale: bold over the whole main text of the
// benchmark document (bench/make_big_rtf.py, 5 and 20 MB to show the time is linear) with its
// undo and its redo; sorting 100,000 paragraphs with the undo and the redo that replay the
// recorded exchanges; moving a block of 1,000 paragraphs in a 400,000-paragraph document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bench/BenchDocuments.h"
#include "bench/BenchSupport.h"
#include "document/Document.h"
#include "document/FormatSubOperations.h"
#include "document/StructSubOperations.h"
#include "foundation/Content.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Arguments: megabytes, and which run is timed: 0 the first forward run, 1 the undo, 2 the redo.
void BM_BoldWholeText(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(static_cast<int>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  const int timed = static_cast<int>(state.range(1));
  const std::int32_t last = doc->StoryEnd(stMain);
  for (auto _ : state) {
    TFormatFontOperation op(*doc);
    op.StartPar = 0;
    op.StartOffset = 0;
    op.EndPar = last;
    op.EndOffset = doc->Par(last)->CharCount() - 1;
    op.NewFormat.Bold = 1;
    double seconds = 0;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      if (run == 1)
        op.Undo();
      else
        op.Redo();
      if (run == timed) seconds = Seconds(start);
    }
    op.Undo();
    state.SetIterationTime(seconds);
  }
  state.counters["paragraphs"] = last + 1;
}
BENCHMARK(BM_BoldWholeText)
    ->ArgsProduct({{5, 20}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// count paragraphs of one to eight random words, each with its end mark.
std::unique_ptr<TDoc> WordDocument(std::int32_t count) {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(true);
  std::mt19937 rng(11);
  const char* words[] = {"alpha", "bravo", "Charlie", "delta", "echo", "foxtrot", "Golf", "hotel", "india", "juliet"};
  for (std::int32_t p = 0; p < count; ++p) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 8);
    for (int w = 0; w < n; ++w) text += std::string(w > 0 ? " " : "") + words[rng() % 10];
    TMemory c;
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    par->SetContent(c);
  }
  return doc;
}

// Argument: the run timed (0 sort, 1 undo, 2 redo).
void BM_SortParagraphs(benchmark::State& state) {
  constexpr std::int32_t Count = 100000;
  const int timed = static_cast<int>(state.range(0));
  std::int64_t exchanges = 0;
  for (auto _ : state) {
    auto doc = WordDocument(Count + 1);
    TSortParsOperation op(*doc, 0, Count - 1, 0);
    double seconds = 0;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      op.Undo();
      if (run == timed) seconds = Seconds(start);
    }
    exchanges = static_cast<std::int64_t>(op.Exchanges.size() / 2);
    state.SetIterationTime(seconds);
  }
  state.counters["exchanges"] = static_cast<double>(exchanges);
}
BENCHMARK(BM_SortParagraphs)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// 1,000 paragraphs from the first quarter moved behind the third quarter and back, each run one
// move with the paragraph indexes renumbered.
void BM_MoveParagraphs(benchmark::State& state) {
  auto doc = WordDocument(400000);
  TMoveParsOperation op(*doc);
  op.FirstPar = 100000;
  op.Count = 1000;
  op.TargetPar = 300000;
  for (auto _ : state) {
    op.Apply();
    // With the indexes of all paragraphs behind the block brought up to date.
    benchmark::DoNotOptimize(doc->Par(doc->ParCount() - 1)->Index());
  }
}
BENCHMARK(BM_MoveParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace
