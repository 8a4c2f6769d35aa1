// Lengths in the user's measurement unit in the dialogs' up-down edits, kept in twips.
#pragma once

#include <cstdint>

#include "foundation/ui/NumericEdits.h"

// The edit's value in twips; false when it is empty or invalid.
bool ReadTwips(TUpDownEdit* edit, std::int32_t& twips);
// Shows the twips in the user unit, outside the edit's range too.
void ShowTwips(TUpDownEdit* edit, std::int32_t twips);
