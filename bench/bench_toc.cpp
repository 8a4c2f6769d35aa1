// Tables of contents and the document map on the thousand-page document (30,000 paragraphs)
// with 5,000 headings of three levels: generating the table (one operation, taken back outside
// the timing), and building the map's items after an edit of one heading.
//   bench_toc
#include <benchmark/benchmark.h>

#include <memory>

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

BENCHMARK_MAIN();
