// The Tools menu's AutoCorrect (the whole document run with its questions) and AutoCorrect
// Options (the options dialog of the typing language).
#pragma once

#include "foundation/UiServices.h"
#include "resources/CommandIds.h"

class TCommandManager;

bool IsAutocorrectCommand(TCommandId command);
// The bodies exist once AutoCorrect's operations are registered.
bool HasAutocorrectCommandBody(TCommandId command);
void RunAutocorrectCommand(TCommandId command, TCommandManager& manager);
