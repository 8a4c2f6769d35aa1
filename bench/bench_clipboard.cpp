// The clipboard at size: the whole 20 MB benchmark document copied (RTF and text; then as HTML)
// onto a fake clipboard, its RTF read back into an insertion stream and pasted into an empty
// document; 1,000 paragraphs pasted into the middle of a document of about a thousand pages; a
// 1,000-paragraph block moved within it (opcode 17). Paste and move are undone outside the
// timing.
//
//   bench_clipboard --benchmark_filter=BM_CopyBigDoc
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "bench/BenchSupport.h"
#include "docmanager/ClipboardManager.h"
#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/Content.h"

namespace {

struct TClipboardScope {
  TProcessRoot& root = bench::ProcessRoot();  // first: the manager reads the options
  platform::TFakeClipboard clipboard;
  TClipboardManager manager;
  platform::TScopedService<platform::IClipboard> a{platform::ClipboardSlot, clipboard};
  platform::TScopedService<TClipboardManager> b{ClipboardManagerSlot, manager};
  TClipboardScope() { RegisterPasteBodies(true); }
  ~TClipboardScope() { RegisterPasteBodies(false); }
};

void SelectAll(TDoc& doc) {
  const std::int32_t last = doc.StoryEnd(stMain);
  doc.SetSelection(0, 0, last, doc.Par(last)->CharCount() - 1, 2);
}

// The 20 MB benchmark document, all selected and copied onto the scope's clipboard; nullptr (the
// benchmark skipped) when it cannot be loaded.
TDoc* CopiedBigDoc(benchmark::State& state, TClipboardScope& scope) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (doc == nullptr) {
    state.SkipWithError("no benchmark document");
    return nullptr;
  }
  SelectAll(*doc);
  scope.manager.CopySelection(*doc, 0, nullptr);
  return doc;
}

// Times pasting the clipboard in the given format into a new empty document; making and freeing
// the documents are not timed.
void TimePastesIntoNewDocuments(benchmark::State& state, platform::TClipFormat format) {
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<TDoc>(false);
    target->InitAsNewDocument();
    state.ResumeTiming();
    PasteClipboard(*target, false, format);
    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
}

void BM_CopyBigDoc(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (doc == nullptr) return state.SkipWithError("no benchmark document");
  TClipboardScope scope;
  scope.manager.CopyAsHtml = state.range(0) != 0;
  SelectAll(*doc);
  for (auto _ : state) benchmark::DoNotOptimize(scope.manager.CopySelection(*doc, 0, nullptr));
  std::size_t bytes = 0;
  for (const auto& offer : scope.clipboard.Offers()) bytes += offer.second.size();
  state.counters["offered_MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_CopyBigDoc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The RTF our copy offers, read into a stream for an empty document.
void BM_ReadBigRtf(benchmark::State& state) {
  TClipboardScope scope;
  if (CopiedBigDoc(state, scope) == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    TDoc target(true);
    target.InitAsNewDocument();
    state.ResumeTiming();
    TClipboardOpen open(scope.manager, 0);
    TMemory stream;
    TClipReadResult result;
    benchmark::DoNotOptimize(scope.manager.ReadClipboard(target, stream, false, scope.manager.RtfFormat(), result));
  }
}
BENCHMARK(BM_ReadBigRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteBigRtf(benchmark::State& state) {
  TClipboardScope scope;
  if (CopiedBigDoc(state, scope) == nullptr) return;
  TimePastesIntoNewDocuments(state, scope.manager.RtfFormat());
}
BENCHMARK(BM_PasteBigRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Paste1000ParagraphsIntoThousandPages(benchmark::State& state) {
  TClipboardScope scope;
  auto source = bench::ThousandPages(false);
  source->SetSelection(100, 0, 1100, 0, 2);
  scope.manager.CopySelection(*source, 0, nullptr);
  auto doc = bench::ThousandPages(false);
  for (auto _ : state) {
    doc->PlaceCaret(TDocPosition{15000, 60, 0, 0}, 4);
    PasteClipboard(*doc, false, scope.manager.RtfFormat());
    state.PauseTiming();
    doc->Undo(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Paste1000ParagraphsIntoThousandPages)->Unit(benchmark::kMillisecond);

void BM_Move1000ParagraphsInThousandPages(benchmark::State& state) {
  TClipboardScope scope;
  auto doc = bench::ThousandPages(false);
  TDragMoveParams params;
  params.Start = TDocPosition{10000, 0, 0, 0};
  params.End = TDocPosition{11000, 0, 0, 0};
  params.Drop = TDocPosition{20000, 0, 0, 0};
  for (auto _ : state) {
    doc->ExecuteOperation(ocDragMove, &params);
    state.PauseTiming();
    doc->Undo(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Move1000ParagraphsInThousandPages)->Unit(benchmark::kMillisecond);


// A column block of that many rows pasted at the start of a document; Complexity reports the
// growth. Into the thousand-page document (no lines: each row goes to offset 0 of the next of
// its 30,000 paragraphs), and into an empty document, where every row after the first gets a
// new paragraph at the end of the text.
void PasteRows(benchmark::State& state, TDoc& doc) {
  for (auto _ : state) {
    doc.PlaceCaret(TDocPosition{0, 0, 0, 0}, 4);
    PasteClipboard(doc, false, 0);
    state.PauseTiming();
    doc.Undo(true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void OfferRows(TClipboardScope& scope, std::int64_t count) {
  std::string rows;
  for (std::int64_t i = 0; i < count; ++i) rows += "row " + std::to_string(i) + "\r\n";
  scope.clipboard.SetForeignContent({{"text/plain", rows}, {"application/x-quorvell-column-block", "1"}});
}

void BM_ColumnPasteRows(benchmark::State& state) {
  TClipboardScope scope;
  OfferRows(scope, state.range(0));
  auto doc = bench::ThousandPages(false);
  PasteRows(state, *doc);
}
BENCHMARK(BM_ColumnPasteRows)
    ->Arg(3000)->Arg(10000)->Arg(30000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oN);

void BM_ColumnPasteNewRows(benchmark::State& state) {
  TClipboardScope scope;
  OfferRows(scope, state.range(0));
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  PasteRows(state, *doc);
}
BENCHMARK(BM_ColumnPasteNewRows)
    ->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oN);

// Text pasted over that many selected ranges (one in each of as many paragraphs); linear.
void BM_PasteIntoRanges(benchmark::State& state) {
  TClipboardScope scope;
  scope.clipboard.SetForeignContent({{"text/plain;charset=utf-8", "pasted"}});
  auto doc = bench::ThousandPages(false);
  for (auto _ : state) {
    state.PauseTiming();
    doc->Selection.Clear();
    doc->Selection.SetSingleRange(0, 10, 0, 20);
    for (std::int32_t i = 1; i < state.range(0); ++i) doc->Selection.InsertRange(i, TDocRange{{i, 10}, {i, 20}});
    state.ResumeTiming();
    PasteClipboard(*doc, false, 0);
    state.PauseTiming();
    doc->Undo(true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PasteIntoRanges)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);

// That many megabytes of UTF-8 text (Latin, Greek, Cyrillic; a line end every 200 bytes or so)
// pasted into an empty document; peak_rss_MB is the process's peak (run it alone).
void BM_PasteBigText(benchmark::State& state) {
  TClipboardScope scope;
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string words[] = {"word ", "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 ", "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE "};
  std::string text;
  text.reserve(bytes + 64);
  for (int w = 0; text.size() < bytes; ++w) {
    text += words[w % 3];
    if (w % 20 == 19) text += '\n';
  }
  scope.clipboard.SetForeignContent({{"text/plain;charset=utf-8", std::move(text)}});
  TimePastesIntoNewDocuments(state, 0);
  state.counters["peak_rss_MB"] = bench::PeakRssMegabytes();
}
BENCHMARK(BM_PasteBigText)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
