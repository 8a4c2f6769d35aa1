// AutoCorrect: loading the English options with the list built from codespell (target: under
// 20 ms), and the correction a typed space makes after "teh" in a paragraph of a thousand-page
// document, run through the dispatcher as opcode 27 (the change and its undo entry; the
// document window's repaint is measured by bench_docwindow).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchDocuments.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "foundation/Settings.h"
#include "language/AutocorrectDocument.h"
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



// AutoCorrect All over the 20 MB benchmark document without questions, the progress counted
// (target: under 5 s); the run's changes are undone between iterations.
struct TCountingRunHost : IAutocorrectRunHost {
  std::int64_t Steps = 0;
  void StepProgress(std::int32_t) override { ++Steps; }
  void ShowCompleted(std::int32_t) override {}
};

void BM_AutoCorrectAllOverBigDocument(benchmark::State& state) {
  resources::RegisterProgramResources();
  bench::ProcessRoot();
  // A document of its own, not hidden: hidden documents keep no undo history.
  const std::string path = bench::BigRtfFile(20);
  auto doc = std::make_unique<TDoc>(false);
  if (path.empty() || !LoadFile(*doc, path, dfRtf, true)) {
    state.SkipWithError("the 20 MB document could not be made");
    return;
  }
  TEditingBodiesScope bodies;
  TAutocorrectManager manager;
  TAutocorrectBodiesScope autocorrect(manager);
  manager.GetLangOptions(0x0409);
  TCountingRunHost host;
  platform::TScopedService<IAutocorrectRunHost> hostScope(AutocorrectRunHostSlot, host);
  TAutocorrectRunResult result;
  for (auto _ : state) {
    doc->SetCaret(0, 0, 0, 4);
    result = AutoCorrectDocument(*doc, manager, true);
    state.PauseTiming();
    // QV_AUTOCORRECT_RESULT=file keeps the corrected document as RTF, to compare runs byte for byte.
    if (const char* out = std::getenv("QV_AUTOCORRECT_RESULT")) {
      TMemory saved;
      SaveDocumentToMemory(*doc, saved);
      if (std::FILE* f = std::fopen(out, "wb")) {
        std::fwrite(saved.Data(), 1, static_cast<std::size_t>(saved.Size()), f);
        std::fclose(f);
      }
    }
    if (result.Changes > 0) doc->Undo(false);
    doc->ClearRedoHistory();
    state.ResumeTiming();
  }
  state.counters["paragraphs"] = static_cast<double>(result.Paragraphs);
  state.counters["changes"] = static_cast<double>(result.Changes);
  state.counters["progress_steps"] = static_cast<double>(host.Steps);
}
BENCHMARK(BM_AutoCorrectAllOverBigDocument)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
