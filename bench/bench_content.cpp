// Walking a large paragraph content stream (about 1 MB of text runs and tags) with the cursor,
// building its plain text and bringing it into normal form.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "foundation/Content.h"

namespace {

// The seed is fixed, so every run measures the same stream. The size is checked before each item,
// so the result passes the target by at most one item and the end mark.
TMemory MakeContent(std::int32_t targetSize) {
  TMemory m;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // The unsigned product wraps modulo 2^32, as the generator needs. Its low bits repeat after
    // short periods, so only the upper 16 are used, giving 0 to 65535.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const std::string words = "the quick brown fox jumps over the lazy dog while ";
  while (m.Size() < targetSize) {
    // Out of 16 draws, on average 8 become text, 4 attribute tags, 2 tabs, 1 a wide character and
    // 1 an extent tag.
    std::uint32_t r = next() % 16;
    if (r < 8) {
      std::int32_t len = 1 + static_cast<std::int32_t>(next() % 40);
      std::int32_t from = static_cast<std::int32_t>(next() % (words.size() - 1));
      // The text is 50 characters long and the start is 0 to 48, so a run can pass the end: start
      // 45 with length 40 is cut to 5.
      if (from + len > static_cast<std::int32_t>(words.size())) len = static_cast<std::int32_t>(words.size()) - from;
      m.AppendBlock(words.data() + from, len);
    } else if (r < 12) {
      AppendTag(m, static_cast<std::uint8_t>(next() % 23), static_cast<std::int32_t>(next() % 4));
    } else if (r < 14) {
      AppendTag(m, tcSpecialChar, pcTab);
    } else if (r < 15) {
      AppendTag(m, tcWideChar, 0x263A);
    } else {
      AppendTag(m, (next() & 1) ? tcExtentStart : tcExtentEnd, static_cast<std::int32_t>(next() % 50));
    }
  }
  // Appended after the loop, so the paragraph end is the last item whatever was drawn before it.
  AppendTag(m, tcSpecialChar, pcParEnd);
  return m;
}

const TMemory& Content() {
  // The benchmarks call this ahead of their loops, so building the stream is not timed.
  static TMemory content = MakeContent(1 << 20);
  return content;
}

void BM_CursorScan(benchmark::State& state) {
  const TMemory& content = Content();
  for (auto _ : state) {
    // Reset for each pass, so a pass does not start with the attributes the previous one ended
    // with.
    TCharFormat format = DefaultCharFormat;
    std::int64_t chars = 0;
    for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
      chars += c.CharCount();
      c.ApplyTo(format);
    }
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(format);
  }
  state.SetBytesProcessed(state.iterations() * content.Size());
}
BENCHMARK(BM_CursorScan);

void BM_CursorScanBackwards(benchmark::State& state) {
  const TMemory& content = Content();
  for (auto _ : state) {
    // Starts behind the last item; Prev returns false when nothing is left before the cursor,
    // which ends the count.
    TContentCursor c(content, content.Size());
    std::int64_t items = 0;
    while (c.Prev()) ++items;
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(state.iterations() * content.Size());
}
BENCHMARK(BM_CursorScanBackwards);

void BM_BuildPlainText(benchmark::State& state) {
  const TMemory& content = Content();
  TMemory plain;
  for (auto _ : state) {
    BuildPlainText(content, plain);
    benchmark::DoNotOptimize(plain.Data());
  }
  state.SetBytesProcessed(state.iterations() * content.Size());
}
BENCHMARK(BM_BuildPlainText);

void BM_Normalize(benchmark::State& state) {
  const TMemory& content = Content();
  TNormalizeContext ctx;
  // Answers from the number alone, 13 giving 1 for example, so no document with a field table is
  // needed.
  ctx.FieldKind = [](std::int32_t h) { return static_cast<int>(h % 6); };
  TMemory work;
  for (auto _ : state) {
    state.PauseTiming();
    // NormalizeContent changes its argument in place. Without a new copy, each round after the
    // first would measure content that is already normal. The copy is made while the timer is
    // stopped.
    work.Assign(content);
    state.ResumeTiming();
    TNormalizeResult r = NormalizeContent(work, ctx);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * content.Size());
}
BENCHMARK(BM_Normalize);

}  // namespace
