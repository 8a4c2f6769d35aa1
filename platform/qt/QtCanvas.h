// The canvas on a Qt image (Format_RGB32), painted with QPainter's raster engine: fills and
// one-pixel lines are exact pixels by the rules of platform/Canvas.h, XOR and inversion go
// through the raster operations, text is drawn as glyph runs of the font's raw font at the
// advances given. Also the memory-canvas backend and the system colours from the palette.
#pragma once

#include <QImage>

#include <memory>

#include "platform/BitmapCanvas.h"
#include "platform/Canvas.h"

class QPainter;

namespace platform {

class TQtCanvas : public TCanvas {
 public:
  // A white image of its own.
  TQtCanvas(int width, int height);
  // Paints on an image the caller owns and keeps alive (converted to Format_RGB32 if needed).
  explicit TQtCanvas(QImage* target);
  ~TQtCanvas() override;

  // The pixels; painting is finished first so that the image may be used elsewhere.
  const QImage& Image() const;
  QImage& Image();

  int Width() const override { return image_->width(); }
  int Height() const override { return image_->height(); }
  std::unique_ptr<TCanvas> CreateCompatible(int width, int height) const override;

  void FillRect(const TRect& r, const TBrush& brush) override;
  void FrameRect(const TRect& r, const TBrush& brush) override;
  void FillRgn(const TRegion& region, const TBrush& brush) override;
  void InvertRect(const TRect& r) override;
  void InvertRgn(const TRegion& region) override;
  void DrawFocusRect(const TRect& r) override;
  void Rectangle(const TRect& r) override;
  void Polygon(const std::vector<TPoint>& points, TFillMode mode) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void PolyPolyline(const std::vector<TPoint>& points, const std::vector<int>& counts) override;
  void SetPixel(int x, int y, TColorRef color) override;
  TColorRef GetPixel(int x, int y) const override;
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, const WideString& text,
                  const int* dx) override;
  void BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRop rop) override;
  void StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect, TRop rop) override;

 private:
  QPainter& Painter();
  void EndPainting() const;
  // Device-coordinate primitives.
  void FillDeviceRects(const std::vector<TRect>& rects, const TBrush& brush, int compositionMode);
  void DevicePixels(const std::vector<TPoint>& pixels, TColorRef color, int compositionMode);
  void StrokeDevice(const std::vector<TPoint>& points, std::size_t first, std::size_t count, int& patternIndex,
                    std::vector<TPoint>& pixels);
  // The canvas bounds within the clip region, device coordinates, cached.
  const std::vector<TRect>& DeviceClipRects();
  const QImage& SourceImage(const TCanvas& src, QImage& copy, const QRect& rect) const;

  QImage own_;
  QImage* image_;
  mutable std::unique_ptr<QPainter> painter_;
  unsigned appliedClip_ = 0;
  std::vector<TRect> clipRects_;
  unsigned clipRectsVersion_ = 0;
  QSize clipRectsSize_;
  bool clipRectsValid_ = false;
};

// For the life of the object memory canvases are Qt canvases and bitmaps are drawn on them and
// read from them as images (the program holds one for its run); the backend and bridge before
// it come back at its end.
class TQtCanvasScope {
 public:
  TQtCanvasScope();
  TQtCanvasScope(const TQtCanvasScope&) = delete;
  TQtCanvasScope& operator=(const TQtCanvasScope&) = delete;

 private:
  TScopedService<TCanvasBackend> backend_;
  TScopedService<IBitmapCanvasBridge> bridge_;
};
// The system colours of the application palette, for SystemColorsSlot.
ISystemColors& QtSystemColors();

// The text of ExtTextOut as a glyph run of the font's raw font at the placement's advances, in
// the colour, on any painter (the page canvases of printers too).
void DrawGlyphText(QPainter& painter, const TFont& font, const TCanvas::TTextPlacement& place, const WideString& text,
                   TColorRef color);

// Conversions between COLORREF and Qt colours.
QRgb QRgbOf(TColorRef c);
TColorRef ColorRefOf(QRgb rgb);

}  // namespace platform
