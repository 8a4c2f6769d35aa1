// The Tools menu's AutoCorrect (the whole document run with its questions) and AutoCorrect
// Options (the options dialog of the typing language).
#pragma once

#include "foundation/UiServices.h"

class TCommandManager;

inline constexpr TCommandId cmAutoCorrectDocument = 850;
inline constexpr TCommandId cmAutoCorrectOptions = 860;

bool IsAutocorrectCommand(TCommandId command);
// The bodies exist once AutoCorrect's operations are registered.
bool HasAutocorrectCommandBody(TCommandId command);
void RunAutocorrectCommand(TCommandId command, TCommandManager& manager);
