/*
 * Hands what the mouse asks for in a document window to the part of the program that does it: the
 * main window, its menu, the command manager, the edit dialogs or the side panel. The methods that
 * run a command or the spelling popup first point the command manager at the given document
 * through a scope object that lasts until they return. Little state is kept here beyond the
 * references and the registration.
 */
#include "shell/ui/DocMouseServices.h"

#include "platform/Pointer.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/SpellingMenu.h"
#include "view/ui/DocForm.h"

TDocMouseServices::TDocMouseServices(TMainForm& main, TCommandManager& commands)
    : main_(main), commands_(commands), registration_(DocMouseServicesSlot, *this) {}

std::uint8_t TDocMouseServices::MouseMode() { return main_.MouseModeValue; }

QMenu* TDocMouseServices::PopupMenu(const AnsiString& resourceName) {
  TMainMenu* menu = main_.MainMenu();
  return menu != nullptr ? menu->GetPopupMenu(resourceName, true) : nullptr;
}

bool TDocMouseServices::ShowSpellingPopup(TDoc& doc, TPoint screen, std::uint32_t flags, QWidget* owner) {
  // The scope needs a name: an unnamed temporary would be destroyed at the semicolon, before the
  // popup runs.
  TCommandManager::TTargetDocScope target(commands_, &doc);
  return ::ShowSpellingPopup(doc, screen, flags, owner, commands_);
}

void TDocMouseServices::FollowUrl(TDoc& doc, const AnsiString& url) {
  TCommandManager::TTargetDocScope target(commands_, &doc);
  commands_.ExecuteWithParam(cmFollowLink, &url);
}

void TDocMouseServices::ZoomStep(TDoc& doc, bool zoomIn, const TZoomAnchor& anchor, std::int32_t step) {
  TZoomStepParam param;
  param.Increase = zoomIn;
  param.Anchor = anchor;
  param.Step = step;
  TCommandManager::TTargetDocScope target(commands_, &doc);
  // The command gets a pointer to a local, so param is valid only during this call.
  commands_.ExecuteWithParam(cmZoomStep, &param);
}

void TDocMouseServices::InsertSymbolDialog(TDoc& doc, std::int32_t code, const AnsiString& fontName) {
  // Without registered edit dialogs the request is dropped silently.
  if (EditDialogServicesSlot.IsRegistered()) EditDialogServicesSlot.Get().ShowInsertSymbolOn(doc, code, fontName);
}

void TDocMouseServices::HideDocPopups() { MainWindowServices().HideDocPopups(); }

void TDocMouseServices::StampUserAction() { MainWindowServices().StampUserAction(); }

void TDocMouseServices::AddPaletteFormat(TDoc& /*doc*/, const TCharFormat& format) {
  SidePanel().AddPaletteFormat(format);
}
