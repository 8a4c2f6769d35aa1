// The list commands of the Format menu and the list toolbar buttons (ListCommands.cpp): the
// List dialog, Bullets, Numbering and Outline list from the List Gallery, starting and resuming lists,
// selecting a list, the bullet size, removing and converting bullets and numbers. Direct list
// commands refuse paragraphs whose style controls their list.
#pragma once

#include "shell/CommandServices.h"

class TDoc;
class TCommandManager;

bool HasListCommandBody(TCommandId command);
// False when command is not one of them.
bool RunListCommand(TCommandId command, TDoc& doc, TCommandManager& manager);

// The selection's style lets lists be applied directly; otherwise the user is told.
bool CheckListNotStyleControlled(TDoc& doc);

// The text of the question a direct list command asks on style-controlled paragraphs
// ("%s": the command's hint, then the style's name twice).
extern const char* const StyleControlledListMessage;
