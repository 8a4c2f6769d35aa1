// The large benchmark documents loaded once per program (bench/BenchSupport.h writes them), for
// the benchmarks that link the document files library.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "foundation/Content.h"
#include "foundation/Memory.h"

namespace bench {

// The document of that size, loaded on first use and kept to the end; nullptr when it cannot be
// written or loaded.
inline TDoc* LoadedBigRtf(int megabytes) {
  ProcessRoot();  // before the documents, so that it outlives them
  static std::map<int, std::unique_ptr<TDoc>> docs;
  auto& doc = docs[megabytes];
  if (!doc) {
    const std::string path = BigRtfFile(megabytes);
    if (path.empty()) return nullptr;
    doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, path, dfRtf, true)) {
      doc.reset();
      return nullptr;
    }
  }
  return doc.get();
}

// 30,000 paragraphs of 120 characters: about a thousand pages.
inline std::unique_ptr<TDoc> ThousandPages(bool hidden) {
  ProcessRoot();
  auto doc = std::make_unique<TDoc>(hidden);
  const std::string text(120, 'x');
  for (std::int32_t p = 0; p < 30000; ++p) {
    TPar* par = p == 0 ? doc->Par(0) : doc->AppendNewPar(stMain);
    TMemory c;
    c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    AppendTag(c, tcSpecialChar, pcParEnd);
    par->SetContent(c);
  }
  return doc;
}

// Times loading the file into a fresh document, each document freed outside the timing; reports
// the bytes read, the paragraphs loaded and the peak resident memory of the process while
// loading (peak_rss_MB). Failing that
// (`missing` when there is no file), the benchmark is skipped.
inline void TimeLoads(benchmark::State& state, const std::string& path, TDocFormat format, const char* missing) {
  ProcessRoot();
  if (path.empty()) return state.SkipWithError(missing);
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::int32_t paragraphs = 0;
  ResetPeakRss();
  for (auto _ : state) {
    auto doc = std::make_unique<TDoc>(true);
    if (!LoadFile(*doc, path, format, true)) return state.SkipWithError("load failed");
    paragraphs = doc->ParCount();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["paragraphs"] = paragraphs;
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// Times saving the benchmark document of state.range(0) megabytes into memory in that format;
// reports the bytes written, the peak resident memory of the process while saving (the
// document included: peak_rss_MB) and the memory resident before (loaded_rss_MB), and returns
// the size of one save (0 when skipped).
inline std::int64_t TimeSavesToMemory(benchmark::State& state, TDocFormat format) {
  TDoc* doc = LoadedBigRtf(static_cast<int>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("cannot load the benchmark document (python3 bench/make_big_rtf.py)");
    return 0;
  }
  ResetPeakRss();
  state.counters["loaded_rss_MB"] = PeakRssMegabytes();
  std::int64_t written = 0;
  for (auto _ : state) {
    TMemory target;
    if (SaveDocumentToMemory(*doc, target, format) != srSaved) {
      state.SkipWithError("save failed");
      return 0;
    }
    written = target.Size();
    benchmark::DoNotOptimize(target.Data());
  }
  state.SetBytesProcessed(state.iterations() * written);
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  return written;
}

}  // namespace bench
