/*
 * Keeps a window's contents in an image that a handler paints and paintEvent copies to the screen.
 * Two things are tracked apart: invalid_ is the part the handler still has to paint, while Qt's
 * update region is the part to copy again. Scrolling and resizing move the existing pixels and
 * invalidate only what they uncover.
 */
#include "platform/qt/WindowSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "platform/qt/QtCanvas.h"

namespace platform {

namespace {

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Every empty result becomes the same zero rectangle, never a reversed one.
  if (r.right <= r.left || r.bottom <= r.top) return TRect{};
  return r;
}

// The result is the bounding box, so it may cover more than both parts. Empty inputs are passed
// over because a zero rectangle would stretch the box to the origin.
TRect Unite(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

QRect QRectOfRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

TWindowSurface::TWindowSurface(QWidget* parent) : QWidget(parent) {
  // The surface paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // At least one pixel each way, since a painter cannot open on a null image.
  image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image_.fill(Qt::white);
}

TWindowSurface::~TWindowSurface() = default;

TRect TWindowSurface::ClientRect() const { return TRect{0, 0, image_.width(), image_.height()}; }

TCanvas& TWindowSurface::Canvas() {
  // The canvas draws straight into image_ and is made on first use. The reference is good until a
  // resize drops it.
  if (!canvas_) canvas_ = std::make_unique<TQtCanvas>(&image_);
  return *canvas_;
}

const QImage& TWindowSurface::Image() {
  // Reading through the canvas lets it finish its painting before the pixels are used.
  if (canvas_) return canvas_->Image();
  return image_;
}

void TWindowSurface::InvalidateRect(const TRect& rect) {
  const TRect r = Intersect(rect, ClientRect());
  if (r.IsEmpty()) return;
  invalid_ = Unite(invalid_, r);
  update(QRectOfRect(r));
}

void TWindowSurface::UpdateRect(const TRect& rect) {
  const TRect r = Intersect(rect, ClientRect());
  if (!r.IsEmpty()) update(QRectOfRect(r));
}

// Marks the part for the handler without asking Qt for a paint event.
void TWindowSurface::KeepInvalid(const TRect& rect) { invalid_ = Unite(invalid_, Intersect(rect, ClientRect())); }

TRect TWindowSurface::PaintInvalid() {
  const TRect invalid = invalid_;
  // Without a handler the invalid part is kept for later; painting_ stops a handler that calls
  // UpdateWindow from entering itself.
  if (invalid.IsEmpty() || !handler_ || painting_) return TRect{};
  // Cleared before the handler runs, so whatever the handler invalidates is kept for the next
  // round.
  invalid_ = TRect{};
  painting_ = true;
  if (bracket_) bracket_(true);
  handler_(Canvas(), invalid);
  if (bracket_) bracket_(false);
  painting_ = false;
  return invalid;
}

void TWindowSurface::UpdateWindow() {
  // The painted pixels reach the screen with the next copy.
  const TRect painted = PaintInvalid();
  if (!painted.IsEmpty()) update(QRectOfRect(painted));
}

void TWindowSurface::ScrollWindowEx(int dx, int dy, const TRect* scroll, const TRect* clip, TRect* updated) {
  if (updated != nullptr) *updated = TRect{};
  TRect area = scroll != nullptr ? Intersect(*scroll, ClientRect()) : ClientRect();
  if (clip != nullptr) area = Intersect(area, *clip);
  if (area.IsEmpty() || (dx == 0 && dy == 0)) return;
  // With an area of 100 by 100 and dy = -10, moved is rows 0 to 90, taken from rows 10 to 100, and
  // the strip is rows 90 to 100.
  const TRect moved = Intersect(TRect{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy}, area);
  if (bracket_) bracket_(true);
  if (canvas_) canvas_->Image();  // painting finished before the pixels move
  if (!moved.IsEmpty()) {
    // The copy is separate because source and target overlap within the same image.
    const QImage part = image_.copy(QRectOfRect(TRect{moved.left - dx, moved.top - dy, moved.right - dx, moved.bottom - dy}));
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(moved.left, moved.top, part);
  }
  if (bracket_) bracket_(false);
  // A pending invalid part moves with the contents (and stays invalid where it was).
  if (!invalid_.IsEmpty())
    invalid_ = Unite(invalid_, Intersect(TRect{invalid_.left + dx, invalid_.top + dy, invalid_.right + dx,
                                               invalid_.bottom + dy},
                                         ClientRect()));
  // The uncovered strip: the area less the moved rectangle (a band along one or two edges).
  TRect strip{};
  if (moved.IsEmpty()) {
    strip = area;
  } else {
    // The bands are joined into one box, so a scroll in both directions makes the strip the whole
    // area.
    if (dy > 0) strip = Unite(strip, TRect{area.left, area.top, area.right, moved.top});
    if (dy < 0) strip = Unite(strip, TRect{area.left, moved.bottom, area.right, area.bottom});
    if (dx > 0) strip = Unite(strip, TRect{area.left, area.top, moved.left, area.bottom});
    if (dx < 0) strip = Unite(strip, TRect{moved.right, area.top, area.right, area.bottom});
  }
  // The moved pixels are valid but must still be copied to the screen.
  update(QRectOfRect(area));
  InvalidateRect(strip);
  if (updated != nullptr) *updated = strip;
}

void TWindowSurface::paintEvent(QPaintEvent* event) {
  // The handler runs first, so the copy below shows its result.
  PaintInvalid();
  const QImage& img = Image();
  const QRect r = event->rect().intersected(img.rect());
  if (r.isEmpty()) return;
  QPainter p(this);
  p.drawImage(r, img, r);
  // QRect's right() is the last pixel, so the exclusive edge is computed from the width.
  lastCopied_ = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  ++paintCount_;
}

void TWindowSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize size = event->size().expandedTo(QSize(1, 1));
  if (size == image_.size()) return;
  if (bracket_) bracket_(true);
  // The canvas points at the old image and must go before image_ is replaced; Canvas() makes the
  // next one.
  canvas_.reset();
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(Qt::white);
  {
    QPainter p(&grown);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image_);
  }
  const int oldW = image_.width(), oldH = image_.height();
  image_ = grown;
  if (bracket_) bracket_(false);
  // The parts that were not there before are painted anew.
  if (size.width() > oldW) InvalidateRect(TRect{oldW, 0, size.width(), size.height()});
  // Growing from 100 by 80 to 120 by 100 invalidates a right and a bottom band, which Unite joins
  // into the whole window.
  if (size.height() > oldH) InvalidateRect(TRect{0, oldH, size.width(), size.height()});
}

}  // namespace platform
