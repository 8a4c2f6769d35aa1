// What the loader repairs and completes after a reader has filled the document: style
// inheritance and style formats reduced to differences, headings' outline levels and styles'
// lists given to their paragraphs, list-level defaults and symbol bullets, the caret kept in a
// hidden bookmark, and the note-reference styles. The character styles a file names exist only
// while it is read: afterwards no character carries one.
#pragma once

#include "docfiles/DocLoad.h"
#include "foundation/Styles.h"

// Self-references and cycles of based-on links removed (the link that closes a cycle goes);
// toggle values 129 of the on/off character fields resolved against the inherited value.
void ResolveStyleInheritance(TStyleList& styles);
// When the file gave complete style formats: each style reduced to what differs from its base.
void ReduceStyleFormats(TDocLoadContext& context);
// Style languages dropped, heading outline levels, style lists; paragraphs take their style's
// list and outline level.
void FixStyles(TDocLoadContext& context);
// Unset indents of list levels become 0; a symbol-font bullet moves to the private-use range.
void FixListLevels(TDoc& doc);
// Word files: the caret from the bookmark "_CursorPos_<par>_<char>", which is removed.
void RestoreCaretBookmark(TDocLoadContext& context);
// The "Footnote Reference" and "Endnote Reference" character styles give the note mark
// formats; then every character style tag is dropped.
void ApplyNoteReferenceStyles(TDocLoadContext& context);

// All of them in the loader's order (with the Normal style ensured).
void RunPostLoadFixups(TDocLoadContext& context);
