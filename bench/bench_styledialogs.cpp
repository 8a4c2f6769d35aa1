// The style dialogs on large sheets and documents: applying a template of 200 styles to the
// thousand-page document and undoing it, opening the Style dialog on 500 styles, and the side
// panel's Styles page of 500 styles following the caret.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "bench/BenchSupport.h"
#include "dialogs/ApplyTemplate.h"
#include "dialogs/StyleListEditor.h"
#include "dialogs/StylePanel.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "foundation/Styles.h"

namespace {

// A sheet of count styles: Normal and "Style n" on it, every tenth bold with space before.
void MakeSheet(TDoc& doc, int count, int fontSize) {
  doc.Styles = MakeOwned(new TStyleList(&doc));
  for (int i = 0; i < count; ++i) {
    TStyle& s = doc.Styles->AddNew();
    s.Name = s.DisplayName = i == 0 ? std::string("Normal") : "Style " + std::to_string(i);
    s.BasedOn = i == 0 ? -1 : (i % 10 == 0 ? 0 : i - i % 10);
    s.NextStyle = i;
    s.CharFormat.FontSize = i == 0 ? fontSize : NotSet;
    if (i % 10 == 0 && i > 0) {
      s.CharFormat.Bold = 1;
      s.ParFormat.SpaceBefore = 120;
    }
  }
  IdentifyBuiltInStyles(*doc.Styles);
}

// The thousand pages with 100 styles, each paragraph in one of the first ten.
std::unique_ptr<TDoc> StyledThousandPages() {
  auto doc = bench::ThousandPages(true);
  MakeSheet(*doc, 100, 24);
  for (std::int32_t p = 0; p < doc->ParCount(); ++p) doc->Par(p)->Format.ParStyle = p % 10;
  return doc;
}

void ApplyTemplate(benchmark::State& state, bool timeUndo) {
  TEditingBodiesScope bodies;
  auto doc = StyledThousandPages();
  TDoc source(true);
  MakeSheet(source, 200, 22);
  TTemplateApplication application(*doc);
  for (auto _ : state) {
    if (timeUndo) state.PauseTiming();
    application.Apply(source);
    if (timeUndo) state.ResumeTiming();
    else state.PauseTiming();
    application.Unapply();
    if (!timeUndo) state.ResumeTiming();
  }
}

void BM_ApplyTemplateOf200StylesTo1000Pages(benchmark::State& state) { ApplyTemplate(state, false); }
BENCHMARK(BM_ApplyTemplateOf200StylesTo1000Pages)->Unit(benchmark::kMillisecond);

void BM_UndoTemplateOf200StylesOn1000Pages(benchmark::State& state) { ApplyTemplate(state, true); }
BENCHMARK(BM_UndoTemplateOf200StylesOn1000Pages)->Unit(benchmark::kMillisecond);

// The application object for the widgets (kept to the end) and the process root.
void WidgetsRoot() {
  static int argc = 1;
  static char name[] = "bench_styledialogs";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  bench::ProcessRoot();
}

// The Style dialog made and filled on a copy of 500 styles.
void BM_OpenStyleListEditorOn500Styles(benchmark::State& state) {
  WidgetsRoot();
  TDoc doc(true);
  MakeSheet(doc, 500, 24);
  for (auto _ : state) {
    TFormatStyleListInfo info;
    BeginStyleListEdit(info, *doc.Styles);
    TEditStyleListForm form(nullptr, info);
    benchmark::DoNotOptimize(form.Tree->topLevelItemCount());
  }
}
BENCHMARK(BM_OpenStyleListEditorOn500Styles)->Unit(benchmark::kMillisecond);

// The side panel's Styles page of a document with 500 styles brought up to date after the
// caret moved into a paragraph of another style (the page was filled before).
void BM_RefreshStylesPageOf500StylesAfterCaretMove(benchmark::State& state) {
  WidgetsRoot();
  TDoc doc(true);
  MakeSheet(doc, 500, 24);
  TStylePanel panel(nullptr);
  panel.resize(220, 600);
  TSidePanelRefresh refresh;
  refresh.Doc = &doc;
  panel.RefreshPage(refresh);
  std::int32_t style = 0;
  for (auto _ : state) {
    style = (style + 37) % 500;
    doc.SelParFormat.ParStyle = style;
    panel.RefreshPage(refresh);
    benchmark::DoNotOptimize(panel.Highlighted());
  }
}
BENCHMARK(BM_RefreshStylesPageOf500StylesAfterCaretMove)->Unit(benchmark::kMillisecond);

}  // namespace
