// The toolbars' settings and contents, without widgets: what the five toolbars hold
// (TToolbarSettings, stored under "Toolbars"), the built-in contents, the list text codec,
// the kinds of control an entry becomes, and the command pictures (TToolbarImageTable: the
// picture keys, the picture sharing, IndexOfCommand, the strips as bitmaps, DrawCommandGlyph
// and the colour bar of the Highlight and Font Colour buttons). The toolbar manager on Qt
// Widgets (shell/ui/ToolbarManager.h) builds the visible rows from them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Settings.h"
#include "foundation/UiServices.h"
#include "platform/Bitmap.h"
#include "platform/Core.h"

// Toolbar indices.
inline constexpr int tbStandard = 0;
inline constexpr int tbFormatting = 1;
inline constexpr int tbExtended = 2;
inline constexpr int tbPreview = 3;
inline constexpr int tbHeaderFooter = 4;
inline constexpr int ToolbarCount = 5;
inline constexpr int UserToolbarCount = 3;

// The separator entry of a command list; the More buttons button; the switch button.
inline constexpr TCommandId ToolbarSeparator = 2147483647;
inline constexpr TCommandId MoreButtonsCommand = 2000000000;
inline constexpr TCommandId SwitchToolbarsCommand = 6263;
// Lists of the built-in tables hold at most this many entries.
inline constexpr int MaxBuiltInEntries = 37;

using TCommandList = std::vector<TCommandId>;

// The display name of a toolbar in dialogs ("" for the Header/Footer toolbar) and its
// settings section ("" for the fixed toolbars).
const char* ToolbarDisplayName(int index);
const char* ToolbarSection(int index);

// The built-in lists: main (alternative false) or alternative set of toolbar index.
TCommandList DefaultToolbarCommands(int index, bool alternative);

// Commands whose buttons may get a drop-down arrow and menu (24), and the controls the
// Format Brush marks (40), in their order.
const TCommandList& DropDownCommands();
const TCommandList& FormatBrushCommands();
// The six box commands (zoom, style, outline level, font, font size, underline style).
bool IsToolbarBoxCommand(TCommandId command);

// Command lists as text: eight upper-case hexadecimal digits per entry. Decoding reads
// length / 8 groups (a shorter trailing group is ignored) in either case; a group holding a
// character that is not a hexadecimal digit is skipped.
AnsiString EncodeCommandList(const TCommandList& list);
void DecodeCommandList(TCommandList& list, const AnsiString& text);

class TToolbarSettings;

// Whether the owner shows the alternative command sets.
class IToolbarSetOwner {
 public:
  virtual ~IToolbarSetOwner() = default;
  virtual bool ShowsAlternativeSets() const = 0;
};

class TSingleToolbarSettings {
 public:
  explicit TSingleToolbarSettings(TToolbarSettings* owner) : Owner(owner) {}
  TToolbarSettings* Owner;
  bool Visible = true;
  TCommandList Commands;
  TCommandList AlternativeCommands;

  void SetDefaults(int index);
  void Assign(const TSingleToolbarSettings& source);
  // The list of the set in use.
  const TCommandList& GetCommands() const;
  TCommandList& GetCommands();
};

class TToolbarSettings {
 public:
  explicit TToolbarSettings(IToolbarSetOwner* owner = nullptr);
  TToolbarSettings(const TToolbarSettings&) = delete;
  TToolbarSettings& operator=(const TToolbarSettings&) = delete;

  IToolbarSetOwner* Owner;
  bool LargeButtons = false;
  bool DropDownMenus = true;
  bool ComboBoxHints = true;
  bool ShowHotKeys = true;
  bool DblCtrl = true;
  std::array<std::unique_ptr<TSingleToolbarSettings>, ToolbarCount> Toolbars;
  // Loading keeps only the commands this accepts (and separators); unset keeps them all.
  std::function<bool(TCommandId)> KnownCommand;

  bool AlternativeShown() const { return Owner != nullptr && Owner->ShowsAlternativeSets(); }
  TSingleToolbarSettings& Toolbar(int index) { return *Toolbars[static_cast<std::size_t>(index)]; }
  const TSingleToolbarSettings& Toolbar(int index) const { return *Toolbars[static_cast<std::size_t>(index)]; }

  void SetDefaults();
  void Assign(const TToolbarSettings& source);
  // Reads the settings under "Toolbars"; the value of "Available" (false: nothing stored, the
  // caller applies SetDefaults). The store's base path is restored afterwards.
  bool Load(TSettingsStorage& storage);
  void Save(TSettingsStorage& storage) const;
};

// The command pictures: the picture keys in strip order and the two 16-pixel strips (and the
// 32-pixel ones when asked for), olive where transparent.
inline constexpr std::uint32_t ToolbarTransparentColor = 0x808000;  // olive, 0x00RRGGBB
inline constexpr TCommandId FirstGenericPictureKey = 151000;

class TToolbarImageTable {
 public:
  // Reads the keys and the 16-pixel strips from the program's resources.
  TToolbarImageTable();
  std::vector<TCommandId> Commands;
  TBitmap Normal16, Grayed16, Normal32, Grayed32;
  // The 32-pixel strips are read on first need and kept.
  void LoadLarge();
  bool LargeLoaded() const { return !Normal32.Empty(); }

  // The picture index of a command (after the picture sharing), -1 when it has none.
  int IndexOfCommand(TCommandId command) const;
  // Sets bitmap to 4 bits per pixel, fills it with olive and draws the command's 16 x 16
  // picture into its top-left corner (nothing more for a command without a picture).
  void DrawCommandGlyph(TCommandId command, TBitmap& bitmap) const;
};

// The command whose picture another uses (itself when it has its own).
TCommandId PictureOwner(TCommandId command);
// Binary search of a sorted key table; -1 when absent.
int IndexOfKey(const std::vector<TCommandId>& keys, TCommandId command);

// The colour bar of 704 (highlight) and 705 (font colour) in a button rectangle of height h:
// from (left + h/7, top + 2h/3) to (left + h - h/7, top + 2h/3 + h/5). False for other commands
// and for a colour that is not set (0x80000000). An automatic colour (0xFF000000) takes the
// colour scheme's page background (704) or automatic text colour (705), given here.
struct TColorBar {
  TRect Rect;
  TColorRef Color = 0;
};
bool ColorBarFor(TCommandId command, const TRect& button, std::uint32_t color, TColorRef pageBackground,
                 TColorRef automaticText, TColorBar& bar);
