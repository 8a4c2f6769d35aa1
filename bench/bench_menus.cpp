// Building the main menu from its resource: the owner-drawn menu bar with all its sub-menus
// (offscreen), reading the description alone, and the idle refresh of the bound main menu
// with its generated lists rebuilt.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "foundation/Resources.h"
#include "bench/BenchQt.h"
#include "foundation/ui/Menus.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainMenu.h"
#include "bench/BenchSupport.h"

namespace {

void BM_BuildMainMenu(benchmark::State& state) {
  bench::App();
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

void BM_UpdateMainMenu(benchmark::State& state) {
  bench::App();
  resources::RegisterProgramResources();
  bench::ProcessRoot();
  TCommandManager commands;
  QMenuBar bar;
  TMenuSources sources;
  sources.WindowCaptions = [] { return std::vector<AnsiString>(10, "/home/user/Documents/Report.rtf"); };
  sources.ActiveWindow = [] { return 3; };
  sources.RecentDocs = [] { return std::vector<AnsiString>(9, "/home/user/Documents/Letter & notes.rtf"); };
  TMainMenu menu(bar, commands, sources);
  menu.BuildMainMenu(false);
  for (auto _ : state) {
    commands.Flags |= cfFavoritesChanged | cfRecentDocsChanged | cfWindowListChanged;
    menu.Update();
    benchmark::DoNotOptimize(bar.actions().size());
  }
}
BENCHMARK(BM_UpdateMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
