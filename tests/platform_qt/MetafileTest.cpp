// Metafiles played on the image canvas: LibreOffice's own EMF and WMF pictures (Draw's export
// of an SVG, Writer's RTF picture) drawn by us and by LibreOffice agree on the shape of what is
// drawn and the colours inside the filled shapes; an EMF made from a bitmap plays back to its
// pixels, also after conversion to WMF; damaged metafiles play without harm.
#include "platform/Metafile.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

#include "foundation/ColorReduction.h"
#include "platform/BitmapCanvas.h"
#include "platform/MetafileWriter.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

void EnsureGui() {
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  static TQtCanvasScope canvases;
}

const std::string Folder = QV_TEST_DATA_DIR "/pictures/metafile/";

struct TBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

TBox NonWhite(const QImage& img) {
  TBox b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        b.left = std::min(b.left, x), b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
      }
  return b;
}

// The colour at a point given relative to the box.
QRgb At(const QImage& img, const TBox& b, double fx, double fy) {
  return img.pixel(b.left + static_cast<int>(fx * b.Width()), b.top + static_cast<int>(fy * b.Height())) & 0xFFFFFF;
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TBitmap Colourful(int w, int h) {
  TBitmap bmp(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixelColor(x, y, static_cast<std::uint32_t>((x * 37) % 256 << 16 | (y * 53) % 256 << 8 | (x * y) % 256));
  return bmp;
}

}  // namespace

TEST(Metafile, LibreOfficePicturesAgreeWithLibreOffice) {
  EnsureGui();
  // The shapes of shapes.svg at their places relative to the box of the whole drawing.
  const struct {
    const char* what;
    double x, y;
  } fills[] = {{"red rectangle", 0.17, 0.17}, {"blue ellipse", 0.67, 0.21}, {"green triangle", 0.31, 0.83}, {"yellow curve", 0.81, 0.85}};
  // LibreOffice draws the transparent parts of the RTF picture (a bitmap and its mask, combined
  // by raster operations that leave them white) black, so that picture is compared with
  // LibreOffice's drawing of the same shapes from Draw's EMF.
  const struct {
    const char* file;
    const char* reference;
  } cases[] = {{"shapes.emf", "shapes.emf.png"}, {"shapes.wmf", "shapes.wmf.png"}, {"shapes-rtf.wmf", "shapes.emf.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = testsupport::ReadFile(Folder + c.file);
    std::unique_ptr<TMetafile> metafile = TMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_NE(metafile, nullptr);
    QImage theirs(QString::fromStdString(Folder + c.reference));
    ASSERT_FALSE(theirs.isNull());
    const TBox reference = NonWhite(theirs);
    // Ours at the size that makes the drawing as wide as LibreOffice's.
    TSize size = metafile->PixelSize();
    TBox ours;
    for (int pass = 0; pass < 2; ++pass) {
      TQtCanvas canvas(size.cx, size.cy);
      metafile->Play(canvas, TRect{0, 0, size.cx, size.cy});
      ours = NonWhite(canvas.Image());
      ASSERT_GT(ours.Width(), 0);
      if (pass == 1) {
        EXPECT_NEAR(ours.Width(), reference.Width(), 4 + reference.Width() / 50);
        EXPECT_NEAR(ours.Height(), reference.Height(), 4 + reference.Height() / 50);
        for (const auto& f : fills) {
          const QRgb a = At(canvas.Image(), ours, f.x, f.y), b = At(theirs, reference, f.x, f.y);
          EXPECT_TRUE(Near(a, b, 40)) << f.what << std::hex << " ours " << a << " theirs " << b;
        }
      }
      const double scale = static_cast<double>(reference.Width()) / ours.Width();
      size = TSize{static_cast<int>(size.cx * scale + 0.5), static_cast<int>(size.cy * scale + 0.5)};
    }
  }
}

TEST(Metafile, TextAgreesWithLibreOffice) {
  EnsureGui();
  TQtFontBackend fonts;
  TScopedService scopedFonts(FontBackendSlot, fonts);
  // The width of the word's ink against the height of the rectangle beside it.
  auto measure = [](const QImage& img, double& ratio, QRgb& fill) {
    int rectTop = img.height(), rectBottom = -1, inkLeft = img.width(), inkRight = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y) & 0xFFFFFF;
        if (qRed(p) > 100 && qBlue(p) > 100 && qGreen(p) < 60) {
          rectTop = std::min(rectTop, y), rectBottom = std::max(rectBottom, y);
          fill = p;
        } else if (qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90) {
          inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        }
      }
    ratio = rectBottom > rectTop ? static_cast<double>(inkRight - inkLeft) / (rectBottom - rectTop) : 0;
  };
  for (const char* file : {"text.emf", "text.wmf"}) {
    SCOPED_TRACE(file);
    const std::string bytes = testsupport::ReadFile(Folder + file);
    std::unique_ptr<TMetafile> metafile = TMetafile::FromBytes(bytes.data(), bytes.size());
    ASSERT_NE(metafile, nullptr);
    QImage theirs(QString::fromStdString(Folder + file + ".png"));
    const TSize size = metafile->PixelSize();
    const int w = 400, h = std::max(1, size.cy * 400 / std::max(1, size.cx));
    TQtCanvas canvas(w, h);
    metafile->Play(canvas, TRect{0, 0, w, h});
    double ours = 0, reference = 0;
    QRgb ourFill = 0, theirFill = 0;
    measure(canvas.Image(), ours, ourFill);
    measure(theirs, reference, theirFill);
    ASSERT_GT(reference, 0.5);
    EXPECT_NEAR(ours, reference, reference * 0.1);
    EXPECT_TRUE(Near(ourFill, theirFill, 30)) << std::hex << ourFill << " " << theirFill;
  }
}

TEST(Metafile, BitmapPlaysBackToItsPixelsAlsoAsWmf) {
  EnsureGui();
  const TBitmap picture = Colourful(37, 23);
  std::unique_ptr<TMetafile> emf = BitmapToMetafile(picture);
  ASSERT_NE(emf, nullptr);
  EXPECT_FALSE(emf->IsWmf());
  EXPECT_EQ(emf->PixelSize(), (TSize{37, 23}));
  TMetafilePict pict;
  std::unique_ptr<TMetafile> wmf = ConvertEmfToWmf(*emf, pict);
  ASSERT_NE(wmf, nullptr);
  EXPECT_TRUE(wmf->IsWmf());
  EXPECT_EQ(pict.MappingMode, 8);
  EXPECT_EQ(pict.XExt, emf->Frame().Width());
  for (const TMetafile* m : {emf.get(), wmf.get()}) {
    TBitmap drawn;
    ASSERT_TRUE(DrawMetafileOnBitmap(*m, drawn, TSize{0, 0}));
    drawn.SetPixelFormat(24);
    EXPECT_TRUE(drawn.SamePixels(picture)) << (m->IsWmf() ? "wmf" : "emf");
  }
  // A transparent bitmap's transparent colour is drawn white.
  TBitmap transparent = picture;
  transparent.Transparent = true;
  transparent.TransparentColor = picture.PixelColor(0, 0);
  TBitmap drawn;
  ASSERT_TRUE(DrawMetafileOnBitmap(*BitmapToMetafile(transparent), drawn, TSize{0, 0}));
  EXPECT_EQ(drawn.PixelColor(0, 0), 0xFFFFFFu);
}

TEST(Metafile, DamagedMetafilesPlayWithoutHarm) {
  EnsureGui();
  for (const char* file : {"shapes.emf", "shapes.wmf"}) {
    const std::string bytes = testsupport::ReadFile(Folder + file);
    std::uint32_t seed = 7;
    for (std::size_t cut = 0; cut < bytes.size(); cut += 37) {
      std::string damaged = bytes.substr(0, cut) + bytes.substr(std::min(bytes.size(), cut + 3));
      for (int i = 0; i < 4 && !damaged.empty(); ++i) {
        seed = seed * 1103515245 + 12345;
        damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
      }
      if (std::unique_ptr<TMetafile> m = TMetafile::FromBytes(damaged.data(), damaged.size())) {
        TQtCanvas canvas(40, 30);
        m->Play(canvas, TRect{0, 0, 40, 30});
      }
    }
  }
  // A frame of a kilometre renders within the pixel limit.
  TEmfWriter writer(10, 10);
  writer.Rectangle(TRect{0, 0, 5, 5}, 0xFF, 0);
  std::unique_ptr<TMetafile> m = writer.Finish();
  std::vector<std::uint8_t> bits = m->Bits();
  bits[32] = 0xFF, bits[33] = 0xFF, bits[34] = 0xFF, bits[35] = 0x3F;
  std::unique_ptr<TMetafile> huge = TMetafile::FromEmf(bits.data(), bits.size());
  ASSERT_NE(huge, nullptr);
  const TSize size = MetafileRenderSize(*huge, TSize{0, 0});
  EXPECT_LE(static_cast<std::int64_t>(size.cx) * size.cy, kMaxCanvasPixels);
}
