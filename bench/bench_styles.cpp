// Styles over the 20 MB benchmark document (about 62,000 paragraphs): applying Normal with
// reset to every paragraph and undoing it, committing a style sheet with a changed Normal
// (its paragraphs re-applied); and updating a heading style from one paragraph in the 4 MB
// one (about 1,000 pages).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>

#include "bench/BenchDocuments.h"
#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/FormatSubOperations.h"
#include "foundation/Styles.h"

namespace {

// One editable copy of a benchmark document (operations enter its history), loaded once.
TDoc* StyledDoc(int megabytes = 20) {
  bench::ProcessRoot();
  // Keyed by size in megabytes, so a size is loaded on its first request and then shared by the
  // benchmarks that ask for it. The map owns the documents; the pointers handed out stay valid
  // when another size is added.
  static std::map<int, std::unique_ptr<TDoc>> docs;
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterEditingBodies(true);
  }
  auto found = docs.find(megabytes);
  if (found == docs.end()) {
    const std::string path = bench::BigRtfFile(megabytes);
    auto doc = std::make_unique<TDoc>(false);
    // An empty path ends the test before a load is tried. A failure is stored as null, so later
    // calls for that size return null at once instead of loading again.
    if (path.empty() || !LoadFile(*doc, path, dfRtf, true) || doc->Styles == nullptr) doc.reset();
    found = docs.emplace(megabytes, std::move(doc)).first;
  }
  return found->second.get();
}

// Run before each ocApplyStyle, because the params set here name a style but no paragraphs.
void SelectAll(TDoc& doc) {
  TDocRange all;
  doc.GetMainTextRange(all);
  doc.SetSelection(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset, 2);
}

void BM_ApplyStyleWithReset(benchmark::State& state) {
  TDoc* doc = StyledDoc();
  if (doc == nullptr) return state.SkipWithError("no benchmark document");
  for (auto _ : state) {
    SelectAll(*doc);
    TApplyStyleParams params;
    params.Style = 0;
    params.ResetDirect = 1;
    doc->ExecuteOperation(ocApplyStyle, &params);
    // The document is shared with other benchmarks, so each pass puts its text back and empties
    // the history, outside the measured time.
    state.PauseTiming();
    doc->UndoAll();
    doc->ClearUndoHistory();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApplyStyleWithReset)->Unit(benchmark::kMillisecond)->Iterations(2);

// The reverse of the timing above: the apply is the untimed preparation and only UndoAll is
// measured.
void BM_UndoApplyStyleWithReset(benchmark::State& state) {
  TDoc* doc = StyledDoc();
  if (doc == nullptr) return state.SkipWithError("no benchmark document");
  for (auto _ : state) {
    state.PauseTiming();
    SelectAll(*doc);
    TApplyStyleParams params;
    params.Style = 0;
    params.ResetDirect = 1;
    doc->ExecuteOperation(ocApplyStyle, &params);
    state.ResumeTiming();
    doc->UndoAll();
    state.PauseTiming();
    doc->ClearUndoHistory();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoApplyStyleWithReset)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ChangeStyleListWithChangedNormal(benchmark::State& state) {
  TDoc* doc = StyledDoc();
  if (doc == nullptr) return state.SkipWithError("no benchmark document");
  for (auto _ : state) {
    state.PauseTiming();
    auto info = std::make_unique<TFormatStyleListInfo>();
    // The edit goes into a copy, so the document's own sheet keeps the old size until the
    // operation runs.
    info->OtherStyles = MakeOwned(new TStyleList(doc));
    info->OtherStyles->Assign(*doc->Styles);
    (*info->OtherStyles)[0].CharFormat.FontSize = 28;
    info->ChangedStyles = {0};
    TChangeStyleListParams params;
    // After release() the unique_ptr no longer owns the info, which is why each pass builds a new
    // one.
    params.Info = info.release();
    state.ResumeTiming();
    doc->ExecuteOperation(ocChangeStyleList, &params);
    state.PauseTiming();
    doc->UndoAll();
    doc->ClearUndoHistory();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChangeStyleListWithChangedNormal)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_UpdateHeadingStyleFromSelection(benchmark::State& state) {
  TDoc* doc = StyledDoc(4);
  if (doc == nullptr) return state.SkipWithError("no benchmark document");
  const std::int32_t heading = doc->Styles->IndexOfBuiltIn(bsHeading1);
  if (heading < 0) return state.SkipWithError("no heading style");
  // Set directly, not by an operation, so it adds nothing to the undo history.
  doc->Par(0)->Format.ParStyle = heading;
  std::int32_t size = 30;
  for (auto _ : state) {
    doc->SetSelection(0, 0, 0, 1, 2);
    doc->UpdateSelectionFormat();
    // Set after UpdateSelectionFormat, so that call cannot overwrite it. The size goes 30, 32, 30
    // and so on, so each pass brings a size different from the last.
    doc->SelCharFormat.FontSize = size;
    size = size == 30 ? 32 : 30;
    TUpdateStyleParams params;
    params.Style = heading;
    doc->ExecuteOperation(ocUpdateStyle, &params);
  }
  // Undone once after the loop, so the history grows by one update per pass while timing runs.
  doc->UndoAll();
  doc->ClearUndoHistory();
}
BENCHMARK(BM_UpdateHeadingStyleFromSelection)->Unit(benchmark::kMillisecond);

}  // namespace
