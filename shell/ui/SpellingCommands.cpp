#include "shell/ui/SpellingCommands.h"

#include "dialogs/SpellcheckDialog.h"
#include "document/Document.h"
#include "document/ShellServices.h"

void RunSpellcheckCommand(TDoc& doc) {
  RunSpellcheck(doc);
  ShellServices().RequestUIUpdate();
}
