// The readers of the formats that are not read here: Word 6/95/97-2003 documents, DOCX, ODT and
// Windows Write. (RTF, plain text and encrypted documents have readers built in.) The
// loader finds the reader of a format in this registry; the code that owns a format registers
// its reader at start-up. A format without a registered reader is detected as usual but cannot
// be opened: the load fails with "Error opening document "%s".".
//
// A foreign reader runs inside the TDocLoadContext of docfiles/DocLoad.h and may keep what it
// needs there (Zip, Storage, Stream, Fib, TempFolder). The Word reader fills all four stories
// itself; for the other formats the loader appends the side-story lists.
//
// Format tests that need a container the loader does not open itself (the OLE compound file of
// a Word document, the ZIP package of DOCX and ODT) are registered here as well; without one the
// test answers false, so detection passes on to the next format.
#pragma once

#include "docfiles/DocLoad.h"

// The reader of a format, nullptr when none is registered. dfRtf has the RTF reader built in
// and dfPlainText the plain-text reader built in; every value above dfPlainText reads as plain
// text.
TDocReader FindDocReader(TDocFormat format);
// Registers (nullptr: removes) the reader of a format 0..6. Returns the previous one.
TDocReader RegisterDocReader(TDocFormat format, TDocReader reader);

// A container test for detection and for checking the expected format: true when the file of
// the context is in the format. It may open containers and keep them in the context (a Word
// test leaves the storage open and sets WordTestState 1).
using TDocFormatTest = bool (*)(TDocLoadContext& context);
// Registers (nullptr: removes) the test of dfWordDoc, dfWordDocx or dfOdt. Returns the previous.
TDocFormatTest RegisterDocFormatTest(TDocFormat format, TDocFormatTest test);
TDocFormatTest FindDocFormatTest(TDocFormat format);

// Releases what foreign readers and tests kept in the context (storage, stream, package,
// temporary folder). Registered by the format code; the loader calls it on every way out.
using TForeignRelease = void (*)(TDocLoadContext& context);
void RegisterForeignRelease(TForeignRelease release);
void ReleaseForeignState(TDocLoadContext& context);

// The document's list definition made for a file's list identifier (TAutoList::ListId), the
// last one made first; nullptr when none. AddWordLfoToList adds a Word list format override
// number to that list and returns it (nullptr, nothing added, when no list has the identifier).
TAutoList* FindDocListById(TDoc& doc, std::int32_t listId);
TAutoList* AddWordLfoToList(TDoc& doc, std::int32_t listId, std::int32_t lfo);

// Restores the registry to the built-in readers only (tests).
void ResetDocReaders();
