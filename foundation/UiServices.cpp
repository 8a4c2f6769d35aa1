#include "foundation/UiServices.h"

#include "foundation/ShortCuts.h"

bool IUiServices::IsPlaceholderCommand(TCommandId command) {
  switch (command) {
    case 660:
    case 90400:
    case 1300:
    case 1310:
    case 1250:
    case 6030:
    case 90300: return true;
    default: return false;
  }
}

AnsiString IUiServices::HotKeyToText(THotKeyCode key) { return DefaultHotKeyText(key); }

TPoint IUiServices::PlaceFormAtBottom(int width, int height, bool /*aboveStatusBar*/) {
  TPoint origin = MainScreenOrigin(), size = PrimaryScreenSize();
  return {origin.x + (size.x - width) / 2, origin.y + size.y - height};
}

