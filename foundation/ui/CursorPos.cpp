#include "foundation/ui/CursorPos.h"

#include <QCursor>

bool GetCursorScreenPos(TPoint& p) {
  QPoint q = QCursor::pos();
  p = {q.x(), q.y()};
  return true;
}

void GetCursorPosInControl(const QWidget* control, TPoint& p) {
  QPoint q = control->mapFromGlobal(QCursor::pos());
  p = {q.x(), q.y()};
}
