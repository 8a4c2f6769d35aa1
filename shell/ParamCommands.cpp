// The parametrised commands (200000 and above).
#include "shell/CommandManager.h"

void TCommandManager::RunParamCommand(TCommandBlock, TCommandId, const void*, TDoc*) {}
AnsiString TCommandManager::GetParamHint(std::uint8_t, const TVarCommandParam&) { return {}; }
