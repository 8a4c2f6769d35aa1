#include "foundation/ui/Keys.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include "foundation/UiServices.h"

namespace {

const char* const kAllowHotKeys = "qvAllowHotKeys";

// Unshifted and shifted punctuation of the US layout and their OEM keys.
struct TOemKey {
  int Key, Shifted, Vk;
};
constexpr TOemKey kOemKeys[] = {
    {';', ':', 186}, {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189}, {'.', '>', 190},  {'/', '?', 191},
    {'`', '~', 192}, {'[', '{', 219}, {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222},
};
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

int VirtualKeyOf(int k, Qt::KeyboardModifiers modifiers) {
  bool keypad = modifiers & Qt::KeypadModifier;
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period: return 110;
      case Qt::Key_Slash: return 111;
      case Qt::Key_Enter: return VK_RETURN;
      case Qt::Key_Clear: return VK_CLEAR;
      default: break;
    }
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: break;
  }
  for (int i = 0; i < 10; ++i)
    if (k == kShiftedDigits[i]) return '0' + i;
  for (const TOemKey& o : kOemKeys)
    if (k == o.Key || k == o.Shifted) return o.Vk;
  return 0;
}

int VirtualKeyOf(const QKeyEvent& e) { return VirtualKeyOf(e.key(), e.modifiers()); }

std::uint8_t HotKeyModifiersOf(Qt::KeyboardModifiers m) {
  return static_cast<std::uint8_t>(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::AltModifier) ? 2 : 0) |
                                   ((m & Qt::ControlModifier) ? 4 : 0));
}

bool TypesPrintableCharacter(const QKeyEvent& e) {
  QString t = e.text();
  return t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() != 127;
}

void SetAllowHotKeys(QWidget* control, bool allow, bool children) {
  control->setProperty(kAllowHotKeys, allow);
  if (children)
    for (QWidget* w : control->findChildren<QWidget*>()) w->setProperty(kAllowHotKeys, allow);
}

bool AllowsHotKeys(const QWidget* control) { return control && control->property(kAllowHotKeys).toBool(); }

TKeyHandoff& TKeyHandoff::Install() {
  static TKeyHandoff* filter = [] {
    auto* f = new TKeyHandoff;
    qApp->installEventFilter(f);
    return f;
  }();
  return *filter;
}

bool TKeyHandoff::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  int vk = VirtualKeyOf(*key);
  std::uint8_t mods = HotKeyModifiersOf(key->modifiers());
  // Esc reaches the manager while a capture or drag runs, whoever has the focus.
  if (event->type() == QEvent::KeyPress && vk == VK_ESCAPE && (EscapeRegistered || DragActive) &&
      watched == QApplication::focusWidget()) {
    if (UiServices().HandleHotKeyDown(vk, mods)) return true;
  }
  // A key that reaches the window has been left by the control and the widgets between.
  auto* widget = qobject_cast<QWidget*>(watched);
  QWidget* focus = QApplication::focusWidget();
  if (!widget || !widget->isWindow() || !focus || focus == widget || focus->window() != widget) return false;
  if (!AllowsHotKeys(focus)) return false;
  if (event->type() == QEvent::KeyRelease) {
    UiServices().HotKeyUp(vk);
    return false;
  }
  if (vk == VK_RETURN || vk == VK_DELETE || vk == 0) return false;
  if (UiServices().HandleHotKeyDown(vk, mods)) {
    key->accept();
    return true;
  }
  return false;
}

void CaptureMouse(QWidget* control) {
  control->grabMouse();
  UiServices().RegisterEscapeHotKey();
  TKeyHandoff::Install().EscapeRegistered = true;
}

void ReleaseMouseCapture(QWidget* control) {
  if (QWidget::mouseGrabber() != control) return;
  control->releaseMouse();
  UiServices().UnregisterEscapeHotKey();
  TKeyHandoff::Install().EscapeRegistered = false;
}

void SetCaptureControl(QWidget* control) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  UiServices().UnregisterEscapeHotKey();
  TKeyHandoff::Install().EscapeRegistered = false;
  if (control) CaptureMouse(control);
}

void SetMouseCapture(QWidget* control, bool capture) {
  bool has = QWidget::mouseGrabber() == control;
  if (capture != has) SetCaptureControl(capture ? control : nullptr);
  if (!capture) {
    UiServices().UnregisterEscapeHotKey();
    TKeyHandoff::Install().EscapeRegistered = false;
  }
}

bool BeginDragging(QWidget* control) {
  TKeyHandoff& k = TKeyHandoff::Install();
  if (k.DragActive) return false;
  if (QWidget::mouseGrabber() == control) {
    QPointF local = control->mapFromGlobal(QCursor::pos());
    QMouseEvent up(QEvent::MouseButtonRelease, local, control->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(control, &up);
  }
  k.DragActive = true;
  UiServices().RegisterEscapeHotKey();
  return true;
}

void EndDragging() {
  TKeyHandoff& k = TKeyHandoff::Install();
  if (!k.DragActive) return;
  k.DragActive = false;
  UiServices().UnregisterEscapeHotKey();
}
