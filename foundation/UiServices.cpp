#include "foundation/UiServices.h"

#include "foundation/ShortCuts.h"
#include "resources/CommandIds.h"

bool IUiServices::IsPlaceholderCommand(TCommandId command) {
  switch (command) {
    case 660:
    case cmViewSideBySideWith:
    case cmRecentDocsList:
    case cmDocumentProject:
    case cmFavoritesList:
    case cmToolbarOptions:
    case cmWindowList: return true;
    default: return false;
  }
}

AnsiString IUiServices::HotKeyToText(THotKeyCode key) { return DefaultHotKeyText(key); }

TPoint IUiServices::PlaceFormAtBottom(int width, int height, bool /*aboveStatusBar*/) {
  TPoint origin = MainScreenOrigin(), size = PrimaryScreenSize();
  return {origin.x + (size.x - width) / 2, origin.y + size.y - height};
}

