// RTF list tables: the reader's list table, list overrides and old-style paragraph numbering
// (\pn), the conversion of old-style numbering into lists after a load, and what the writers
// need to know of the document's list definitions.
//
// Reading: ListDefinitions of the load context holds one TAutoList per \list of the file; every
// list override makes (or joins) a document list in TDoc::Lists that records the override
// numbers (\ls) referring to it. A paragraph's \ls N then names the document list whose
// override numbers contain N; a number that no override defined leaves the paragraph's list as
// it is. Levels and overrides beyond the table's size are read into the last level (8) or
// dropped, never outside the nine levels.
#pragma once

#include <cstdint>

#include "docfiles/DocSave.h"

class TDoc;
class TRtfReader;
class TDocLoadContext;
struct TParFormat;

// Registers the reader's handlers of \listtable, \listoverride and \pn (idempotent).
void RegisterRtfListHandlers();

// The handle of the document list whose override numbers contain number (searched from the
// last list); 0 when none does.
std::int32_t FindRtfOverrideList(const TDoc& doc, std::int32_t number);

// Reads a {\*\pn ...} group (its word just taken) into target: the style's paragraph format in
// the style sheet, else the current paragraph's. Returns after the group's closing brace.
void ReadRtfOldNumbering(TRtfReader& reader, TParFormat& target);

// After an RTF load: lists made by \pn (a document without a list table) become proper lists:
// consecutive numbered paragraphs join one list, level texts are built from the texts before
// and after the number, equal bullet lists are merged. Paragraphs of every story (the main
// story of the document and the side stories still held by the context) are walked.
void ConvertOldNumbering(TDocLoadContext& context);

// After an RTF load whose list table was read: style lists that still hold an override number
// become the document list of that number (or none); list levels outside 0..8 become 0.
void ResolveRtfStyleLists(TDocLoadContext& context);

// ---- writing: the document's list definitions as the writers see them.
// Levels of the list with this handle (1 for a simple list, 9 otherwise); lists the document
// does not know are asked of SaveServices().
int SavedListLevelCount(const TDoc& doc, std::int32_t handle);
bool DescribeSavedListLevel(const TDoc& doc, std::int32_t handle, int level, TSavedListLevel& out);
