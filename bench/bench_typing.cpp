// Typing history: 100,000 characters typed into one paragraph, each its own operation through
// the dispatcher with its typing flag, then the whole run undone with one Undo and redone with
// one Redo. The counter heap_per_char_B is the heap the history holds per typed character (with
// the paragraph's own growth, about 2.5 bytes of it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/BenchSupport.h"
#include "bench/BenchTyping.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"

namespace {
std::atomic<std::int64_t> LiveHeap{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  LiveHeap += static_cast<std::int64_t>(malloc_usable_size(p));
  return p;
}
// Kept out of line: inlined into a container's deallocation, GCC 12 at -O2 takes the free of
// a block from the operator new above for a mismatched pair.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  LiveHeap -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr std::int32_t TypedChars = 100000;

std::unique_ptr<TDoc> TypedDocument(std::int64_t* heapPerChar) {
  auto doc = std::make_unique<TDoc>(false);
  TMemory c;
  c.AppendBlock("start", 5);
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(c);
  TMemory ch;
  ch.AppendByte('x');
  TInsertTextParams params;
  params.Text = &ch;
  doc->Caret = TDocPosition{0, 5, 0, 0};
  // The history's own array counts, at the size it ends with.
  const std::int64_t before = LiveHeap;
  doc->UndoHistory.reserve(TypedChars);
  for (std::int32_t i = 0; i < TypedChars; ++i) {
    doc->ExecuteOperation(ocInsertText, &params);
    doc->HistoryOperation(doc->UndoIndex)->TypedChar = 1;
  }
  if (heapPerChar != nullptr) *heapPerChar = (LiveHeap - before) / TypedChars;
  return doc;
}

void BM_TypeCharacters(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterOperationBody(ocInsertText, bench::InsertTypedText);
  std::int64_t perChar = 0;
  for (auto _ : state) {
    auto doc = TypedDocument(&perChar);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["heap_per_char_B"] = static_cast<double>(perChar);
  state.SetItemsProcessed(state.iterations() * TypedChars);
  RegisterOperationBody(ocInsertText, nullptr);
}
BENCHMARK(BM_TypeCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoTypingRun(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterOperationBody(ocInsertText, bench::InsertTypedText);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = TypedDocument(nullptr);
    state.ResumeTiming();
    doc->Undo(true);
    benchmark::DoNotOptimize(doc->UndoIndex);
    state.PauseTiming();
    if (doc->UndoIndex != -1) state.SkipWithError("one Undo left characters behind");
    doc.reset();
    state.ResumeTiming();
  }
  RegisterOperationBody(ocInsertText, nullptr);
}
BENCHMARK(BM_UndoTypingRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedoTypingRun(benchmark::State& state) {
  bench::ProcessRoot();
  RegisterOperationBody(ocInsertText, bench::InsertTypedText);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = TypedDocument(nullptr);
    doc->Undo(true);
    state.ResumeTiming();
    doc->Redo();
    benchmark::DoNotOptimize(doc->UndoIndex);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  RegisterOperationBody(ocInsertText, nullptr);
}
BENCHMARK(BM_RedoTypingRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
