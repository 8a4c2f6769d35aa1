// Pictures: a 12-megapixel colour PNG decoded and encoded (level 9), the same picture reduced to
// 256 dithered colours, and an EMF of 10,000 records played at 2,000 x 2,000 pixels.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <random>

#include "foundation/ColorReduction.h"
#include "foundation/PNG.h"
#include "foundation/Zip.h"
#include "pictures/Gif.h"
#include "pictures/Tiff.h"
#include "platform/MetafileWriter.h"
#include "platform/qt/QtCanvas.h"

namespace {

// A photograph-like picture: smooth colour with some noise.
const TBitmap& Photo() {
  // Built on the first call and then kept, so the benchmarks that call Photo() share one set of
  // pixels. The fixed seed makes the noise the same from run to run.
  static const TBitmap photo = [] {
    TBitmap bmp(4000, 3000, 24);
    std::mt19937 rng(3);
    for (int y = 0; y < bmp.Height(); ++y) {
      std::uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < bmp.Width(); ++x) {
        const int n = static_cast<int>(rng() % 9) - 4;
        // The noise n runs from -4 to 4 and can leave the byte range at the edges: at x = 0 the
        // sum may be -4, which the cast alone would wrap to 252, a bright speck in a dark area. At
        // x = 3999 it may reach 254 + 4 = 258, clamped to 255.
        row[3 * x] = static_cast<std::uint8_t>(std::clamp(x * 255 / 4000 + n, 0, 255));
        row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(y * 255 / 3000 + n, 0, 255));
        row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp((x + y) * 255 / 7000 - n, 0, 255));
      }
    }
    return bmp;
  }();
  return photo;
}

const std::vector<std::uint8_t>& PhotoPng() {
  static const std::vector<std::uint8_t> png = [] {
    TPNGImage image(Photo());
    return image.SaveToMemory();
  }();
  return png;
}

void BM_PngDecode12Mpx(benchmark::State& state) {
  // Fetched ahead of the loop, so making the photo and encoding it stay out of the decoding time.
  const std::vector<std::uint8_t>& png = PhotoPng();
  for (auto _ : state) {
    TPNGImage image;
    benchmark::DoNotOptimize(image.LoadFromMemory(png.data(), png.size()));
  }
}
BENCHMARK(BM_PngDecode12Mpx)->Unit(benchmark::kMillisecond);

void BM_PngEncode12MpxLevel9(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The image is constructed from the photo inside the loop, so that step is timed together with
    // the encoding.
    TPNGImage image(Photo());
    bytes = image.SaveToMemory().size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_PngEncode12MpxLevel9)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Reduce12MpxTo256Dithered(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReduceColors(Photo(), 7));
}
BENCHMARK(BM_Reduce12MpxTo256Dithered)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayEmf10000Records(benchmark::State& state) {
  // QGuiApplication keeps referring to argc and argv, so they must live as long as it does. The
  // application is static too, because the library may call this function several times and a
  // process can hold only one.
  static int argc = 1;
  static char name[] = "bench_pictures";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  platform::TEmfWriter writer(2000, 2000);
  std::mt19937 rng(5);
  // 2,000 rectangles of five records each (brush, pen, two selections, the rectangle).
  for (int i = 0; i < 2000; ++i) {
    // The corner is at most 1899 and the side at most 20 + 79 = 99, so no rectangle passes 1998
    // and all lie within the 2,000 pixel canvas.
    const int x = static_cast<int>(rng() % 1900), y = static_cast<int>(rng() % 1900);
    writer.Rectangle(TRect{x, y, x + 20 + static_cast<int>(rng() % 80), y + 20 + static_cast<int>(rng() % 80)}, rng() & 0xFFFFFF, 0);
  }
  std::unique_ptr<platform::TMetafile> emf = writer.Finish();
  for (auto _ : state) {
    platform::TQtCanvas canvas(2000, 2000);
    emf->Play(canvas, TRect{0, 0, 2000, 2000});
  }
  state.counters["records"] = emf->RecordCount();
}
BENCHMARK(BM_PlayEmf10000Records)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The filters alone: the same at the fastest level.
void BM_PngEncode12MpxLevel1(benchmark::State& state) {
  // Copies the current switches and changes the level alone. The scope object is a named local, so
  // it lasts through all the encodes below.
  TZipSwitches fastest = CurrentZipSwitches();
  fastest.CompressionLevel = 1;
  const TZipScope level(fastest);
  std::size_t bytes = 0;
  for (auto _ : state) {
    TPNGImage image(Photo());
    bytes = image.SaveToMemory().size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_PngEncode12MpxLevel1)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace

// ---------------------------------------------------------------------------------------------
// GIF and TIFF pictures

namespace {

// A 12-megapixel LZW TIFF with the predictor, as our writer makes it.
void BM_TiffLzwDecode12Mpx(benchmark::State& state) {
  static const std::vector<std::uint8_t> file = [] {
    TTiffImage tiff(Photo());
    return tiff.SaveToMemory();
  }();
  for (auto _ : state) {
    TTiffImage tiff;
    benchmark::DoNotOptimize(tiff.LoadFromMemory(file.data(), file.size()));
  }
}
BENCHMARK(BM_TiffLzwDecode12Mpx)->Unit(benchmark::kMillisecond);

// 1,000 frames of 500 x 500, each of 64 colours in blocks and noise, read and every frame decoded.
void BM_Gif1000FramesDecode(benchmark::State& state) {
  static const std::vector<std::uint8_t> file = [] {
    TGIFImage gif;
    std::mt19937 rng(5);
    for (int f = 0; f < 1000; ++f) {
      TBitmap frame(500, 500, 8);
      frame.Palette.assign(256, TRGBQuad{});
      // Only entries 0 to 62 are used by the pixels below; for these the product stays within 24
      // bits and gives distinct colours.
      for (int i = 0; i < 256; ++i) frame.Palette[static_cast<std::size_t>(i)] = TRGBQuad::FromColor(static_cast<std::uint32_t>(i) * 0x030507u);
      for (int y = 0; y < 500; ++y) {
        std::uint8_t* row = frame.ScanLine(y);
        // Blocks are 25 pixels wide and f shifts their index by one per frame, so successive
        // frames differ: x = 30, y = 60, f = 47 gives (1 + 2 + 47) % 48 = 2. About one pixel in 16
        // gets 0 to 15 added, so the highest index is 47 + 15 = 62.
        for (int x = 0; x < 500; ++x) row[x] = static_cast<std::uint8_t>(((x / 25 + y / 25 + f) % 48) + (rng() % 16 == 0 ? rng() % 16 : 0));
      }
      gif.AddFrame(frame);
    }
    return gif.SaveToMemory();
  }();
  for (auto _ : state) {
    TGIFImage gif;
    benchmark::DoNotOptimize(gif.LoadFromMemory(file.data(), file.size()));
    // Asks for each frame's bitmap, so the time covers the pixels of all frames and not just
    // reading the file.
    for (std::int32_t i = 0; i < gif.FrameCount(); ++i) benchmark::DoNotOptimize(gif.Frame(i).Bitmap());
  }
}
BENCHMARK(BM_Gif1000FramesDecode)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
