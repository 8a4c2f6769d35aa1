// The main window's answers to the document windows' mouse: its pointer tool, the shared popup
// menus of the context menu, and the commands with a value (202500 follow a link, 206200 a
// zoom step) run through the command manager on the window's document. Made and registered
// by the main window for its life.
#pragma once

#include "view/ui/DocMouseServices.h"

class TCommandManager;
class TMainForm;

class TDocMouseServices : public IDocMouseServices {
 public:
  TDocMouseServices(TMainForm& main, TCommandManager& commands);
  TDocMouseServices(const TDocMouseServices&) = delete;
  TDocMouseServices& operator=(const TDocMouseServices&) = delete;

  std::uint8_t MouseMode() override;
  QMenu* PopupMenu(const AnsiString& resourceName) override;
  bool ShowSpellingPopup(TDoc& doc, TPoint screen, std::uint32_t flags, QWidget* owner) override;
  void FollowUrl(TDoc& doc, const AnsiString& url) override;
  void ZoomStep(TDoc& doc, bool zoomIn, const TZoomAnchor& anchor, std::int32_t step) override;
  // The Insert Symbol window through the edit dialogs' services.
  void InsertSymbolDialog(TDoc& doc, std::int32_t code, const AnsiString& fontName) override;
  void HideDocPopups() override;
  void StampUserAction() override;
  void AddPaletteFormat(TDoc& doc, const TCharFormat& format) override;

 private:
  TMainForm& main_;
  TCommandManager& commands_;
  platform::TScopedService<IDocMouseServices> registration_;
};
