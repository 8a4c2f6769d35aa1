// THotKeyManager: the one hot-key engine of the program. It holds the default key table (the
// resource HOTKEYTABLE), the user's changes to it, the keys of parametrised commands (a font,
// a font size, a font colour, a highlight colour) and of symbols; it turns key presses
// (two-stroke keys such as Ctrl+K followed by Y too) into commands, styles and symbols,
// collects Alt+keypad and Alt+X character codes, and gives every key its text. Menus have no
// shortcut keys of their own: every key that runs a command passes through here. Format Palette
// items with a key are reached through the palette's service (shell/FormatPaletteServices.h).
//
// Outside data: the settings of section "General" (HotKeyOverridesEx, ComplexCmdHotKeys0..3,
// SymbolHotKeys, FavSymbols) are read with every count and number checked; a damaged blob gives
// the records before the damage, damaged lines are dropped.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/HotKeySettings.h"
#include "foundation/UiServices.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "view/HotKeyService.h"

class TCommandManager;
class TDoc;
class TSettingsStorage;
struct TVarCommandParam;

// A key list as the manager hands it out.
using THotKeyList = std::vector<THotKeyCode>;

// What the manager asks of the windows: the active document window, the lock states and the
// Alt-code insertion. The shell's windows register their own; the plain answers have no
// document window.
class IHotKeyHost {
 public:
  virtual ~IHotKeyHost() = default;
  // The active document, when its window can act (not being closed, not disabled).
  virtual TDoc* ActiveDocThatCanAct() { return nullptr; }
  // Inserts the character of an Alt code ("233", "X263A") into the active document window.
  virtual bool InsertCharacterByCode(std::string_view /*code*/) { return false; }
  virtual bool NumLockOn() { return true; }
  // The pointer tool of the main window (4 highlight, 5 font colour); 0 none.
  virtual std::uint8_t PointerTool() { return 0; }
  // The current font and highlight colours of the colour controls, repainted after a change.
  virtual void SetCurrentColor(bool /*highlight*/, std::int32_t /*color*/) {}
  // The keys changed (the Hot Keys dialog closed with OK): the menu captions and the windows'
  // button hints show the new ones.
  virtual void HotKeysChanged() {}
};

inline platform::TServiceSlot<IHotKeyHost> HotKeyHostSlot{"hot-key host", platform::PlainService};

// Settings lists of the parametrised keys: 0 font names, 1 font sizes (half points), 2 font
// colours, 3 highlight colours.
inline constexpr int ComplexKeyListCount = 4;
// The colour that stands for "Auto" (font colour) and "(None)" (highlight).
inline constexpr std::int32_t AutoColorValue = static_cast<std::int32_t>(0xFF000000u);

// Packs a hot key: modifiers (1 Shift, 2 Alt, 4 Ctrl), key, second stroke's key.
constexpr THotKeyCode MakeHotKey(std::uint8_t modifiers, int key, int secondKey = 0) {
  return modifiers | (static_cast<THotKeyCode>(key & 0xFF) << 8) | (static_cast<THotKeyCode>(secondKey & 0xFF) << 16);
}

class THotKeyManager final : public IHotKeyService, public IHotKeySettings {
 public:
  // Loads the default table from the resources; the commands run through manager.
  explicit THotKeyManager(TCommandManager& manager);

  // ---- the tables
  // (Re)loads the default table from the resources.
  void LoadDefaultTable();
  const THotKeyList& DefaultKeys() const { return defaultKeys_; }
  const std::vector<TCommandId>& DefaultCommands() const { return defaultCommands_; }
  // The command a key runs: the override records first (the first record holding the key),
  // then the default table, where the command must still hold the key; -1 none.
  TCommandId FindCommand(THotKeyCode key) const;
  THotKeyList GetCommandKeys(TCommandId command) const;
  THotKeyList GetDefaultKeys(TCommandId command) const;
  // The command's keys become exactly list (an override record, also when it equals the
  // defaults or is empty); a new record goes to the front.
  void SetCommandKeys(TCommandId command, const THotKeyList& list);
  void AddKey(TCommandId command, THotKeyCode key);
  void RemoveKey(TCommandId command, THotKeyCode key);
  // The defaults apply again.
  void DeleteOverride(TCommandId command);
  bool HasOverride(TCommandId command) const;
  bool IsFirstStroke(THotKeyCode key) const;

  // ---- the blob HotKeyOverridesEx: records (command, count, keys) and a zero terminator
  std::vector<std::uint8_t> OverridesBlob() const;
  // Takes the records up to the terminator; a record that runs past the end, has a negative
  // count or a command of 0 ends the reading (the records before it are kept).
  void SetOverridesBlob(const std::uint8_t* data, std::size_t size);

  // ---- parametrised keys: "parameter<TAB>key" lines
  std::vector<AnsiString> ComplexCmdHotKeys[ComplexKeyListCount];
  // The key of the list's line whose parameter is the font name (list 0) or the number;
  // searching from the last line; 0 (and line -1) when none.
  THotKeyCode FindComplexKey(int list, const TVarCommandParam& param, std::int32_t* line = nullptr) const;
  // The list and line holding the key, filling the parameter; -1 when none.
  std::int32_t FindComplexCommand(THotKeyCode key, int& list, TVarCommandParam& param) const;
  void AddComplexKey(int list, const TVarCommandParam& param, THotKeyCode key);

  // ---- symbol keys: "font<TAB>code<TAB>key" lines
  std::vector<AnsiString> SymbolHotKeys;
  std::vector<AnsiString> FavoriteSymbols;
  THotKeyCode FindSymbolHotKey(std::int32_t charCode, const AnsiString& fontName, std::int32_t* line = nullptr) const;
  std::int32_t FindSymbolByKey(THotKeyCode key, std::int32_t& charCode, AnsiString& fontName) const;
  // Deletes the symbol lines that are not font, code 32..65535 and a number.
  void DropInvalidSymbolLines();

  // ---- settings of section "General"
  void LoadSettings(TSettingsStorage& storage);
  void SaveSettings(TSettingsStorage& storage) const;
  // IHotKeySettings: SaveSettings when the options are saved; the keys it wrote.
  std::vector<AnsiString> WriteHotKeySettings(TSettingsStorage& storage) override;

  // ---- texts
  static AnsiString KeyToText(THotKeyCode key);
  // The caption, a tab and the text of the command's first key; the caption alone without one.
  AnsiString CaptionWithKey(TCommandId command, const AnsiString& caption) const;
  // The text of the command's first key; empty without one.
  AnsiString FirstKeyText(TCommandId command) const;
  // The keys the "Choose Hot Key" dialog offers.
  THotKeyList ListUnusedKeys(bool allowTwoStroke) const;

  // ---- keys
  // A key press: 1 when something ran (or a first stroke was taken), else 0. rightAltDown:
  // the key comes with AltGr (nothing is handled then).
  int HandleKey(std::uint8_t shift, int virtualKey, bool rightAltDown = false);
  bool RunHotKey(THotKeyCode key);
  // A key press of any window but the document windows (the key hand-off): Esc in full screen
  // leaves it (7000) and is taken; any other key is HandleKey's.
  int CnKeyDown(std::uint8_t shift, int virtualKey);
  // IHotKeyService: a key the document window did not use.
  bool HandleKey(const platform::TKeyStroke& key) override;
  THotKeyCode CurrentKey() const { return currentKey_; }

  // ---- Alt codes (the Alt-key messages of the document and main windows)
  // An Alt key press: true when it is consumed (part of a code, or a hot key ran).
  bool SysKeyDown(std::uint8_t shift, int virtualKey, bool numLock);
  // A key release: true when consumed; releasing Alt while collecting inserts the character.
  bool SysKeyUp(int virtualKey);
  // The character of an Alt key: runs the key it stands for unless a binding already ran.
  bool SysChar(char32_t c);
  bool CollectingCode() const { return collectingCode_; }
  const AnsiString& CodeText() const { return codeText_; }
  bool DropNextChar = false;
  // Bit 0: the last key ran a binding; bit 1: a binding runs.
  std::uint8_t Flags = 0;

  // ---- the Hot Keys command: the "Hot Keys" dialog on copies of the overrides and of the
  // parametrised lists, put back when it is cancelled (the symbol lines and the Format Palette
  // keys stay as the dialog left them); OK refreshes the menu captions and the button hints.
  // The global hot keys are unregistered meanwhile.
  void ShowHotKeysDialog();

  // ---- system-wide hot keys: none on this platform (no portable form); the Esc hot key 50
  // works inside the program through the key filter (HandleKey), registered once however
  // often asked.
  bool RegisterGlobalHotKeys(const std::vector<TCommandId>& commands);
  void UnregisterGlobalHotKeys() {}
  void RegisterEscapeHotKey() { EscapeRegistered = true; }
  void UnregisterEscapeHotKey() { EscapeRegistered = false; }
  bool EscapeRegistered = false;

 private:
  struct TOverride {
    TCommandId Command = 0;
    THotKeyList Keys;
  };
  const TOverride* FindOverride(TCommandId command) const;
  bool RunStyleKey(THotKeyCode key);
  bool RunSymbolKey(THotKeyCode key);
  bool RunComplexKey(THotKeyCode key);
  bool RunFormatPaletteKey(THotKeyCode key);

  // The key index: for each key the command of the first override record holding it, and the
  // first place of each key in the default table; made again after every change.
  void RebuildIndex() const;
  mutable bool indexValid_ = false;
  mutable std::unordered_map<THotKeyCode, TCommandId> overrideIndex_;
  mutable std::unordered_map<THotKeyCode, std::size_t> defaultIndex_;

  TCommandManager& manager_;
  THotKeyList defaultKeys_;
  std::vector<TCommandId> defaultCommands_;
  std::vector<TOverride> overrides_;
  THotKeyCode currentKey_ = 0;
  bool collectingCode_ = false;
  bool codeTooLong_ = false;
  AnsiString codeText_;
};

// The program's one hot-key manager, made on first use on the program's command manager.
THotKeyManager& HotKeyManager();

// The commands registered as system-wide hot keys: 845 (show the next misspelling).
const std::vector<TCommandId>& GlobalHotKeyCommands();
