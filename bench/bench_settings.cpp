// Loading and saving an ini settings file of 10,000 values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "foundation/Settings.h"

namespace {

constexpr int Sections = 100;
constexpr int ValuesPerSection = 100;

std::string TempFile() {
  // A writable array, since mkstemp replaces the X characters in place. It also creates the file,
  // whose descriptor is closed because the ini object opens it by name; the caller removes the
  // file.
  char tmpl[] = "/tmp/qvbench-settings-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  return tmpl;
}

// The kind of value follows from v % 3, giving 34 integers, 33 booleans and 33 strings per group.
// For example, v = 3 writes 2993 and v = 4 writes true. BM_LoadIni relies on this pattern.
void WriteAll(TSettingsStorage& s) {
  for (int g = 0; g < Sections; ++g) {
    s.OpenKey("Group" + std::to_string(g));
    for (int v = 0; v < ValuesPerSection; ++v) {
      const std::string name = "Value" + std::to_string(v);
      if (v % 3 == 0)
        s.WriteInteger(name, v * 1000 - 7);
      else if (v % 3 == 1)
        s.WriteBool(name, (v & 4) != 0);
      else
        s.WriteString(name, "some setting text number " + std::to_string(v));
    }
  }
}

void BM_SaveIni(benchmark::State& state) {
  const std::string file = TempFile();
  for (auto _ : state) {
    TIniFile ini(file, true);
    ini.BasePath = SettingsBasePath;
    WriteAll(ini);
    if (!ini.Save()) state.SkipWithError("save failed");
  }
  std::remove(file.c_str());
  state.SetItemsProcessed(state.iterations() * Sections * ValuesPerSection);
}
BENCHMARK(BM_SaveIni)->Unit(benchmark::kMillisecond);

void BM_LoadIni(benchmark::State& state) {
  const std::string file = TempFile();
  {
    TIniFile ini(file, true);
    ini.BasePath = SettingsBasePath;
    WriteAll(ini);
  }
  // Runs on over all passes. The integers of one pass add up to 168,276,200, so 32 bits would
  // overflow in the thirteenth.
  std::int64_t sum = 0;
  for (auto _ : state) {
    TIniFile ini(file, false);
    ini.BasePath = SettingsBasePath;
    for (int g = 0; g < Sections; ++g) {
      ini.OpenKey("Group" + std::to_string(g));
      // Steps by 3 to visit just the names WriteAll wrote as integers. The item count still covers
      // all 10,000 values in the file.
      for (int v = 0; v < ValuesPerSection; v += 3)
        sum += ini.ReadInteger("Value" + std::to_string(v), INT32_MIN, INT32_MAX, 0);
    }
  }
  benchmark::DoNotOptimize(sum);
  std::remove(file.c_str());
  state.SetItemsProcessed(state.iterations() * Sections * ValuesPerSection);
}
BENCHMARK(BM_LoadIni)->Unit(benchmark::kMillisecond);

}  // namespace
