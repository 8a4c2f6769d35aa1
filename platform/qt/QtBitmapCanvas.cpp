/*
 * Moves pixels between a TBitmap and the QImage behind a TQtCanvas in one step. Draw converts the
 * bitmap with ImageOf and paints it scaled into the target, while Read copies the canvas image
 * into a new 24-bit bitmap. Both return false for a canvas of another class, without touching it.
 * Both fetch the image through Image(), which ends a painter the canvas still has open.
 */
#include "platform/qt/QtBitmapCanvas.h"

#include <QPainter>
#include <QRegion>

#include "platform/BitmapCanvas.h"
#include "platform/qt/QtCanvas.h"

namespace platform {

namespace {

QImage ImageOf(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (bitmap.BitCount() == 24) {
      const std::uint8_t* src = bitmap.ScanLine(y);
      // 24-bit rows hold blue, green, red: bytes 10, 20, 30 give red 30, green 20, blue 10.
      for (int x = 0; x < bitmap.Width(); ++x) row[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    } else {
      for (int x = 0; x < bitmap.Width(); ++x) row[x] = 0xFF000000u | bitmap.PixelColor(x, y);
    }
  }
  return image;
}

class TQtBitmapBridge : public IBitmapCanvasBridge {
 public:
  bool Draw(TCanvas& canvas, const TRect& dst, const TBitmap& bitmap) override {
    auto* qt = dynamic_cast<TQtCanvas*>(&canvas);
    if (qt == nullptr) return false;
    const TPoint origin = canvas.Origin();
    const QRect target(dst.left + origin.x, dst.top + origin.y, dst.right - dst.left, dst.bottom - dst.top);
    QImage& image = qt->Image();  // painting of the canvas is finished first
    QPainter painter(&image);
    TRegion clip;
    // The clip rectangles are already in device coordinates, unlike dst, so the origin is not
    // added to them.
    if (canvas.GetClipRgn(clip)) {
      QRegion region;
      for (const TRect& r : clip.Rects()) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
      painter.setClipRegion(region);
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, ImageOf(bitmap));
    return true;
  }
  bool Read(const TCanvas& canvas, TBitmap& out) override {
    const auto* qt = dynamic_cast<const TQtCanvas*>(&canvas);
    if (qt == nullptr) return false;
    const QImage& image = qt->Image();
    if (!IsValidPictureSize(image.width(), image.height())) return false;
    TBitmap bmp(image.width(), image.height(), 24);
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      std::uint8_t* dst = bmp.ScanLine(y);
      for (int x = 0; x < image.width(); ++x) {
        dst[3 * x] = static_cast<std::uint8_t>(qBlue(row[x]));
        dst[3 * x + 1] = static_cast<std::uint8_t>(qGreen(row[x]));
        dst[3 * x + 2] = static_cast<std::uint8_t>(qRed(row[x]));
      }
    }
    // out is replaced only when the whole image has been read, so a refused size leaves it
    // unchanged.
    out = std::move(bmp);
    return true;
  }
};

}  // namespace

IBitmapCanvasBridge& QtBitmapBridge() {
  static TQtBitmapBridge bridge;
  return bridge;
}

}  // namespace platform
