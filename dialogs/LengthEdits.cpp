/*
 * Converts between twips and the text of up-down edits by way of the user's unit.
 */
#include "dialogs/LengthEdits.h"

#include "foundation/Units.h"

bool ReadTwips(TUpDownEdit* edit, std::int32_t& twips) {
  if (edit->Empty() || !edit->IsValid()) return false;
  edit->UpdateValueFromText();
  twips = UserUnitsToTwips(edit->Value());
  return true;
}

void ShowTwips(TUpDownEdit* edit, std::int32_t twips) {
  const bool check = edit->RangeCheck;
  edit->RangeCheck = false;
  edit->SetValue(TwipsToUserUnits(twips));
  // The caller's own setting comes back, whatever it was.
  edit->RangeCheck = check;
}
