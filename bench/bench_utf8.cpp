// UTF-8 <-> UTF-16 over 10 MB of mixed text, and 8-bit <-> UTF-16 by code page.
#include <benchmark/benchmark.h>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// About 10 MB of UTF-8: Latin, accented, Cyrillic, Greek, CJK and emoji.
const WideString& MixedText() {
  // Built on the first call and shared by the benchmarks, which must ask for it before their timed
  // loops.
  static const WideString text = [] {
    const WideString piece =
        u"The quick brown fox, d\u00E9j\u00E0 vu \u2013 \u0421\u044A\u0435\u0448\u044C \u0436\u0435 "
        u"\u03B1\u03B2\u03B3 \u4E00\u4E8C\u4E09 \U0001F600 caf\u00E9 na\u00EFve \u20AC12.50\r\n";
    WideString t;
    // The size is tested in UTF-8 bytes, which converts the whole text each time; adding 4,096
    // pieces at once keeps those tests few. A piece is 96 bytes in UTF-8 and a block 393,216, so
    // 26 blocks pass the limit.
    while (WideToUtf8(t).size() < 10'000'000) {
      WideString block;
      for (int i = 0; i < 4096; ++i) block += piece;
      t += block;
    }
    return t;
  }();
  return text;
}

void BM_WideToUtf8(benchmark::State& state) {
  const WideString& text = MixedText();
  // Kept outside the loop so that its storage can be reused from round to round.
  AnsiString out;
  for (auto _ : state) {
    WideToUtf8(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void BM_Utf8ToWide(benchmark::State& state) {
  const AnsiString utf8 = WideToUtf8(MixedText());
  WideString out;
  for (auto _ : state) {
    Utf8ToWide(utf8, out);
    benchmark::DoNotOptimize(out.data());
  }
  // The rate counts UTF-8 bytes here as in the opposite direction, so the two can be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(utf8.size()));
}

// 10 MB of 8-bit text in a code page (every byte the code page defines).
AnsiString EightBitText(int codePage) {
  AnsiString sample;
  // The 224 values from 0x20 to 0xFF go to UTF-16 and back, so the repeated sample is what the
  // code page itself writes. In 932 some bytes are lead bytes that take the next one with them,
  // which mixes one-byte and two-byte characters.
  for (int b = 0x20; b < 256; ++b) sample.push_back(static_cast<char>(b));
  WideString wide;
  platform::MultiByteToWide(codePage, sample, wide);
  AnsiString clean;
  platform::WideToMultiByte(codePage, wide, clean);
  AnsiString text;
  while (text.size() < 10'000'000) text += clean;
  return text;
}

void BM_AnsiToWide(benchmark::State& state) {
  const int cp = static_cast<int>(state.range(0));
  const AnsiString text = EightBitText(cp);
  WideString out;
  for (auto _ : state) {
    AnsiToWideInCodePage(text, cp, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_WideToAnsi(benchmark::State& state) {
  const int cp = static_cast<int>(state.range(0));
  WideString wide;
  // Starting from text of the same code page gives the timed loop characters that came from that
  // page.
  platform::MultiByteToWide(cp, EightBitText(cp), wide);
  AnsiString out;
  for (auto _ : state) {
    platform::WideToMultiByte(cp, wide, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wide.size()));
}

void BM_WideToAnsiRuns(benchmark::State& state) {
  const WideString& text = MixedText();
  AnsiString dest(text.size(), '\0');
  std::vector<int> ends, cps;
  for (auto _ : state) {
    WideToAnsiRuns(text.data(), dest.data(), static_cast<int>(text.size()), ends, cps);
    benchmark::DoNotOptimize(dest.data());
  }
  // Items are UTF-16 units, so the emoji, a surrogate pair, counts as two.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_WideToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToWide)->Unit(benchmark::kMillisecond);
// 1252 and 1251 use one byte per character, while 932 also has two-byte ones.
BENCHMARK(BM_AnsiToWide)->Arg(1252)->Arg(1251)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideToAnsi)->Arg(1252)->Arg(1251)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideToAnsiRuns)->Unit(benchmark::kMillisecond);
