// Spellchecking: loading the en-US lexicon the build makes, checking every word of the 20 MB
// document with the cache of known words, splitting a long compound, background checking of
// the whole 20 MB document in slices (with the longest slice as a counter) and suggestions for
// misspelt words.
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "foundation/CharClasses.h"
#include "document/Paragraph.h"
#include "language/BackgroundSpellcheck.h"
#include "language/Spellcheck.h"
#include "language/Suggestions.h"
#include "platform/AtomicFile.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

const std::string& ShippedFolder() {
  static const std::string folder = QV_SHIPPED_SPELLCHECK "/";
  return folder;
}

void BM_LoadEnglishLexicon(benchmark::State& state) {
  std::string bytes;
  if (platform::ReadWholeFile(ShippedFolder() + "en-US.zlx", MaxPackedFileSize, bytes) != 0) {
    state.SkipWithError("no en-US lexicon");
    return;
  }
  for (auto _ : state) {
    TSpellcheckLexicon lex("", 1033);
    if (!DecodePackedLexicon(bytes, lex)) state.SkipWithError("damaged");
    benchmark::DoNotOptimize(lex.WordCount);
  }
}
BENCHMARK(BM_LoadEnglishLexicon)->Unit(benchmark::kMillisecond);

// A spellcheck folder of its own with the shipped files (the spellchecker writes its user
// dictionary there), removed when the program ends.
const std::string& UserFolder() {
  struct TFolder {
    std::string Path;
    ~TFolder() {
      std::error_code error;
      if (!Path.empty()) std::filesystem::remove_all(Path, error);
    }
  };
  static const TFolder folder = [] {
    char pattern[] = "/tmp/qv_bench_spell_XXXXXX";
    const std::string made = ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
    if (!made.empty()) CopyShippedSpellcheckFiles(ShippedFolder(), made);
    return TFolder{made};
  }();
  return folder.Path;
}

TSpellchecker* English(TSpellcheckManager& m) {
  bench::ProcessRoot();
  m.FindSpellcheckers();
  return m.GetSpellchecker(0x409, true);
}

void BM_CheckEveryWordOfBigDocument(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (!doc) {
    state.SkipWithError("no document");
    return;
  }
  std::vector<AnsiString> words;
  for (std::int32_t i = 0; i < doc->ParCount(); ++i) {
    const TMemory& text = doc->Par(i)->PlainText;
    const char* p = reinterpret_cast<const char*>(text.Data());
    std::size_t n = static_cast<std::size_t>(text.Size()), start = 0;
    for (std::size_t j = 0; j <= n; ++j)
      if (j == n || IsWordSeparator(static_cast<unsigned char>(p[j])) || static_cast<unsigned char>(p[j]) < 32) {
        if (j > start) words.emplace_back(p + start, j - start);
        start = j + 1;
      }
  }
  TSpellcheckManager m(UserFolder());
  TSpellchecker* sc = English(m);
  if (!sc) {
    state.SkipWithError("no spellchecker");
    return;
  }
  for (auto _ : state) {
    sc->ClearWordCaches();
    int misspelt = 0;
    for (const AnsiString& w : words) misspelt += sc->CheckWord(w, 0x409, true, nullptr) != 0;
    benchmark::DoNotOptimize(misspelt);
  }
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_CheckEveryWordOfBigDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SplitLongCompound(benchmark::State& state) {
  TSpellcheckManager m(UserFolder());
  TSpellchecker* sc = English(m);
  if (!sc) {
    state.SkipWithError("no spellchecker");
    return;
  }
  std::string word;
  while (word.size() < 1000) word += "houseboat";
  word.resize(1000);
  for (auto _ : state) benchmark::DoNotOptimize(sc->SplitCompound(word, 0));
}
BENCHMARK(BM_SplitLongCompound)->Unit(benchmark::kMillisecond);

// All slices back to back from the start of the document to its end, as the timer runs them
// (each tick's slices until 9 ms have passed); the longest slice is the counter
// longest_slice_ms. Every repetition checks the whole document again with empty word caches
// (--benchmark_repetitions=3 on a busy machine).
void BM_BackgroundCheckBigDocument(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(20);
  if (!doc) {
    state.SkipWithError("no document");
    return;
  }
  TSpellcheckManager m(UserFolder());
  TSpellchecker* sc = English(m);
  if (sc == nullptr) {
    state.SkipWithError("no spellchecker");
    return;
  }
  TBackgroundSpellcheck& background = m.Background();
  background.AnyDocument = true;
  const auto now = [] {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  };
  background.Clock = now;
  double longest = 0;
  for (auto _ : state) {
    // Each repetition starts from nothing: the marks of the last one go stale and the word
    // caches are emptied.
    state.PauseTiming();
    for (std::int32_t i = 0; i < doc->ParCount(); ++i) doc->Par(i)->SpellStamp = -1;
    sc->ClearWordCaches();
    state.ResumeTiming();
    background.Restart(*doc);
    while (background.State(*doc) == bsChecking) {
      const auto t0 = std::chrono::steady_clock::now();
      background.Tick(*doc);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      // A tick runs slices until 9 ms have passed: its last slice is what passes the limit.
      longest = std::max(longest, background.SlicesRun > 0 ? ms - 9.0 : ms);
    }
  }
  state.counters["longest_slice_ms"] = longest;
  // The marks made, and a hash of where they are, to compare runs.
  std::uint64_t marks = 0, hash = 1469598103934665603ull;
  const auto mix = [&hash](std::int64_t v) { hash = (hash ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
  for (std::int32_t i = 0; i < doc->ParCount(); ++i) {
    const TPar* par = doc->Par(i);
    for (std::int32_t m = 0; m < par->SpellMarkCount(); ++m) {
      const TSpellMark& mark = par->SpellMark(m);
      ++marks;
      mix(i);
      mix(mark.Start);
      mix(mark.End);
      mix(mark.Color);
    }
  }
  state.counters["marks"] = static_cast<double>(marks);
  state.counters["marks_hash"] = static_cast<double>(hash % 1000000007ull);
}
BENCHMARK(BM_BackgroundCheckBigDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SuggestionsForMisspeltWord(benchmark::State& state) {
  TSpellcheckManager m(UserFolder());
  TSpellchecker* sc = English(m);
  if (!sc) {
    state.SkipWithError("no spellchecker");
    return;
  }
  const AnsiString word = state.range(0) == 10 ? "accomodate" : AnsiString(64, 'q');
  std::vector<AnsiString> list;
  for (auto _ : state) {
    sc->GetSuggestions(word, 0x409, &list);
    benchmark::DoNotOptimize(list.size());
  }
}
// The median over repetitions: --benchmark_repetitions=9 --benchmark_report_aggregates_only.
BENCHMARK(BM_SuggestionsForMisspeltWord)->Arg(10)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
