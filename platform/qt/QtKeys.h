// Qt's key events as the program's key strokes (platform/KeyMap.h): the virtual key, scan code
// and key data, right Alt and AltGr, the keypad with Num Lock on and off, and the lock states.
// Under X11 the event's key symbol and key code decide (so Ctrl+letter keeps its letter on a
// Cyrillic or Greek layout); where a platform gives no native codes (offscreen, QTest) Qt's key
// and keypad modifier do. The key-state tracker keeps GetKeyState's table from every key event
// of the application.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

#include "platform/KeyMap.h"

namespace platform {

// The virtual key of a Qt key (0 when it has none): letters and digits as their upper-case
// character, the keypad by its keys with KeypadModifier (digits 96..105 with Num Lock on,
// navigation keys and Clear 12 with it off), F1..F24 112..135, punctuation as the US layout's
// OEM keys (shifted digits as their digit).
int VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
// Hot-key modifier bits of Qt's modifiers: 1 Shift, 2 Alt, 4 Ctrl.
std::uint8_t ModifierBitsOf(Qt::KeyboardModifiers modifiers);

// The whole stroke of a key event. states, when given, supplies the lock states where the
// event does not tell them and is updated by the stroke (down, up, lock toggles).
TKeyStroke MapKeyEvent(const QKeyEvent& event, TKeyStates* states = nullptr);

// The application's key states, kept by an application-wide event filter from every key press
// and release (a key still down when the application loses the focus is released). Install()
// creates it once; it stays to the end of the run.
class TQtKeyStateTracker : public QObject {
  Q_OBJECT
 public:
  static TQtKeyStateTracker& Install();
  TKeyStates& States() { return states_; }
  // The stroke of the last key event the filter saw.
  const TKeyStroke& LastStroke() const { return last_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsPropagation(const QObject* watched) const;
  TKeyStates states_;
  TKeyStroke last_;
  const QEvent* lastEvent_ = nullptr;
  QPointer<QObject> lastReceiver_;
  QPointer<QCoreApplication> installedOn_;
};

// GetKeyState of the tracked table (the modifier keys and mouse buttons from Qt's own state
// when the tracker has not seen them): bit 15 down, bit 0 toggled.
std::int16_t GetKeyState(int vk);
bool IsKeyToggled(int vk);

}  // namespace platform
