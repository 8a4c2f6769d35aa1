// The shared formatting registries of the program, created once at start-up and freed at
// shut-down in a fixed order. CreateSharedManagers needs the font backend registered;
// TProcessRoot calls both.
#pragma once

#include "foundation/Fonts.h"

// Creates, in this order: the font manager (on the registered font backend, with the given
// set-up), the kerning manager, the style manager, the tab manager and the colour manager.
void CreateSharedManagers(TFontManagerSetup fonts = {});
// Frees, in this order: the colour manager, the kerning manager, the style manager, the tab
// manager and the font manager. Managers that are already gone are passed over.
void FreeSharedManagers();
