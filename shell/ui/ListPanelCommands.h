// The commands of the side panel's Lists page on its highlighted list: selecting its
// paragraphs, including the selection in it, a new list or a copy of it for the selection,
// editing it and removing it.
#pragma once

#include "shell/CommandServices.h"

class TAutoList;
class TCommandManager;
class TDoc;

inline constexpr const char* StyleControlledListInclusionMessage =
    "Sorry but you cannot include the document selection in a style-controlled list.";

// The list highlighted in the side panel's Lists page; nullptr when none.
TAutoList* PanelHighlightedList(TDoc& doc);

bool HasListPanelCommandBody(TCommandId command);
// False when command is not one of them.
bool RunListPanelCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
