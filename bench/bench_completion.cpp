// Word completion with the English vocabulary the build makes: completing after a typed
// character (the popup refreshes after each one), loading the vocabulary as the background
// loader does, and reading a cache file of that vocabulary with learnt phrases.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "bench/BenchDocuments.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/OptionsHolder.h"
#include "language/Spellcheck.h"
#include "language/WordCompletion.h"

namespace {

const std::string& UserFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qv_bench_completion_XXXXXX";
    const std::string made = ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
    if (!made.empty()) CopyShippedSpellcheckFiles(QV_SHIPPED_SPELLCHECK "/", made);
    return made;
  }();
  return folder;
}

// One English paragraph.
void SetText(TDoc& doc, const std::string& text) {
  TMemory c;
  AppendTag(c, cfLanguage, 0x409);
  c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc.Par(0)->SetContent(c);
}

// Argument 1: the overused-words tool's language data is unpacked, so that the forms of one
// word are grouped as well.
void BM_CompleteWordAfterATypedCharacter(benchmark::State& state) {
  bench::ProcessRoot();
  if (state.range(0) != 0)
    OptionsHolder().GetOverusedWordsData(9);
  else
    OptionsHolder().Flags &= static_cast<std::uint8_t>(~ohfOverusedUnpacked);
  TSpellcheckManager m(UserFolder());
  m.FindSpellcheckers();
  TSpellchecker* sc = m.GetSpellchecker(0x409, true);
  if (sc == nullptr) {
    state.SkipWithError("no English spellchecker");
    return;
  }
  sc->WaitForPowerTypeLoader();
  TDoc doc(true);
  const char* typed[] = {"The informa", "We compu", "many boo", "Some inter", "a pre"};
  std::size_t i = 0;
  TCompletionSettings settings;
  TCompletionResult result;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string text = typed[i++ % 5];
    SetText(doc, text);
    doc.Caret = TDocPosition{0, static_cast<std::int32_t>(text.size()), 0, 0};
    state.ResumeTiming();
    CompleteWord(m, doc, settings, result);
    benchmark::DoNotOptimize(result.Words.data());
  }
}
BENCHMARK(BM_CompleteWordAfterATypedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadEnglishVocabulary(benchmark::State& state) {
  for (auto _ : state) {
    TCountedWords words, phrases;
    if (!LoadBuiltInVocabulary(0x409, words, phrases)) state.SkipWithError("no vocabulary");
    benchmark::DoNotOptimize(words.Words.data());
  }
}
BENCHMARK(BM_LoadEnglishVocabulary)->Unit(benchmark::kMillisecond);

void BM_ReadEnglishCacheFile(benchmark::State& state) {
  TCountedWords words, phrases;
  LoadBuiltInVocabulary(0x409, words, phrases);
  for (std::size_t i = 0; i + 1 < words.Size() && phrases.Size() < 20000; i += 3)
    phrases.Count(words.Words[i] + " " + words.Words[i + 1], 1);
  const std::vector<std::uint8_t> file = EncodeCompletionCache(words, phrases);
  for (auto _ : state) {
    TCountedWords w, p;
    DecodeCompletionCache(file.data(), file.size(), w, p);
    benchmark::DoNotOptimize(w.Words.data());
  }
}
BENCHMARK(BM_ReadEnglishCacheFile)->Unit(benchmark::kMillisecond);

}  // namespace
