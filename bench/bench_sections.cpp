// Section-wise settings and header/footer editing in large documents: a page setup applied
// "This point forward" in a 1,000-section document, and entering header/footer editing (the
// first section's containers made) in a document of 1,000 pages' worth of paragraphs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/BenchSupport.h"
#include "document/ApplyTo.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/HeaderFooterEdit.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"

namespace {

// sections sections of parsPerSection paragraphs each.
std::unique_ptr<TDoc> SectionedDoc(std::int32_t sections, std::int32_t parsPerSection) {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  doc->InitAsNewDocument();
  std::int32_t p = 0;
  for (std::int32_t s = 0; s < sections; ++s) {
    TSection* section = s + 1 < sections ? doc->InsertSection(s, std::make_unique<TSection>(doc.get())) : nullptr;
    for (std::int32_t k = 0; k < parsPerSection; ++k, ++p) {
      TMemory c;
      c.AppendBlock("a line of text in a paragraph of the document", 45);
      if (section != nullptr && k + 1 == parsPerSection)
        AppendTag(c, tcSectionBreak, doc->SectionHandleOf(section));
      else
        AppendTag(c, tcSpecialChar, pcParEnd);
      (p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain))->SetContent(c);
    }
  }
  doc->UpdateSectionIndex();
  return doc;
}

void BM_ApplyToSectionsThisPointForward(benchmark::State& state) {
  RegisterEditingBodies(true);
  auto doc = SectionedDoc(1000, 3);
  TPageSetup landscape;
  landscape.PageWidth = 15840;
  landscape.PageHeight = 12240;
  for (auto _ : state) {
    doc->Caret = TDocPosition{1501, 4, 0, 0};
    const bool changed = ApplyToSections(*doc, atThisPointForward, nullptr, nullptr, &landscape, nullptr, skPageSetup);
    benchmark::DoNotOptimize(changed);
    state.PauseTiming();
    doc->UndoAll();
    doc->ClearUndoHistory();
    state.ResumeTiming();
  }
  RegisterEditingBodies(false);
}
BENCHMARK(BM_ApplyToSectionsThisPointForward)->Unit(benchmark::kMillisecond);

void BM_EnterHeaderFooterEditing(benchmark::State& state) {
  RegisterEditingBodies(true);
  auto doc = SectionedDoc(1, 30000);
  doc->UpdateFieldPositions();  // as after the document was first laid out
  for (auto _ : state) {
    ToggleHeaderFooterEditing(*doc, nullptr, 500, nullptr);
    state.PauseTiming();
    ToggleHeaderFooterEditing(*doc, nullptr, 500, nullptr);
    doc->UndoAll();
    doc->ClearUndoHistory();
    doc->UpdateFieldPositions();
    state.ResumeTiming();
  }
  RegisterEditingBodies(false);
}
BENCHMARK(BM_EnterHeaderFooterEditing)->Unit(benchmark::kMillisecond);

}  // namespace
