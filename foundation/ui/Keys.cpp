/*
 * Translates Qt keys for the hot-key manager and offers it the keys that controls leave unused.
 * The event filter sees key events as Qt passes them from the focused control up through its
 * parents, and acts when one reaches the window. Capture and drag functions keep EscapeRegistered
 * and DragActive in step with the Esc hot key, and the filter reads both flags to send Esc to the
 * manager early.
 */
#include "foundation/ui/Keys.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include "foundation/UiServices.h"
#include "platform/qt/QtKeys.h"

namespace {

const char* const kAllowHotKeys = "qvAllowHotKeys";

}  // namespace

int VirtualKeyOf(int k, Qt::KeyboardModifiers modifiers) { return platform::VirtualKeyOfQtKey(k, modifiers); }

int VirtualKeyOf(const QKeyEvent& e) { return platform::MapKeyEvent(e).VirtualKey; }

std::uint8_t HotKeyModifiersOf(Qt::KeyboardModifiers m) { return platform::ModifierBitsOf(m); }

bool TypesPrintableCharacter(const QKeyEvent& e) {
  QString t = e.text();
  // Ctrl with a letter yields a code below 32, and 127 is the delete character; neither counts as
  // typing.
  return t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() != 127;
}

void SetAllowHotKeys(QWidget* control, bool allow, bool children) {
  control->setProperty(kAllowHotKeys, allow);
  // Reaches the descendants at all depths that exist now; widgets added later need a call of their
  // own.
  if (children)
    for (QWidget* w : control->findChildren<QWidget*>()) w->setProperty(kAllowHotKeys, allow);
}

// A control on which the property was never set gives false, as does a null pointer.
bool AllowsHotKeys(const QWidget* control) { return control && control->property(kAllowHotKeys).toBool(); }

TKeyHandoff& TKeyHandoff::Install() {
  // Created on the first call, which needs the QApplication to exist, and never deleted.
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
  // A key that reaches the window has been left by the control and the widgets between; with
  // no control focused the window's own setting decides.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !widget->isWindow()) return false;
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) focus = widget;
  else if (focus == widget || focus->window() != widget) return false;
  if (!AllowsHotKeys(focus)) return false;
  if (event->type() == QEvent::KeyRelease) {
    // The manager is told of the release, but the event still goes on to the window.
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
  // Leaves another control's capture and its Esc registration alone.
  if (QWidget::mouseGrabber() != control) return;
  control->releaseMouse();
  UiServices().UnregisterEscapeHotKey();
  TKeyHandoff::Install().EscapeRegistered = false;
}

void SetCaptureControl(QWidget* control) {
  // The old capture and its Esc registration end first, so that CaptureMouse starts from a clean
  // state.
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
    // The event is handled before this call returns. If the control's release handler ends its
    // capture, that unregisters Esc, so the drag registers Esc afterwards.
    QApplication::sendEvent(control, &up);
  }
  k.DragActive = true;
  UiServices().RegisterEscapeHotKey();
  return true;
}

void EndDragging() {
  TKeyHandoff& k = TKeyHandoff::Install();
  // Without a running drag nothing is unregistered, so a second call cannot take Esc from a
  // capture.
  if (!k.DragActive) return;
  k.DragActive = false;
  UiServices().UnregisterEscapeHotKey();
}
