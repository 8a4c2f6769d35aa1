/*
 * Turns pointer shape numbers into Qt cursors and Qt mouse input into the values of window
 * messages. PointerCursor builds a cursor on its first request, from a Qt shape or a cursor image,
 * and keeps it in one cache for the whole run, which IsPointerCursorLoaded also consults. The
 * input conversions keep no state, and the desktop settings fall back to fixed values without a
 * suitable application object.
 */
#include "platform/qt/QtCursors.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QWidget>

#include <array>
#include <optional>

namespace platform {

namespace {

Qt::CursorShape SystemShape(int shape) {
  switch (shape) {
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crWait: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

struct TCursorCache {
  // One slot more than there are shapes, so that the shape number is the index; slot 0 stays
  // unused.
  std::array<std::optional<QCursor>, kPointerShapeCount + 1> Cursors;
  std::array<bool, kPointerShapeCount + 1> Loaded{};
};

TCursorCache& Cache() {
  // Made on the GUI thread on first use and kept to the end of the run (cursors must not
  // outlive the application's own clean-up, so the cache is never destroyed).
  static TCursorCache* cache = new TCursorCache;
  return *cache;
}

}  // namespace

QCursor CursorFromImage(const TCursorImage& image) {
  // Two one-bit planes: the colour (1 black) and the mask (1 drawn).
  QImage bits(image.Width, image.Height, QImage::Format_MonoLSB);
  QImage mask(image.Width, image.Height, QImage::Format_MonoLSB);
  // A new QImage has undefined pixels, and the loop below skips the clear ones, so both planes
  // must start at 0.
  bits.fill(0);
  mask.fill(0);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const TCursorPixel p = image.At(x, y);
      if (p == TCursorPixel::Clear) continue;
      mask.setPixel(x, y, 1);
      if (p == TCursorPixel::Black) bits.setPixel(x, y, 1);
    }
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), image.HotX, image.HotY);
}

const QCursor& PointerCursor(int shape) {
  TCursorCache& cache = Cache();
  // Must come before the array access below; 0 and 50, for example, both become the arrow.
  if (shape < 1 || shape > kPointerShapeCount) shape = crArrow;
  std::optional<QCursor>& cursor = cache.Cursors[std::size_t(shape)];
  if (cursor) return *cursor;
  if (IsSystemPointerShape(shape)) {
    cursor.emplace(SystemShape(shape));
    return *cursor;
  }
  TCursorImage image;
  if (LoadCursorImage(shape, image)) {
    cursor.emplace(CursorFromImage(image));
    cache.Loaded[std::size_t(shape)] = true;
  } else {
    // The arrow is cached as well, so a failed image is not tried again; Loaded stays false for
    // it.
    cursor.emplace(Qt::ArrowCursor);
  }
  return *cursor;
}

bool IsPointerCursorLoaded(int shape) {
  return shape >= 1 && shape <= kPointerShapeCount && Cache().Loaded[std::size_t(shape)];
}

void SetControlCursorNow(QWidget* control, int shape) {
  if (control) control->setCursor(PointerCursor(shape));
}

std::uint32_t MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uint32_t state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  if (buttons & Qt::XButton1) state |= MK_XBUTTON1;
  if (buttons & Qt::XButton2) state |= MK_XBUTTON2;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

// NaN becomes 0 (only NaN differs from itself). The limits are applied before the conversion
// because an out-of-range double to int is undefined: 40000.0 gives 32767, -1.7 gives -1.
TPoint ClientPoint(const QPointF& p) {
  // Far-off points are held at the 16-bit range of message coordinates.
  auto clamp = [](double v) { return v != v ? 0 : int(v < -32768.0 ? -32768.0 : v > 32767.0 ? 32767.0 : v); };
  return TPoint{clamp(p.x()), clamp(p.y())};
}

int DoubleClickTime() {
  return qGuiApp ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 500;
}

// The setting belongs to QApplication; with a plain QGuiApplication or no application the cast
// gives null and 3 is used.
int WheelScrollLines() { return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::wheelScrollLines() : 3; }

}  // namespace platform
