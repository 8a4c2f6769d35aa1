// Compound files: reading every stream of a 50 MB file from memory and through an open file,
// and writing such a file into memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/CompoundFile.h"

namespace {

// A Word-like file: a 40 MB main stream, a 9 MB data stream, a table stream and small streams
// in the mini stream.
void AddStreams(platform::TCompoundFileWriter& writer) {
  // The first three streams add up to 50 MB. At 300 bytes the small ones are below the format's
  // 4,096-byte cutoff, so they exercise the mini stream while the others use ordinary sectors.
  const std::vector<std::uint8_t> main(40u << 20, 'm'), data(9u << 20, 'd'), table(1u << 20, 't'), small(300, 's');
  writer.CreateStream(u"WordDocument")->Write(main.data(), main.size());
  writer.CreateStream(u"Data")->Write(data.data(), data.size());
  writer.CreateStream(u"1Table")->Write(table.data(), table.size());
  // Two letters keep the 50 storage names distinct: 0 gives _Aa, 25 gives _Za, 26 gives _Ab and 49
  // gives _Xb.
  for (int i = 0; i < 50; ++i) writer.CreateStream(u"ObjectPool/_" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26) + u"/Contents")->Write(small.data(), small.size());
}

const std::vector<std::uint8_t>& BigFile() {
  // Built once, on the first call, and handed out by reference, so both read benchmarks work on
  // the same image.
  static const std::vector<std::uint8_t> bytes = [] {
    platform::TCompoundFileWriter writer;
    AddStreams(writer);
    std::vector<std::uint8_t> out;
    writer.Finish(out);
    return out;
  }();
  return bytes;
}

// Storages and failed reads add nothing to the sum. Callers pass the result to DoNotOptimize so
// that the reads count as used.
std::size_t ReadEverything(const platform::TCompoundFile& file) {
  std::size_t total = 0;
  std::vector<std::uint8_t> bytes;
  for (const auto& e : file.Entries())
    if (!e.IsStorage && file.ReadStream(e.Path, bytes)) total += bytes.size();
  return total;
}

void BM_ReadAllStreamsFromMemory(benchmark::State& state) {
  for (auto _ : state) {
    auto file = platform::TCompoundFile::OpenMemory(BigFile());
    benchmark::DoNotOptimize(ReadEverything(*file));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigFile().size()));
}
BENCHMARK(BM_ReadAllStreamsFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadAllStreamsFromFile(benchmark::State& state) {
  char path[] = "/tmp/quorvell-bench-cfb-XXXXXX";
  const int fd = ::mkstemp(path);
  // A short write counts as a failure too, since a truncated image would not be the same test as
  // the one in memory.
  if (fd < 0 || ::write(fd, BigFile().data(), BigFile().size()) != static_cast<ssize_t>(BigFile().size())) {
    state.SkipWithError("cannot write the file");
    return;
  }
  ::unlink(path);
  // The name is already unlinked, but the open descriptor keeps the data until it is closed, so
  // nothing stays behind in /tmp. Each round opens the same descriptor, which therefore has to
  // outlive every file object made here.
  for (auto _ : state) {
    auto file = platform::TCompoundFile::OpenHandle(fd);
    benchmark::DoNotOptimize(ReadEverything(*file));
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigFile().size()));
}
BENCHMARK(BM_ReadAllStreamsFromFile)->Unit(benchmark::kMillisecond);

void BM_WriteToMemory(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh writer each round. Filling the source buffers in AddStreams is part of the measured
    // time.
    platform::TCompoundFileWriter writer;
    AddStreams(writer);
    std::vector<std::uint8_t> out;
    writer.Finish(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WriteToMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
