// Keys as Windows names them, without Qt: the virtual-key codes, the PC scan codes and the
// key data of a key message, the translation of X11 key symbols and key codes (the evdev
// numbering plus 8) into virtual keys, and a table of key states (down, toggled) kept from the
// key events the program sees. platform/qt/QtKeys.h maps Qt's key events through these.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Keyboard.h"

namespace platform {

// Virtual-key codes beyond those of Keyboard.h.
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_XBUTTON1 = 0x05;
inline constexpr int VK_XBUTTON2 = 0x06;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;  // Page Up
inline constexpr int VK_NEXT = 0x22;   // Page Down
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_EXECUTE = 0x2B;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 0x69
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;  // .. VK_F24 0x87
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
// The punctuation keys, named by what they type on the US layout.
inline constexpr int VK_OEM_1 = 0xBA;       // ; :
inline constexpr int VK_OEM_PLUS = 0xBB;    // = +
inline constexpr int VK_OEM_COMMA = 0xBC;   // , <
inline constexpr int VK_OEM_MINUS = 0xBD;   // - _
inline constexpr int VK_OEM_PERIOD = 0xBE;  // . >
inline constexpr int VK_OEM_2 = 0xBF;       // / ?
inline constexpr int VK_OEM_3 = 0xC0;       // ` ~
inline constexpr int VK_OEM_4 = 0xDB;       // [ {
inline constexpr int VK_OEM_5 = 0xDC;       // \ |
inline constexpr int VK_OEM_6 = 0xDD;       // ] }
inline constexpr int VK_OEM_7 = 0xDE;       // ' "
inline constexpr int VK_OEM_102 = 0xE2;     // the extra key beside left Shift of 102-key boards

// Hot-key modifier bits (the shift state of the program's key handling).
inline constexpr std::uint8_t kShiftBit = 1;
inline constexpr std::uint8_t kAltBit = 2;
inline constexpr std::uint8_t kCtrlBit = 4;

inline bool IsNavigationVirtualKey(int vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }
inline bool IsKeypadDigitVirtualKey(int vk) { return vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9; }

// One key press or release as the program's key handlers take it.
struct TKeyStroke {
  int VirtualKey = 0;          // 0: the key has no virtual key
  std::uint8_t ScanCode = 0;   // PC set-1 scan code, 0 when unknown
  bool Extended = false;       // an E0-prefixed key: right Ctrl and Alt, the navigation block, keypad Enter and /
  bool Keypad = false;         // a key of the numeric keypad
  bool RightAlt = false;       // the right Alt key (also when it acts as AltGr)
  bool AltGr = false;          // the key is AltGr, or AltGr is held: Ctrl and Alt are not reported for it
  std::uint8_t Modifiers = 0;  // kShiftBit | kAltBit | kCtrlBit
  bool AutoRepeat = false;
  bool Release = false;
  bool NumLock = false;        // the lock states after the key
  bool CapsLock = false;
  std::u16string Text;         // the characters the key types
  friend bool operator==(const TKeyStroke&, const TKeyStroke&) = default;

  // The key data of WM_KEYDOWN/WM_KEYUP: repeat count 1, scan code in bits 16-23, bit 24
  // extended, bit 29 Alt held, bit 30 the key was down before, bit 31 released.
  std::uint32_t KeyData() const;
};

// A system key (WM_SYSKEYDOWN): a key with Alt held (not AltGr), or F10 alone, which goes to
// the menu bar. The hot keys have such a key first, then the menus.
inline bool IsSystemKey(const TKeyStroke& key) {
  if (key.AltGr) return false;
  return (key.Modifiers & kAltBit) != 0 || (key.VirtualKey == VK_F10 && key.Modifiers == 0);
}

// X11 key symbols that name no character (function, navigation, keypad and modifier keys) as
// virtual keys; 0 for others. keypad is set for the keypad's symbols (0xFF80..0xFFBD).
int VirtualKeyOfKeySym(std::uint32_t keysym, bool& keypad);
// The virtual key of a Latin letter (either case) or digit symbol; 0 for other symbols.
int LatinVirtualKeyOfKeySym(std::uint32_t keysym);
// The virtual key of the US layout at an X key code (evdev + 8), for keys outside the keypad;
// 0 for unknown codes.
int UsVirtualKeyOfKeyCode(std::uint32_t keycode);
// The OEM key of a US punctuation character, unshifted (';') or shifted (':'); 0 for others.
int OemVirtualKeyOfChar(char32_t c);
// Set-1 scan code and extended flag of an X key code; false for codes without one.
bool ScanCodeOfKeyCode(std::uint32_t keycode, std::uint8_t& scanCode, bool& extended);
// The X key code of the US layout's key for a virtual key (keypad digits and operators at the
// keypad, navigation keys in their own block); 0 when none.
std::uint32_t KeyCodeOfVirtualKey(int vk);

// The X key code of the keypad place of a virtual key: its digits and operators, and with Num
// Lock off its navigation keys, Insert, Delete and Clear (keypad Enter too); 0 for others.
std::uint32_t KeypadKeyCodeOfVirtualKey(int vk);
// The common key of a side key (left or right Shift, Ctrl, Alt); any other key as it is.
int CommonVirtualKey(int vk);

// The virtual key of a key event from what X11 says of it: the key symbol's own key for
// function, keypad and modifier keys; a Latin letter or digit the layout types; otherwise the
// key's place on the US layout (so that Ctrl+C is Ctrl+C on a Cyrillic or Greek layout), or a
// punctuation character's OEM key where the layout has it on a letter's place. 0 when neither
// the symbol nor the key code tells.
int VirtualKeyOfNativeKey(std::uint32_t keysym, std::uint32_t keycode, bool& keypad);

// The state of every virtual key as GetKeyState keeps it: down, and toggled for the lock keys
// (each press of Caps Lock, Num Lock or Scroll Lock flips it). A side key (left or right Shift,
// Ctrl, Alt) also moves its common key.
class TKeyStates {
 public:
  void Press(int vk);
  void Release(int vk);
  void SetToggled(int vk, bool on);
  void ReleaseAll();  // the window lost the keyboard: nothing stays down
  bool IsDown(int vk) const;
  bool IsToggled(int vk) const;
  // GetKeyState's answer: bit 15 down, bit 0 toggled.
  std::int16_t State(int vk) const;

 private:
  std::array<std::uint8_t, 256> states_{};
};

}  // namespace platform
