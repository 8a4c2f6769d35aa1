// Keys as the program knows them: Qt's key events as virtual-key codes with the hot-key
// modifier bits, and the application-wide key filter that hands keys no control or form used
// to the hot-key manager.
#pragma once

#include <QKeyEvent>
#include <QObject>

#include <cstdint>

// Virtual-key codes the controls test.
inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_CLEAR = 12;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;
inline constexpr int VK_CAPITAL = 20;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_NUMPAD5 = 101;
inline constexpr int VK_NUMLOCK = 144;
inline constexpr int VK_SCROLL = 145;

// The virtual key of a Qt key event (0 when it has none), by platform/qt/QtKeys.h: letters and
// digits as their upper-case character, keypad keys 96..111, F1..F24 112..135, punctuation as
// the US layout's OEM keys.
int VirtualKeyOf(const QKeyEvent& e);
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// Hot-key modifier bits: 1 Shift, 2 Alt, 4 Ctrl.
std::uint8_t HotKeyModifiersOf(Qt::KeyboardModifiers modifiers);
// Whether the key types one printable character without Alt (letters, digits, space).
bool TypesPrintableCharacter(const QKeyEvent& e);

// AllowHotKeys of a control (and, when asked, of its children): keys that it and its form do
// not use go to the hot-key manager, except Enter and Delete.
void SetAllowHotKeys(QWidget* control, bool allow, bool children = false);
bool AllowsHotKeys(const QWidget* control);

// The one key filter of the application. Installed once; hands unused keys of controls with
// AllowHotKeys (of the window itself while no control has the focus), and Esc while the mouse
// is captured or a drag runs, to the hot-key manager.
class TKeyHandoff : public QObject {
  Q_OBJECT
 public:
  static TKeyHandoff& Install();
  bool EscapeRegistered = false;
  bool DragActive = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Mouse capture and drags: the Esc hot key is registered from the start of a capture or drag
// to its end.
void CaptureMouse(QWidget* control);
void ReleaseMouseCapture(QWidget* control);
void SetCaptureControl(QWidget* control);
void SetMouseCapture(QWidget* control, bool capture);
// Starts a drag of control unless one runs (a control holding the capture first gets a
// button release); EndDragging after the drop or cancel.
bool BeginDragging(QWidget* control);
void EndDragging();
