// The document dispatcher: a new document from the built-in Normal template, opening and then
// closing 100 small documents, and opening the 20 MB benchmark document (the dispatcher's
// path: load, editing times, recent lists; no document window exists yet).
//
//   bench_docmanager --benchmark_filter=BM_OpenBigDoc
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "docmanager/DocDisp.h"
#include "foundation/Options.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own below $TMPDIR, removed at the end.
struct TBenchFolder {
  // The process id in the name keeps two runs at the same time out of each other's folder. An
  // empty TMPDIR counts as unset.
  fs::path Path;
  TBenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp");
    Path = base / ("quorvell-bench-docmanager-" + std::to_string(::getpid()));
    // Creates the folder itself along with Templates, so the benchmarks can write files straight
    // into Path.
    fs::create_directories(Path / "Templates");
  }
  ~TBenchFolder() {
    // The overload with an error code does not throw for file system errors, which matters in a
    // destructor; a folder that cannot be removed is left.
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

// The plain host, but the desktop's recent-files list is left alone.
struct TQuietHost : IDocDispatcherHost {
  void AnnounceRecentFile(const AnsiString&) override {}
};

std::unique_ptr<TDocDispatcher> MakeDispatcher(const TBenchFolder& folder) {
  bench::ProcessRoot();
  // Static, because the slot refers to the host beyond this call. It is installed on the first
  // call and stays for the dispatchers of the later benchmarks.
  static TQuietHost host;
  static platform::TScopedService hostScope(DocDispatcherHostSlot, host);
  // These options are shared by the whole process, so each call points them at the folder of the
  // benchmark now running. Both folder strings end in a slash.
  Options()->LoadSave.UseDocFolder = true;
  Options()->LoadSave.DocFolder = folder.Path.string() + "/";
  auto dispatcher = std::make_unique<TDocDispatcher>();
  dispatcher->TemplatesFolderOverride = (folder.Path / "Templates").string() + "/";
  return dispatcher;
}

// Closes from the last document to the first. The loop ends only because each CloseDoc lowers the
// count.
void CloseAll(TDocDispatcher& d) {
  while (d.DocCount() > 0) d.CloseDoc(d.Doc(d.DocCount() - 1), true);
}

void BM_NewDocFromNormal(benchmark::State& state) {
  TBenchFolder folder;
  // Declared after the folder, so the dispatcher is destroyed first and its folder still exists
  // until then.
  auto d = MakeDispatcher(folder);
  for (auto _ : state) {
    if (!d->NewDoc("", dfRtf, false)) {
      state.SkipWithError("NewDoc failed");
      break;
    }
    // Closing is not timed, and it brings every round back to a dispatcher without documents.
    state.PauseTiming();
    CloseAll(*d);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewDocFromNormal)->Unit(benchmark::kMillisecond);

void BM_OpenClose100(benchmark::State& state) {
  TBenchFolder folder;
  const std::string small =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard\\f0\\fs24 A small document with {\\b bold} and {\\cf1 red} text.\\par"
      "\\pard\\qc A second paragraph, centred.\\par}";
  std::vector<std::string> files;
  for (int i = 0; i < 100; ++i) {
    const fs::path file = folder.Path / ("small" + std::to_string(i) + ".rtf");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything opens it.
    std::ofstream(file, std::ios::binary) << small;
    files.push_back(file.string());
  }
  auto d = MakeDispatcher(folder);
  for (auto _ : state) {
    // All 100 documents are open together before the first is closed. Unlike in the other two
    // benchmarks, closing them belongs to the measured time.
    for (const std::string& file : files)
      if (!d->OpenDoc(file, dfDetect, 0)) state.SkipWithError("OpenDoc failed");
    CloseAll(*d);
  }
}
BENCHMARK(BM_OpenClose100)->Unit(benchmark::kMillisecond);

void BM_OpenBigDoc(benchmark::State& state) {
  bench::ProcessRoot();
  // Fetched before the loop, so making the file is not timed; an empty path means there is none to
  // open.
  const std::string path = bench::BigRtfFile(20);
  if (path.empty()) {
    state.SkipWithError("cannot write the benchmark document (python3 bench/make_big_rtf.py)");
    return;
  }
  TBenchFolder folder;
  auto d = MakeDispatcher(folder);
  for (auto _ : state) {
    if (!d->OpenDoc(path, dfDetect, odfNotRecent)) {
      state.SkipWithError("OpenDoc failed");
      break;
    }
    state.PauseTiming();
    CloseAll(*d);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenBigDoc)->Unit(benchmark::kMillisecond);

}  // namespace
