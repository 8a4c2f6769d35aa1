// Field lookup by position in a document of 10,000 paragraphs holding 50,000 fields (five
// hyperlinks a paragraph, one of them around another): 1,000,000 lookups at random positions
// (the whole run should stay under half a second). And the Go To window's bookmark list filled
// from 10,000 bookmarks (under 100 ms).
//   QT_QPA_PLATFORM=offscreen bench_links
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "dialogs/GoToDialog.h"
#include "document/Document.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"

namespace {

// Each benchmark builds its own document through BuildDocument, which fills equal paragraphs with
// text and then wraps ranges of them in fields, either hyperlinks or one bookmark a paragraph. The
// hyperlink document serves the position lookups, the bookmark document the list of the window.
// Building lies outside the timed loops.
constexpr std::int32_t ParagraphCount = 10000;
constexpr std::int32_t ParagraphLength = 60;

std::unique_ptr<TDoc> BuildDocument(bool bookmarks) {
  bench::ProcessRoot();
  // Static, so both documents share one pair of scopes, made at the first call.
  static TFieldServicesScope fields;
  static TFieldBodiesScope bodies;
  auto doc = std::make_unique<TDoc>(true);
  TMemory content;
  const std::string text(ParagraphLength, 'x');
  content.AppendBlock(text.data(), ParagraphLength);
  AppendTag(content, tcSpecialChar, pcParEnd);
  // The new document already has its first paragraph, so the loop appends from 1 on.
  doc->Par(0)->SetContent(content);
  for (std::int32_t i = 1; i < ParagraphCount; ++i) doc->AppendNewPar(stMain)->SetContent(content);
  auto op = std::make_unique<TOperation>(*doc, 45);
  // The wraps all run inside this one operation, whose history is cleared once it is committed.
  doc->BeginOperation(op.get());
  for (std::int32_t p = 0; p < ParagraphCount; ++p) {
    const int count = bookmarks ? 1 : 5;
    for (int k = 0; k < count; ++k) {
      TOwnedPtr<TField> f = MakeField(bookmarks ? fkBookmark : fkField);
      f->FieldType = bookmarks ? 0 : ftHyperlink;
      f->Instruction = bookmarks ? "mark" + std::to_string(p) : "HYPERLINK \"x\"";
      // Four side by side and the fifth around the second and third.
      const std::int32_t start = k < 4 ? 2 + k * 12 : 14;
      // The ranges are 2-12, 14-24, 26-36 and 38-48, then 14-38 around the second and third, all
      // within the 60 characters. A bookmark document has k = 0 only, so its range is 2-12.
      const std::int32_t end = k < 4 ? start + 10 : 38;
      WrapRangeInField(*doc, std::move(f), TDocRange{{p, start, 0, 0}, {p, end, 0, 0}});
    }
  }
  doc->EndOperation();
  doc->CommitOperation(std::move(op));
  doc->ClearUndoHistory();
  doc->UpdateFieldPositions();
  return doc;
}

void BM_FindFieldAtMillionPositions(benchmark::State& state) {
  auto doc = BuildDocument(false);
  // A fixed seed gives the same positions in every run, and they are drawn before the timing
  // starts.
  std::mt19937 random(42);
  std::uniform_int_distribution<std::int32_t> par(0, ParagraphCount - 1);
  // Both bounds are included: offset 60 is the place of the paragraph end, behind the last letter.
  std::uniform_int_distribution<std::int32_t> offset(0, ParagraphLength);
  std::vector<TDocPosition> positions(1000000);
  for (auto& p : positions) p = TDocPosition{par(random), offset(random), 0, 0};
  for (auto _ : state) {
    std::int64_t found = 0;
    for (const auto& p : positions)
      found += doc->FindFieldAt(p, nullptr, TFieldTypeSet{}, ftAny, fkAnyText) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindFieldAtMillionPositions)->Unit(benchmark::kMillisecond);

void BM_GoToBookmarkList(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench_links";
  char* argv[] = {name, nullptr};
  static QApplication* app = qApp != nullptr ? nullptr : new QApplication(argc, argv);
  (void)app;
  auto doc = BuildDocument(true);
  for (auto _ : state) {
    // A new form each round, so creating and destroying it is timed along with filling the list.
    TGoToForm form;
    form.SetDoc(doc.get());
    form.SelectKind(gkBookmark);
    benchmark::DoNotOptimize(form.NameCmbBx->count());
    // Detaches the document before the form is destroyed at the end of the round; the document
    // itself is used again in the next.
    form.SetDoc(nullptr);
  }
}
BENCHMARK(BM_GoToBookmarkList)->Unit(benchmark::kMillisecond);

}  // namespace

