// Memory of the large benchmark documents (bench/make_big_rtf.py), each case in a child process
// of its own so that its peak is its own:
// - BM_PaginatedMemory/N: the N MB RTF loaded and paginated to the end on the fake fonts (the
//   layout the program uses: the view's lines, pages, headers and notes);
// - BM_ConvertMemory/<case>: what docconv does (load, then save to a file) for the 20 MB RTF to
//   .doc and to .docx, and for LibreOffice's .docx of it (made on the first run) to RTF.
// Counters: peak_MB (the child's peak resident memory), held_MB (resident memory at the end, the
// document still open), heap_MB (heap in use then), and the ratios the limits are given in:
// held_per_file (held over the RTF's size) or peak_per_content (peak over the larger of the two
// files' content, a package counted by its unpacked parts).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/BenchSupport.h"
#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Fields.h"
#include "formats/Formats.h"
#include "foundation/Zip.h"
#include "view/Line.h"
#include "view/Pagination.h"

namespace {

constexpr double Megabyte = 1024.0 * 1024.0;

// What the child reports at its end.
struct TChildFigures {
  double HeldMB = 0;
  double HeapMB = 0;
  double Count = 0;  // pages or paragraphs
  bool Ok = false;
};

double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / Megabyte;
}

// Runs work in a child process; returns the child's figures and sets peakMB to its peak
// resident memory.
TChildFigures RunInChild(const std::function<bool(double& count)>& work, double& peakMB) {
  TChildFigures figures;
  int fds[2];
  if (pipe(fds) != 0) return figures;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return figures;
  if (pid == 0) {
    close(fds[0]);
    TChildFigures mine;
    mine.Ok = work(mine.Count);
    mine.HeldMB = ResidentMegabytes();
    const struct mallinfo2 info = mallinfo2();
    mine.HeapMB = static_cast<double>(info.uordblks + info.hblkhd) / Megabyte;
    if (write(fds[1], &mine, sizeof mine) != static_cast<ssize_t>(sizeof mine)) _exit(2);
    _exit(0);  // the document is not freed: the figures are taken with it open
  }
  close(fds[1]);
  if (read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) figures.Ok = false;
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) figures.Ok = false;
  return figures;
}

void Report(benchmark::State& state, const TChildFigures& figures, double peakMB) {
  state.counters["peak_MB"] = peakMB;
  state.counters["held_MB"] = figures.HeldMB;
  state.counters["heap_MB"] = figures.HeapMB;
}

double FileMegabytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0.0 : static_cast<double>(size) / Megabyte;
}

// The size of a file's content: a ZIP package's unpacked parts, else the file itself.
double ContentMegabytes(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  double unpacked = 0;
  {
    TUnpackedZip zip(fd, "");
    for (std::int32_t i = 0; i < zip.Count(); ++i) {
      if (const TPackedFile* file = zip.Find(zip.Path(i))) unpacked += static_cast<double>(file->Size);
    }
  }
  close(fd);
  return unpacked > 0 ? unpacked / Megabyte : FileMegabytes(path);
}

void BM_PaginatedMemory(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  const std::string path = bench::BigRtfFile(megabytes);
  if (path.empty()) return state.SkipWithError("cannot write the benchmark document (python3 bench/make_big_rtf.py)");
  TChildFigures figures;
  double peakMB = 0;
  for (auto _ : state) {
    figures = RunInChild(
        [&](double& pages) {
          TProcessRoot& root = bench::ProcessRoot();
          root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
          static TFieldServicesScope fields;
          auto* doc = new TDoc(true);  // kept to the child's end
          if (!LoadFile(*doc, path, dfRtf, true)) return false;
          view::ResetPages(*doc);
          view::CompletePagination(*doc);
          pages = view::PageCount(*doc);
          return true;
        },
        peakMB);
    if (!figures.Ok) return state.SkipWithError("load or pagination failed");
  }
  Report(state, figures, peakMB);
  state.counters["pages"] = figures.Count;
  state.counters["held_per_file"] = figures.HeldMB / FileMegabytes(path);
}
BENCHMARK(BM_PaginatedMemory)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

// Converts the input into a file of that format in $TMPDIR, deleted afterwards.
void ConvertCase(benchmark::State& state, const std::string& in, TDocFormat format, const char* extension) {
  if (in.empty()) return state.SkipWithError("cannot make the input document");
  const std::string out = std::filesystem::path(in).replace_extension(std::string(".memory") + extension).string();
  TChildFigures figures;
  double peakMB = 0;
  for (auto _ : state) {
    figures = RunInChild(
        [&](double& paragraphs) {
          bench::ProcessRoot();
          RegisterFormats();
          auto* doc = new TDoc(true);  // kept to the child's end
          if (!LoadFile(*doc, in, dfDetect, true)) return false;
          paragraphs = doc->ParCount();
          return SaveDocumentToFile(*doc, out, format) == srSaved;
        },
        peakMB);
    if (!figures.Ok) return state.SkipWithError("conversion failed");
  }
  const double content = std::max(ContentMegabytes(in), ContentMegabytes(out));
  std::filesystem::remove(out);
  Report(state, figures, peakMB);
  state.counters["paragraphs"] = figures.Count;
  state.counters["content_MB"] = content;
  state.counters["peak_per_content"] = peakMB / content;
}

void BM_ConvertMemory_RtfToDoc(benchmark::State& state) { ConvertCase(state, bench::BigRtfFile(20), dfWordDoc, ".doc"); }
void BM_ConvertMemory_RtfToDocx(benchmark::State& state) {
  ConvertCase(state, bench::BigRtfFile(20), dfWordDocx, ".docx");
}
void BM_ConvertMemory_DocxToRtf(benchmark::State& state) {
  ConvertCase(state, bench::BigConvertedFile(20, ".docx", "docx:MS Word 2007 XML"), dfRtf, ".rtf");
}
BENCHMARK(BM_ConvertMemory_RtfToDoc)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertMemory_RtfToDocx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertMemory_DocxToRtf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
