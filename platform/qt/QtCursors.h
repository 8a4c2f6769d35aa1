// The mouse on Qt: the program's pointer shapes as cursors (1 to 7 Qt's own shapes, 8 to 49
// the cursor images of the "CURSOR" resources, made on first use), the key bits of a mouse
// message, client points, the double-click time and the wheel's scroll lines.
#pragma once

#include <QCursor>
#include <QPointF>

#include <cstdint>

#include "platform/Pointer.h"

class QWidget;

namespace platform {

// The cursor of a pointer shape. A program cursor whose resource is missing or damaged, and a
// number outside 1..49, give the arrow.
const QCursor& PointerCursor(int shape);
// Whether shape 8..49 was made from its resource (false before first use or when it failed).
bool IsPointerCursorLoaded(int shape);
// A cursor from a cursor image (black and white pixels, the rest clear).
QCursor CursorFromImage(const TCursorImage& image);
// The widget's pointer shape, at once when the pointer is over it.
void SetControlCursorNow(QWidget* control, int shape);

// MK_ bits of the buttons held and the Shift and Ctrl keys.
std::uint32_t MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// A mouse position in whole pixels, truncated towards zero as the message coordinates are.
TPoint ClientPoint(const QPointF& position);
// The desktop's double-click time in milliseconds (GetDoubleClickTime).
int DoubleClickTime();
// The lines one wheel notch scrolls (SPI_GETWHEELSCROLLLINES).
int WheelScrollLines();

}  // namespace platform
