// The editing primitives at size: one typed character through opcode 13 in a document of about
// a thousand pages (no layout); UTF-16 text inserted by the megabyte (linear: compare the
// sizes); bold over the whole 20 MB benchmark document and its undo; a selection of many ranges
// deleted (linear: compare the counts).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "bench/BenchSupport.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Operation.h"
#include "foundation/Content.h"

namespace {

void BM_TypeOneCharacterIn1000Pages(benchmark::State& state) {
  TEditingBodiesScope bodies;
  auto doc = bench::ThousandPages(false);
  doc->Caret = TDocPosition{15000, 60, 0, 0};
  TMemory ch;
  ch.AppendByte('a');
  TInsertTextParams params;
  params.Text = &ch;
  for (auto _ : state) doc->ExecuteOperation(ocInsertText, &params);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeOneCharacterIn1000Pages)->Unit(benchmark::kMicrosecond);

// UTF-16 text of Latin, Greek and Cyrillic words with a line end every 200 units.
void BM_InsertUtf16Text(benchmark::State& state) {
  TEditingBodiesScope bodies;
  bench::ProcessRoot();
  const std::int64_t bytes = state.range(0) << 20;
  const std::u16string words[] = {u"word ", u"\u03bb\u03cc\u03b3\u03bf\u03c2 ", u"\u0441\u043b\u043e\u0432\u043e "};
  TMemory text;
  std::int64_t units = 0;
  for (int w = 0; text.Size() < bytes; ++w) {
    for (const char16_t c : words[w % 3]) {
      text.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
      text.AppendByte(static_cast<std::uint8_t>(c >> 8));
      if (++units % 200 == 0) text.AppendBlock("\r\0", 2);
    }
  }
  TInsertTextParams params;
  params.Text = &text;
  params.Flags = ieUtf16;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TDoc>(true);
    TMemory mark;
    AppendTag(mark, tcSpecialChar, pcParEnd);
    doc->Par(0)->SetContent(mark);
    state.ResumeTiming();
    doc->ExecuteOperation(ocInsertText, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * text.Size());
}
BENCHMARK(BM_InsertUtf16Text)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Bold over the whole main text of the 20 MB document, then (timed apart) its undo.
void BoldWholeDocument(benchmark::State& state, bool timeUndo) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (doc == nullptr) {
    state.SkipWithError("the benchmark document could not be made");
    return;
  }
  TDocRange main;
  doc->GetMainTextRange(main);
  TCharFormat bold;
  ClearCharFormat(bold);
  bold.Bold = 1;
  for (auto _ : state) {
    if (timeUndo) state.PauseTiming();
    TRecordedOperation op(*doc, 9);
    doc->FormatFont(nullptr, &main, bold, 0);
    std::unique_ptr<TOperation> done = op.Close();
    if (timeUndo) state.ResumeTiming(); else state.PauseTiming();
    done->Undo();
    if (!timeUndo) state.ResumeTiming();
  }
}
void BM_BoldWholeDocument(benchmark::State& state) { BoldWholeDocument(state, false); }
void BM_UndoBoldWholeDocument(benchmark::State& state) { BoldWholeDocument(state, true); }
BENCHMARK(BM_BoldWholeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoBoldWholeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// A selection of one range in each of n paragraphs, deleted as one operation.
void BM_DeleteSelectionRanges(benchmark::State& state) {
  TEditingBodiesScope bodies;
  const auto count = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = bench::ThousandPages(false);
    TCompoundFragment ranges;
    ranges.SetCount(count);
    for (std::int32_t i = 0; i < count; ++i) MakeRange(i * 2, 10, i * 2, 20, *ranges.GetRange(i));
    TDeleteParams params;
    params.Fragment = &ranges;
    state.ResumeTiming();
    doc->ExecuteOperation(ocDelete, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteSelectionRanges)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
