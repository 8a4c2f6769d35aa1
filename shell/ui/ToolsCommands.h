// The Tools commands that open the program's dialogs and choose the mouse mode: word count,
// Options, Document Formats & Templates, File Associations, the mouse modes (700-706, 750),
// the two spelling switches and Razar Edov's dialog and Add to Razar Edov.
#pragma once

#include <cstdint>

#include "shell/CommandServices.h"

class TCommandManager;
class TDoc;

bool HasToolsCommandBody(TCommandId command);
// False when command is not one of them.
bool RunToolsCommand(TCommandId command, TCommandManager& manager);
// The mouse modes: 700 + n chooses mode n (again: back to 0), 750 switches between the
// Magnifying Glass and Vara Dire, and the pens of the Format Brush drop their attribute.
void SetMouseMode(TCommandId command, TCommandManager& manager);
// The Razar Edov dialog: the string-list editor on the word list of the selection's language.
void ShowRazarEdovDialog(TDoc& doc);
// Runs the Options dialog at the page and, after OK, shows the documents with the new options.
void RunOptionsCommand(int page);
