/*
 * Turns key strokes into commands and keeps the user's key assignments. A stroke is packed into a
 * key code and looked up first among the commands, where overrides come before the default table,
 * and then among styles, symbols, parametrised commands and the Format Palette. A pending first
 * stroke is kept between calls, so a two-stroke key arrives in two calls of HandleKey. The lookup
 * maps are rebuilt on demand, so code that changes the overrides or the default table must clear
 * indexValid_. Alt codes are collected digit by digit in SysKeyDown and inserted by SysKeyUp when
 * Alt is released.
 */
#include "shell/HotKeys.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/Fonts.h"
#include "foundation/Resources.h"
#include "foundation/Settings.h"
#include "foundation/ShortCuts.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/FormatPaletteServices.h"
#include "shell/HotKeysDialogServices.h"

namespace {

constexpr int vkShift = 16, vkMenu = 18, vkClear = 12, vkEscape = 27, vkNumpad0 = 96, vkNumpad5 = 101;
// These bits form the lowest byte of a key code. The virtual key of the first stroke is in the
// next byte and that of a second stroke in the third. Ctrl+A is 4 + 65 * 256 = 16644.
constexpr std::uint8_t modShift = 1, modAlt = 2, modCtrl = 4;
// Records of a blob beyond this many are not read (the dialog never writes so many).
constexpr std::size_t kMaxOverrideRecords = 65536;
// The longest Alt code taken ("X" and a few hexadecimal digits; the parser saturates anyway).
constexpr std::size_t kMaxCodeLength = 12;

// A signed decimal number of the whole text (optional '-', digits only, within int32).
bool ParseInt32(std::string_view text, std::int32_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // At most ten digits are let through, so the long long sum cannot overflow before the range
  // check. "-2147483648" is accepted and "2147483648" is refused. On failure value keeps what it
  // had.
  if (text.empty() || text.size() > 10) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// The fields are views into the line, so the line must outlive them and stay unchanged. Empty
// fields are kept: a line with n tabs gives n + 1 fields, and an empty line gives one empty field.
// The callers rely on this exact count to detect damaged lines.
std::vector<std::string_view> SplitTabs(const AnsiString& line) {
  std::vector<std::string_view> fields;
  std::string_view rest(line);
  for (;;) {
    std::size_t tab = rest.find('\t');
    fields.push_back(rest.substr(0, tab));
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  return fields;
}

// "parameter<TAB>key" of a parametrised key line; false for a damaged line.
bool SplitComplexLine(const AnsiString& line, std::string_view& param, THotKeyCode& key) {
  const std::vector<std::string_view> f = SplitTabs(line);
  std::int32_t k = 0;
  if (f.size() != 2 || !ParseInt32(f[1], k)) return false;
  param = f[0];
  key = static_cast<THotKeyCode>(k);
  return true;
}

// A list is stored as one long string with bars between its entries. Empty entries are dropped on
// reading, so an empty setting gives an empty list and not a list with one empty line.
void ReadList(TSettingsStorage& s, const char* name, std::vector<AnsiString>& list) {
  AnsiString text, lines;
  s.ReadLongString(name, AnsiString(), text);
  BarsToLineBreaks(text, lines);
  list.clear();
  for (AnsiString& line : SplitTextLines(lines))
    if (!line.empty()) list.push_back(std::move(line));
}

void WriteList(TSettingsStorage& s, const char* name, const std::vector<AnsiString>& list) {
  AnsiString lines, text;
  for (std::size_t i = 0; i < list.size(); ++i) lines += (i ? "\r\n" : "") + list[i];
  LineBreaksToBars(lines, text);
  s.WriteLongString(name, text);
}

// Writes the lowest byte first, whatever the machine's byte order: 258 becomes 2, 1, 0, 0. GetInt
// is the inverse and reads four bytes without checking, so its callers test the size beforehand.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

std::int32_t GetInt(const std::uint8_t* p) {
  return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsModifierKey(int vk) { return vk >= vkShift && vk <= vkMenu; }

}  // namespace

THotKeyManager::THotKeyManager(TCommandManager& manager) : manager_(manager) { LoadDefaultTable(); }

void THotKeyManager::LoadDefaultTable() {
  indexValid_ = false;
  defaultKeys_.clear();
  defaultCommands_.clear();
  const TResourceBlock table = GetResourceData("HOTKEYTABLE", "HOTKEYTABLE");
  // The table holds count keys followed by count commands, four bytes each. With 24 bytes count is
  // 3: the keys start at byte 0 and the commands at byte 12. Entry i of one vector belongs to
  // entry i of the other.
  const std::uint32_t count = table.Size / 8;
  for (std::uint32_t i = 0; i < count; ++i) {
    defaultKeys_.push_back(static_cast<THotKeyCode>(GetInt(table.Data + 4 * i)));
    defaultCommands_.push_back(GetInt(table.Data + 4 * (count + i)));
  }
  // The binary search needs the commands in order: a table out of order is not used.
  if (!std::is_sorted(defaultCommands_.begin(), defaultCommands_.end())) {
    defaultKeys_.clear();
    defaultCommands_.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Tables

const THotKeyManager::TOverride* THotKeyManager::FindOverride(TCommandId command) const {
  for (const TOverride& o : overrides_)
    if (o.Command == command) return &o;
  return nullptr;
}

// An override with no keys counts too; it means that the command has been left without a hot key.
bool THotKeyManager::HasOverride(TCommandId command) const { return FindOverride(command) != nullptr; }

// Emplace keeps the entry that is already there, so of two overrides with the same key the one
// nearer the front wins. SetCommandKeys inserts at the front, which gives the latest assignment
// priority. Among the defaults the entry earlier in the table wins.
void THotKeyManager::RebuildIndex() const {
  overrideIndex_.clear();
  defaultIndex_.clear();
  for (const TOverride& o : overrides_)
    for (THotKeyCode k : o.Keys) overrideIndex_.emplace(k, o.Command);
  for (std::size_t i = 0; i < defaultKeys_.size(); ++i) defaultIndex_.emplace(defaultKeys_[i], i);
  indexValid_ = true;
}

// Gives -1 for no command, which differs from 0, the command of a first stroke. Callers must
// therefore compare with -1 and not test for zero.
TCommandId THotKeyManager::FindCommand(THotKeyCode key) const {
  if (key == 0) return -1;
  if (!indexValid_) RebuildIndex();
  if (auto o = overrideIndex_.find(key); o != overrideIndex_.end()) return o->second;
  auto it = defaultIndex_.find(key);
  if (it == defaultIndex_.end()) return -1;
  const TCommandId command = defaultCommands_[it->second];
  // An override replaces the defaults of its command, so a default key that it does not list is
  // dead. If K is the default of command 100 and the override lists just J, then J gives 100 and K
  // gives -1.
  if (const TOverride* o = FindOverride(command))
    if (std::find(o->Keys.begin(), o->Keys.end(), key) == o->Keys.end()) return -1;
  return command;
}

// Several entries may share a command; equal_range finds them as one run, which is why
// LoadDefaultTable insists on sorted commands. The keys keep their table order, and the first is
// the one shown in captions.
THotKeyList THotKeyManager::GetDefaultKeys(TCommandId command) const {
  THotKeyList keys;
  auto [first, last] = std::equal_range(defaultCommands_.begin(), defaultCommands_.end(), command);
  for (auto it = first; it != last; ++it) keys.push_back(defaultKeys_[static_cast<std::size_t>(it - defaultCommands_.begin())]);
  return keys;
}

THotKeyList THotKeyManager::GetCommandKeys(TCommandId command) const {
  if (const TOverride* o = FindOverride(command)) return o->Keys;
  return GetDefaultKeys(command);
}

// The old record is erased before the new one is copied in, so list must not refer to the keys of
// an existing override. AddKey and RemoveKey pass a copy of their own. An empty list is stored as
// well and takes the command's keys away.
void THotKeyManager::SetCommandKeys(TCommandId command, const THotKeyList& list) {
  DeleteOverride(command);
  indexValid_ = false;
  overrides_.insert(overrides_.begin(), TOverride{command, list});
}

void THotKeyManager::AddKey(TCommandId command, THotKeyCode key) {
  // The work starts from the keys in force, so the first change to a command copies its defaults
  // into the override, and the added key joins them instead of replacing them.
  THotKeyList keys = GetCommandKeys(command);
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  SetCommandKeys(command, keys);
}

void THotKeyManager::RemoveKey(TCommandId command, THotKeyCode key) {
  THotKeyList keys = GetCommandKeys(command);
  keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
  // Removing the last key stores an empty override, which keeps the defaults from coming back.
  // DeleteOverride is the way to restore them.
  SetCommandKeys(command, keys);
}

void THotKeyManager::DeleteOverride(TCommandId command) {
  indexValid_ = false;
  overrides_.erase(std::remove_if(overrides_.begin(), overrides_.end(),
                                  [command](const TOverride& o) { return o.Command == command; }),
                   overrides_.end());
}

// The first three entries of the default table are the first strokes of two-stroke keys, so their
// place in the table matters. Zero is refused because currentKey_ is 0 when nothing is pending.
bool THotKeyManager::IsFirstStroke(THotKeyCode key) const {
  if (key == 0) return false;
  for (std::size_t i = 0; i < 3 && i < defaultKeys_.size(); ++i)
    if (defaultKeys_[i] == key) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// The overrides blob

std::vector<std::uint8_t> THotKeyManager::OverridesBlob() const {
  std::vector<std::uint8_t> out;
  for (const TOverride& o : overrides_) {
    PutInt(out, o.Command);
    PutInt(out, static_cast<std::int32_t>(o.Keys.size()));
    for (THotKeyCode k : o.Keys) PutInt(out, static_cast<std::int32_t>(k));
  }
  PutInt(out, 0);
  return out;
}

void THotKeyManager::SetOverridesBlob(const std::uint8_t* data, std::size_t size) {
  overrides_.clear();
  indexValid_ = false;
  std::unordered_set<TCommandId> seen;
  std::size_t pos = 0;
  while (pos + 4 <= size && overrides_.size() < kMaxOverrideRecords) {
    const std::int32_t command = GetInt(data + pos);
    if (command == 0 || pos + 8 > size) break;  // the terminator, or a record cut short
    const std::int32_t count = GetInt(data + pos + 4);
    // The count is compared with the number of integers left instead of being multiplied first, so
    // a huge count cannot overflow the test. The subtraction cannot wrap, since pos + 8 <= size
    // was checked above. A bad count stops the reading, and the records before it are kept.
    if (count < 0 || static_cast<std::size_t>(count) > (size - pos - 8) / 4) break;
    TOverride o{command, {}};
    for (std::int32_t i = 0; i < count; ++i) o.Keys.push_back(static_cast<THotKeyCode>(GetInt(data + pos + 8 + 4 * i)));
    pos += 8 + 4 * static_cast<std::size_t>(count);
    // A command has one record: a later duplicate is dropped.
    if (seen.insert(command).second) overrides_.push_back(std::move(o));
  }
}

// ---------------------------------------------------------------------------------------------
// Parametrised and symbol keys

THotKeyCode THotKeyManager::FindComplexKey(int list, const TVarCommandParam& param, std::int32_t* line) const {
  if (line) *line = -1;
  if (list < 0 || list >= ComplexKeyListCount) return 0;
  const std::vector<AnsiString>& lines = ComplexCmdHotKeys[list];
  for (std::size_t i = lines.size(); i-- > 0;) {
    std::string_view p;
    THotKeyCode key = 0;
    if (!SplitComplexLine(lines[i], p, key)) continue;
    std::int32_t number = 0;
    const bool match = list == 0 ? p == param.Text : ParseInt32(p, number) && number == param.Value;
    if (!match) continue;
    if (line) *line = static_cast<std::int32_t>(i);
    return key;
  }
  return 0;
}

// The inverse of FindComplexKey: lower lists are searched first, and within a list the later
// lines. The list and one member of param, Text for list 0 or Value otherwise, are set on a match
// alone; -1 leaves them untouched.
std::int32_t THotKeyManager::FindComplexCommand(THotKeyCode key, int& list, TVarCommandParam& param) const {
  if (key == 0) return -1;
  for (int l = 0; l < ComplexKeyListCount; ++l) {
    const std::vector<AnsiString>& lines = ComplexCmdHotKeys[l];
    for (std::size_t i = lines.size(); i-- > 0;) {
      std::string_view p;
      THotKeyCode k = 0;
      if (!SplitComplexLine(lines[i], p, k) || k != key) continue;
      std::int32_t number = 0;
      if (l == 0) {
        param.Text = AnsiString(p);
      } else if (ParseInt32(p, number)) {
        param.Value = number;
      } else {
        continue;
      }
      list = l;
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void THotKeyManager::AddComplexKey(int list, const TVarCommandParam& param, THotKeyCode key) {
  if (list < 0 || list >= ComplexKeyListCount) return;
  const AnsiString p = list == 0 ? param.Text : std::to_string(param.Value);
  // The key is written as a signed number because ParseInt32 reads it back as one. Value 12 with
  // key 16644 gives "12", a tab and "16644". Earlier lines for the same parameter stay, but
  // FindComplexKey meets the new one first.
  ComplexCmdHotKeys[list].push_back(p + "\t" + std::to_string(static_cast<std::int32_t>(key)));
}

namespace {

// "font<TAB>code<TAB>key" with a font, a code 32..65535 and a number.
bool SplitSymbolLine(const AnsiString& line, std::string_view& font, std::int32_t& code, THotKeyCode& key) {
  const std::vector<std::string_view> f = SplitTabs(line);
  std::int32_t k = 0;
  // The code may already have been changed when this returns false, whereas font and key are set
  // on success alone. The callers pass variables of their own and use them just after a true
  // result.
  if (f.size() != 3 || f[0].empty() || !ParseInt32(f[1], code) || code < 32 || code > 65535 || !ParseInt32(f[2], k))
    return false;
  font = f[0];
  key = static_cast<THotKeyCode>(k);
  return true;
}

}  // namespace

// Removing a line shifts the ones after it, so line numbers obtained from the symbol searches
// before this call no longer hold.
void THotKeyManager::DropInvalidSymbolLines() {
  std::string_view font;
  std::int32_t code = 0;
  THotKeyCode key = 0;
  SymbolHotKeys.erase(std::remove_if(SymbolHotKeys.begin(), SymbolHotKeys.end(),
                                     [&](const AnsiString& l) { return !SplitSymbolLine(l, font, code, key); }),
                      SymbolHotKeys.end());
}

// The code and the font name must both match exactly, including the case of the name. Later lines
// win, as in the parametrised lists.
THotKeyCode THotKeyManager::FindSymbolHotKey(std::int32_t charCode, const AnsiString& fontName, std::int32_t* line) const {
  if (line) *line = -1;
  for (std::size_t i = SymbolHotKeys.size(); i-- > 0;) {
    std::string_view font;
    std::int32_t code = 0;
    THotKeyCode key = 0;
    if (!SplitSymbolLine(SymbolHotKeys[i], font, code, key) || code != charCode || font != fontName) continue;
    if (line) *line = static_cast<std::int32_t>(i);
    return key;
  }
  return 0;
}

std::int32_t THotKeyManager::FindSymbolByKey(THotKeyCode key, std::int32_t& charCode, AnsiString& fontName) const {
  if (key == 0) return -1;
  for (std::size_t i = SymbolHotKeys.size(); i-- > 0;) {
    std::string_view font;
    std::int32_t code = 0;
    THotKeyCode k = 0;
    if (!SplitSymbolLine(SymbolHotKeys[i], font, code, k) || k != key) continue;
    charCode = code;
    fontName = AnsiString(font);
    return static_cast<std::int32_t>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

// Runs fn with the settings path extended by the section "General" (long strings and byte
// blocks are keys of their own below it).
template <typename Fn>
void InGeneralSection(TSettingsStorage& s, Fn fn) {
  // The names used inside fn are relative to this section, so "SymbolHotKeys" is stored as
  // "General\SymbolHotKeys". The old path has to be put back because the storage object belongs to
  // the caller.
  const AnsiString saved = s.BasePath;
  s.BasePath += "General\\";
  fn();
  s.BasePath = saved;
}

}  // namespace

void THotKeyManager::LoadSettings(TSettingsStorage& s) {
  InGeneralSection(s, [&] {
    const std::vector<std::uint8_t> blob = s.ReadBinary("HotKeyOverridesEx");
    // The overrides go through SetOverridesBlob, which replaces the old ones and invalidates the
    // index; an empty blob leaves the default table alone in force.
    SetOverridesBlob(blob.data(), blob.size());
    for (int i = 0; i < ComplexKeyListCount; ++i)
      ReadList(s, ("ComplexCmdHotKeys" + std::to_string(i)).c_str(), ComplexCmdHotKeys[i]);
    ReadList(s, "SymbolHotKeys", SymbolHotKeys);
    ReadList(s, "FavSymbols", FavoriteSymbols);
  });
}

std::vector<AnsiString> THotKeyManager::WriteHotKeySettings(TSettingsStorage& s) {
  SaveSettings(s);
  // These are the full names of what SaveSettings writes inside the "General" section. A setting
  // added there must be added here too, or the caller will not learn of it.
  std::vector<AnsiString> keys = {"General\\HotKeyOverridesEx", "General\\SymbolHotKeys", "General\\FavSymbols"};
  for (int i = 0; i < ComplexKeyListCount; ++i) keys.push_back("General\\ComplexCmdHotKeys" + std::to_string(i));
  return keys;
}

void THotKeyManager::SaveSettings(TSettingsStorage& s) const {
  InGeneralSection(s, [&] {
    s.WriteBinary("HotKeyOverridesEx", OverridesBlob());
    for (int i = 0; i < ComplexKeyListCount; ++i)
      WriteList(s, ("ComplexCmdHotKeys" + std::to_string(i)).c_str(), ComplexCmdHotKeys[i]);
    WriteList(s, "SymbolHotKeys", SymbolHotKeys);
    WriteList(s, "FavSymbols", FavoriteSymbols);
  });
}

// ---------------------------------------------------------------------------------------------
// Texts

namespace {

// The punctuation keys carry the names of the US layout whatever layout is in use.
const char* UsPunctuationName(int vk) {
  switch (vk) {
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return nullptr;
  }
}

AnsiString StrokeText(std::uint8_t modifiers, int vk) {
  // Punctuation is handled first, since ShortCutToText is not asked for these keys; the modifiers
  // are then written separately and the US name is appended.
  if (const char* us = UsPunctuationName(vk)) {
    AnsiString text;
    ModifiersToText(modifiers, text);
    return text + us;
  }
  return ShortCutToText(HotKeyFirstStrokeShortCut(MakeHotKey(modifiers, vk)));
}

}  // namespace

AnsiString THotKeyManager::KeyToText(THotKeyCode key) {
  AnsiString text = StrokeText(key & 0xFF, (key >> 8) & 0xFF);
  // A second stroke carries no modifiers in the code, so it is shown as the bare key after a
  // comma. A zero third byte means a key of one stroke.
  if (const int second = (key >> 16) & 0xFF; second != 0) text += ", " + StrokeText(0, second);
  return text;
}

AnsiString THotKeyManager::FirstKeyText(TCommandId command) const {
  const THotKeyList keys = GetCommandKeys(command);
  return keys.empty() || keys.front() == 0 ? AnsiString() : KeyToText(keys.front());
}

AnsiString THotKeyManager::CaptionWithKey(TCommandId command, const AnsiString& caption) const {
  const AnsiString key = FirstKeyText(command);
  return key.empty() ? caption : caption + "\t" + key;
}

// Tries a fixed set of combinations and keeps those that the four lookups in offer do not find.
// The seven modifier sets give 84 function keys, 104 letters and 10 digits, 198 candidates in all.
// Three first strokes add 48 candidates each when two-stroke keys are allowed.
THotKeyList THotKeyManager::ListUnusedKeys(bool allowTwoStroke) const {
  // Modifier sets (Alt alone is never offered), then the second strokes of the first strokes.
  static constexpr std::uint8_t kSets[] = {0, modCtrl, modShift, modCtrl | modShift, modCtrl | modAlt,
                                           modShift | modAlt, modCtrl | modShift | modAlt};
  THotKeyList out;
  IFormatPaletteServices& palette = FormatPaletteServicesSlot.Get();
  auto offer = [&](THotKeyCode key) {
    TVarCommandParam param;
    int list = 0;
    std::int32_t code = 0;
    AnsiString font;
    if (FindCommand(key) == -1 && FindComplexCommand(key, list, param) == -1 && FindSymbolByKey(key, code, font) == -1 &&
        palette.FormatPaletteItemOfKey(key) == 0)
      out.push_back(key);
  };
  auto candidates = [&](auto make, bool letters, bool digits) {
    if (letters)
      for (int c = 'A'; c <= 'Z'; ++c) offer(make(c));
    if (digits)
      for (int c = '0'; c <= '9'; ++c) offer(make(c));
    for (int f = 112; f <= 123; ++f) offer(make(f));
  };
  for (std::uint8_t mods : kSets) {
    // Letters are left out for no modifier, Shift alone and Ctrl+Alt, which types characters on
    // many keyboard layouts. Digits are offered with Ctrl alone, while F1 to F12 (112 to 123) go
    // with each set.
    const bool letters = mods != 0 && mods != modShift && mods != (modCtrl | modAlt);
    candidates([mods](int vk) { return MakeHotKey(mods, vk); }, letters, mods == modCtrl);
  }
  if (allowTwoStroke)
    for (std::size_t i = 0; i < 3 && i < defaultKeys_.size(); ++i) {
      const THotKeyCode first = defaultKeys_[i];
      candidates([first](int vk) { return first | (static_cast<THotKeyCode>(vk) << 16); }, true, true);
    }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Keys

int THotKeyManager::HandleKey(std::uint8_t shift, int key, bool rightAltDown) {
  // Modifier keys return before currentKey_ is touched, so pressing Shift or Ctrl between two
  // strokes does not break a pending sequence. The upper limit matters because a key has just one
  // byte in the code.
  if (IsModifierKey(key) || key <= 0 || key > 0xFF) return 0;
  if (rightAltDown) return 0;
  // The Esc hot key (50) goes with its first press. While a long operation runs it asks the
  // operation to stop; otherwise (a mouse capture) the key goes on as a plain Esc.
  if (EscapeRegistered && key == vkEscape && (shift & (modShift | modAlt | modCtrl)) == 0) {
    UnregisterEscapeHotKey();
    if ((manager_.Flags & cfLongOperation) != 0) {
      manager_.Flags |= cfCancelRequested;
      return 1;
    }
  }
  // The keypad 5 arrives as Clear when NumLock is off; it is turned into the digit key so that one
  // assignment serves both states. With Alt alone it stays as Clear.
  if (key == vkClear && (shift & (modShift | modAlt | modCtrl)) != modAlt) key = vkNumpad5;
  // After a first stroke the new key goes into the third byte and its modifiers are ignored, so
  // the second key works with or without Ctrl held. If Ctrl+K (0x4B04) is a first stroke, B (0x42)
  // then makes 0x424B04.
  if (IsFirstStroke(currentKey_))
    currentKey_ |= static_cast<THotKeyCode>(key) << 16;
  else
    currentKey_ = MakeHotKey(shift & (modShift | modAlt | modCtrl), key);
  const int result = RunHotKey(currentKey_) ? 1 : 0;
  // Just a first stroke stays pending. A completed or unknown sequence is dropped here, so a wrong
  // second key does not affect the stroke after it.
  if (!IsFirstStroke(currentKey_)) currentKey_ = 0;
  return result;
}

int THotKeyManager::CnKeyDown(std::uint8_t shift, int key) {
  UiServices().AddEntropy(static_cast<std::uint32_t>(key));
  // Esc leaves the full screen before the normal lookup, unless it is registered as a hot key; in
  // that case HandleKey decides what it does.
  if (key == vkEscape && !EscapeRegistered && MainWindowServices().IsFullScreen()) {
    manager_.Execute(cmFullScreen);
    return 1;
  }
  return HandleKey(shift, key);
}

bool THotKeyManager::HandleKey(const platform::TKeyStroke& key) {
  return HandleKey(key.Modifiers, key.VirtualKey, key.AltGr) != 0;
}

bool THotKeyManager::RunHotKey(THotKeyCode key) {
  Flags |= 2;
  // Bit 2 marks a hot key being run. The destructor clears it on every way out, including an
  // exception from a command.
  struct TEnd {
    std::uint8_t& flags;
    ~TEnd() { flags &= static_cast<std::uint8_t>(~2); }
  } end{Flags};
  if (const TCommandId command = FindCommand(key); command != -1) {
    // Bit 1 says that the key has been used, and SysChar then ignores the character that follows.
    // It is set before the command runs, so it already holds while Execute is working.
    Flags |= 1;
    // A first stroke runs command 0, which does nothing.
    if (command != 0) manager_.Execute(command);
    return true;
  }
  if (HotKeyHostSlot.Get().ActiveDocThatCanAct() == nullptr) return false;
  // The order decides who gets a key with several uses: style, symbol, parametrised command, then
  // palette item. Evaluation stops at the first that takes it. These need an active document,
  // whereas the commands above do not.
  const bool handled = RunStyleKey(key) || RunSymbolKey(key) || RunComplexKey(key) || RunFormatPaletteKey(key);
  if (handled) Flags |= 1;
  MainWindowServices().StampUserAction();
  return handled;
}

bool THotKeyManager::RunStyleKey(THotKeyCode key) {
  TDoc* doc = HotKeyHostSlot.Get().ActiveDocThatCanAct();
  if (doc == nullptr || !doc->Styles) return false;
  const std::int32_t style = doc->Styles->IndexOfHotKey(static_cast<std::int32_t>(key));
  if (style < 0) return false;
  TApplyStyleParams params;
  params.Style = style;
  // Direct formatting is reset along with applying the style.
  params.ResetDirect = 1;
  doc->ExecuteOperation(ocApplyStyle, &params);
  return true;
}

bool THotKeyManager::RunSymbolKey(THotKeyCode key) {
  // Damaged lines are removed from the list itself and not just skipped, so the next SaveSettings
  // writes it without them.
  DropInvalidSymbolLines();
  std::int32_t code = 0;
  AnsiString font;
  if (FindSymbolByKey(key, code, font) < 0) return false;
  TDoc* doc = HotKeyHostSlot.Get().ActiveDocThatCanAct();
  if (doc == nullptr) return false;
  TInsertSymbolParams params;
  params.Font = FontManager() != nullptr ? FontManager()->FindOrAddFont(font, 1, false) : 0;
  // The operation takes the character as decimal text: the code 8364 is passed as "8364". Without
  // a font manager the font index is 0.
  params.Characters = std::to_string(code);
  params.Flags = 2;  // the code is a Unicode character
  doc->ExecuteOperation(ocInsertSymbol, &params);
  return true;
}

bool THotKeyManager::RunComplexKey(THotKeyCode key) {
  int list = 0;
  TVarCommandParam param;
  if (FindComplexCommand(key, list, param) < 0) return false;
  switch (list) {
    // The commands take the name and the size themselves.
    case 0: manager_.ExecuteWithParam(cmSetFont, &param.Text); break;
    case 1: manager_.ExecuteWithParam(cmSetFontSize, &param.Value); break;
    default: {
      // The colour becomes the current one; the pointer tool is turned on, or with it on and a
      // selection the colour is applied.
      const bool highlight = list == 3;
      HotKeyHostSlot.Get().SetCurrentColor(highlight, param.Value);
      const std::uint8_t tool = highlight ? 4 : 5;
      // For a colour the key first switches the matching tool on, and a further press applies the
      // colour to the selection. With the tool on and nothing selected just the current colour
      // changes, yet the key still counts as handled.
      if (HotKeyHostSlot.Get().PointerTool() != tool) {
        manager_.Execute(highlight ? 704 : 705);
      } else if (TDoc* doc = manager_.GetTargetDoc(); doc != nullptr && doc->HasSelection()) {
        manager_.Execute(highlight ? 12500 : 12520);
      }
      break;
    }
  }
  return true;
}

bool THotKeyManager::RunFormatPaletteKey(THotKeyCode key) {
  IFormatPaletteServices& palette = FormatPaletteServicesSlot.Get();
  const std::int32_t item = palette.FormatPaletteItemOfKey(key);
  if (item <= 0) return false;
  palette.ApplyFormatPaletteItem(item);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The Hot Keys dialog

void THotKeyManager::ShowHotKeysDialog() {
  UnregisterGlobalHotKeys();
  // The global keys come back however the dialog ends.
  struct TRegisterAgain {
    THotKeyManager& keys;
    ~TRegisterAgain() { keys.RegisterGlobalHotKeys(GlobalHotKeyCommands()); }
  } registerAgain{*this};
  // The dialog edits this manager directly, so the old overrides and parametrised lists are copied
  // first and put back when it is not accepted.
  const std::vector<TOverride> overrides = overrides_;
  std::vector<AnsiString> lists[ComplexKeyListCount];
  for (int i = 0; i < ComplexKeyListCount; ++i) lists[i] = ComplexCmdHotKeys[i];
  if (HotKeysDialogServicesSlot.Get().ShowHotKeysDialog(*this)) {
    HotKeyHostSlot.Get().HotKeysChanged();
    return;
  }
  overrides_ = overrides;
  // The index may have been rebuilt from the dialog's changes, so it must not survive the return
  // to the old overrides.
  indexValid_ = false;
  for (int i = 0; i < ComplexKeyListCount; ++i) ComplexCmdHotKeys[i] = std::move(lists[i]);
}

// ---------------------------------------------------------------------------------------------
// Alt codes

bool THotKeyManager::SysKeyDown(std::uint8_t shift, int key, bool numLock) {
  UiServices().AddEntropy(static_cast<std::uint32_t>(key));
  // A new key press starts with bit 1 clear; otherwise the mark of an earlier hot key would make
  // SysChar ignore this key's character.
  Flags &= static_cast<std::uint8_t>(~1);
  const bool alt = (shift & modAlt) != 0;
  const bool keypadDigit = key >= vkNumpad0 && key <= vkNumpad0 + 9;
  const bool keypadNavigation = (key >= 33 && key <= 40) || key == vkClear || key == 45;
  // Covers the keypad with NumLock on (digits) and off (the navigation codes 33 to 40, 45 and
  // Clear). The flag is set anew on each press, so a different key clears it.
  DropNextChar = alt && ((numLock && keypadDigit) || (!numLock && keypadNavigation));
  if (alt && numLock) {
    const bool hex = !codeText_.empty() && codeText_[0] == 'X';
    // Collecting starts with a keypad digit, or with X for a hexadecimal code, and needs a
    // document that can act. Alt with the keypad keys 1, 6 and 9 collects "169"; X, 2 and 0
    // followed by the letters A and C collects "X20AC". Letters A to F are taken after an X and
    // not in a decimal code.
    if (!collectingCode_ && HotKeyHostSlot.Get().ActiveDocThatCanAct() != nullptr) {
      if (keypadDigit || key == 'X') {
        collectingCode_ = true;
        codeTooLong_ = false;
        codeText_ = keypadDigit ? AnsiString(1, static_cast<char>('0' + key - vkNumpad0)) : AnsiString("X");
        if (key == 'X') Flags |= 1;
        return true;
      }
    } else if (collectingCode_ && (keypadDigit || (hex && key >= 'A' && key <= 'F'))) {
      // A code with too many digits inserts nothing; its keys are still taken.
      if (codeText_.size() < kMaxCodeLength)
        codeText_ += keypadDigit ? static_cast<char>('0' + key - vkNumpad0) : static_cast<char>(key);
      else
        codeTooLong_ = true;
      if (!keypadDigit) Flags |= 1;
      return true;
    }
  }
  // A key that does not belong to the code abandons it, and nothing is inserted when Alt is
  // released. The key itself is then handled as usual.
  if (collectingCode_) {
    collectingCode_ = false;
    codeText_.clear();
  }
  if (IsModifierKey(key)) return false;
  return HandleKey(shift, key) != 0;
}

bool THotKeyManager::SysKeyUp(int key) {
  if (!collectingCode_) return false;
  // While a code is being collected the release of a digit is just swallowed; the release of Alt
  // ends the code. A code that grew too long is discarded, but the release still counts as
  // handled.
  if (key != vkMenu) return true;
  collectingCode_ = false;
  const AnsiString code = std::move(codeText_);
  codeText_.clear();
  if (!codeTooLong_) HotKeyHostSlot.Get().InsertCharacterByCode(code);
  return true;
}

bool THotKeyManager::SysChar(char32_t c) {
  UiServices().AddEntropy(static_cast<std::uint32_t>(c));
  // SysKeyDown has already run a hot key for this press or taken it as part of a code; going on
  // would handle the same key twice.
  if (Flags & 1) return false;
  if (c >= 128 || c == 0) return false;  // characters of other layouts have no key of their own here
  int vk = static_cast<int>(c);
  // Letter keys have the codes of the capitals, so 'f' (102) becomes 70 before the lookup with
  // Alt.
  if (vk >= 'a' && vk <= 'z') vk -= 32;
  return HandleKey(modAlt, vk) != 0;
}

bool THotKeyManager::RegisterGlobalHotKeys(const std::vector<TCommandId>& /*commands*/) {
  // System-wide keys have no portable form: unsupported here.
  return false;
}

// One shared manager, built on the first call around the shared command manager. While the default
// table is empty, each call tries to load it again; once it is filled, the test costs nothing
// more.
THotKeyManager& HotKeyManager() {
  static THotKeyManager manager(CommandManager());
  // Made before the program's resources were registered (a test): the table comes now.
  if (manager.DefaultKeys().empty()) manager.LoadDefaultTable();
  return manager;
}

const std::vector<TCommandId>& GlobalHotKeyCommands() {
  static const std::vector<TCommandId> commands = {845};
  return commands;
}
