// The hot-key manager's part of every key press: HandleKey, which looks the key up in the
// override records and then in the default table. With 200 override records ahead of the key.
// Target: under 2 µs a key.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"

namespace {

void BM_HandleKeyOverOverrides(benchmark::State& state) {
  resources::RegisterProgramResources();
  bench::ProcessRoot();
  TCommandManager commands;
  THotKeyManager keys(commands);
  // 200 records of commands without a binding here, each with two keys none of them presses.
  for (TCommandId c = 0; c < 200; ++c)
    keys.SetCommandKeys(20000 + c, {MakeHotKey(7, 0x70 + c % 12, 'A' + c % 26), MakeHotKey(6, 'A' + c % 26)});
  // Ctrl+Shift+J: in no record and not in the table, so every lookup is the longest there is.
  for (auto _ : state) benchmark::DoNotOptimize(keys.HandleKey(5, 'J'));
}
BENCHMARK(BM_HandleKeyOverOverrides);

}  // namespace
