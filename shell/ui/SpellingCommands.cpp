/*
 * Hands over to the spellcheck dialog's code and asks for a UI update after the run.
 */
#include "shell/ui/SpellingCommands.h"

#include "dialogs/SpellcheckDialog.h"
#include "dialogs/SpellingActions.h"
#include "document/Document.h"
#include "document/ShellServices.h"

void RunSpellcheckCommand(TDoc& doc) {
  RunSpellcheck(doc);
  ShellServices().RequestUIUpdate();
}

bool SpellcheckCommandAvailable() { return SpellcheckersInstalled(); }
