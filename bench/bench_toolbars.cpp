// The toolbars at idle and after a resize: UpdateToolbars of the five toolbars when nothing
// changed and when every button changes (customising switched on and off, so that every
// button's state differs each round), and the rows built again for a window width.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include "bench/BenchSupport.h"
#include "bench/BenchQt.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/support/ToolbarTestHost.h"

namespace {

struct TBenchHost : testsupport::TTestToolbarHost {
  TBenchHost() : TTestToolbarHost(0, -1) { Width = 1600; }
};

bool Prepared() {
  bench::App();
  resources::RegisterProgramResources();
  bench::ProcessRoot();
  return true;
}

struct TSetup {
  bool prepared = Prepared();  // before the widgets
  TCommandManager commands;
  TBenchHost host;
  TToolbarManager manager{commands, host, nullptr};
};

void BM_UpdateToolbarsUnchanged(benchmark::State& state) {
  TSetup s;
  s.manager.ArrangeToolbars();
  s.manager.UpdateToolbars();
  for (auto _ : state) s.manager.UpdateToolbars();
}
BENCHMARK(BM_UpdateToolbarsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UpdateToolbarsAllChange(benchmark::State& state) {
  TSetup s;
  s.manager.ArrangeToolbars();
  for (auto _ : state) {
    s.manager.Flags ^= TToolbarManager::tmfCustomizing;
    s.manager.UpdateToolbars();
  }
}
BENCHMARK(BM_UpdateToolbarsAllChange)->Unit(benchmark::kMicrosecond);

void BM_ArrangeAfterResize(benchmark::State& state) {
  TSetup s;
  s.manager.ArrangeToolbars();
  int round = 0;
  for (auto _ : state) {
    s.host.Width = (++round % 2) != 0 ? 700 : 1600;
    s.manager.ArrangeToolbars();
  }
}
BENCHMARK(BM_ArrangeAfterResize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
