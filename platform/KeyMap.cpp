/*
 * Turns X11 key symbols and key codes into Windows virtual keys and scan codes, finds key codes
 * for virtual keys, and keeps the down and toggle bits of keys. The key-code conversions use
 * constant tables by input code, the key code less 8: one array up to 88, a searched list above.
 * VirtualKeyOfNativeKey ties the forward lookups together, asking the symbol first and the key's
 * place second. The reverse lookups scan the same tables, so the order of the scans decides which
 * key answers when two share a virtual key. TKeyStates uses none of these tables and holds the
 * only state that changes.
 */
#include "platform/KeyMap.h"

namespace platform {

namespace {

// X key codes are the Linux input codes plus 8.
constexpr std::uint32_t kEvdevOffset = 8;

// The US layout by Linux input code (KEY_ESC 1 .. KEY_F12 88), keys outside the keypad; the
// keypad's codes hold their Num Lock-on key.
constexpr std::uint8_t kUsKeys[89] = {
    0,  // 0
    VK_ESCAPE, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', VK_OEM_MINUS, VK_OEM_PLUS, VK_BACK,
    VK_TAB, 'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', VK_OEM_4, VK_OEM_6, VK_RETURN,
    VK_CONTROL, 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', VK_OEM_1, VK_OEM_7, VK_OEM_3,
    VK_SHIFT, VK_OEM_5, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2,
    VK_SHIFT, VK_MULTIPLY, VK_MENU, VK_SPACE, VK_CAPITAL,
    VK_F1, VK_F1 + 1, VK_F1 + 2, VK_F1 + 3, VK_F1 + 4, VK_F1 + 5, VK_F1 + 6, VK_F1 + 7, VK_F1 + 8, VK_F1 + 9,
    VK_NUMLOCK, VK_SCROLL,
    VK_NUMPAD0 + 7, VK_NUMPAD0 + 8, VK_NUMPAD0 + 9, VK_SUBTRACT, VK_NUMPAD0 + 4, VK_NUMPAD0 + 5,
    VK_NUMPAD0 + 6, VK_ADD, VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3, VK_NUMPAD0, VK_DECIMAL,
    0, 0,  // 84, 85
    VK_OEM_102, VK_F1 + 10, VK_F1 + 11,
};

// Keys with input codes above 88: code, virtual key, set-1 scan code (E0-prefixed ones flagged).
struct THighKey {
  std::uint16_t Code;
  std::uint8_t Vk;
  std::uint8_t Scan;
  bool Extended;
};
constexpr THighKey kHighKeys[] = {
    {96, VK_RETURN, 0x1C, true},  {97, VK_CONTROL, 0x1D, true}, {98, VK_DIVIDE, 0x35, true},
    {99, VK_SNAPSHOT, 0x37, true}, {100, VK_MENU, 0x38, true},   {102, VK_HOME, 0x47, true},
    {103, VK_UP, 0x48, true},      {104, VK_PRIOR, 0x49, true},  {105, VK_LEFT, 0x4B, true},
    {106, VK_RIGHT, 0x4D, true},   {107, VK_END, 0x4F, true},    {108, VK_DOWN, 0x50, true},
    {109, VK_NEXT, 0x51, true},    {110, VK_INSERT, 0x52, true}, {111, VK_DELETE, 0x53, true},
    {119, VK_PAUSE, 0x45, false},  {125, VK_LWIN, 0x5B, true},   {126, VK_RWIN, 0x5C, true},
    {127, VK_APPS, 0x5D, true},
    {183, VK_F1 + 12, 0x64, false}, {184, VK_F1 + 13, 0x65, false}, {185, VK_F1 + 14, 0x66, false},
    {186, VK_F1 + 15, 0x67, false}, {187, VK_F1 + 16, 0x68, false}, {188, VK_F1 + 17, 0x69, false},
    {189, VK_F1 + 18, 0x6A, false}, {190, VK_F1 + 19, 0x6B, false}, {191, VK_F1 + 20, 0x6C, false},
    {192, VK_F1 + 21, 0x6D, false}, {193, VK_F1 + 22, 0x6E, false}, {194, VK_F1 + 23, 0x76, false},
};

// Takes an input code with the offset of 8 already removed, so Left is 105 here and 113 as a key
// code. The result points into the constant table and stays valid; a code without a row gives
// nullptr, which callers test.
const THighKey* HighKey(std::uint32_t code) {
  for (const THighKey& k : kHighKeys)
    if (k.Code == code) return &k;
  return nullptr;
}

// Keypad keys with Num Lock off: the navigation key of each keypad place.
struct TKeypadPlace {
  std::uint8_t Code;
  std::uint8_t Vk;
};
constexpr TKeypadPlace kKeypadNavigation[] = {
    {71, VK_HOME}, {72, VK_UP},    {73, VK_PRIOR}, {75, VK_LEFT},   {76, VK_CLEAR}, {77, VK_RIGHT},
    {79, VK_END},  {80, VK_DOWN},  {81, VK_NEXT},  {82, VK_INSERT}, {83, VK_DELETE},
};

int KeypadNavigationKey(std::uint32_t code) {
  for (const TKeypadPlace& p : kKeypadNavigation)
    if (p.Code == code) return p.Vk;
  return 0;
}

bool IsLetterKey(int vk) { return vk >= 'A' && vk <= 'Z'; }

// Unshifted and shifted punctuation of the US layout by OEM key.
struct TOemChars {
  char Plain, Shifted;
  std::uint8_t Vk;
};
constexpr TOemChars kOemChars[] = {
    {';', ':', VK_OEM_1},      {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},    {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5},     {']', '}', VK_OEM_6},    {'\'', '"', VK_OEM_7},
};

}  // namespace

std::uint32_t TKeyStroke::KeyData() const {
  std::uint32_t data = 1;
  data |= std::uint32_t(ScanCode) << 16;
  if (Extended) data |= 1u << 24;
  if ((Modifiers & kAltBit) != 0) data |= 1u << 29;
  // A release sets bit 30 too, because a key being let go was down before. Right Ctrl (scan code
  // 0x1D, extended) gives 0x011D0001 when first pressed and 0xC11D0001 when released.
  if (AutoRepeat || Release) data |= 1u << 30;
  if (Release) data |= 1u << 31;
  return data;
}

int VirtualKeyOfKeySym(std::uint32_t s, bool& keypad) {
  // The flag follows the range alone, so it can be true even when the result is 0. Num Lock
  // (0xFF7F) lies just below the range and does not count as a keypad symbol.
  keypad = s >= 0xFF80 && s <= 0xFFBD;
  if (s >= 0xFFB0 && s <= 0xFFB9) return VK_NUMPAD0 + int(s - 0xFFB0);
  if (s >= 0xFFBE && s <= 0xFFD5) return VK_F1 + int(s - 0xFFBE);
  switch (s) {
    case 0xFF08: return VK_BACK;
    case 0xFF09: case 0xFE20: case 0xFF89: return VK_TAB;  // Tab, ISO_Left_Tab, KP_Tab
    case 0xFF0B: case 0xFF58: case 0xFF9D: return VK_CLEAR;  // Clear, Begin, KP_Begin
    case 0xFF0D: case 0xFF8D: return VK_RETURN;
    case 0xFF13: return VK_PAUSE;
    case 0xFF14: return VK_SCROLL;
    case 0xFF15: case 0xFF61: return VK_SNAPSHOT;  // Sys_Req, Print
    case 0xFF1B: return VK_ESCAPE;
    case 0xFF50: case 0xFF95: return VK_HOME;
    case 0xFF51: case 0xFF96: return VK_LEFT;
    case 0xFF52: case 0xFF97: return VK_UP;
    case 0xFF53: case 0xFF98: return VK_RIGHT;
    case 0xFF54: case 0xFF99: return VK_DOWN;
    case 0xFF55: case 0xFF9A: return VK_PRIOR;
    case 0xFF56: case 0xFF9B: return VK_NEXT;
    case 0xFF57: case 0xFF9C: return VK_END;
    case 0xFF60: return VK_SELECT;
    case 0xFF62: return VK_EXECUTE;
    case 0xFF63: case 0xFF9E: return VK_INSERT;
    case 0xFF67: return VK_APPS;
    case 0xFF6A: return VK_HELP;
    case 0xFF6B: return VK_CANCEL;
    case 0xFF7F: return VK_NUMLOCK;
    case 0xFF80: return VK_SPACE;
    case 0xFF91: case 0xFF92: case 0xFF93: case 0xFF94: return VK_F1 + int(s - 0xFF91);  // KP_F1..F4
    case 0xFF9F: case 0xFFFF: return VK_DELETE;
    case 0xFFAA: return VK_MULTIPLY;
    case 0xFFAB: return VK_ADD;
    case 0xFFAC: return VK_SEPARATOR;
    case 0xFFAD: return VK_SUBTRACT;
    case 0xFFAE: return VK_DECIMAL;
    case 0xFFAF: return VK_DIVIDE;
    case 0xFFBD: return VK_OEM_PLUS;  // KP_Equal
    case 0xFFE1: return VK_LSHIFT;
    case 0xFFE2: return VK_RSHIFT;
    case 0xFFE3: return VK_LCONTROL;
    case 0xFFE4: return VK_RCONTROL;
    case 0xFFE5: case 0xFFE6: return VK_CAPITAL;  // Caps_Lock, Shift_Lock
    case 0xFFE9: case 0xFFE7: return VK_LMENU;    // Alt_L, Meta_L
    case 0xFFEA: case 0xFFE8: case 0xFE03: case 0xFF7E: return VK_RMENU;  // Alt_R, Meta_R, AltGr, Mode_switch
    case 0xFFEB: return VK_LWIN;
    case 0xFFEC: return VK_RWIN;
    default: return 0;
  }
}

int LatinVirtualKeyOfKeySym(std::uint32_t s) {
  if (s >= 'a' && s <= 'z') return int(s - 'a' + 'A');
  if ((s >= 'A' && s <= 'Z') || (s >= '0' && s <= '9')) return int(s);
  return 0;
}

int UsVirtualKeyOfKeyCode(std::uint32_t keycode) {
  if (keycode < kEvdevOffset) return 0;
  const std::uint32_t code = keycode - kEvdevOffset;
  // These places mean a digit or a navigation key depending on Num Lock, which a key code alone
  // does not tell, so 0 leaves them to the caller. The keypad's minus (74) and plus (78) do not
  // change and pass through.
  if (code >= 71 && code <= 83 && code != 74 && code != 78) return 0;  // keypad digits and point
  if (code < std::size(kUsKeys)) return kUsKeys[code];
  const THighKey* high = HighKey(code);
  return high ? high->Vk : 0;
}

int OemVirtualKeyOfChar(char32_t c) {
  for (const TOemChars& o : kOemChars)
    if (c == char32_t(o.Plain) || c == char32_t(o.Shifted)) return o.Vk;
  return 0;
}

bool ScanCodeOfKeyCode(std::uint32_t keycode, std::uint8_t& scanCode, bool& extended) {
  if (keycode < kEvdevOffset) return false;
  const std::uint32_t code = keycode - kEvdevOffset;
  // Up to 88 the input code is itself the set-1 scan code, so A at key code 38 gives 30 (0x1E).
  // The gaps at 84 and 85 go on to the search, which has no row for them either.
  if (code >= 1 && code < std::size(kUsKeys) && kUsKeys[code] != 0) {
    scanCode = std::uint8_t(code);
    // Num Lock and Pause share scan code 0x45; Windows marks Num Lock as extended and Pause as
    // not, so this flag tells them apart.
    extended = code == 69;  // Num Lock
    return true;
  }
  const THighKey* high = HighKey(code);
  if (!high) return false;
  scanCode = high->Scan;
  extended = high->Extended;
  return true;
}

std::uint32_t KeyCodeOfVirtualKey(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  // The tables hold only the common keys, so a left key is searched for as its common key:
  // VK_LSHIFT meets code 42 before the right Shift at 54 and gives 50. That scan would never reach
  // the right keys, so they are answered directly.
  int side = vk;
  if (vk == VK_LSHIFT) side = VK_SHIFT;
  if (vk == VK_LCONTROL) side = VK_CONTROL;
  if (vk == VK_LMENU) side = VK_MENU;
  if (vk == VK_RSHIFT) return 54 + kEvdevOffset;
  if (vk == VK_RCONTROL) return 97 + kEvdevOffset;
  if (vk == VK_RMENU) return 100 + kEvdevOffset;
  // The navigation block before the keypad's navigation places; the main Enter first.
  for (const THighKey& k : kHighKeys)
    if (k.Vk == side && k.Vk != VK_RETURN && k.Vk != VK_CONTROL && k.Vk != VK_MENU) return k.Code + kEvdevOffset;
  for (std::uint32_t code = 1; code < std::size(kUsKeys); ++code)
    if (kUsKeys[code] == side) return code + kEvdevOffset;
  // The tables scanned above have no VK_CLEAR; its place is the keypad's 5 with Num Lock off.
  if (vk == VK_CLEAR) return 76 + kEvdevOffset;
  return 0;
}

std::uint32_t KeypadKeyCodeOfVirtualKey(int vk) {
  for (const TKeypadPlace& p : kKeypadNavigation)
    if (p.Vk == vk) return p.Code + kEvdevOffset;
  if (vk == VK_RETURN) return 96 + kEvdevOffset;
  if (vk == VK_DIVIDE) return 98 + kEvdevOffset;
  // These keys appear in the US table only at their keypad places, so the general lookup cannot
  // land elsewhere: VK_NUMPAD0 + 7 gives 71 + 8 = 79. Enter is answered before this because that
  // lookup would give the main Enter.
  if (IsKeypadDigitVirtualKey(vk) || vk == VK_MULTIPLY || vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_DECIMAL)
    return KeyCodeOfVirtualKey(vk);
  return 0;
}

int CommonVirtualKey(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// The symbol wins when it names a key; otherwise the place decides. Cyrillic es (0x6D3) at key
// code 54 names no Latin key, so input code 46 gives 'C'. On AZERTY the unshifted '&' at key code
// 10 gives '1' from its place.
int VirtualKeyOfNativeKey(std::uint32_t keysym, std::uint32_t keycode, bool& keypad) {
  keypad = false;
  if (keysym != 0) {
    const int vk = VirtualKeyOfKeySym(keysym, keypad);
    if (vk == VK_SEPARATOR && keycode == 83 + kEvdevOffset) return VK_DECIMAL;  // the keypad's comma
    if (vk != 0) return vk;
    const int latin = LatinVirtualKeyOfKeySym(keysym);
    if (latin != 0) return latin;
  }
  if (keycode >= kEvdevOffset) {
    const std::uint32_t code = keycode - kEvdevOffset;
    if (code >= 71 && code <= 83 && code != 74 && code != 78) {
      // A keypad key whose symbol said nothing: the navigation key.
      keypad = true;
      return KeypadNavigationKey(code);
    }
    int vk = UsVirtualKeyOfKeyCode(keycode);
    // The keypad's *, -, +, Enter and /, which the US lookup does answer. The assignment also
    // clears a flag left by a keypad-range symbol that had no virtual key.
    keypad = code == 55 || code == 74 || code == 78 || code == 96 || code == 98;
    // A punctuation character on a letter's place (the comma of AZERTY at M) takes its own key.
    if (IsLetterKey(vk) && keysym < 0x80) {
      const int oem = OemVirtualKeyOfChar(char32_t(keysym));
      if (oem != 0) vk = oem;
    }
    if (vk != 0) return vk;
  }
  // Last resort when the key code told nothing: an ASCII symbol can still name a US punctuation
  // key.
  if (keysym != 0 && keysym < 0x80) return OemVirtualKeyOfChar(char32_t(keysym));
  return 0;
}

namespace {
constexpr std::uint8_t kDown = 0x80;
constexpr std::uint8_t kToggled = 0x01;

// The common key of a side key, 0 for other keys.
int CommonKey(int vk) {
  const int common = CommonVirtualKey(vk);
  return common != vk ? common : 0;
}
int OtherSide(int vk) {
  switch (vk) {
    case VK_LSHIFT: return VK_RSHIFT;
    case VK_RSHIFT: return VK_LSHIFT;
    case VK_LCONTROL: return VK_RCONTROL;
    case VK_RCONTROL: return VK_LCONTROL;
    case VK_LMENU: return VK_RMENU;
    case VK_RMENU: return VK_LMENU;
    default: return 0;
  }
}
bool IsLockKey(int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }
}  // namespace

void TKeyStates::Press(int vk) {
  if (vk <= 0 || vk > 255) return;
  std::uint8_t& s = states_[std::size_t(vk)];
  // A lock key flips on the press, not on its repeats.
  if (IsLockKey(vk) && (s & kDown) == 0) s ^= kToggled;
  // Set after the lock test, since the old bit is what tells a repeat from a new press; Caps Lock
  // pressed twice without a release toggles once.
  s |= kDown;
  if (const int common = CommonKey(vk)) states_[std::size_t(common)] |= kDown;
}

void TKeyStates::Release(int vk) {
  if (vk <= 0 || vk > 255) return;
  states_[std::size_t(vk)] &= std::uint8_t(~kDown);
  if (const int common = CommonKey(vk)) {
    // The key's own bit is already cleared, so the common key goes up only when neither side is
    // held: with both Shifts down, letting go of the left one leaves VK_SHIFT down.
    if (!IsDown(OtherSide(vk))) states_[std::size_t(common)] &= std::uint8_t(~kDown);
  } else if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    // Releasing a common key lifts both sides too, so neither stays down under a common key that
    // is up. The list names one side of each pair and OtherSide gives the second.
    for (int side : {VK_LSHIFT, VK_LCONTROL, VK_LMENU}) {
      if (CommonKey(side) != vk) continue;
      states_[std::size_t(side)] &= std::uint8_t(~kDown);
      states_[std::size_t(OtherSide(side))] &= std::uint8_t(~kDown);
    }
  }
}

void TKeyStates::SetToggled(int vk, bool on) {
  if (vk <= 0 || vk > 255) return;
  std::uint8_t& s = states_[std::size_t(vk)];
  // Leaves the down bit alone, so setting a lock state while the key is held does not make its
  // next repeat count as a new press.
  s = on ? std::uint8_t(s | kToggled) : std::uint8_t(s & ~kToggled);
}

void TKeyStates::ReleaseAll() {
  // Toggle bits stay, because a lock remains on after its key is let go.
  for (std::uint8_t& s : states_) s &= std::uint8_t(~kDown);
}

bool TKeyStates::IsDown(int vk) const {
  return vk > 0 && vk <= 255 && (states_[std::size_t(vk)] & kDown) != 0;
}

bool TKeyStates::IsToggled(int vk) const {
  return vk > 0 && vk <= 255 && (states_[std::size_t(vk)] & kToggled) != 0;
}

std::int16_t TKeyStates::State(int vk) const {
  // Bit 15 is the sign of the result, so a key that is down gives a negative value; Caps Lock held
  // and on gives the bits 0x8001.
  return std::int16_t((IsDown(vk) ? 0x8000 : 0) | (IsToggled(vk) ? 1 : 0));
}

}  // namespace platform
