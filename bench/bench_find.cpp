// Find and replace: the last occurrence of a word in the 20 MB benchmark document
// (bench/make_big_rtf.py), Replace All of 100,000 matches as one undo step, and Find and Select
// All up to its 32,767 ranges.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "docmanager/SearchCommands.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Operation.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"

namespace {

// Answers the search commands from two strings in place of a dialog: no options, no format
// conditions, every find text accepted, and silent, so that a run does not wait for a user.
struct THost : ISearchHost {
  std::u16string Find;
  std::u16string ReplaceWith;
  WideString FindText() override { return WideString(Find); }
  WideString ReplaceText() override { return WideString(ReplaceWith); }
  std::uint8_t Options() override { return 0; }
  TFindFormat FindCondition() override {
    TFindFormat f;
    ClearFindFormat(f);
    return f;
  }
  TFindFormat ReplaceCondition() override { return FindCondition(); }
  bool CheckFindText(bool) override { return true; }
  bool Silent() override { return true; }
};

// Paragraphs of five words each, every one the word given.
std::unique_ptr<TDoc> WordDocument(std::int32_t paragraphs, const std::string& word) {
  bench::ProcessRoot();
  // False makes a document that is not hidden and so keeps its undo history, which
  // BM_ReplaceAll100000 reads afterwards.
  auto doc = std::make_unique<TDoc>(false);
  std::string text;
  for (int i = 0; i < 5; ++i) text += word + " ";
  for (std::int32_t p = 0; p < paragraphs; ++p) {
    // A new document already holds paragraph 0. Filling it first avoids an extra paragraph, so the
    // document has exactly the number asked for.
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    TMemory c;
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    par->SetContent(c);
  }
  doc->SetFlag(dsCaretUnplaced, false);
  return doc;
}

void BM_FindLastOccurrence(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  // The library may call this function several times for one result. The static initializer adds
  // the paragraph on the first call only, so the word is not appended again.
  static const bool appended = [doc] {
    TMemory c;
    const std::string text = "the needleword at the end";
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    doc->InsertPar(stMain, doc->StoryEnd(stMain) + 1, std::make_unique<TPar>(doc))->SetContent(c);
    return true;
  }();
  benchmark::DoNotOptimize(appended);
  WideString text;
  TSearchPieces pieces;
  TranslateSearchText(u"needleword", text, pieces);
  TFindFormat none;
  ClearFindFormat(none);
  doc->FindInSelection = 0;
  TSearchResult result;
  for (auto _ : state) {
    // Building the engine is part of the timed work. A new one for each pass carries nothing over
    // from the search before, and the default position starts it at the beginning of the document.
    TSearchEngine engine(*doc, text, pieces, 0, none);
    engine.FindFrom(TDocPosition{}, result, false);
    benchmark::DoNotOptimize(result.Found);
  }
  state.counters["found_par"] = result.Start.Par;
  state.counters["pars"] = doc->ParCount();
}
BENCHMARK(BM_FindLastOccurrence)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll100000(benchmark::State& state) {
  // The comma expression registers the bodies once per process and gives the static a value to
  // hold.
  static const bool bodies = (RegisterEditingBodies(true), true);
  benchmark::DoNotOptimize(bodies);
  THost host;
  host.Find = u"colour";
  host.ReplaceWith = u"color";
  std::size_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // 20,000 paragraphs of five words give the 100,000 matches. Each pass needs a new document,
    // since after a replacement the text holds "color" and nothing is left to find.
    auto doc = WordDocument(20000, "colour");
    state.ResumeTiming();
    TSearchCommands commands(host);
    // True replaces the matches; BM_FindAllSelectionLimit passes false to select them instead.
    commands.FindAllOrReplaceAll(*doc, true);
    state.PauseTiming();
    // Read before the document is freed. A count of 1 shows that all replacements went into a
    // single undo step.
    steps = doc->UndoHistory.size();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["undo_steps"] = static_cast<double>(steps);
}
// The fixed count also bounds the building of documents, which takes real time but is not
// measured.
BENCHMARK(BM_ReplaceAll100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindAllSelectionLimit(benchmark::State& state) {
  // Keeps a message box from halting the run. The setting is not put back here, so it also holds
  // for whatever runs later in the process.
  MessageBoxesSuppressed = true;
  THost host;
  host.Find = u"word";
  std::int32_t ranges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // More than the 32,767 ranges a selection takes: at five matches a paragraph, 6,553 paragraphs
    // give 32,765, so the limit is met in the next one.
    auto doc = WordDocument(8000, "word");  // 40,000 matches
    state.ResumeTiming();
    TSearchCommands commands(host);
    commands.FindAllOrReplaceAll(*doc, false);
    state.PauseTiming();
    ranges = doc->Selection.Count();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["ranges"] = ranges;
}
BENCHMARK(BM_FindAllSelectionLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
