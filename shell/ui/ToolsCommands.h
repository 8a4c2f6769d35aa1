// The Tools commands that open the program's dialogs and choose the mouse mode: word count,
// Options, Document Formats & Templates, File Associations, and the mouse modes (700-706, 750).
#pragma once

#include <cstdint>

#include "shell/CommandServices.h"

class TCommandManager;

bool HasToolsCommandBody(TCommandId command);
// False when command is not one of them.
bool RunToolsCommand(TCommandId command, TCommandManager& manager);
// The mouse modes: 700 + n chooses mode n (again: back to 0), 750 switches between the
// Magnifying Glass and Vara Dire, and the pens of the Format Brush drop their attribute.
void SetMouseMode(TCommandId command, TCommandManager& manager);
// Runs the Options dialog at the page and, after OK, shows the documents with the new options.
void RunOptionsCommand(int page);
