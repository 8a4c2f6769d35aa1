// The find and replace commands: Find and Replace (3640, 3641) open the find and replace window
// on their page; Find Next, Replace Next, Redo Last Find/Replace Operation, Replace All and the
// fifth repeat (3645-3649) repeat through it.
#include "resources/CommandIds.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ProgramParts.h"

bool RunFindCommand(TCommandId command) {
  if (command == cmFind || command == cmReplace) {
    FindReplaceForm().ShowFindReplace(command - cmFind);
    return true;
  }
  if (command >= cmFindNext && command <= cmRepeatAction4) {
    FindReplaceForm().Repeat(command - cmFindNext);
    return true;
  }
  return false;
}
