// The command manager's part of a user-interface refresh: every command's enable test and
// check test, as the menus, toolbars and palettes ask for them at each idle refresh, with the
// 20 MB benchmark document (bench/make_big_rtf.py) as the target and a selection in it.
// Target: the whole pass under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/BenchDocuments.h"
#include "document/Document.h"
#include "foundation/Resources.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"

namespace {

// Every command with a text, and the ranges whose check rules go by number.
std::vector<TCommandId> RefreshedCommands() {
  std::vector<TCommandId> commands;
  for (const char* name : {"COMMANDHINTS", "MENUCOMMANDS"}) {
    const TKeyedStringTable table(GetResourceData(name, "COMMANDHINTS"));
    for (std::int32_t i = 0; i < table.Count(); ++i) commands.push_back(table.Key(i));
  }
  for (TCommandId first : {700, 4230, 6040, 6120, 6520, 6560, 12160, 90105, 90160})
    for (TCommandId c = first; c < first + 13; ++c) commands.push_back(c);
  std::sort(commands.begin(), commands.end());
  commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
  return commands;
}

// range(0): 0 a selection of 190 paragraphs, 1 the whole document selected.
void BM_RefreshCommandStates(benchmark::State& state) {
  resources::RegisterProgramResources();
  TDoc* doc = bench::LoadedBigRtf(20);
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    doc->SetSelection(10, 0, 200, 5, 2);
    // What the first refresh brings up to date once (field positions, the section index).
    CommandManager().SetTargetDoc(doc);
    for (TCommandId command : RefreshedCommands()) CommandManager().IsEnabled(command);
  }
  if (state.range(0) == 1) doc->SelectAll();
  else doc->SetSelection(10, 0, 200, 5, 2);
  static const std::vector<TCommandId> commands = RefreshedCommands();
  TCommandManager& manager = CommandManager();
  manager.SetTargetDoc(doc);
  for (auto _ : state) {
    int enabled = 0;
    int checked = 0;
    for (TCommandId command : commands) {
      enabled += manager.IsEnabled(command) ? 1 : 0;
      checked += manager.GetCheckState(command) == 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(enabled);
    benchmark::DoNotOptimize(checked);
  }
  manager.SetTargetDoc(nullptr);
  state.counters["commands"] = static_cast<double>(commands.size());
}
BENCHMARK(BM_RefreshCommandStates)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
