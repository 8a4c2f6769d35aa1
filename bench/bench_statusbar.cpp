// The status bar's share of the program's time: a caret move's update of the panels with the
// 20 MB benchmark document open (target under 0.2 ms; only the changed panels repaint), and
// opening that document with the progress bar shown against opening it with the status bar
// hidden (the progress costs under 1 % of the load).
//
//   bench_statusbar --benchmark_filter=BM_CaretMovePanels
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "platform/Registry.h"
#include "platform/qt/Application.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/StatusBar.h"
#include "view/Line.h"
#include "view/ui/DocWindows.h"

namespace {

std::string BenchHome;

platform::Application& Setup() {
  static int argc = 1;
  static char name[] = "bench_statusbar";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static platform::Application& app = *new platform::Application(argc, argv);
  static bool once = false;
  if (!once) {
    once = true;
    char pattern[] = "/tmp/qvbench-statusbar-XXXXXX";
    BenchHome = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", (BenchHome + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (BenchHome + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", BenchHome.c_str(), 1);
    platform::UseInMemoryRegistry();
    bench::ProcessRoot();
    resources::RegisterProgramResources();
    static TDocReformatServices reformat;
    bench::ProcessRoot().Register(LayoutServicesSlot, view::LayoutServicesInstance());
    bench::ProcessRoot().Register(ReformatServicesSlot, reformat);
  }
  return app;
}

// A copy of the benchmark document of this program's own (documents are opened locked).
std::string BigDocument(const char* name) {
  const std::string path = bench::BigRtfFile(20);
  if (path.empty()) return path;
  const std::string copy = BenchHome + "/" + name;
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

void BM_CaretMovePanels(benchmark::State& state) {
  platform::Application& app = Setup();
  const std::string path = BigDocument("caret.rtf");
  TProgramParts parts;
  parts.StatusBar = MakeStatusBar;
  TMainForm form(app, parts, CommandManager());
  form.resize(1000, 700);
  form.show();
  TDocDispatcher dispatcher;
  if (path.empty() || !dispatcher.OpenFile(path)) {
    state.SkipWithError("cannot open the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  SetStartUpInProgress(false);
  auto* bar = dynamic_cast<TStatusBar*>(&StatusBar());
  TDoc* doc = dispatcher.GetActiveDoc();
  form.UpdateUI();
  form.UpdateUI();
  std::int32_t offset = 0;
  // Only the status bar's update is timed, not the caret move itself.
  for (auto _ : state) {
    state.PauseTiming();
    offset = offset == 0 ? 5 : 0;
    doc->SetCaret(doc->Caret.Par, offset, 0, 0);
    state.ResumeTiming();
    bar->UpdateStatusPanels();
  }
  state.counters["repaints/move"] =
      benchmark::Counter(static_cast<double>(bar->PanelRepaints), benchmark::Counter::kAvgIterations);
  SetStartUpInProgress(true);
}
BENCHMARK(BM_CaretMovePanels)->Unit(benchmark::kMicrosecond);

// Arg 1: the status bar shows (the load steps its progress bar); 0: it is hidden.
void BM_OpenBigDocument(benchmark::State& state) {
  platform::Application& app = Setup();
  const bool shown = state.range(0) != 0;
  TProgramParts parts;
  parts.StatusBar = MakeStatusBar;
  TMainForm form(app, parts, CommandManager());
  form.resize(1000, 700);
  form.show();
  SetStartUpInProgress(false);
  StatusBar().RefreshPanels();
  if (!shown) dynamic_cast<TStatusBar*>(&StatusBar())->hide();
  const std::string path = BigDocument(shown ? "shown.rtf" : "hidden.rtf");
  for (auto _ : state) {
    TDocDispatcher dispatcher;
    if (path.empty() || !dispatcher.OpenFile(path)) {
      state.SkipWithError("cannot open the benchmark document");
      break;
    }
  }
  SetStartUpInProgress(true);
}
BENCHMARK(BM_OpenBigDocument)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
