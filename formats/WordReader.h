// The Word 6/95 and Word 97-2003 document reader: fills an empty document from the compound
// file the loader recognised (its "WordDocument" stream and FIB), inside the load context.
//
// Read: the document settings (DOP), document properties, fonts, styles, bookmarks, the main
// text with its paragraph and character properties, sections, fields and the footnote and
// endnote stories. Damaged files end with "Error opening document "%s"."; encrypted files with
// the message that they are not supported. Nothing is closed and reopened: the storage is read
// through the document's own (locked) file handle or its temporary copy.
#pragma once

#include "docfiles/DocLoad.h"
#include "platform/CompoundFile.h"

// The reader registered for dfWordDoc.
bool ReadWordDocument(TDocLoadContext& context);
// The same over a compound file already open (memory sources, tests, fuzzing).
bool ReadWordStorage(TDocLoadContext& context, const platform::TCompoundFile& storage);
// Registers the reader with the loader.
void RegisterWordReader();

// The program's name of a built-in style index (sti 0..91); empty outside.
AnsiString WordBuiltInStyleName(int sti);
