// The toolbar boxes: the font box filled with 2,000 font names (names only; the samples are
// drawn as the list is browsed), and one preview hint of the size box drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "bench/BenchSupport.h"
#include "bench/BenchQt.h"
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

}  // namespace
