// The commands of the side panel's Sections page that act on its highlighted section: going
// to it (keeping the caret when it lies inside already, or to its start) and selecting it.
#pragma once

#include "shell/CommandServices.h"

class TCommandManager;
class TDoc;

// Header and footer editing ends (the section commands act on the main text).
void LeaveHeaderFooterEditing(TDoc& doc, TCommandManager& manager);

// The section highlighted in the side panel's Sections page, -1 none.
int PanelHighlightedSection();

bool HasSectionPanelCommandBody(TCommandId command);
// False when command is not one of them.
bool RunSectionPanelCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
