// Words, sentences and word lists over the 20 MB benchmark document (bench/make_big_rtf.py),
// loaded once: every sentence walked with GetSentenceAt (5 MB beside it to show the time is
// linear), GetWordAt at 1,000,000 positions, and the word and phrase lists of 1,000 pages of
// text rebuilt with a spellchecker stand-in whose keys are the words in lower case. The list
// benchmark reports the bytes its lists hold per word.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/BenchDocuments.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/WordLists.h"
#include "foundation/CharClasses.h"
#include "platform/FakeFonts.h"

namespace {

struct LowerCaseKeys : ILanguageServices {
  AnsiString GetWordKey(const AnsiString& word, std::int32_t) override {
    AnsiString key = word;
    // The cast keeps bytes from 0x80 up from reaching LowerCaseChar as negative numbers where char
    // is signed.
    for (char& c : key) c = LowerCaseChar(static_cast<unsigned char>(c));
    return key;
  }
};

TDoc* Document(int megabytes) { return bench::LoadedBigRtf(megabytes); }

void BM_SentenceWalk(benchmark::State& state) {
  TDoc* doc = Document(static_cast<int>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  std::int64_t sentences = 0;
  std::int64_t chars = 0;
  for (auto _ : state) {
    sentences = 0;
    chars = 0;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      // Offset of the paragraph's last character, its end mark. The walk stops before it, so a
      // paragraph with nothing but its mark adds one character and no sentence.
      const std::int32_t mark = doc->Par(p)->CharCount() - 1;
      chars += mark + 1;
      for (std::int32_t o = 0; o < mark;) {
        TDocRange r;
        doc->GetSentenceAt(TDocPosition{p, o, 0, 0}, r);
        ++sentences;
        // Goes on just past the end found, and by at least one character, so the loop finishes
        // even when the range ends at or before o. From o = 0, an end at 40 gives 41 and an end at
        // 0 gives 1.
        o = std::max(r.End.Offset, o) + 1;
      }
    }
  }
  state.counters["sentences"] = static_cast<double>(sentences);
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_SentenceWalk)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_WordAt(benchmark::State& state) {
  TDoc* doc = Document(20);
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document");
    return;
  }
  constexpr std::int32_t Positions = 1000000;
  std::int64_t letters = 0;
  for (auto _ : state) {
    std::int32_t p = 0;
    std::int32_t o = 0;
    for (std::int32_t n = 0; n < Positions; ++n) {
      // The step of 7 may overshoot the paragraph; the rest is dropped and the next paragraph
      // starts at 0. With 20 characters the offsets are 0, 7 and 14, and 21 moves on. After the
      // last paragraph the walk wraps to the first.
      if (o >= doc->Par(p)->CharCount()) {
        o = 0;
        p = (p + 1) % doc->ParCount();
      }
      TDocSpan word;
      doc->GetWordAt(TDocPosition{p, o, 0, 0}, word);
      letters += word.Length;
      o += 7;
    }
  }
  benchmark::DoNotOptimize(letters);
  state.SetItemsProcessed(state.iterations() * Positions);
}
BENCHMARK(BM_WordAt)->Unit(benchmark::kMillisecond);

void BM_WordLists1000Pages(benchmark::State& state) {
  TDoc* doc = Document(20);
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document");
    return;
  }
  LowerCaseKeys keys;
  // Declared after keys, so the scope ends before the object it refers to is destroyed.
  platform::TScopedService<ILanguageServices> keysScope(LanguageServicesSlot, keys);
  // A page of about 3,000 characters.
  constexpr std::int64_t Chars = 1000 * 3000;
  std::int32_t pars = 0;
  // Counts the paragraph that reaches the limit too: at 300 characters each, 10,000 paragraphs are
  // taken. A shorter document is used whole.
  for (std::int64_t chars = 0; pars < doc->ParCount() && chars < Chars; ++pars) chars += doc->Par(pars)->CharCount();
  std::int64_t words = 0;
  std::int64_t entries = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    words = entries = 0;
    bytes = 0;
    for (std::int32_t p = 0; p < pars; ++p) {
      TPar& par = *doc->Par(p);
      // Without this the list would still be marked valid from the round before, and the loop
      // would not time a rebuild.
      par.ClearFlagBits(pflWordListValid);
      const TParWordList& list = BuildWordList(par, p);
      entries += list.Count();
      for (std::int32_t i = 0; i < list.Count(); ++i) words += list.Record(i).IsPhrase == 0 ? 1 : 0;
      bytes += list.ByteSize();
    }
  }
  state.counters["paragraphs"] = pars;
  state.counters["words"] = static_cast<double>(words);
  // Phrases count as entries but not as words: 100 words with 20 phrases give 1.2.
  state.counters["entries_per_word"] = words > 0 ? static_cast<double>(entries) / static_cast<double>(words) : 0;
  state.counters["bytes_per_word"] = words > 0 ? static_cast<double>(bytes) / static_cast<double>(words) : 0;
}
BENCHMARK(BM_WordLists1000Pages)->Unit(benchmark::kMillisecond);

}  // namespace
