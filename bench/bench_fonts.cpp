// Width of 1 MB of text measured through the font manager's cache: runs of 64 characters in
// eight formats (face, size, bold, italic) taking turns. Cold: a new manager with an empty
// cache every iteration; warm: the fonts are cached already. With the fake backend and with
// the Qt one (offscreen, the test fonts when FONTCONFIG_FILE is set).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Fonts.h"
#include "platform/FakeFonts.h"
#include "platform/qt/QtFonts.h"

namespace {

const std::string& Text() {
  static const std::string text = [] {
    std::string t;
    const char* words[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "a ", "lazy ", "dog. "};
    for (std::size_t i = 0; t.size() < (1u << 20); ++i) t += words[i % 9];
    t.resize(1u << 20);
    return t;
  }();
  return text;
}

std::vector<TCharFormat> Formats(TFontManager& m) {
  std::vector<TCharFormat> formats;
  for (int i = 0; i < 8; ++i) {
    TCharFormat f = DefaultCharFormat;
    f.CharScale = 100;
    f.Font = (i & 1) ? m.DefaultFont : m.DocumentFont;
    f.Bold = (i >> 1) & 1;
    f.Italic = (i >> 2) & 1;
    formats.push_back(f);
  }
  return formats;
}

std::int64_t Measure(TFontManager& m, const std::vector<TCharFormat>& formats) {
  const std::string& text = Text();
  std::int64_t total = 0;
  std::string_view all(text);
  for (std::size_t pos = 0, run = 0; pos < all.size(); pos += 64, ++run) {
    const TCharFormat& f = formats[run % formats.size()];
    TSharedFont* font = m.SelectFont(f, -(16 + int(run % 3)) * 8, nullptr, false, false);
    total += font->TextWidth(all.substr(pos, 64));
  }
  return total;
}

void UseBackend(bool qt) {
  static platform::TFakeFontBackend fake;
  // The backend of the benchmark running now.
  static std::optional<platform::TScopedService<platform::TFontBackend>> backend;
  backend.reset();
  if (!qt) {
    backend.emplace(platform::FontBackendSlot, fake);
    return;
  }
  static int argc = 1;
  static char name[] = "bench_fonts";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  static platform::TQtFontBackend qtFonts;
  backend.emplace(platform::FontBackendSlot, qtFonts);
}

void BM_WidthCold(benchmark::State& state) {
  UseBackend(state.range(0) != 0);
  for (auto _ : state) {
    TFontManager m;
    benchmark::DoNotOptimize(Measure(m, Formats(m)));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Text().size()));
}

void BM_WidthWarm(benchmark::State& state) {
  UseBackend(state.range(0) != 0);
  TFontManager m;
  auto formats = Formats(m);
  Measure(m, formats);
  for (auto _ : state) benchmark::DoNotOptimize(Measure(m, formats));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Text().size()));
}

}  // namespace

BENCHMARK(BM_WidthCold)->ArgName("qt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthWarm)->ArgName("qt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
