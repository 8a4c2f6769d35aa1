// Saving the benchmark documents as e-books: the thousand-page document of
// bench::ThousandPages (target: under 3 s) and the 5 MB RTF document of bench::BigRtfFile,
// each written as an EPUB file with its chapter passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchDocuments.h"
#include "formats/Ebook.h"

namespace {

void SaveBook(benchmark::State& state, TDoc& doc, const std::string& path) {
  TSaveDocAsEbook_Options options;
  options.Title = u"Benchmark";
  for (auto _ : state) {
    if (!TryWriteEbook(doc, path, options)) state.SkipWithError("the book was not written");
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::filesystem::remove(path, ec);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ec ? 0 : size));
}

void BM_EpubThousandPages(benchmark::State& state) {
  std::unique_ptr<TDoc> doc = bench::ThousandPages(true);
  SaveBook(state, *doc, bench::BigRtfFile(5) + ".pages.epub");
}
BENCHMARK(BM_EpubThousandPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EpubBigRtf(benchmark::State& state) {
  TDoc* doc = bench::LoadedBigRtf(static_cast<int>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("the benchmark document did not load");
    return;
  }
  SaveBook(state, *doc, bench::BigRtfFile(static_cast<int>(state.range(0))) + ".epub");
}
BENCHMARK(BM_EpubBigRtf)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
