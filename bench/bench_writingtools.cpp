// The writing tools: a thesaurus lookup in the installed English data (the index read once),
// a long expression evaluated, the word frequencies list of many words grouped and sorted, and
// the overused-words search through a 100-page document that repeats no word.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "bench/BenchDocuments.h"
#include "document/Calculator.h"
#include "document/Document.h"
#include "foundation/Content.h"
#include "language/Repetitions.h"
#include "language/Thesaurus.h"
#include "language/WordFrequencyList.h"

namespace {

void BM_ThesaurusLookup(benchmark::State& state) {
  struct stat st{};
  if (::stat(ThesaurusIndexFile, &st) != 0) {
    state.SkipWithError("mythes-en-us is not installed");
    return;
  }
  TThesaurusServices thesaurus(ThesaurusIndexFile, ThesaurusDataFile);
  std::vector<TThesaurusMeaning> meanings;
  AnsiString error;
  thesaurus.Lookup("open", meanings, error);  // reads the index
  const char* words[] = {"happy", "run", "table", "quick", "light", "zebra"};
  std::size_t i = 0;
  for (auto _ : state) {
    thesaurus.Lookup(words[i++ % 6], meanings, error);
    benchmark::DoNotOptimize(meanings.data());
  }
}
BENCHMARK(BM_ThesaurusLookup)->Unit(benchmark::kMicrosecond);

void BM_CalculateLongExpression(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "(12.5 * 3 + 4%) - ";
  text += "1";
  for (auto _ : state) {
    TCalcState calc;
    long double value = 0;
    benchmark::DoNotOptimize(EvaluateCalcText(text, calc, value));
  }
}
BENCHMARK(BM_CalculateLongExpression)->Unit(benchmark::kMillisecond);

void BM_FrequencyList(benchmark::State& state) {
  TWordFrequencies f;
  f.Language = 0x0409;
  for (int w = 0; w < 50000; ++w) {
    f.Phrases.emplace_back("word" + std::to_string(w), static_cast<std::int32_t>(f.Records.size()));
    const int count = 1 + w % 7;
    for (int k = 0; k < count; ++k) {
      TWordOccurrence o;
      o.Entry.Par = w + k;
      f.Records.push_back(o);
    }
    f.Records[static_cast<std::size_t>(f.Phrases.back().second)].Count = count;
  }
  TFrequencyOptions options;
  options.BringUnwantedToTop = true;
  for (auto _ : state) benchmark::DoNotOptimize(BuildFrequencyList(f, options, nullptr).size());
}
BENCHMARK(BM_FrequencyList)->Unit(benchmark::kMillisecond);

void BM_OverusedWordsReport(benchmark::State& state) {
  bench::ProcessRoot();
  auto doc = std::make_unique<TDoc>(false);
  // 100 pages of 500 words, every word different, so the search walks to the end.
  for (std::int32_t p = 0; p < 5000; ++p) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "w" + std::to_string(p) + "x" + std::to_string(i) + " ";
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    TMemory c;
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    par->SetContent(c);
  }
  doc->SetFlag(dsCaretUnplaced, false);
  TRepetitionOptions options;
  for (auto _ : state) {
    TRepetition found;
    benchmark::DoNotOptimize(FindRepetition(*doc, TDocPosition{}, true, false, options, found));
  }
}
BENCHMARK(BM_OverusedWordsReport)->Unit(benchmark::kMillisecond);

}  // namespace
