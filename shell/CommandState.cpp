// Enable and check state of the commands.
#include "shell/CommandManager.h"

bool TCommandManager::IsEnabled(TCommandId /*command*/) { return true; }
std::uint8_t TCommandManager::GetCheckState(TCommandId /*command*/) { return 1; }
