// Smart spacing and the paragraph operations at size: the context at a million offsets; one
// join of many paragraphs; sorting 100,000 paragraphs through opcode 21; moving a paragraph in
// about a thousand pages; splitting a paragraph of 1,000 to 100,000 lines; joining the lines of
// a paragraph of up to 200,000 line breaks. The join and the split report their growth
// (Complexity: the big-O fit and its RMS).
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/LanguageServices.h"
#include "document/LayoutServices.h"
#include "foundation/Content.h"

namespace {

std::unique_ptr<TDoc> DocOf(std::int32_t count, const std::function<std::string(std::int32_t)>& text) {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  for (std::int32_t p = 0; p < count; ++p) {
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    const std::string s = text(p);
    TMemory c;
    c.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    par->SetContent(c);
  }
  return doc;
}

void BM_SmartSpacingContextAMillionOffsets(benchmark::State& state) {
  std::string text;
  const char* words[] = {"word ", "(x) ", "12:30 ", "\"quote\" ", "end. "};
  for (int w = 0; text.size() < 1000000; ++w) text += words[w % 5];
  auto doc = DocOf(1, [&](std::int32_t) { return text; });
  const TSpacingOptions options = DefaultSpacingOptions(0x409);
  std::array<std::uint8_t, 5> context{};
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int32_t o = 0; o < 1000000; ++o) {
      doc->GetSmartSpacingContext(0, o, context, &options);
      sum += context[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_SmartSpacingContextAMillionOffsets)->Unit(benchmark::kMillisecond);

void BM_JoinParagraphs(benchmark::State& state) {
  TEditingBodiesScope bodies;
  const auto count = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = DocOf(count, [](std::int32_t p) { return "paragraph " + std::to_string(p); });
    TJoinParagraphsParams params;
    params.First = 0;
    params.Last = count - 1;
    state.ResumeTiming();
    doc->ExecuteOperation(ocJoinParagraphs, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}
BENCHMARK(BM_JoinParagraphs)
    ->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_Sort100000Paragraphs(benchmark::State& state) {
  TEditingBodiesScope bodies;
  for (auto _ : state) {
    state.PauseTiming();
    std::mt19937 rng(7);
    auto doc = DocOf(100000, [&](std::int32_t) { return "line " + std::to_string(rng() % 1000000); });
    TSortParagraphsParams params;
    params.First = 0;
    params.Last = 99999;
    state.ResumeTiming();
    doc->ExecuteOperation(ocSortParagraphs, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Sort100000Paragraphs)->Unit(benchmark::kMillisecond);

// 30,000 paragraphs of 120 characters: about a thousand pages.
void BM_MoveParagraphIn1000Pages(benchmark::State& state) {
  TEditingBodiesScope bodies;
  auto doc = DocOf(30000, [](std::int32_t) { return std::string(120, 'x'); });
  TMoveParagraphsParams params;
  int n = 0;
  for (auto _ : state) {
    doc->Caret.Par = 15000;
    doc->Caret.Offset = 0;
    params.Direction = (n++ % 2) == 0 ? -1 : 1;
    doc->ExecuteOperation(ocMoveParagraphs, &params);
  }
}
BENCHMARK(BM_MoveParagraphIn1000Pages)->Unit(benchmark::kMicrosecond);

// A paragraph of words laid out in lines of about 16 characters, split in one step.
void BM_SplitParagraphOf1000Lines(benchmark::State& state) {
  TEditingBodiesScope bodies;
  std::string text;
  for (int line = 0; line < state.range(0); ++line) text += "a line of words " + std::to_string(line) + " ";
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = DocOf(1, [&](std::int32_t) { return text; });
    TPar& par = *doc->Par(0);
    std::int32_t start = 0;
    for (std::int32_t k = 0; start < par.CharCount(); ++k) {
      auto line = std::make_unique<TLine>(par, 1000, k);
      line->FirstChar = start;
      std::int32_t end = start + 16;
      while (end < par.CharCount() - 1 && par.PlainText.Data()[end - 1] != ' ') ++end;
      line->CharCount = std::min(end, par.CharCount()) - start;
      start += line->CharCount;
      par.AppendLine(std::move(line));
    }
    TSplitParagraphsParams params;
    state.ResumeTiming();
    doc->ExecuteOperation(ocSplitParagraphs, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitParagraphOf1000Lines)
    ->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One paragraph of lone line breaks selected and joined: every joint decided in one pass, the
// paragraph replaced once, so this grows with the count (200,000 breaks: a megabyte).
void BM_JoinLinesOfOneParagraph(benchmark::State& state) {
  TEditingBodiesScope bodies;
  const auto lines = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bench::ProcessRoot();
    auto doc = std::make_unique<TDoc>(false);
    TMemory c;
    for (std::int32_t k = 0; k < lines; ++k) {
      c.AppendBlock("word", 4);
      AppendTag(c, tcSpecialChar, 7);
    }
    AppendTag(c, tcSpecialChar, pcParEnd);
    doc->Par(0)->SetContent(c);
    doc->SetSelection(0, 0, 0, doc->Par(0)->CharCount() - 1, 2);
    TJoinParagraphsParams params;
    state.ResumeTiming();
    doc->ExecuteOperation(ocJoinParagraphs, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_JoinLinesOfOneParagraph)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
