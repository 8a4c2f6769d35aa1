// The Hot Keys command (642): the hot-key manager's dialog of command and parametrised keys.
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"

bool RunHotKeyCommand(TCommandId command, TCommandManager& /*manager*/) {
  if (command != cmHotKeys) return false;
  HotKeyManager().ShowHotKeysDialog();
  return true;
}
