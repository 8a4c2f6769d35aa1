/*
 * Flips the two spelling bits in the options' Flags2 and has the document dispatcher lay the
 * documents out again. Switching checking off while Edit.PowerType is on needs a yes first;
 * PowerType_AutoDisabled then carries that forced switch-off to the next switch-on, which offers
 * the feature back.
 */
#include "services/SpellingOptions.h"

#include "docmanager/DocDisp.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "language/Spellcheck.h"

namespace {

void RelayoutDocuments() {
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->RelayoutDocs();
}

}  // namespace

bool ToggleSpellcheckAsYouType() {
  TOptions* o = Options();
  if (o == nullptr) return false;
  const bool on = (o->Flags2 & scCheckAsYouType) != 0;
  if (on && o->Edit.PowerType) {
    if (ShowOptionalMessage("Spellcheck-As-You-Type is required by the Quorvell Razar Edov feature (Tools | Razar "
                            "Edov). Disabling Spellcheck-As-You-Type will also disable Razar Edov.\r\rDo you still want "
                            "to disable Spellcheck-As-You-Type?",
                            mkConfirmation, 40) != mrYes)
      return false;
    o->Edit.PowerType = false;
    o->Edit.PowerType_AutoDisabled = true;
  }
  o->Flags2 ^= scCheckAsYouType;
  GetSpellcheckManager().ResetChecking();
  RelayoutDocuments();
  // Declining leaves PowerType_AutoDisabled set, so the same offer comes again the next time
  // checking is switched from off to on.
  if (!on && o->Edit.PowerType_AutoDisabled &&
      ShowOptionalMessage("Spellcheck-As-You-Type is now enabled. Would you like to also enable the Quorvell Razar Edov "
                          "feature (Tools | Razar Edov)?",
                          mkConfirmation, 41) == mrYes) {
    o->Edit.PowerType = true;
    o->Edit.PowerType_AutoDisabled = false;
  }
  return true;
}

void ToggleUnderlineMisspellings() {
  TOptions* o = Options();
  if (o == nullptr) return;
  o->Flags2 ^= scUnderlineMisspellings;
  RelayoutDocuments();
}
