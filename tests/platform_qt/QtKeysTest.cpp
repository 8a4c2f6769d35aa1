/*
 * Checks how Qt key events become Windows-style key strokes: virtual key, scan code, modifier bits
 * and the packed key data. Events are built by hand, some with X11 key codes and symbols and some
 * without, because the mapping has to work from either. Where a TKeyStates is passed along, it
 * carries held and toggled keys from one event to the next, so the order of the calls is part of
 * those tests. The last test sends events through the application instead and reads the result
 * from the installed tracker.
 */
#include "platform/qt/QtKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "tests/support/QtTestSupport.h"

namespace {

using namespace platform;

// X11 key codes (Linux input code + 8) and key symbols the cases use.
constexpr quint32 kCodeC = 46 + 8, kCodeM = 50 + 8, kCode1 = 2 + 8, kCodeSemicolon = 39 + 8;
constexpr quint32 kCodeKp7 = 71 + 8, kCodeKp5 = 76 + 8, kCodeKpDot = 83 + 8, kCodeKpEnter = 96 + 8;
constexpr quint32 kCodeRightAlt = 100 + 8, kCodeLeft = 105 + 8, kCodeRightCtrl = 97 + 8, kCodeOem102 = 86 + 8;

struct TCase {
  const char* Name;
  // An int because letters outside Latin-1 come as their Unicode value, such as 0x421 for the
  // Cyrillic es.
  int QtKey;
  Qt::KeyboardModifiers Modifiers;
  // Zero here and in KeySym stands for an event without native codes.
  quint32 KeyCode;
  quint32 KeySym;
  int Vk;
  bool Keypad;
  bool Extended;
  std::uint8_t ModifierBits;
};

TEST(QtKeysTest, KeyEventsGiveTheirVirtualKeys) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, kp = Qt::KeypadModifier;
  // Latin letters and the comma follow the symbol: 'a' on key code 24, the US Q, gives 'A'. The
  // digit row and letters of other scripts follow the position: '&' on code 10 gives '1', and the
  // Cyrillic es on code 54 gives 'C'. In the last row there is no position to fall back on, so the
  // virtual key is 0.
  const TCase cases[] = {
      // Native codes (X11).
      {"latin letter", Qt::Key_C, Qt::ControlModifier, kCodeC, 'c', 'C', false, false, kCtrlBit},
      {"ctrl+cyrillic es is C", 0x421, Qt::ControlModifier, kCodeC, 0x6D3, 'C', false, false, kCtrlBit},
      {"greek psi at C", 0x3A8, none, kCodeC, 0x7F8, 'C', false, false, 0},
      {"azerty a at Q", Qt::Key_A, none, 16 + 8, 'a', 'A', false, false, 0},
      {"azerty comma at M", Qt::Key_Comma, none, kCodeM, ',', VK_OEM_COMMA, false, false, 0},
      {"azerty ampersand at 1", Qt::Key_Ampersand, none, kCode1, '&', '1', false, false, 0},
      {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, kCode1, '!', '1', false, false, kShiftBit},
      {"german o umlaut at ;", 0xD6, none, kCodeSemicolon, 0xF6, VK_OEM_1, false, false, 0},
      {"102nd key", Qt::Key_Less, none, kCodeOem102, '<', VK_OEM_102, false, false, 0},
      {"keypad 7, num lock on", Qt::Key_7, kp, kCodeKp7, 0xFFB7, VK_NUMPAD0 + 7, true, false, 0},
      {"keypad 7, num lock off", Qt::Key_Home, kp, kCodeKp7, 0xFF95, VK_HOME, true, false, 0},
      {"keypad 5, num lock off", Qt::Key_Clear, kp, kCodeKp5, 0xFF9D, VK_CLEAR, true, false, 0},
      {"keypad comma (de)", Qt::Key_Comma, kp, kCodeKpDot, 0xFFAC, VK_DECIMAL, true, false, 0},
      {"keypad enter", Qt::Key_Enter, kp, kCodeKpEnter, 0xFF8D, VK_RETURN, true, true, 0},
      {"arrow block", Qt::Key_Left, none, kCodeLeft, 0xFF51, VK_LEFT, false, true, 0},
      {"right ctrl", Qt::Key_Control, Qt::ControlModifier, kCodeRightCtrl, 0xFFE4, VK_CONTROL, false, true, kCtrlBit},
      {"right alt on us", Qt::Key_Alt, Qt::AltModifier, kCodeRightAlt, 0xFFEA, VK_MENU, false, true, kAltBit},
      {"altgr", Qt::Key_AltGr, none, kCodeRightAlt, 0xFE03, VK_MENU, false, true, 0},
      {"shift+tab", Qt::Key_Backtab, Qt::ShiftModifier, 15 + 8, 0xFE20, VK_TAB, false, false, kShiftBit},
      // No native codes (offscreen, QTest): Qt's key and the keypad modifier.
      {"qt letter", Qt::Key_Q, Qt::AltModifier, 0, 0, 'Q', false, false, kAltBit},
      {"qt keypad 5 on", Qt::Key_5, kp, 0, 0, VK_NUMPAD0 + 5, true, false, 0},
      {"qt keypad 5 off", Qt::Key_Clear, kp, 0, 0, VK_CLEAR, true, false, 0},
      {"qt keypad home", Qt::Key_Home, kp, 0, 0, VK_HOME, true, false, 0},
      {"qt home", Qt::Key_Home, none, 0, 0, VK_HOME, false, true, 0},
      {"qt keypad plus", Qt::Key_Plus, kp, 0, 0, VK_ADD, true, false, 0},
      {"qt keypad enter", Qt::Key_Enter, kp, 0, 0, VK_RETURN, true, true, 0},
      {"qt semicolon", Qt::Key_Semicolon, none, 0, 0, VK_OEM_1, false, false, 0},
      {"qt quote", Qt::Key_QuoteDbl, Qt::ShiftModifier, 0, 0, VK_OEM_7, false, false, kShiftBit},
      {"qt f13", Qt::Key_F13, none, 0, 0, VK_F1 + 12, false, false, 0},
      {"qt altgr", Qt::Key_AltGr, none, 0, 0, VK_MENU, false, true, 0},
      {"qt cyrillic without codes", 0x421, Qt::ControlModifier, 0, 0, 0, false, false, kCtrlBit},
  };
  for (const TCase& c : cases) {
    // Names the row in the message when a check in this round fails.
    SCOPED_TRACE(c.Name);
    QKeyEvent e(QEvent::KeyPress, c.QtKey, c.Modifiers, c.KeyCode, c.KeySym, 0);
    const TKeyStroke s = MapKeyEvent(e);
    EXPECT_EQ(s.VirtualKey, c.Vk);
    EXPECT_EQ(s.Keypad, c.Keypad);
    EXPECT_EQ(s.Extended, c.Extended);
    EXPECT_EQ(s.Modifiers, c.ModifierBits);
  }
}

TEST(QtKeysTest, ScanCodesRightAltAndKeyData) {
  QKeyEvent altGr(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier, kCodeRightAlt, 0xFE03, 0);
  TKeyStroke s = MapKeyEvent(altGr);
  EXPECT_TRUE(s.RightAlt);
  EXPECT_TRUE(s.AltGr);
  EXPECT_EQ(s.ScanCode, 0x38);
  // The low word is the repeat count 1, the scan code 0x38 sits in bits 16 to 23, and bit 24 marks
  // an extended key.
  EXPECT_EQ(s.KeyData(), 0x01380001u);  // extended, no Alt context: AltGr is not Alt

  // Key code 64 is 56 + 8, and 56 is 0x38: the same scan code as the right Alt key, which only the
  // extended bit tells apart.
  QKeyEvent leftAlt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, 0xFFE9, 0);
  s = MapKeyEvent(leftAlt);
  EXPECT_FALSE(s.RightAlt);
  // Bit 29 is the Alt context, set because this event carries the Alt modifier.
  EXPECT_EQ(s.KeyData(), 0x20380001u);

  // Without native codes the scan code is the US layout's: keypad 7 off is 0x47, not extended;
  // Home of the navigation block is 0x47 extended.
  QKeyEvent kpHome(QEvent::KeyRelease, Qt::Key_Home, Qt::KeypadModifier);
  s = MapKeyEvent(kpHome);
  EXPECT_EQ(s.ScanCode, 0x47);
  EXPECT_FALSE(s.Extended);
  // A release sets the top two bits, 31 for the key going up and 30 for its having been down:
  // 0xC0000000 + 0x00470000 + 1.
  EXPECT_EQ(s.KeyData(), 0xC0470001u);
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier, 0, 0, 0, QString(), true);
  s = MapKeyEvent(home);
  EXPECT_EQ(s.ScanCode, 0x47);
  EXPECT_EQ(s.KeyData(), 0x41470001u);  // extended, repeated
}

TEST(QtKeysTest, LockStatesFromXAndFromTheKeys) {
  // X11 reports the state before the event: pressing Caps Lock with Lock clear turns it on.
  TKeyStates states;
  // The last argument is the X modifier state: 0x10 is Mod2 alone, with the Lock bit 0x02 clear.
  QKeyEvent caps(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, 66, 0xFFE5, 0x10);
  TKeyStroke s = MapKeyEvent(caps, &states);
  EXPECT_EQ(s.VirtualKey, VK_CAPITAL);
  EXPECT_TRUE(s.CapsLock);
  EXPECT_TRUE(s.NumLock);  // Mod2
  EXPECT_TRUE(states.IsDown(VK_CAPITAL));
  // By now Lock is set in the state, 0x12. A release must take it as it is; flipping it again
  // would turn Caps Lock off.
  QKeyEvent capsUp(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier, 66, 0xFFE5, 0x12);
  s = MapKeyEvent(capsUp, &states);
  EXPECT_TRUE(s.CapsLock);
  EXPECT_FALSE(states.IsDown(VK_CAPITAL));
  // Toggled but no longer held.
  EXPECT_EQ(states.State(VK_CAPITAL), 1);

  // Without native codes: each press of a lock key flips it, repeats do not, and the keypad
  // shows Num Lock (a digit on, a navigation key without Shift off).
  TKeyStates counted;
  QKeyEvent num(QEvent::KeyPress, Qt::Key_NumLock, Qt::NoModifier);
  QKeyEvent numRepeat(QEvent::KeyPress, Qt::Key_NumLock, Qt::NoModifier, QString(), true);
  QKeyEvent numUp(QEvent::KeyRelease, Qt::Key_NumLock, Qt::NoModifier);
  EXPECT_TRUE(MapKeyEvent(num, &counted).NumLock);
  // Had the repeat been counted as a press, Num Lock would be off again here.
  EXPECT_TRUE(MapKeyEvent(numRepeat, &counted).NumLock);
  MapKeyEvent(numUp, &counted);
  QKeyEvent kpEnd(QEvent::KeyPress, Qt::Key_End, Qt::KeypadModifier);
  // The count says on, but a keypad key that gives End without Shift proves it is off, and the key
  // wins.
  EXPECT_FALSE(MapKeyEvent(kpEnd, &counted).NumLock);
  QKeyEvent shiftKpEnd(QEvent::KeyPress, Qt::Key_End, Qt::KeypadModifier | Qt::ShiftModifier);
  QKeyEvent kp3(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier);
  // The digit has to be mapped first, as it turns Num Lock back on. Shift+End then leaves it on,
  // because Shift makes the keypad navigate even with Num Lock on.
  EXPECT_TRUE(MapKeyEvent(kp3, &counted).NumLock);
  EXPECT_TRUE(MapKeyEvent(shiftKpEnd, &counted).NumLock);
}

TEST(QtKeysTest, SideKeysMoveTheirCommonKey) {
  TKeyStates states;
  QKeyEvent leftShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, 0xFFE1, 0);
  QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  // Still carries the Shift modifier, since the left key is held while the right one goes up.
  QKeyEvent rightShiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  QKeyEvent leftShiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, 0xFFE1, 0);
  EXPECT_EQ(MapKeyEvent(leftShift, &states).VirtualKey, VK_SHIFT);
  MapKeyEvent(rightShift, &states);
  EXPECT_TRUE(states.IsDown(VK_LSHIFT) && states.IsDown(VK_RSHIFT));
  MapKeyEvent(rightShiftUp, &states);
  EXPECT_TRUE(states.IsDown(VK_SHIFT));  // the left one is still down
  MapKeyEvent(leftShiftUp, &states);
  EXPECT_FALSE(states.IsDown(VK_SHIFT));
  EXPECT_EQ(states.State(VK_SHIFT), 0);

  // AltGr has no native codes here and still counts as the right Alt key, which also moves the
  // common VK_MENU but not the left one.
  QKeyEvent altGr(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier);
  MapKeyEvent(altGr, &states);
  EXPECT_TRUE(states.IsDown(VK_RMENU));
  EXPECT_TRUE(states.IsDown(VK_MENU));
  EXPECT_FALSE(states.IsDown(VK_LMENU));
  states.ReleaseAll();
  EXPECT_FALSE(states.IsDown(VK_MENU));
}

TEST(QtKeysTest, TheTrackerCountsAKeyOnceWhileItTravelsToTheWindow) {
  testsupport::EnsureQtApplication();
  TQtKeyStateTracker& tracker = TQtKeyStateTracker::Install();
  // The tracker outlives this test, so held keys are cleared and the Caps Lock state is noted
  // rather than assumed to be off.
  tracker.States().ReleaseAll();
  const bool capsBefore = tracker.States().IsToggled(VK_CAPITAL);
  QWidget window;
  QWidget* child = new QWidget(&window);
  QKeyEvent caps(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
  QApplication::sendEvent(child, &caps);  // nobody accepts it: the window gets it as well
  // The event is delivered to the child and then to the window. Counting both deliveries would
  // flip the lock twice and bring back the old value.
  EXPECT_NE(tracker.States().IsToggled(VK_CAPITAL), capsBefore);
  // The high bit means held. The mask drops the toggle bit, which depends on the state before the
  // test.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x8000, 0x8000);
  QKeyEvent capsUp(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
  QApplication::sendEvent(child, &capsUp);
  // After the release only the toggle bit is left, the opposite of what it was before.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), std::int16_t(capsBefore ? 0 : 1));
  EXPECT_EQ(tracker.LastStroke().VirtualKey, VK_CAPITAL);
  EXPECT_TRUE(tracker.LastStroke().Release);
}

}  // namespace
