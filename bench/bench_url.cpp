// The address test of AutoCorrect and hyperlinks over a whole document: LooksLikeUrl and
// ParseUrl on every word (text between blanks) of the 20 MB benchmark document
// (bench/make_big_rtf.py, loaded once before timing).
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Url.h"

namespace {

// The plain text of every paragraph of the document.
const std::vector<std::string>& DocumentTexts() {
  // Runs on the first call only. The document is freed on return and just the strings stay. A
  // failed load leaves an empty list, which is kept, so later calls do not try again.
  static const std::vector<std::string> texts = [] {
    bench::ProcessRoot();
    std::vector<std::string> result;
    const std::string path = bench::BigRtfFile(20);
    auto doc = std::make_unique<TDoc>(true);
    if (path.empty() || !LoadFile(*doc, path, dfRtf, true)) return result;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      const TMemory& text = doc->Par(p)->PlainText;
      // The size is passed explicitly, so a zero byte in the text does not cut the string short.
      result.emplace_back(reinterpret_cast<const char*>(text.Data()), static_cast<size_t>(text.Size()));
    }
    return result;
  }();
  return texts;
}

void BM_UrlTestsOverEveryWord(benchmark::State& state) {
  const std::vector<std::string>& texts = DocumentTexts();
  if (texts.empty()) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  std::int64_t words = 0, bytes = 0, urls = 0;
  TURLComponents parts;
  for (auto _ : state) {
    words = bytes = urls = 0;
    for (const std::string& text : texts) {
      const std::string_view all(text);
      size_t start = 0;
      // Only the space character separates words; a tab stays inside one. For "a  bc" the word "a"
      // ends at 1, start 2 finds a space at once and is skipped as empty, and start 3 takes "bc"
      // up to the end at 5.
      while (start < all.size()) {
        size_t end = all.find(' ', start);
        if (end == std::string_view::npos) end = all.size();
        if (end > start) {
          const std::string word(all.substr(start, end - start));
          urls += LooksLikeUrl(word) ? 1 : 0;
          // Parsed whatever LooksLikeUrl answered, so both functions are timed on every word.
          ParseUrl(word, parts);
          benchmark::DoNotOptimize(parts);
          ++words;
        }
        start = end + 1;
      }
      bytes += static_cast<std::int64_t>(text.size());
    }
  }
  // bytes is reset each round and holds one pass, hence the product with the iterations.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["words"] = static_cast<double>(words);
  state.counters["urls"] = static_cast<double>(urls);
}
BENCHMARK(BM_UrlTestsOverEveryWord)->Unit(benchmark::kMillisecond);

}  // namespace
