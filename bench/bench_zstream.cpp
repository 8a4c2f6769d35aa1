// Compressing and decompressing 50 MB, through the buffer routines and the streams.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "foundation/ZStream.h"

namespace {

constexpr std::size_t DataSize = 50u << 20;

// Text-like data: compressible, but not trivially.
const std::vector<std::uint8_t>& Data() {
  // The fixed seed gives the same bytes on each run, so results can be compared; the benchmarks
  // below share this one copy.
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> v(DataSize);
    std::mt19937 rng(7);
    static const char words[][12] = {"the ", "settings ", "of ", "a ", "word ", "document ", "and ", "its "};
    std::size_t i = 0;
    while (i < v.size()) {
      const char* w = words[rng() % 8];
      for (const char* p = w; *p && i < v.size(); ++p) v[i++] = static_cast<std::uint8_t>(*p);
      // After a word, with a chance of 1 in 16, one random byte goes in and breaks up the repeats
      // that eight words alone would give. The word may have filled the vector, so the bound is
      // checked again.
      if (i < v.size() && rng() % 16 == 0) v[i++] = static_cast<std::uint8_t>(rng());
    }
    return v;
  }();
  return data;
}

void BM_CompressBuffer(benchmark::State& state) {
  const auto& data = Data();
  std::vector<std::uint8_t> out;
  for (auto _ : state) CompressBuffer(data.data(), data.size(), out, static_cast<int>(state.range(0)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
  // Compressed size over original size: 0.25 would mean a quarter, so lower is better. The level,
  // 6 or 9, comes from Arg.
  state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(data.size());
}
BENCHMARK(BM_CompressBuffer)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_DecompressBuffer(benchmark::State& state) {
  const auto& data = Data();
  std::vector<std::uint8_t> z, out;
  CompressBuffer(data.data(), data.size(), z, 9);
  // Arg(1) passes the true output size, Arg(0) passes 0, so the two runs show what knowing the
  // size beforehand is worth.
  const std::size_t expected = state.range(0) ? data.size() : 0;
  for (auto _ : state) DecompressBuffer(z.data(), z.size(), out, expected, data.size(), 15);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_DecompressBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StreamRoundTrip(benchmark::State& state) {
  const auto& data = Data();
  std::vector<std::uint8_t> back(65536);
  for (auto _ : state) {
    auto z = CompressToStream(data.data(), data.size(), 6);
    TMemoryStream source(z->Memory(), z->SizeInUse());
    TZDecompressionStream d(source, 15);
    std::int64_t total = 0;
    // Reads pieces of up to 65,536 bytes until Read returns 0 or less. The total catches missing
    // or surplus bytes, not changed ones.
    for (std::int32_t n; (n = d.Read(back.data(), static_cast<std::int32_t>(back.size()))) > 0;) total += n;
    if (total != static_cast<std::int64_t>(data.size())) state.SkipWithError("round trip lost data");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_StreamRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
