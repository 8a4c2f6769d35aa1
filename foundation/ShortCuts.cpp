/*
 * Turns packed key codes into display text such as "Ctrl+S". ShortCutToText names the low-byte key
 * by its own rules first, asks GetSpecialKeyName, and through it the keyboard layout, for the
 * rest, then puts the modifiers in front. DefaultHotKeyText unpacks a hot key into one or two
 * strokes and sends each through ShortCutToText.
 */
#include "foundation/ShortCuts.h"

namespace {


const char* FixedKeyName(int key) {
  switch (key) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case 19: return "Pause";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Ins";
    case 46: return "Del";
    case 106: return "*";
    case 107: return "+";
    case 109: return "-";
    case 111: return "/";
    default: return nullptr;
  }
}

}  // namespace

void GetSpecialKeyName(std::uint16_t shortCut, AnsiString& name) {
  int key = shortCut & 0xFF;
  name.clear();
  AnsiString system;
  if (!KeyNamesSlot.Get().KeyName(key, system)) {
    if (key != 0) name = AnsiString(1, static_cast<char>(key));
    return;
  }
  // A layout name longer than one character is refused for the number pad keys 96 to 111, leaving
  // name empty, so ShortCutToText adds no " (NumPad)" to it; key 110 named "," ends as ",
  // (NumPad)".
  if (system.size() == 1 || !(key >= 96 && key <= 111)) name = system;
}

void ShortCutToText(std::uint16_t shortCut, AnsiString& text) {
  int key = shortCut & 0xFF;
  AnsiString name;
  if (key == 12) {
    name = "5 (NumPad)";
  } else if (const char* fixed = FixedKeyName(key)) {
    name = fixed;
  } else if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
    name = AnsiString(1, static_cast<char>(key));
  } else if (key >= 96 && key <= 105) {
    name = AnsiString(1, static_cast<char>('0' + key - 96));
  } else if (key >= 112 && key <= 135) {
    name = "F" + std::to_string(key - 111);
  } else {
    GetSpecialKeyName(shortCut, name);
  }
  if (!name.empty() && key >= 96 && key <= 111) name += " (NumPad)";
  text.clear();
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scAlt) text += "Alt+";
  text += name;
}

AnsiString ShortCutToText(std::uint16_t shortCut) {
  AnsiString t;
  ShortCutToText(shortCut, t);
  return t;
}

void ModifiersToText(std::uint8_t modifiers, AnsiString& text) {
  text.clear();
  if (modifiers & 4) text += "Ctrl+";
  if (modifiers & 1) text += "Shift+";
  if (modifiers & 2) text += "Alt+";
}

// A hot key holds the modifiers in bits 0 to 7 and the first key in bits 8 to 15: 0x5304 has
// modifier 4 and key 0x53, giving 0x4053, "Ctrl+S".
std::uint16_t HotKeyFirstStrokeShortCut(THotKeyCode key) {
  std::uint8_t mods = key & 0xFF;
  std::uint16_t sc = static_cast<std::uint16_t>((key >> 8) & 0xFF);
  if (mods & 1) sc |= scShift;
  if (mods & 2) sc |= scAlt;
  if (mods & 4) sc |= scCtrl;
  return sc;
}

AnsiString DefaultHotKeyText(THotKeyCode key) {
  AnsiString first = ShortCutToText(HotKeyFirstStrokeShortCut(key));
  // The second stroke carries no modifiers; 0 means there is none.
  int second = (key >> 16) & 0xFF;
  if (second == 0) return first;
  return first + ", " + ShortCutToText(static_cast<std::uint16_t>(second));
}
