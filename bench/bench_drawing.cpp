// The wave underline: 1,000 marks of 200 pixels each, period 6, amplitude 1, on a memory
// canvas of pixels (the misspelling marks of a full window) and on a recording canvas (the
// point building alone).
#include <benchmark/benchmark.h>

#include "foundation/Drawing.h"
#include "platform/CanvasRecorder.h"
#include "platform/qt/QtCanvas.h"

namespace {

void WaveMarks(platform::TCanvas& canvas) {
  for (int i = 0; i < 1000; ++i) {
    int x = (i % 4) * 220, y = 10 + (i / 4) * 4 % 990;
    DrawWavyLine(canvas, x, x + 200, y, x, 6, 1, 1, platform::RGB(255, 0, 0));
  }
}

void BM_WavyLinesOnPixels(benchmark::State& state) {
  platform::TQtCanvas canvas(900, 1000);
  for (auto _ : state) WaveMarks(canvas);
}
BENCHMARK(BM_WavyLinesOnPixels)->Unit(benchmark::kMillisecond);

void BM_WavyLinesRecorded(benchmark::State& state) {
  for (auto _ : state) {
    platform::TRecordingCanvas canvas(900, 1000);
    WaveMarks(canvas);
    benchmark::DoNotOptimize(canvas.Calls.data());
  }
}
BENCHMARK(BM_WavyLinesRecorded)->Unit(benchmark::kMillisecond);

}  // namespace
