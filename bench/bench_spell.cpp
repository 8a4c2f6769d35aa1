// Spellchecking: loading the en-US lexicon the build makes, checking every word of the 20 MB
// document with the cache of known words, and splitting a long compound.
#include <benchmark/benchmark.h>

#include "bench/BenchDocuments.h"
#include "foundation/CharClasses.h"
#include "language/Spellcheck.h"
#include "platform/AtomicFile.h"

#include <stdlib.h>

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
// dictionary there).
const std::string& UserFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qv_bench_spell_XXXXXX";
    const std::string made = ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
    if (!made.empty()) CopyShippedSpellcheckFiles(ShippedFolder(), made);
    return made;
  }();
  return folder;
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

}  // namespace
