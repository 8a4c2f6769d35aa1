// ZIP archives: listing an archive of 10,000 entries and extracting an entry of 100 MB.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>

#include "foundation/Zip.h"

namespace {

// Takes the size from the end position, then reads it all in one call. A file that can't be opened
// or comes up short gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::vector<std::uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(out.data(), 1, out.size(), f) != out.size()) out.clear();
    std::fclose(f);
  }
  return out;
}

const std::vector<std::uint8_t>& ManyEntries() {
  static const std::vector<std::uint8_t> zip = [] {
    const std::string path = "/tmp/quorvell-bench-many.zip";
    TZipFile writer;
    writer.Open(path);
    writer.Stored = true;
    const TZipScope quiet({.ShowProgress = false});
    for (int i = 0; i < 10000; ++i) {
      const std::string text = "entry " + std::to_string(i);
      // Entry 123 becomes folder23/part123.xml with the text "entry 123"; the 50 folders get 200
      // entries each.
      writer.AddBlock(text.data(), text.size(), "folder" + std::to_string(i % 50) + "/part" + std::to_string(i) + ".xml");
    }
    // Closed before reading back, as a ZIP archive ends with the central directory that lists its
    // entries.
    writer.Close();
    std::vector<std::uint8_t> bytes = ReadAll(path);
    ::unlink(path.c_str());
    return bytes;
  }();
  return zip;
}

const std::vector<std::uint8_t>& BigEntry() {
  static const std::vector<std::uint8_t> zip = [] {
    // 104,857,600 bytes of random picks from seven tags and words. The fixed seed gives the same
    // bytes on each run, and the inner bound cuts the last word at the end of the vector.
    std::vector<std::uint8_t> data(100u << 20);
    std::mt19937 rng(1);
    static const char words[][10] = {"<w:p>", "<w:r>", "text ", "</w:r>", "</w:p>", "lorem ", "ipsum "};
    for (std::size_t i = 0; i < data.size();) {
      for (const char* p = words[rng() % 7]; *p != 0 && i < data.size(); ++p) data[i++] = static_cast<std::uint8_t>(*p);
    }
    const std::string path = "/tmp/quorvell-bench-big.zip";
    TZipFile writer;
    writer.Open(path);
    const TZipScope quiet({.ShowProgress = false});
    writer.AddBlock(data.data(), data.size(), "word/document.xml");
    writer.Close();
    std::vector<std::uint8_t> bytes = ReadAll(path);
    ::unlink(path.c_str());
    return bytes;
  }();
  return zip;
}

void BM_List10000Entries(benchmark::State& state) {
  const std::vector<std::uint8_t>& zip = ManyEntries();
  for (auto _ : state) {
    // Built inside the loop, so its construction is timed together with Count().
    TUnpackedZip unpacked(zip, "/tmp/x/");
    benchmark::DoNotOptimize(unpacked.Count());
  }
}
BENCHMARK(BM_List10000Entries)->Unit(benchmark::kMillisecond);

void BM_Extract100MbEntry(benchmark::State& state) {
  const std::vector<std::uint8_t>& zip = BigEntry();
  // A writable array, since mkdtemp replaces the six X characters in place.
  char folder[] = "/tmp/quorvell-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return;
  const std::string dest = std::string(folder) + "/";
  // Built outside the loop, so just ExtractFile is timed. The clean-up below goes from the file up
  // through its folders, because rmdir refuses a folder that isn't empty.
  TUnpackedZip unpacked(zip, dest);
  for (auto _ : state) benchmark::DoNotOptimize(unpacked.ExtractFile(dest + "word/document.xml"));
  ::unlink((dest + "word/document.xml").c_str());
  ::rmdir((dest + "word").c_str());
  ::rmdir(folder);
}
BENCHMARK(BM_Extract100MbEntry)->Unit(benchmark::kMillisecond);

}  // namespace
