// AutoCorrect: loading the English options with the list built from codespell (target: under
// 20 ms), and the correction a typed space makes after "teh" in a paragraph of a thousand-page
// document, run through the dispatcher as opcode 27 (the change and its undo entry; the
// document window's repaint is measured by bench_docwindow).
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "foundation/Settings.h"
#include "language/AutocorrectEngine.h"
#include "language/AutocorrectOptions.h"
#include "resources/ProgramResources.h"

namespace {

void BM_LoadEnglishOptions(benchmark::State& state) {
  bench::ProcessRoot();
  resources::RegisterProgramResources();
  TSettingsStorage nothingStored;
  for (auto _ : state) {
    TAutocorrectLangOptions options(0x0409, nothingStored);
    benchmark::DoNotOptimize(options.RplcTxt.data());
  }
}
BENCHMARK(BM_LoadEnglishOptions)->Unit(benchmark::kMillisecond);

void BM_CorrectTypedSpaceInThousandPages(benchmark::State& state) {
  resources::RegisterProgramResources();
  auto doc = bench::ThousandPages(false);
  TEditingBodiesScope bodies;
  TAutocorrectManager manager;
  TAutocorrectBodiesScope autocorrect(manager);
  manager.GetLangOptions(0x0409);  // loaded once, as the first typed delimiter does
  const std::int32_t par = doc->ParCount() / 2;
  TMemory content;
  content.AppendBlock("I saw teh ", 10);
  AppendTag(content, tcSpecialChar, pcParEnd);
  doc->Par(par)->SetContent(content);
  for (auto _ : state) {
    doc->Caret = TDocPosition{par, 10, 0, 0};
    doc->TypingFormat.Language = 0x0409;
    TAutoCorrectTypedParams params;
    params.Delimiter = ' ';
    params.Position = doc->Caret;
    doc->ExecuteOperation(ocAutoCorrectTyped, &params);
    state.PauseTiming();
    doc->Undo(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CorrectTypedSpaceInThousandPages)->Unit(benchmark::kMicrosecond);

}  // namespace

