// Keyboard layouts on XKB: which layouts the desktop has installed, which one is active, and
// the characters each physical key types in a layout (compiled with xkbcommon from the
// xkb-data rules). The Qt layer registers what the running desktop can tell; without it the
// layouts come from the environment or the program's setting.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/Core.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"

namespace platform {

struct TXkbLayoutName {
  AnsiString Layout;   // "us", "de", "ru", ...
  AnsiString Variant;  // "" for the layout's basic variant
  friend bool operator==(const TXkbLayoutName&, const TXkbLayoutName&) = default;
};

// Comma-separated lists as XKB keeps them: "us,de" with "intl," gives us(intl) and de.
// Empty layout names are left out; at most 32 layouts are taken.
std::vector<TXkbLayoutName> SplitXkbLayoutNames(std::string_view layouts, std::string_view variants);

// The layouts of an X11 "_XKB_RULES_NAMES" value: rules, model, layouts, variants and options,
// each ended by a zero byte (a missing last zero is accepted).
std::vector<TXkbLayoutName> ParseXkbRulesNames(std::string_view value);

// What the running desktop tells about its keyboard. Without a registration nothing is known.
class IKeyboardDesktop {
 public:
  virtual ~IKeyboardDesktop() = default;
  // The installed layouts in the desktop's order; false when the desktop does not say.
  virtual bool InstalledLayouts(std::vector<TXkbLayoutName>& /*layouts*/) { return false; }
  // The position of the active layout among the installed ones; false when unknown.
  virtual bool ActiveLayoutIndex(int& /*index*/) { return false; }
  // The language of the input method's locale; 0 when unknown.
  virtual LangId InputLanguage() { return 0; }
  // Whether the key or mouse button of a virtual-key code is down now; keys the desktop does
  // not report are up.
  virtual bool IsKeyDown(int /*virtualKey*/) { return false; }
  // Whether Caps Lock is locked on; false when the desktop does not say.
  virtual bool CapsLockState(bool& /*on*/) { return false; }
  // Unlocks Caps Lock; false where the desktop gives no way.
  virtual bool SwitchCapsLockOff() { return false; }
};

// Virtual-key codes of the mouse buttons and the modifier keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline TServiceSlot<IKeyboardDesktop> KeyboardDesktopSlot{"keyboard desktop", PlainService};
inline IKeyboardDesktop& KeyboardDesktop() { return KeyboardDesktopSlot.Get(); }

// The installed layouts: the desktop's, else those of XKB_DEFAULT_LAYOUT and
// XKB_DEFAULT_VARIANT, else the configured lists (the program's setting), else "us".
std::vector<TXkbLayoutName> InstalledXkbLayouts(std::string_view configuredLayouts,
                                                std::string_view configuredVariants);

// The characters of a layout by key code (8..255, XKB numbering) and shift level (0 plain,
// 1 Shift), as Unicode code points; 0 where the key types no character.
struct TXkbKeyChars {
  std::array<std::array<char32_t, 2>, 256> Chars{};
};

// Compiles the layout (rules "evdev", model "pc105"); false when XKB does not know it.
bool LoadXkbKeyChars(const TXkbLayoutName& name, TXkbKeyChars& keys);

// The language a layout is for ("us" English (US), "gb" English (UK), "de" German, "ru"
// Russian, "ua" Ukrainian, ...); English (US) for names it cannot place.
LangId XkbLayoutLanguage(const TXkbLayoutName& name);

}  // namespace platform
