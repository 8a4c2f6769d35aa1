// The DOCX writer: the saved range of a document as a WordprocessingML package: content types,
// relationships, core and extended properties, settings, styles, numbering, the body with
// runs, fields, bookmarks, notes and section properties, header, footer and note parts, and
// the pictures as PNG or JPEG parts.
//
// The package is built in memory, zipped in a private temporary folder (removed on every way
// out) and written through the save operation's output, so the save operation's replacement
// file receives it and a failed save leaves the old file as it was. The document is not
// changed by a save: the two note-reference character styles exist only in the written
// styles part.
#pragma once

#include "docfiles/DocSave.h"

// The writer registered for dwWordDocx: srSaved or srNotSaved.
int WriteDocx(TSaveContext& ctx);
// Registers the writer with the save operation.
void RegisterDocxWriter();
