// The two spelling switches of the spelling context menu: checking as you type, which Razar Edov
// needs (switching it off asks and switches Razar Edov off with it; switching it on offers Razar
// Edov back), and underlining misspellings.
#pragma once

// False when the user kept checking on (nothing changed).
bool ToggleSpellcheckAsYouType();
void ToggleUnderlineMisspellings();
