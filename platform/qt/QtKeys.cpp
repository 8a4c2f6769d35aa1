#include "platform/qt/QtKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace platform {

namespace {

// X11's state bits in the native modifiers of a key event: Lock is Caps Lock, Mod2 Num Lock.
constexpr quint32 kXLockMask = 0x02;
constexpr quint32 kXMod2Mask = 0x10;
constexpr int kQtKeyAltGr = Qt::Key_AltGr;

constexpr char kShiftedDigits[] = ")!@#$%^&*(";

int KeypadVirtualKeyOfQtKey(int k) {
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return VK_NUMPAD0 + (k - Qt::Key_0);
  switch (k) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Clear: return VK_CLEAR;
    default: return 0;  // navigation keys, Insert and Delete as outside the keypad
  }
}

bool IsQtNavigationBlockKey(int k) {
  switch (k) {
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down: return true;
    default: return false;
  }
}

// The side key of a modifier key from its key code (the right keys have their own codes).
int SideKeyOf(int vk, std::uint32_t keycode) {
  switch (vk) {
    case VK_SHIFT: return keycode == 54 + 8 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return keycode == 97 + 8 ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return keycode == 100 + 8 ? VK_RMENU : VK_LMENU;
    default: return vk;
  }
}

}  // namespace

int VirtualKeyOfQtKey(int k, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (const int vk = KeypadVirtualKeyOfQtKey(k)) return vk;
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case kQtKeyAltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Execute: return VK_EXECUTE;
    case Qt::Key_Print:
    case Qt::Key_SysReq: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Cancel: return VK_CANCEL;
    default: break;
  }
  for (int i = 0; i < 10; ++i)
    if (k == kShiftedDigits[i]) return '0' + i;
  if (k > 0 && k < 0x80) return OemVirtualKeyOfChar(char32_t(k));
  return 0;
}

std::uint8_t ModifierBitsOf(Qt::KeyboardModifiers m) {
  return std::uint8_t(((m & Qt::ShiftModifier) ? kShiftBit : 0) | ((m & Qt::AltModifier) ? kAltBit : 0) |
                      ((m & Qt::ControlModifier) ? kCtrlBit : 0));
}

TKeyStroke MapKeyEvent(const QKeyEvent& e, TKeyStates* states) {
  TKeyStroke s;
  const int qtKey = e.key();
  const std::uint32_t keysym = e.nativeVirtualKey();
  const std::uint32_t keycode = e.nativeScanCode();
  const bool native = keycode != 0;
  s.Release = e.type() == QEvent::KeyRelease;
  s.AutoRepeat = e.isAutoRepeat();
  s.Text = e.text().toStdU16String();

  int vk = 0;
  if (keysym != 0 || keycode != 0) vk = VirtualKeyOfNativeKey(keysym, keycode, s.Keypad);
  if (vk == 0) {
    vk = VirtualKeyOfQtKey(qtKey, e.modifiers());
    s.Keypad = e.modifiers().testFlag(Qt::KeypadModifier);
  }
  // The AltGr key: on X11 ISO_Level3_Shift or Mode_switch; Qt calls it Key_AltGr.
  const bool altGrKey = qtKey == kQtKeyAltGr || keysym == 0xFE03 || keysym == 0xFF7E;
  const int side = SideKeyOf(vk, keycode);
  s.VirtualKey = CommonVirtualKey(vk);
  const int sideKey = vk != s.VirtualKey ? vk : altGrKey ? VK_RMENU : side;
  s.RightAlt = sideKey == VK_RMENU;

  if (!ScanCodeOfKeyCode(keycode, s.ScanCode, s.Extended)) {
    // No native code: the US layout's key for the virtual key, and the extended keys by kind.
    std::uint32_t code = s.Keypad ? KeypadKeyCodeOfVirtualKey(s.VirtualKey) : 0;
    if (code == 0) code = KeyCodeOfVirtualKey(sideKey);
    bool extended = false;
    if (code != 0 && ScanCodeOfKeyCode(code, s.ScanCode, extended)) s.Extended = extended;
    if (!s.Keypad && IsQtNavigationBlockKey(qtKey)) s.Extended = true;
  }

  // Modifiers: AltGr types characters; it is neither Ctrl nor Alt for the program.
  s.AltGr = altGrKey || e.modifiers().testFlag(Qt::GroupSwitchModifier);
  s.Modifiers = ModifierBitsOf(e.modifiers());
  // A modifier key counts itself while it is down (Qt leaves it out of its own event).
  const std::uint8_t own = s.VirtualKey == VK_SHIFT ? kShiftBit : s.VirtualKey == VK_CONTROL ? kCtrlBit
                           : s.VirtualKey == VK_MENU && !altGrKey ? kAltBit : 0;
  s.Modifiers = s.Release ? std::uint8_t(s.Modifiers & ~own) : std::uint8_t(s.Modifiers | own);
  if (altGrKey) s.Modifiers = std::uint8_t(s.Modifiers & ~(kAltBit | kCtrlBit));
  else if (s.AltGr) s.Modifiers = std::uint8_t(s.Modifiers & ~kAltBit);

  // Lock states: X11 tells them with the event (before the event's own change); otherwise
  // they are counted from the lock keys and Num Lock is seen on the keypad.
  if (states) {
    const int lockKey = s.VirtualKey;
    if (!s.Release) states->Press(sideKey);
    else states->Release(sideKey);
    if (native) {
      const quint32 x = e.nativeModifiers();
      const bool capsFlips = !s.Release && !s.AutoRepeat && lockKey == VK_CAPITAL;
      const bool numFlips = !s.Release && !s.AutoRepeat && lockKey == VK_NUMLOCK;
      states->SetToggled(VK_CAPITAL, ((x & kXLockMask) != 0) != capsFlips);
      states->SetToggled(VK_NUMLOCK, ((x & kXMod2Mask) != 0) != numFlips);
    } else if (s.Keypad && !s.Release) {
      if (IsKeypadDigitVirtualKey(s.VirtualKey) || s.VirtualKey == VK_DECIMAL) states->SetToggled(VK_NUMLOCK, true);
      else if ((s.Modifiers & kShiftBit) == 0 &&
               (IsNavigationVirtualKey(s.VirtualKey) || s.VirtualKey == VK_CLEAR || s.VirtualKey == VK_INSERT ||
                s.VirtualKey == VK_DELETE))
        states->SetToggled(VK_NUMLOCK, false);
    }
    s.NumLock = states->IsToggled(VK_NUMLOCK);
    s.CapsLock = states->IsToggled(VK_CAPITAL);
  } else if (native) {
    const quint32 x = e.nativeModifiers();
    s.NumLock = (x & kXMod2Mask) != 0;
    s.CapsLock = (x & kXLockMask) != 0;
  } else if (s.Keypad) {
    s.NumLock = IsKeypadDigitVirtualKey(s.VirtualKey) || s.VirtualKey == VK_DECIMAL;
  }
  return s;
}

TQtKeyStateTracker& TQtKeyStateTracker::Install() {
  // Kept to the end of the run; the filter goes on whichever application object exists now.
  static TQtKeyStateTracker* tracker = new TQtKeyStateTracker;
  QCoreApplication* app = QCoreApplication::instance();
  if (app && tracker->installedOn_ != app) {
    app->installEventFilter(tracker);
    tracker->installedOn_ = app;
  }
  return *tracker;
}

bool TQtKeyStateTracker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // An event that nobody accepts travels up to the window: count it at its first receiver.
      if (event == lastEvent_ && IsPropagation(watched)) break;
      lastEvent_ = event;
      lastReceiver_ = watched;
      last_ = MapKeyEvent(*static_cast<QKeyEvent*>(event), &states_);
      break;
    case QEvent::ApplicationDeactivate: states_.ReleaseAll(); break;
    default: break;
  }
  return false;
}

bool TQtKeyStateTracker::IsPropagation(const QObject* watched) const {
  for (const QObject* o = lastReceiver_.data(); o; o = o->parent())
    if (o == watched) return true;
  return false;
}

std::int16_t GetKeyState(int vk) {
  TKeyStates& states = TQtKeyStateTracker::Install().States();
  std::int16_t state = states.State(vk);
  bool down = false;
  switch (vk) {
    case VK_SHIFT: down = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: down = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); break;
    case VK_MENU: down = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); break;
    case VK_LBUTTON: down = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); break;
    case VK_RBUTTON: down = QGuiApplication::mouseButtons().testFlag(Qt::RightButton); break;
    case VK_MBUTTON: down = QGuiApplication::mouseButtons().testFlag(Qt::MiddleButton); break;
    default: break;
  }
  if (down) state = std::int16_t(state | std::int16_t(0x8000));
  return state;
}

bool IsKeyToggled(int vk) { return (GetKeyState(vk) & 1) != 0; }

}  // namespace platform
