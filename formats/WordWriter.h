// The Word 97-2003 document writer: the document, or the range of it that the save options
// name, as a compound file with the streams "WordDocument", "1Table" and (for pictures and large
// paragraph lists) "Data". The text is one piece, 8-bit when every character fits Windows-1252,
// else UTF-16; character and paragraph properties go into formatted pages, and the style sheet,
// fonts, sections, notes, headers and footers, fields, bookmarks, lists, document settings and
// properties into their tables.
//
// The compound file is built in memory and handed to the save context's output layer, which
// writes the replacement file: the document's own file is never closed, deleted or reopened
// here, so a failure leaves it as it was. The document itself is not changed by a save: the
// note-reference styles, the caret bookmark and the picture-bullet pictures exist only in the
// file.
#pragma once

#include <cstdint>
#include <vector>

#include "docfiles/DocSave.h"

// The writer registered for dwWordDoc: srSaved or srNotSaved, no message.
int WriteWordDocument(TSaveContext& context);
// The bytes of the compound file; false when the document could not be written.
bool BuildWordDocument(TSaveContext& context, std::vector<std::uint8_t>& out);
void RegisterWordWriter();

// The application's name in the summary information.
inline constexpr char16_t WordWriterApplication[] = u"Quorvell Word Processor 1.6.5.10";
