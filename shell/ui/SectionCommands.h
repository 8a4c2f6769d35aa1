// The section and picture commands of the Format menu and the section panel: the kind of the
// section break at the caret, going to, selecting, merging and deleting the highlighted
// section, page numbers, the Picture dialog, reducing the colours of the selected pictures and
// applying the Format Brush.
#pragma once

#include "shell/CommandServices.h"

class TCommandManager;
class TDoc;

// Whether the command is one of these.
bool HasSectionCommandBody(TCommandId command);
// Runs the command on the document; false when it is not one of these commands.
bool RunSectionCommand(TCommandId command, TDoc& doc, TCommandManager& manager);
// The highlighted section goes as one undoable step; the last section leaves the one before it
// ending the document with its own settings.
void DeleteSection(TDoc& doc, std::int32_t sectionIndex);
