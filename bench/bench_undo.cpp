// Typing as operations into a 10,000-paragraph document, then undoing and redoing all of it:
// 10 characters per paragraph, each character one operation through the dispatcher. The time
// per character stays the same from 25,000 to 100,000 characters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/BenchTyping.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"

namespace {

constexpr std::int32_t ParagraphCount = 10000;
// With 10,000 paragraphs this makes 100,000 characters, the largest run, visit every paragraph
// exactly once; 25,000 reach only the first 2,500.
constexpr std::int32_t CharsPerParagraph = 10;

std::unique_ptr<TDoc> BuildDocument() {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  TMemory c;
  c.AppendBlock("some text in a paragraph", 24);
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(c);
  for (std::int32_t i = 1; i < ParagraphCount; ++i) doc->AppendNewPar(stMain)->SetContent(c);
  return doc;
}

void BM_TypeUndoRedo(benchmark::State& state) {
  // The body is registered for the operation code, not for a document, so it is taken out again at
  // the end.
  RegisterOperationBody(ocInsertText, bench::InsertTypedText);
  const auto chars = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = BuildDocument();
    TMemory ch;
    ch.AppendByte('x');
    TInsertTextParams params;
    params.Text = &ch;
    state.ResumeTiming();
    for (std::int32_t i = 0; i < chars; ++i) {
      // Every tenth character moves the caret to the next paragraph, after "some": i = 30 goes to
      // paragraph 3, offset 4. In between, the caret is left to the operation.
      if (i % CharsPerParagraph == 0) doc->Caret = TDocPosition{(i / CharsPerParagraph) % ParagraphCount, 4, 0, 0};
      doc->ExecuteOperation(ocInsertText, &params);
      // UndoIndex is read again each time because it names the operation just executed.
      doc->HistoryOperation(doc->UndoIndex)->TypedChar = 1;
    }
    // Undo and redo are timed along with the typing, so the time per item covers all three for one
    // character.
    doc->UndoAll();
    doc->RedoAll();
    benchmark::DoNotOptimize(doc->UndoIndex);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * chars);
  RegisterOperationBody(ocInsertText, nullptr);
}
BENCHMARK(BM_TypeUndoRedo)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

