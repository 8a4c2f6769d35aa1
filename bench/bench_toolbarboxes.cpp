// The toolbar boxes: the font box filled with 2,000 font names (names only; the samples are
// drawn as the list is browsed), one preview hint of the size box drawn, and the style box's
// preview hint (the style's name laid out in its formats through the scratch document and
// drawn; it should appear within 50 ms), for a heading and for a numbered list's style.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "bench/BenchSupport.h"
#include "bench/BenchQt.h"
#include "dialogs/StylePanel.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/Styles.h"
#include "platform/qt/QtCanvas.h"
#include "view/Line.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/ToolbarBoxes.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

struct TBenchHost : testsupport::TTestToolbarHost {
  TBenchHost() : TTestToolbarHost(-1, -1) { Width = 1600; }
};

bool Prepared() {
  bench::App();
  resources::RegisterProgramResources();
  bench::ProcessRoot();
  return true;
}

struct TSetup {
  bool prepared = Prepared();
  TCommandManager commands;
  TBenchHost host;
  TToolbarManager manager{commands, host, nullptr};
  TToolbarBoxes* boxes = new TToolbarBoxes(manager);
};

void BM_FillFontBox2000(benchmark::State& state) {
  TSetup s;
  std::vector<std::pair<AnsiString, int>> names;
  for (int i = 0; i < 2000; ++i) names.emplace_back("Font Family " + std::to_string(i), i);
  TToolbarComboBox box(212100, &s.host.Area);
  for (auto _ : state) TToolbarBoxes::FillFontNames(box, names);
}
BENCHMARK(BM_FillFontBox2000)->Unit(benchmark::kMillisecond);

void BM_SizeHint(benchmark::State& state) {
  TSetup s;
  TToolbarComboBox box(212200, &s.host.Area);
  box.addItem(QStringLiteral("12"), 24);
  QImage image(120, 40, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    s.boxes->DrawComboBoxHint(painter, box, 0, image.rect());
  }
}
BENCHMARK(BM_SizeHint)->Unit(benchmark::kMicrosecond);

// What the style box's hint draws for the highlighted style: the style's sample on the hint's
// area (200 x 30).
void StyleHint(benchmark::State& state, bool numbered) {
  TSetup s;
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  platform::TQtCanvasScope canvases;
  TDoc doc(true);
  if (doc.Styles == nullptr) doc.Styles = MakeOwned(new TStyleList(&doc));
  TStyle& style = doc.Styles->AddNew();
  style.Name = style.DisplayName = numbered ? "Numbered Heading" : "Big Heading";
  style.BasedOn = -1;
  style.CharFormat.FontSize = 32;
  style.CharFormat.Bold = 1;
  style.ParFormat.SpaceBefore = 240;
  if (numbered) {
    auto list = NewAutoList();
    list->Simple = true;
    list->Levels[0].NumberFormat = nfDecimal;
    style.ParFormat.List = AddList(doc, std::move(list));
    style.ParFormat.ListLevel = 0;
  }
  std::int64_t inked = 0;
  for (auto _ : state) {
    const QImage image = DrawStyleSample(doc, style, 200, 30);
    inked += image.isNull() ? 0 : 1;
  }
  if (inked == 0) state.SkipWithError("no style sample drawn");
}

void BM_StyleHint(benchmark::State& state) { StyleHint(state, false); }
BENCHMARK(BM_StyleHint)->Unit(benchmark::kMillisecond);

void BM_StyleHintWithListNumber(benchmark::State& state) { StyleHint(state, true); }
BENCHMARK(BM_StyleHintWithListNumber)->Unit(benchmark::kMillisecond);

}  // namespace
