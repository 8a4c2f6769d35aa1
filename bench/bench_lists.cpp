// List renumbering at size: one list of up to 100,000 paragraphs (level 0 items with a level 1
// item after every tenth). After an edit the walk takes up at the last numbering point before
// it (one every 1,024 paragraphs), so the paragraphs before the edit cost next to nothing; the
// labels are built again from the edited paragraph on. The target is 20 ms at 100,000.
//   BM_RenumberAfterEdit/N/0: the first paragraph leaves the list or comes back; every number
//     after it changes (the report's big-O fit is over N, the paragraphs after the edit).
//   BM_RenumberAfterEdit/N/1: the same for the paragraph 100 before the end.
//   BM_RenumberAll/N: the whole document (after loading).
//   BM_ApplyList/N, BM_UndoApplyList/N: a numbered list applied to N paragraphs of plain text
//     as one operation, and undoing it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"

namespace {

std::unique_ptr<TDoc> ListDoc(std::int32_t count) {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(true);
  auto list = NewAutoList();
  list->Levels[0].Text = WideString{0, u'.'};
  list->Levels[1].NumberFormat = nfLowerLetter;
  list->Levels[1].Text = WideString{0, u'.', 1, u')'};
  const std::int32_t handle = AddList(*doc, std::move(list));
  TMemory content;
  content.AppendBlock("list item text", 14);
  AppendTag(content, tcSpecialChar, pcParEnd);
  for (std::int32_t p = 0; p < count; ++p) {
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    par->SetContent(content);
    par->Format.List = handle;
    par->Format.ListLevel = p % 10 == 9 ? 1 : 0;
  }
  UpdateListNumbers(*doc);
  return doc;
}

// Argument 0: the paragraphs; argument 1: 0 edits the first paragraph, 1 the one 100 before
// the end.
void BM_RenumberAfterEdit(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  const std::int32_t edited = state.range(1) == 0 ? 0 : count - 100;
  auto doc = ListDoc(count);
  const std::int32_t handle = doc->Par(0)->Format.List;
  std::vector<std::int32_t> changed;
  for (auto _ : state) {
    // The paragraph leaves the list and comes back: every number after it moves by one.
    TPar* par = doc->Par(edited);
    par->Format.List = par->Format.List == 0 ? handle : 0;
    changed.clear();
    UpdateListNumbers(*doc, &changed, edited);
    benchmark::DoNotOptimize(changed.data());
  }
  state.counters["changed"] = static_cast<double>(changed.size());
  state.SetComplexityN(count);
}
BENCHMARK(BM_RenumberAfterEdit)
    ->ArgsProduct({{1000, 10000, 100000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RenumberAfterEdit)
    ->ArgsProduct({{1000, 10000, 100000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RenumberAll(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  auto doc = ListDoc(count);
  for (auto _ : state) UpdateListNumbers(*doc);
  state.SetComplexityN(count);
}
BENCHMARK(BM_RenumberAll)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Plain paragraphs in an editable document with one numbered list not yet used.
std::unique_ptr<TDoc> PlainDoc(std::int32_t count, TAutoList*& list) {
  bench::ProcessRoot();
  static const bool registered = (RegisterEditingBodies(true), true);
  (void)registered;
  auto doc = std::make_unique<TDoc>(false);
  auto made = NewAutoList();
  made->Simple = true;
  made->Levels[0].Text = WideString{0, u'.'};
  made->Levels[0].ParFormat.LeftIndent = 360;
  made->Levels[0].ParFormat.FirstIndent = -360;
  list = made.get();
  AddList(*doc, std::move(made));
  TMemory content;
  content.AppendBlock("plain paragraph text", 20);
  AppendTag(content, tcSpecialChar, pcParEnd);
  for (std::int32_t p = 0; p < count; ++p) (p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain))->SetContent(content);
  return doc;
}

void ApplyToAll(TDoc& doc, TAutoList* list) {
  const std::int32_t last = doc.StoryEnd(stMain);
  doc.SetSelection(0, 0, last, doc.Par(last)->CharCount() - 1, 2);
  TApplyListParams params;
  params.List = list;
  doc.ExecuteOperation(ocApplyList, &params);
}

void BM_ApplyList(benchmark::State& state) {
  TFieldServicesScope renumbering;
  TAutoList* list = nullptr;
  auto doc = PlainDoc(static_cast<std::int32_t>(state.range(0)), list);
  for (auto _ : state) {
    ApplyToAll(*doc, list);
    state.PauseTiming();
    doc->UndoAll();
    doc->ClearUndoHistory();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ApplyList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_UndoApplyList(benchmark::State& state) {
  TFieldServicesScope renumbering;
  TAutoList* list = nullptr;
  auto doc = PlainDoc(static_cast<std::int32_t>(state.range(0)), list);
  for (auto _ : state) {
    state.PauseTiming();
    ApplyToAll(*doc, list);
    state.ResumeTiming();
    doc->UndoAll();
    state.PauseTiming();
    doc->ClearUndoHistory();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UndoApplyList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
