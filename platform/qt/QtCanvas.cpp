/*
 * Implements TCanvas on a QImage in two ways: direct writes to the pixels for fills, thin lines
 * and single pixels, and a QPainter for wide lines, text and image copies. Drawing methods map
 * logical to device coordinates first and end in FillDeviceRects, DevicePixels or Painter(). The
 * painter is opened on demand and kept between calls; direct writers and Image() end it, so a
 * reference from Painter() must not be held across them. Clip changes are noticed through
 * ClipVersion(), for the painter as for the cached clip rectangles.
 */
#include "platform/qt/QtCanvas.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRawFont>
#include <QRegion>

#include <algorithm>

#include "platform/BitmapCanvas.h"
#include "platform/qt/QtBitmapCanvas.h"
#include "platform/qt/QtFonts.h"

namespace platform {

namespace {

using CM = QPainter::CompositionMode;

// A negative result means that nothing is drawn; callers test mode < 0 before they paint.
int MixComposition(TMixMode mix) {
  switch (mix) {
    case TMixMode::CopyPen: return QPainter::CompositionMode_Source;
    case TMixMode::XorPen: return QPainter::RasterOp_SourceXorDestination;
    case TMixMode::Not: return QPainter::RasterOp_NotDestination;
    case TMixMode::Nop: return -1;
  }
  return QPainter::CompositionMode_Source;
}

QRect QRectOf(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The frame one pixel wide along the inside of r, as disjoint rectangles.
std::vector<TRect> FrameRects(const TRect& r) {
  if (r.IsEmpty()) return {};
  // At 2 pixels or less the frame has no inside, so the whole rectangle is the frame.
  if (r.Width() <= 2 || r.Height() <= 2) return {r};
  // The side columns leave out the top and bottom rows, so no pixel is listed twice. For 0, 0, 5,
  // 4 that is 5 + 5 + 2 + 2 = 14 pixels, the 20 of the rectangle less the 3 by 2 inside.
  return {{r.left, r.top, r.right, r.top + 1},
          {r.left, r.bottom - 1, r.right, r.bottom},
          {r.left, r.top + 1, r.left + 1, r.bottom - 1},
          {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
}

class TQtCanvasBackend : public TCanvasBackend {
 public:
  std::unique_ptr<TCanvas> CreateMemoryCanvas(int width, int height) override {
    return std::make_unique<TQtCanvas>(width, height);
  }
};

class TQtSystemColors : public ISystemColors {
 public:
  TColorRef Color(int index) const override {
    // The palette needs a QGuiApplication; a console program gets the fixed colours.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return FixedSysColor(index);
    QPalette p = QGuiApplication::palette();
    auto c = [&](QPalette::ColorRole role) { return ColorRefOf(p.color(QPalette::Active, role).rgb()); };
    switch (index) {
      case COLOR_WINDOW: return c(QPalette::Base);
      case COLOR_WINDOWTEXT: return c(QPalette::Text);
      case COLOR_MENU:
      case COLOR_MENUBAR:
      case COLOR_SCROLLBAR:
      case COLOR_BTNFACE:
      case COLOR_ACTIVEBORDER:
      case COLOR_INACTIVEBORDER: return c(QPalette::Button);
      case COLOR_MENUTEXT:
      case COLOR_BTNTEXT: return c(QPalette::ButtonText);
      case COLOR_HIGHLIGHT:
      case COLOR_MENUHILIGHT: return c(QPalette::Highlight);
      case COLOR_HIGHLIGHTTEXT: return c(QPalette::HighlightedText);
      case COLOR_BTNSHADOW: return c(QPalette::Dark);
      case COLOR_BTNHIGHLIGHT: return c(QPalette::Light);
      case COLOR_3DDKSHADOW: return c(QPalette::Shadow);
      case COLOR_3DLIGHT: return c(QPalette::Midlight);
      case COLOR_APPWORKSPACE: return c(QPalette::Mid);
      case COLOR_GRAYTEXT: return ColorRefOf(p.color(QPalette::Disabled, QPalette::Text).rgb());
      case COLOR_INFOTEXT: return c(QPalette::ToolTipText);
      case COLOR_INFOBK: return c(QPalette::ToolTipBase);
      case COLOR_HOTLIGHT: return c(QPalette::Link);
      default: return FixedSysColor(index);
    }
  }
};

}  // namespace

// TColorRef keeps red in its lowest byte, QRgb in bits 16 to 23: 0x0000FF becomes 0xFFFF0000.
QRgb QRgbOf(TColorRef c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
TColorRef ColorRefOf(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

TQtCanvas::TQtCanvas(int width, int height) {
  TSize s = ClampCanvasSize(width, height);
  own_ = QImage(s.cx, s.cy, QImage::Format_RGB32);
  own_.fill(Qt::white);
  image_ = &own_;
}

// The image is borrowed and must outlive the canvas. It is converted in place, because the direct
// writers treat its pixels as 32-bit words.
TQtCanvas::TQtCanvas(QImage* target) : image_(target) {
  if (image_->format() != QImage::Format_RGB32) *image_ = image_->convertToFormat(QImage::Format_RGB32);
}

TQtCanvas::~TQtCanvas() { EndPainting(); }

const QImage& TQtCanvas::Image() const {
  EndPainting();
  return *image_;
}

QImage& TQtCanvas::Image() {
  EndPainting();
  return *image_;
}

std::unique_ptr<TCanvas> TQtCanvas::CreateCompatible(int width, int height) const {
  return std::make_unique<TQtCanvas>(width, height);
}

void TQtCanvas::EndPainting() const {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

QPainter& TQtCanvas::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setBrushOrigin(0, 0);
    // Differs from the current version, so the block below sets the clip on the new painter.
    appliedClip_ = ClipVersion() - 1;
  }
  if (appliedClip_ != ClipVersion()) {
    TRegion clip;
    if (GetClipRgn(clip)) {
      QRegion q;
      for (const TRect& r : clip.Rects()) q += QRectOf(r);
      painter_->setClipRegion(q);
    } else {
      painter_->setClipping(false);
    }
    appliedClip_ = ClipVersion();
  }
  return *painter_;
}

// The direct writers have no other bounds check than these rectangles, so the cache also depends
// on the image size: the owner of a borrowed image may replace it by one of another size.
const std::vector<TRect>& TQtCanvas::DeviceClipRects() {
  if (clipRectsValid_ && clipRectsVersion_ == ClipVersion() && clipRectsSize_ == image_->size())
    return clipRects_;
  clipRects_ = PaintableRegion().Rects();
  clipRectsVersion_ = ClipVersion();
  clipRectsSize_ = image_->size();
  clipRectsValid_ = true;
  return clipRects_;
}

namespace {

// One pixel of the image changed by a mix: copy, XOR with the colour, or inversion. The
// alpha byte of Format_RGB32 stays 0xFF.
inline void Mix(std::uint32_t& px, std::uint32_t rgb, int mode) {
  switch (mode) {
    case QPainter::RasterOp_SourceXorDestination: px = (px ^ rgb) | 0xFF000000u; break;
    // Inversion clears the alpha byte as well, and the OR puts it back: 0xFF00FF00 becomes
    // 0x00FF00FF, then 0xFFFF00FF.
    case QPainter::RasterOp_NotDestination: px = ~px | 0xFF000000u; break;
    default: px = rgb | 0xFF000000u; break;
  }
}

}  // namespace

// Common end of the rectangle and region fills. The rectangles are in device coordinates and must
// not overlap when mode inverts or XORs, since a pixel met twice would change back.
void TQtCanvas::FillDeviceRects(const std::vector<TRect>& rects, const TBrush& brush, int mode) {
  if (mode < 0 || brush.Style == TBrushStyle::Null || rects.empty() || image_->isNull()) return;
  EndPainting();
  const std::vector<TRect>& clip = DeviceClipRects();
  const std::uint32_t fore = QRgbOf(brush.Color) & 0xFFFFFF, back = QRgbOf(brush.Background) & 0xFFFFFF;
  const bool pattern = brush.Style == TBrushStyle::Pattern;
  for (const TRect& r : rects) {
    for (const TRect& c : clip) {
      int l = std::max(r.left, c.left), t = std::max(r.top, c.top);
      int rt = std::min(r.right, c.right), b = std::min(r.bottom, c.bottom);
      if (l >= rt || t >= b) continue;
      const bool plainCopy = !pattern && mode != QPainter::RasterOp_SourceXorDestination &&
                             mode != QPainter::RasterOp_NotDestination;
      for (int y = t; y < b; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image_->scanLine(y));
        if (plainCopy) {  // the common case of a solid fill, row by row
          std::fill(row + l, row + rt, fore | 0xFF000000u);
          continue;
        }
        // The 8 by 8 pattern is anchored at the image's corner and not at the rectangle, so
        // neighbouring fills join. Pixel (10, 3) uses row 3 and mask 0x80 >> 2 = 0x20.
        std::uint8_t bits = brush.Pattern[static_cast<std::size_t>(y & 7)];
        for (int x = l; x < rt; ++x) {
          std::uint32_t rgb = pattern ? ((bits & (0x80 >> (x & 7))) ? fore : back) : fore;
          Mix(row[x], rgb, mode);
        }
      }
    }
  }
}

// Neighbouring pixels usually fall into the same clip rectangle, so the last hit is tried first
// and the list is searched only on a miss. A pixel outside the clip is skipped. Points listed
// twice would cancel out under XOR and inversion.
void TQtCanvas::DevicePixels(const std::vector<TPoint>& pixels, TColorRef color, int mode) {
  if (mode < 0 || pixels.empty() || image_->isNull()) return;
  EndPainting();
  const std::vector<TRect>& clip = DeviceClipRects();
  const std::uint32_t rgb = QRgbOf(color) & 0xFFFFFF;
  const std::size_t rowBytes = static_cast<std::size_t>(image_->bytesPerLine());
  std::uint8_t* bits = image_->bits();
  const TRect* last = clip.empty() ? nullptr : &clip.front();
  for (const TPoint& p : pixels) {
    if (!last || !last->Contains(p)) {
      last = nullptr;
      for (const TRect& c : clip)
        if (c.Contains(p)) {
          last = &c;
          break;
        }
      if (!last) {
        last = clip.empty() ? nullptr : &clip.front();
        continue;
      }
    }
    Mix(reinterpret_cast<std::uint32_t*>(bits + rowBytes * static_cast<std::size_t>(p.y))[p.x], rgb, mode);
  }
}

void TQtCanvas::FillRect(const TRect& r, const TBrush& brush) {
  // Fills ignore MixMode() and copy, even under an XOR pen.
  FillDeviceRects({ToDevice(r)}, brush, QPainter::CompositionMode_Source);
}

void TQtCanvas::FrameRect(const TRect& r, const TBrush& brush) {
  FillDeviceRects(FrameRects(ToDevice(r)), brush, QPainter::CompositionMode_Source);
}

void TQtCanvas::FillRgn(const TRegion& region, const TBrush& brush) {
  TRegion device = region;
  device.Offset(Origin().x, Origin().y);
  FillDeviceRects(device.Rects(), brush, QPainter::CompositionMode_Source);
}

void TQtCanvas::InvertRect(const TRect& r) {
  // Inversion ignores the colour, but a brush of another style than Null is needed, as
  // FillDeviceRects returns at once for Null.
  FillDeviceRects({ToDevice(r)}, TBrush::SolidColor(0), QPainter::RasterOp_NotDestination);
}

void TQtCanvas::InvertRgn(const TRegion& region) {
  TRegion device = region;
  device.Offset(Origin().x, Origin().y);
  FillDeviceRects(device.Rects(), TBrush::SolidColor(0), QPainter::RasterOp_NotDestination);
}

// Inverts the border pixels whose device x + y is even, so a second call with the same rectangle
// restores them.
void TQtCanvas::DrawFocusRect(const TRect& r) {
  TRect d = ToDevice(r);
  if (d.IsEmpty()) return;
  std::vector<TPoint> pixels;
  auto add = [&](int x, int y) {
    if (((x + y) & 1) == 0) pixels.push_back({x, y});
  };
  for (int x = d.left; x < d.right; ++x) {
    add(x, d.top);
    // With a height of 1 both edges are the same row, and inverting its pixels twice would leave
    // no mark.
    if (d.Height() > 1) add(x, d.bottom - 1);
  }
  for (int y = d.top + 1; y < d.bottom - 1; ++y) {
    add(d.left, y);
    if (d.Width() > 1) add(d.right - 1, y);
  }
  DevicePixels(pixels, 0, QPainter::RasterOp_NotDestination);
}

// Appends the pixels of one polyline. patternIndex is shared by the caller's polylines, so dashes
// run on across corners and from one line to the next instead of starting anew.
void TQtCanvas::StrokeDevice(const std::vector<TPoint>& points, std::size_t first, std::size_t count,
                             int& patternIndex, std::vector<TPoint>& pixels) {
  const TPen& pen = Pen();
  for (std::size_t i = first; i + 1 < first + count; ++i) {
    std::size_t before = pixels.size();
    LinePixels(points[i], points[i + 1], pixels);
    if (pen.Style == TPenStyle::Solid) continue;
    std::size_t keep = before;
    // Keeps the drawn pixels by moving them forward in place; gaps count in patternIndex too. If a
    // segment of 5 pixels starts at index 0, the next starts at 5, however many were kept.
    for (std::size_t k = before; k < pixels.size(); ++k)
      if (PenStyleDraws(pen.Style, patternIndex++)) pixels[keep++] = pixels[k];
    pixels.resize(keep);
  }
}

void TQtCanvas::PolyPolyline(const std::vector<TPoint>& points, const std::vector<int>& counts) {
  const TPen& pen = Pen();
  int mode = MixComposition(MixMode());
  if (pen.Style == TPenStyle::Null || mode < 0 || image_->isNull()) return;
  std::vector<TPoint> device;
  device.reserve(points.size());
  for (const TPoint& p : points) device.push_back(ToDevice(p));
  // Wide pens are stroked by the painter as solid lines, whatever the pen's style.
  if (pen.Width > 1) {
    QPainterPath path;
    std::size_t start = 0;
    for (int count : counts) {
      if (count <= 0) continue;
      // Counts that ask for more points than are left are cut: with 5 points and counts 3 and 4
      // the second line gets 2.
      std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), device.size() - start);
      if (n >= 2) {
        path.moveTo(device[start].x + 0.5, device[start].y + 0.5);
        for (std::size_t i = 1; i < n; ++i) path.lineTo(device[start + i].x + 0.5, device[start + i].y + 0.5);
      }
      start += n;
      if (start >= device.size()) break;
    }
    QPainter& p = Painter();
    p.setCompositionMode(static_cast<CM>(mode));
    QPen qp(QColor(QRgbOf(pen.Color)), pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(path, qp);
    return;
  }
  std::vector<TPoint> pixels;
  int patternIndex = 0;
  std::size_t start = 0;
  for (int count : counts) {
    if (count <= 0) continue;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), device.size() - start);
    StrokeDevice(device, start, n, patternIndex, pixels);
    start += n;
    if (start >= device.size()) break;
  }
  DevicePixels(pixels, pen.Color, mode);
}

void TQtCanvas::Polyline(const std::vector<TPoint>& points) {
  PolyPolyline(points, {static_cast<int>(points.size())});
}

void TQtCanvas::Rectangle(const TRect& r) {
  TRect d = ToDevice(r);
  if (d.IsEmpty()) return;
  int mode = MixComposition(MixMode());
  const TPen& pen = Pen();
  if (pen.Style == TPenStyle::Null) {
    // Without a pen the right column and bottom row stay free: 0, 0, 10, 8 fills 9 by 7 pixels.
    FillDeviceRects({{d.left, d.top, d.right - 1, d.bottom - 1}}, Brush(), mode);
    return;
  }
  int w = std::max(1, pen.Width);
  TRect inner{d.left + w, d.top + w, d.right - w, d.bottom - w};
  FillDeviceRects({inner}, Brush(), mode);
  if (pen.Style == TPenStyle::Solid || w > 1) {
    // The difference of the two rectangles covers each frame pixel once, so XOR and inversion work
    // at the corners too.
    TRegion frame = TRegion::Combine(TRegion(d), TRegion(inner), TRegionOp::Diff);
    FillDeviceRects(frame.Rects(), TBrush::SolidColor(pen.Color), mode);
  } else {
    TPoint origin = Origin();
    // d is already in device coordinates and Polyline would add the origin again; it is set to 0
    // for the call and put back afterwards.
    SetOrigin({0, 0});
    Polyline({{d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1}, {d.left, d.bottom - 1}, {d.left, d.top}});
    SetOrigin(origin);
  }
}

void TQtCanvas::Polygon(const std::vector<TPoint>& points, TFillMode fillMode) {
  if (points.size() < 2) return;
  std::vector<TPoint> device;
  for (const TPoint& p : points) device.push_back(ToDevice(p));
  int mode = MixComposition(MixMode());
  FillDeviceRects(TRegion::FromPolygon(device, fillMode).Rects(), Brush(), mode);
  // Polyline adds the origin itself, so the outline takes the logical points; repeating the first
  // one closes it.
  std::vector<TPoint> outline = points;
  outline.push_back(points.front());
  Polyline(outline);
}

void TQtCanvas::SetPixel(int x, int y, TColorRef color) {
  DevicePixels({ToDevice(TPoint{x, y})}, color, QPainter::CompositionMode_Source);
}

TColorRef TQtCanvas::GetPixel(int x, int y) const {
  TPoint d = ToDevice(TPoint{x, y});
  if (!image_->rect().contains(d.x, d.y)) return CLR_INVALID;
  TRegion clip;
  if (GetClipRgn(clip) && !clip.Contains(d)) return CLR_INVALID;
  const QImage& img = *image_;  // reading does not disturb a painter on the image
  return ColorRefOf(img.pixel(d.x, d.y));
}

void TQtCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect, const WideString& text,
                           const int* dx) {
  if (image_->isNull()) return;
  // Done before the placement is checked, so the rectangle is filled even when no text can be
  // drawn.
  if ((options & ETO_OPAQUE) && rect)
    FillDeviceRects({ToDevice(*rect)}, TBrush::SolidColor(BkColor()), QPainter::CompositionMode_Source);
  const TTextPlacement place = PlaceText(x, y, text, dx);
  if (!place.Valid) return;
  if (BkMode() == TBkMode::Opaque && !(options & ETO_OPAQUE))
    FillDeviceRects({place.Cell}, TBrush::SolidColor(BkColor()), QPainter::CompositionMode_Source);
  QPainter& painter = Painter();
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The extra clip lasts until restore, so the clip recorded in appliedClip_ is still the
  // painter's own afterwards.
  if ((options & ETO_CLIPPED) && rect) painter.setClipRect(QRectOf(ToDevice(*rect)), Qt::IntersectClip);
  DrawGlyphText(painter, *Font(), place, text, TextColor());
  painter.restore();
}

// place must hold one advance for each UTF-16 unit of text.
void DrawGlyphText(QPainter& painter, const TFont& font, const TCanvas::TTextPlacement& place, const WideString& text,
                   TColorRef color) {
  if (text.empty()) return;
  QRawFont raw = RawFontOf(font);
  if (!raw.isValid()) return;
  // 65536 stands for a scale of 1, and 49152 for 0.75.
  double scale = font.HorizontalScale() / 65536.0;
  if (scale <= 0) scale = 1;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  int pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int units = 1;
    // A surrogate pair makes one glyph but carries two advances, and both are added to pen.
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      units = 2;
    QChar chars[2] = {QChar(text[i]), units == 2 ? QChar(text[i + 1]) : QChar()};
    quint32 glyph = 0;
    int n = 1;
    raw.glyphIndexesForChars(chars, units, &glyph, &n);
    glyphs.push_back(glyph);
    // The painter is scaled sideways, so positions are divided first: at 0.75 a pen of 12 is
    // stored as 16 and drawn at 12 again.
    positions.push_back(QPointF(pen / scale, 0));
    for (int k = 0; k < units; ++k) pen += place.Advances[i + k];
    i += units - 1;
  }
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setPen(QColor(QRgbOf(color)));
  painter.translate(place.Left, place.Baseline);
  painter.scale(scale, 1);
  painter.drawGlyphRun(QPointF(0, 0), run);
  painter.restore();
}

// copy is the caller's storage, and whether it is null tells StretchBlt how to place the source
// rectangle. src must be a TQtCanvas; StretchBlt checks that before the call.
const QImage& TQtCanvas::SourceImage(const TCanvas& src, QImage& copy, const QRect& rect) const {
  auto* qt = dynamic_cast<const TQtCanvas*>(&src);
  if (qt == this) {
    // Drawing an image onto itself needs a copy, or an overlapping move would read pixels already
    // overwritten.
    copy = image_->copy(rect);
    return copy;
  }
  copy = QImage();
  return qt->Image();
}

void TQtCanvas::BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRop rop) {
  TRect d = ToDevice(TRect{x, y, x + w, y + h});
  if (d.IsEmpty() || image_->isNull()) return;
  switch (rop) {
    case TRop::DstInvert: FillDeviceRects({d}, TBrush::SolidColor(0), QPainter::RasterOp_NotDestination); return;
    case TRop::PatCopy: FillDeviceRects({d}, Brush(), QPainter::CompositionMode_Source); return;
    case TRop::Blackness: FillDeviceRects({d}, TBrush::SolidColor(0), QPainter::CompositionMode_Source); return;
    case TRop::Whiteness:
      FillDeviceRects({d}, TBrush::SolidColor(0xFFFFFF), QPainter::CompositionMode_Source);
      return;
    default: break;
  }
  StretchBlt({x, y, x + w, y + h}, src, {sx, sy, sx + w, sy + h}, rop);
}

void TQtCanvas::StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect, TRop rop) {
  TRect d = ToDevice(dst);
  if (d.IsEmpty() || image_->isNull()) return;
  int mode = QPainter::CompositionMode_Source;
  switch (rop) {
    case TRop::SrcCopy: break;
    case TRop::SrcInvert: mode = QPainter::RasterOp_SourceXorDestination; break;
    case TRop::SrcAnd: mode = QPainter::RasterOp_SourceAndDestination; break;
    case TRop::SrcPaint: mode = QPainter::RasterOp_SourceOrDestination; break;
    default: BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, 0, 0, rop); return;
  }
  if (!dynamic_cast<const TQtCanvas*>(&src)) return;
  TRect s{srcRect.left + src.Origin().x, srcRect.top + src.Origin().y, srcRect.right + src.Origin().x,
          srcRect.bottom + src.Origin().y};
  if (s.IsEmpty()) return;
  QImage copy;
  const QImage& img = SourceImage(src, copy, QRectOf(s));
  // A copy starts at its own corner: source 30, 20, 50, 35 is read from 0, 0 with 20 by 15 pixels.
  // Another canvas's image keeps its coordinates.
  QRect from = copy.isNull() ? QRectOf(s) : QRect(0, 0, s.Width(), s.Height());
  QPainter& p = Painter();
  p.setCompositionMode(static_cast<CM>(mode));
  // Sizes that differ are scaled by nearest pixel, since Painter() turns smooth transforms off.
  p.drawImage(QRectOf(d), img, from);
}

static TCanvasBackend& QtCanvasBackend() {
  // A static object, so the reference put into the slot stays valid after the scope's constructor
  // returns.
  static TQtCanvasBackend backend;
  return backend;
}

TQtCanvasScope::TQtCanvasScope()
    : backend_(CanvasBackendSlot, QtCanvasBackend()), bridge_(BitmapCanvasBridgeSlot, QtBitmapBridge()) {}

ISystemColors& QtSystemColors() {
  static TQtSystemColors colors;
  return colors;
}

}  // namespace platform
