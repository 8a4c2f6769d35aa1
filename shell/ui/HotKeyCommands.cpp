// The customisation commands: Menus (635), the menu customiser; Hot Keys (642), the hot-key manager's dialog of command and
// parametrised keys, and Toolbars (6220), the Customize Toolbars dialog on the program's
// toolbar manager.
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/CustomizeMenus.h"
#include "shell/ui/CustomizeToolbars.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/ToolbarManager.h"

bool RunHotKeyCommand(TCommandId command, TCommandManager& manager) {
  switch (command) {
    case 635: CustomizeMenus(manager); return true;
    case cmHotKeys: HotKeyManager().ShowHotKeysDialog(); return true;
    case cmCustomizeToolbars:
      if (auto* toolbars = dynamic_cast<TToolbarManager*>(&ToolbarManagerSlot.Get())) ShowCustomizeToolbarsDialog(*toolbars);
      return true;
    default: return false;
  }
}
