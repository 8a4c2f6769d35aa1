// The clip library: the rescan of a library of 5,000 clips whose thumbnails are all cached
// (the scan, the comparison with the current tree and every thumbnail taken from the cache),
// and building the thumbnails of 500 pictures of 200 x 100 pixels from their files.
//
//   bench_cliplibrary --benchmark_filter=BM_RescanCachedLibrary
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "docmanager/ClipLibrary.h"

namespace {

namespace fs = std::filesystem;

// Builds an uncompressed 24-bit BMP in memory: a 54-byte header, then pixel bytes all 0x40, so
// every picture of one size has the same bytes.
std::string Bmp(int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: width 200 gives 600 with no padding, width 201
  // gives 603 rounded up to 604. At 200 x 100 the file is 54 + 60000 = 60054 bytes.
  const int row = (width * 3 + 3) / 4 * 4;
  const int size = 54 + row * height;
  std::string b(static_cast<std::size_t>(size), '\x40');
  // The header fields not set below, compression among them, must read as zero.
  std::fill(b.begin(), b.begin() + 54, '\0');
  // Writes the value low byte first, as BMP requires, whatever the byte order of the machine.
  auto put32 = [&b](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(size));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  return b;
}

// A library below $TMPDIR: folders of 500 picture clips each under "Images", removed at the end.
struct TBenchLibrary {
  fs::path Path;
  explicit TBenchLibrary(int pictures) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp");
    // The process id and the picture count keep libraries apart; the destructor removes this
    // parent folder, not just Path.
    Path = base / ("quorvell-bench-cliplib-" + std::to_string(::getpid()) + "-" + std::to_string(pictures)) / "Clip Library";
    const std::string bytes = Bmp(200, 100);
    for (int i = 0; i < pictures; ++i) {
      const fs::path folder = Path / "Images" / ("Set " + std::to_string(i / 500));
      // The first picture of each set makes its folder: 5,000 pictures give Set 0 to Set 9.
      if (i % 500 == 0) fs::create_directories(folder);
      std::ofstream(folder / ("clip " + std::to_string(i) + ".bmp"), std::ios::binary) << bytes;
    }
  }
  ~TBenchLibrary() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing out of the destructor.
    fs::remove_all(Path.parent_path(), ec);
  }
};

// Walks the folder tree depth first; built is added to, never reset, so callers start it at zero.
void VisitThumbnails(TInlinePreviewCache& cache, TClipLibFolder& folder, TBitmap& bitmap, std::size_t& built) {
  for (const TClipFile& file : folder.Files) built += cache.GetPreview(folder.Path + file.Name, folder, bitmap) ? 1 : 0;
  for (auto& sub : folder.SubFolders) VisitThumbnails(cache, *sub, bitmap, built);
}

void BM_RescanCachedLibrary(benchmark::State& state) {
  TBenchLibrary files(5000);
  TClipLibrary library(files.Path.string());
  TInlinePreviewCache cache;
  library.Rescan(&cache);
  TBitmap bitmap;
  std::size_t built = 0;
  // This untimed pass asks for every thumbnail once, so the timed loop finds the cache filled.
  VisitThumbnails(cache, *library.Root(), bitmap, built);
  for (auto _ : state) {
    benchmark::DoNotOptimize(library.Rescan(&cache));
    std::size_t shown = 0;
    VisitThumbnails(cache, *library.Root(), bitmap, shown);
    benchmark::DoNotOptimize(shown);
  }
  state.counters["clips"] = static_cast<double>(library.Root()->FileCount());
}
BENCHMARK(BM_RescanCachedLibrary)->Unit(benchmark::kMillisecond);

void BM_Build500Thumbnails(benchmark::State& state) {
  TBenchLibrary files(500);
  TClipLibrary library(files.Path.string());
  library.Rescan();
  TBitmap bitmap;
  for (auto _ : state) {
    // A fresh cache per iteration, or later iterations would find the thumbnails of the first.
    TInlinePreviewCache cache;
    std::size_t built = 0;
    VisitThumbnails(cache, *library.Root(), bitmap, built);
    benchmark::DoNotOptimize(built);
  }
}
BENCHMARK(BM_Build500Thumbnails)->Unit(benchmark::kMillisecond);

}  // namespace

