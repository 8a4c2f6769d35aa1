// The canvas on an image: one page of text (60 lines of 60 characters at given advances in
// Liberation Serif 16 px) with a background fill, and 10,000 one-pixel XOR lines.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/qt/QtCanvas.h"
#include "bench/BenchQt.h"
#include "platform/qt/QtFonts.h"

namespace {

void BM_PageOfText(benchmark::State& state) {
  bench::App();
  platform::TQtFontBackend fonts;
  platform::TLogFont lf;
  lf.Height = -16;
  lf.FaceName = "Liberation Serif";
  auto font = fonts.CreateFont(lf);
  platform::TQtCanvas canvas(800, 1100);
  WideString line;
  for (int i = 0; i < 60; ++i) line += static_cast<char16_t>(u'a' + i % 26);
  std::vector<int> dx(line.size(), 9);
  for (auto _ : state) {
    canvas.FillSolidRect({0, 0, 800, 1100}, 0xFFFFFF);
    canvas.SelectFont(*font);
    canvas.SetBkMode(platform::TBkMode::Transparent);
    for (int y = 0; y < 60; ++y) canvas.ExtTextOut(40, 20 + y * 18, 0, nullptr, line, dx.data());
    benchmark::DoNotOptimize(canvas.GetPixel(50, 30));
  }
}
BENCHMARK(BM_PageOfText)->Unit(benchmark::kMillisecond);

void BM_XorLines(benchmark::State& state) {
  platform::TQtCanvas canvas(800, 1100);
  canvas.SetMixMode(platform::TMixMode::XorPen);
  canvas.SetPen({platform::TPenStyle::Solid, 1, 0xFFFFFF});
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i) {
      canvas.MoveTo(i % 800, 0);
      canvas.LineTo((i * 7) % 800, 1099);
    }
}
BENCHMARK(BM_XorLines)->Unit(benchmark::kMillisecond);

}  // namespace
