// Tables of contents and the document map on the thousand-page document (30,000 paragraphs)
// with 5,000 headings of three levels: generating the table (one operation, taken back outside
// the timing), and building the map's items after an edit of one heading; and both for a
// document of 100,000 headings.
//   bench_toc
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "document/Dispatcher.h"
#include "document/DocMapItems.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/TableOfContents.h"
#include "foundation/OptionsState.h"
#include "foundation/SharedManagers.h"
#include "foundation/Styles.h"

namespace {

constexpr int Headings = 5000;

std::unique_ptr<TDoc> HeadingDocument() {
  static TFieldServicesScope fields;
  static TEditingBodiesScope editing;
  static TFieldBodiesScope bodies;
  static TTableOfContentsBodiesScope toc;
  auto doc = bench::ThousandPages(false);
  doc->Styles->Assign(StyleManager()->Default);
  IdentifyBuiltInStyles(*doc->Styles);
  const std::int32_t step = doc->ParCount() / Headings;
  for (std::int32_t h = 0; h < Headings; ++h) {
    TPar& par = *doc->Par(h * step);
    const int level = h % 3;
    par.Format.ParStyle = doc->Styles->IndexOfBuiltIn(bsHeading1 + level);
    par.Format.OutlineLevel = level;
  }
  doc->SetFlag(dsDocMapStale, true);
  return doc;
}

void BM_GenerateTableOfContents(benchmark::State& state) {
  auto doc = HeadingDocument();
  TGenerateTOC_Options options;
  TInsertTableOfContentsParams params;
  params.Options = &options;
  for (auto _ : state) {
    doc->SetCaret(0, 0, 0, 4);
    doc->ExecuteOperation(ocInsertTableOfContents, &params);
    state.PauseTiming();
    doc->Undo(false);
    state.ResumeTiming();
  }
  state.counters["headings"] = Headings;
}
BENCHMARK(BM_GenerateTableOfContents)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RebuildDocMapAfterAnEdit(benchmark::State& state) {
  auto doc = HeadingDocument();
  BuildDocMapItems(*doc);
  const std::int32_t step = doc->ParCount() / Headings;
  std::int32_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // One heading's text changes, as typing in it does.
    TPar& par = *doc->Par((n++ % Headings) * step);
    par.PlainText[0] = static_cast<std::uint8_t>('a' + n % 26);
    doc->SetFlag(dsDocMapStale, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(BuildDocMapItems(*doc));
  }
}
BENCHMARK(BM_RebuildDocMapAfterAnEdit)->Unit(benchmark::kMillisecond);

}  // namespace

// The far case: a document of 100,000 headings (every paragraph one, three levels) gets its
// table of contents and its map, each document made and freed outside the timing.
constexpr int ManyHeadings = 100000;

std::unique_ptr<TDoc> AllHeadingsDocument() {
  static TFieldServicesScope fields;
  static TEditingBodiesScope editing;
  static TFieldBodiesScope bodies;
  static TTableOfContentsBodiesScope toc;
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  doc->Styles->Assign(StyleManager()->Default);
  IdentifyBuiltInStyles(*doc->Styles);
  for (std::int32_t h = 0; h < ManyHeadings; ++h) {
    TPar* par = h == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    const std::string text = "Heading " + std::to_string(h);
    TMemory c;
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    par->SetContent(c);
    const int level = h % 3;
    par->Format.ParStyle = doc->Styles->IndexOfBuiltIn(bsHeading1 + level);
    par->Format.OutlineLevel = level;
  }
  doc->SetFlag(dsDocMapStale, true);
  return doc;
}

void BM_TableOfContentsOf100000Headings(benchmark::State& state) {
  TGenerateTOC_Options options;
  TInsertTableOfContentsParams params;
  params.Options = &options;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = AllHeadingsDocument();
    state.ResumeTiming();
    doc->SetCaret(0, 0, 0, 4);
    doc->ExecuteOperation(ocInsertTableOfContents, &params);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["headings"] = ManyHeadings;
}
BENCHMARK(BM_TableOfContentsOf100000Headings)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocMapOf100000Headings(benchmark::State& state) {
  auto doc = AllHeadingsDocument();
  for (auto _ : state) {
    doc->SetFlag(dsDocMapStale, true);
    benchmark::DoNotOptimize(BuildDocMapItems(*doc));
  }
  state.counters["headings"] = ManyHeadings;
}
BENCHMARK(BM_DocMapOf100000Headings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
