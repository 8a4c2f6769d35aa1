// What the document window's mouse needs of the main window and the command manager: the
// pointer tool in force, the shared popup menus the context menu is made of, the commands that
// take a value (following a link, a zoom step at a point), the status bar's text and the side
// panel under the pointer. The main window registers its implementation; until then the
// plain answers hold (no tool, no menus, nothing run).
#pragma once

#include <cstdint>

#include "document/DocView.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class QMenu;
class QWidget;
class TDoc;

class IDocMouseServices {
 public:
  virtual ~IDocMouseServices() = default;

  // The main window's MouseMode: 0 editing, 1 Vara Dire, 2 Format Brush, 3 Magnifying Glass,
  // 4 Highlight, 5 Font Color, 6 pick a format for the Format Palette.
  virtual std::uint8_t MouseMode() { return 0; }
  // The shared popup menu built from the named menu resource; nullptr when there is none.
  virtual QMenu* PopupMenu(const AnsiString& /*resourceName*/) { return nullptr; }
  // A right click at the screen point on a misspelt or doubled word (or one without
  // spellchecker) under the caret or selected: the spelling menu of that word is shown, with
  // the items of the context menus the flags name (the view's kMenu bits) appended; false when
  // there is no such word and the ordinary context menu is due.
  virtual bool ShowSpellingPopup(TDoc& /*doc*/, TPoint /*screen*/, std::uint32_t /*flags*/, QWidget* /*owner*/) {
    return false;
  }
  // Command 202500 with the address: the desktop opener gets it as its one argument.
  virtual void FollowUrl(TDoc& /*doc*/, const AnsiString& /*url*/) {}
  // Command 206200: one zoom step in or out, keeping the anchor's point of its page in place
  // (Page NotSet: around the view's centre).
  virtual void ZoomStep(TDoc& /*doc*/, bool /*zoomIn*/, const TZoomAnchor& /*anchor*/, std::int32_t /*step*/) {}
  // The status bar in text mode showing the text; an empty text gives the panels back.
  virtual void ShowStatusText(const AnsiString& /*text*/) {}
  // The character format the pick-format tool took, for the Format Palette.
  virtual void AddPaletteFormat(TDoc& /*doc*/, const TCharFormat& /*format*/) {}
  // The Insert Symbol dialog opened on a character of a font (the double-clicked SYMBOL field,
  // selected).
  virtual void InsertSymbolDialog(TDoc& /*doc*/, std::int32_t /*code*/, const AnsiString& /*fontName*/) {}
  // The word-completion and clip-name popups hidden (a press); the time of the last user action
  // stamped (the wheel, panning).
  virtual void HideDocPopups() {}
  virtual void StampUserAction() {}
  // The side panel's page under the screen point that takes wheel messages (the document map,
  // the bookmarks), nullptr when none.
  virtual QWidget* WheelPanelAt(TPoint /*screen*/) { return nullptr; }
};

inline platform::TServiceSlot<IDocMouseServices> DocMouseServicesSlot{"document window mouse services",
                                                                     platform::PlainService};
inline IDocMouseServices& DocMouseServices() { return DocMouseServicesSlot.Get(); }
