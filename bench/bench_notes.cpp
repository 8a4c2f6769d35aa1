// Notes in a long document: 2,000 paragraphs of about half a page each, every one with a
// footnote. Inserting one more footnote near the start (the note text sorted into place in
// front of the 2,000 others) should stay well under 30 ms; converting all 2,000 footnotes to
// endnotes, and undoing that, under a second each. The pages are not laid out here.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "foundation/Content.h"

namespace {

constexpr std::int32_t NoteCount = 2000;

void InsertFootnote(TDoc& doc, std::int32_t par, std::int32_t offset) {
  doc.Caret = TDocPosition{par, offset, 0, 0};
  doc.SetSelection(par, offset, par, offset, 2);
  TInsertNote_Options options;
  options.Kind = 1;
  TInsertNoteParams params;
  params.Options = &options;
  doc.ExecuteOperation(ocInsertNote, &params);
}

std::unique_ptr<TDoc> BuildDocument() {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  TMemory c;
  const std::string text(1500, 'x');
  c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(c);
  for (std::int32_t i = 1; i < NoteCount; ++i) doc->AppendNewPar(stMain)->SetContent(c);
  for (std::int32_t i = 0; i < NoteCount; ++i) InsertFootnote(*doc, i, 1000);
  doc->ClearUndoHistory();
  return doc;
}

struct TSetUp {
  TSetUp() { RegisterEditingBodies(true); }
  ~TSetUp() { RegisterEditingBodies(false); }
  TFieldServicesScope fields;
};

void BM_InsertFootnoteNearTheStart(benchmark::State& state) {
  TSetUp setUp;
  auto doc = BuildDocument();
  for (auto _ : state) {
    InsertFootnote(*doc, 1, 10);
    state.PauseTiming();
    doc->Undo(true);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(doc->StoryCounts[stFootnotes]);
}
BENCHMARK(BM_InsertFootnoteNearTheStart)->Unit(benchmark::kMillisecond);

void BM_ConvertAllFootnotesAndUndo(benchmark::State& state) {
  TSetUp setUp;
  auto doc = BuildDocument();
  std::vector<TField*> notes;
  for (const auto& f : doc->Fields)
    if (f->Kind == fkNoteText) notes.push_back(f.get());
  TConvertNotesParams params;
  params.Notes = &notes;
  for (auto _ : state) {
    doc->ExecuteOperation(ocConvertNotes, &params);
    doc->Undo(true);
  }
  benchmark::DoNotOptimize(doc->StoryCounts[stEndnotes]);
}
BENCHMARK(BM_ConvertAllFootnotesAndUndo)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
