// Loading and writing a full settings file (six full recent lists, 1,000 documents with
// writing data, e-book metadata for 100) through the options holder, and the English
// overused-words data loaded from its cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "foundation/DataFolders.h"
#include "foundation/Folders.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "resources/ProgramResources.h"

namespace {

namespace fs = std::filesystem;

// A home of the benchmark's own with the settings file written once.
const std::string& SettingsFile() {
  // Filled on the first call and kept for the process, so whichever benchmark runs first pays for
  // the set-up, outside its timed loop, and later calls only return the path.
  static std::string file;
  if (!file.empty()) return file;
  bench::ProcessRoot();
  resources::RegisterProgramResources();
  const fs::path home = fs::temp_directory_path() / "quorvell-bench-options";
  fs::create_directories(home / "docs");
  // The data, config and documents folders point into this home before the options holder is first
  // fetched below.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home / "docs").c_str(), 1);
  SetProgramLocation(TProgramLocation{"/proc/self/exe", "/proc/self/", "", false});
  TOptionsHolder& h = OptionsHolder();
  for (auto& list : h.RecentLists) {
    // Emptied first, so that each list ends with exactly 30 entries whatever it held before.
    list.Items.clear();
    for (int i = 0; i < 30; ++i) list.Items.push_back((home / "docs" / ("recent document " + std::to_string(i) + ".rtf")).string());
  }
  for (int i = 0; i < 1000; ++i) {
    // Integer division spreads the documents over ten folders of 100: number 250 goes into
    // "chapter 2".
    const fs::path doc = home / "docs" / ("chapter " + std::to_string(i / 100) + "/document number " + std::to_string(i) + ".rtf");
    fs::create_directories(doc.parent_path());
    // An empty file is enough here, and one left by an earlier run is kept.
    if (!fs::exists(doc)) std::fclose(std::fopen(doc.c_str(), "w"));
    h.WritingData.Set(doc.string(), {i * 60, i * 100, TodayDateSortKey()});
    // Every tenth document gets a 200-byte block filled with the low byte of its number: 260 gives
    // bytes of 4.
    if (i % 10 == 0) h.EbookMeta.Set(doc.string(), std::vector<std::uint8_t>(200, static_cast<std::uint8_t>(i)));
  }
  file = (home / "Quorvell.ini").string();
  h.SaveOptionsToIniFile(file);
  return file;
}

void BM_LoadOptions(benchmark::State& state) {
  const std::string& file = SettingsFile();
  for (auto _ : state) {
    // A new storage object for each pass, so its construction is timed together with the load.
    OptionsHolder().SetStorage(std::make_unique<TIniFile>(file, false));
    OptionsHolder().LoadOptions();
    benchmark::DoNotOptimize(OptionsHolder().WritingData.Items.size());
  }
  state.counters["documents"] = static_cast<double>(OptionsHolder().WritingData.Items.size());
}
BENCHMARK(BM_LoadOptions)->Unit(benchmark::kMillisecond);

void BM_WriteOptions(benchmark::State& state) {
  // Written beside the settings file, so that the input of BM_LoadOptions stays as it was.
  const std::string file = SettingsFile() + ".out";
  for (auto _ : state) OptionsHolder().SaveOptionsToIniFile(file);
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_WriteOptions)->Unit(benchmark::kMillisecond);

void BM_EnglishOverusedDataFromCache(benchmark::State& state) {
  // Called for its set-up alone: the folders, resources and program location must be in place
  // before the language data is loaded.
  SettingsFile();
  TOverusedWords_LangData(9).LoadLanguageResources();  // writes the cache
  std::size_t words = 0;
  for (auto _ : state) {
    // A new object each time, so no pass starts with the words of the one before.
    TOverusedWords_LangData data(9);
    data.LoadLanguageResources();
    words = data.InflectedIndex.Items.size();
  }
  state.counters["inflected_words"] = static_cast<double>(words);
}
BENCHMARK(BM_EnglishOverusedDataFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

