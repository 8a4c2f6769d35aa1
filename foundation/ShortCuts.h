// The texts of shortcuts and hot keys as menus and hot-key boxes show them.
#pragma once

#include <cstdint>

#include "foundation/UiServices.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// Shortcut values: the virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
inline constexpr std::uint16_t scShift = 0x2000;
inline constexpr std::uint16_t scCtrl = 0x4000;
inline constexpr std::uint16_t scAlt = 0x8000;

// The key's name with "Ctrl+", "Shift+" and "Alt+" in front (Ctrl+Shift+Alt+F5).
void ShortCutToText(std::uint16_t shortCut, AnsiString& text);
AnsiString ShortCutToText(std::uint16_t shortCut);
// The name of a key that has no fixed name: the keyboard layout's name when the query knows
// the key, else the character whose code the key is (nothing for 0).
void GetSpecialKeyName(std::uint16_t shortCut, AnsiString& name);
// What the keyboard layout says of a key: false when it has no scan code for it; else its
// name (possibly empty). Plain: no layout, no key known.
class IKeyNames {
 public:
  virtual ~IKeyNames() = default;
  virtual bool KeyName(int /*virtualKey*/, AnsiString& /*name*/) { return false; }
};
inline platform::TServiceSlot<IKeyNames> KeyNamesSlot{"keyboard layout's key names", platform::PlainService};

// Hot-key modifiers (bit 0 Shift, bit 1 Alt, bit 2 Ctrl) as "Ctrl+", "Shift+", "Alt+".
void ModifiersToText(std::uint8_t modifiers, AnsiString& text);
// The shortcut of a hot key's first stroke.
std::uint16_t HotKeyFirstStrokeShortCut(THotKeyCode key);
// The shortcut text of the first stroke, and "%s, %s" with the second key for two strokes.
AnsiString DefaultHotKeyText(THotKeyCode key);
