// Building the main menu from its resource: the owner-drawn menu bar with all its sub-menus
// (offscreen), and reading the description alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "foundation/Resources.h"
#include "foundation/ui/Menus.h"
#include "resources/ProgramResources.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_menus";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void BM_BuildMainMenu(benchmark::State& state) {
  App();
  resources::RegisterProgramResources();
  for (auto _ : state) {
    QMenuBar bar;
    LoadMainMenu(&bar, {}, true);
    benchmark::DoNotOptimize(bar.actions().size());
  }
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMillisecond);

void BM_ParseMainMenu(benchmark::State& state) {
  resources::RegisterProgramResources();
  TResourceBlock main = GetResourceData("MAIN", "_MENU");
  for (auto _ : state) {
    std::vector<TMenuEntry> entries;
    ParseMenuData(main.Data, main.Size, entries);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ParseMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
