// The shared formatting registries of the program, created once at start-up and freed at
// shut-down in a fixed order. CreateSharedManagers needs the font backend registered;
// TProcessRoot calls both.
#pragma once

#include <vector>

#include "foundation/Fonts.h"
#include "platform/Core.h"

class TCaretBitmap;
class TServiceBitmap;
class TStatusBarIcons;

// Creates, in this order: the font substitution lists, the two service bitmaps that painting
// shares, the caret bitmap, the font manager (on the registered font backend, with the given
// set-up; without substitutes of its own it uses the program's substitution table), the colour
// manager, the kerning manager, the style manager, the tab manager and, with keyboardLayouts,
// the keyboard-layout manager (which compiles every installed layout: the program asks for it,
// tests that need it make it themselves).
void CreateSharedManagers(TFontManagerSetup fonts = {}, bool keyboardLayouts = false);
// Frees, in this order: the font substitution lists, the two service bitmaps, the caret bitmap,
// the colour manager, the kerning manager, the style manager, the tab manager, the
// keyboard-layout manager, the font manager, the status-bar icons and the language manager.
// Managers that are already gone (or were never made) are passed over.
void FreeSharedManagers();

// The service bitmap 0 or 1 while the managers exist (nullptr otherwise).
TServiceBitmap* SharedServiceBitmap(int index);
// The caret bitmap of the document windows while the managers exist (nullptr otherwise), and
// the status bar's pictures, made on first use.
TCaretBitmap* SharedCaretBitmap();
TStatusBarIcons& SharedStatusBarIcons();

// The program's font substitution table: 71 rows "name,substitute", split at the first comma.
const std::vector<const char*>& FontSubstitutionRows();
// The substitute of a font name (letter case ignored) while the lists exist; false when the
// name has none.
bool FindFontSubstitute(const AnsiString& name, AnsiString& substitute);
