// Backups and safe copies. BM_CreateBackup backs up one document into a backup folder that
// holds 10,000 backups of 1,000 documents (ten each, in a sub-folder per document): the walk
// of the whole folder, the groups, the pruning of this document's oldest backup and the copy.
// BM_SafeCopy writes the safe copy of the 20 MB benchmark document.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/Backups.h"
#include "docfiles/DocLoad.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "foundation/Options.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path, const std::string& bytes, std::time_t when) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void BM_CreateBackup(benchmark::State& state) {
  bench::ProcessRoot();
  const fs::path root = fs::temp_directory_path() / ("quorvell-bench-backups-" + std::to_string(::getpid()));
  const fs::path folder = root / "Backup";
  fs::create_directories(folder);
  const std::time_t base = 1700000000;
  for (int d = 0; d < 1000; ++d) {
    const std::string name = "Document " + std::to_string(d) + ".rtf";
    fs::create_directories(folder / name);
    for (int b = 0; b < 10; ++b)
      Touch((folder / name / BackupFileName(name, base + 86400 * b)).string(), "{\\rtf1 x}",
            base + 86400 * b);
  }
  const std::string source = (root / "Letter.rtf").string();
  TOptions& o = *Options();
  o.Settings.BackupFolder = folder.string();
  o.LoadSave.CreateBackup = true;
  o.LoadSave.Backup_MaxFiles = 5;  // ten per document
  o.LoadSave.Backup_SepFolders = true;
  o.LoadSave.Backup_MaxAmount = 100000;
  TDoc doc(true);
  doc.SetFlag(dsBackupRequested, true);
  std::time_t when = base;
  for (auto _ : state) {
    when += 60;  // a new stamp each time
    state.PauseTiming();
    Touch(source, "{\\rtf1 the document}", when);
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc.CreateBackup(source, source));
  }
  fs::remove_all(root);
}
BENCHMARK(BM_CreateBackup)->Unit(benchmark::kMillisecond);

void BM_SafeCopy(benchmark::State& state) {
  bench::ProcessRoot();
  const std::string big = bench::BigRtfFile(20);
  TDoc doc(true);
  if (big.empty() || !LoadFile(doc, big, dfRtf)) {
    state.SkipWithError("no benchmark document");
    return;
  }
  doc.SetModified(true);
  for (auto _ : state) {
    doc.SetFlag(dsSafeCopyStale, true);
    doc.WriteSafeCopy();
  }
  if (!doc.Flag(dsSafeCopyOpen)) state.SkipWithError("the safe copy was not written");
}
BENCHMARK(BM_SafeCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
