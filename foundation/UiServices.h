// What the program's own controls, forms and menus need of the application shell (main
// window, command manager, hot-key and toolbar managers), of the help manager and of the
// find-and-replace window. The shell registers its implementation at start-up; until then
// the plain answers below hold (no main window: the primary screen's cell at 0, 0; no
// images, hints, help or hot keys).
#pragma once

#include <cstdint>

#include "platform/Canvas.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "platform/SoundEvents.h"

using TCommandId = std::int32_t;
// Modifiers in byte 0 (bit 0 Shift, bit 1 Alt, bit 2 Ctrl), the key in byte 1, a second
// stroke's key in byte 2; 0 for none.
using THotKeyCode = std::uint32_t;

class IUiServices {
 public:
  virtual ~IUiServices() = default;

  // The origin of the primary-screen-sized cell that holds the main window.
  virtual TPoint MainScreenOrigin() { return {0, 0}; }
  // The primary screen's size as read at start-up.
  virtual TPoint PrimaryScreenSize() { return {1024, 768}; }
  // The primary screen's work area.
  virtual TRect PrimaryWorkArea() {
    TPoint s = PrimaryScreenSize();
    return {0, 0, s.x, s.y};
  }
  // Set while the menu customiser is open.
  virtual bool MenuCustomizationMode() { return false; }
  // Commands whose menu content the program fills at run time: 660, 90400 and the
  // dynamic-list commands 1300, 1310, 1250, 6030, 90300.
  virtual bool IsPlaceholderCommand(TCommandId command);
  // The command's hint text (without hot key and category).
  virtual AnsiString CommandHint(TCommandId /*command*/) { return {}; }
  // The index of the command's picture in the toolbar image strips; 0 when it has none.
  virtual int ToolbarImageIndex(TCommandId /*command*/) { return 0; }
  // Draws toolbar image index (16 x 16) at x, y, from the grayed strip when asked.
  virtual void DrawToolbarImage(platform::TCanvas& /*canvas*/, int /*index*/, int /*x*/, int /*y*/, bool /*grayed*/) {}
  // Runs a command when it is enabled.
  virtual void ExecuteCommand(TCommandId /*command*/) {}
  // The hot-key manager.
  virtual AnsiString HotKeyToText(THotKeyCode key);
  virtual bool IsChordPrefix(THotKeyCode /*key*/) { return false; }
  // A key that a control with AllowHotKeys did not use: true when the manager took it.
  virtual bool HandleHotKeyDown(int /*virtualKey*/, std::uint8_t /*modifiers*/) { return false; }
  virtual void HotKeyUp(int /*virtualKey*/) {}
  virtual void RegisterEscapeHotKey() {}
  virtual void UnregisterEscapeHotKey() {}
  // The help manager.
  virtual void ShowHelpTopic(std::int32_t /*context*/) {}
  // The document cipher's entropy pool.
  virtual void AddEntropy(std::uint32_t /*value*/) {}
  // The offset (window rectangle's top-left minus the normal-position rectangle's top-left)
  // of the find-and-replace window.
  virtual TPoint FindReplaceWindowOffset() { return {0, 0}; }
  // The toolbar option for combo-box hints.
  virtual bool ToolbarComboBoxHints() { return true; }
  // The background colour of the active colour palette.
  virtual TColorRef PaletteBackground() { return 0xFFFFFF; }
  // TMainForm.PlaceFormAtBottom for a form of that size: the top-left to place it at. Without
  // a main window, centred at the bottom of the primary screen.
  virtual TPoint PlaceFormAtBottom(int width, int height, bool aboveStatusBar);
};

inline platform::TServiceSlot<IUiServices> UiServicesSlot{"controls' shell services",
                                                         platform::PlainService};
inline IUiServices& UiServices() { return UiServicesSlot.Get(); }
