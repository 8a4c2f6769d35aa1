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

// What a load reads: the whole document; only the document settings and properties (the DOP,
// SttbfAssoc and the summary information, for a preview of them); or the main text alone for
// insertion into a note or a header or footer (no sections, page or column breaks, notes or
// headers: a section break only ends its paragraph).
enum class TWordReadMode { Whole, PropertiesOnly, IntoNoteOrHeader };

// The reader registered for dfWordDoc.
bool ReadWordDocument(TDocLoadContext& context);
// The same over a compound file already open (memory sources, tests, fuzzing).
bool ReadWordStorage(TDocLoadContext& context, const platform::TCompoundFile& storage,
                     TWordReadMode mode = TWordReadMode::Whole);
// Registers the reader with the loader.
void RegisterWordReader();

// The program's name of a built-in style index (sti 0..91); empty outside.
AnsiString WordBuiltInStyleName(int sti);
