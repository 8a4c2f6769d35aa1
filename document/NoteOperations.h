// Footnotes and endnotes: inserting a note (reference in the text, note text in its story),
// keeping the note texts of each story in the order of their references, turning footnotes
// into endnotes and back, the note settings of sections and the formats of the marks, and
// taking away note texts and header/footer containers whose anchors a deletion removed.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "document/Section.h"
#include "foundation/FormatRecords.h"

class TDoc;
class TField;
struct TInsertNote_Options;

// A note at the selection's start (the selection goes first) or at the caret; the caret ends in
// the note text just behind its mark and the space after it.
void InsertNote(TDoc& doc, const TInsertNote_Options& options);
// A note of the kind (1 footnote, 2 endnote) with the document's note-mark formats.
TInsertNote_Options NoteWithDocumentMarks(const TDoc& doc, std::uint8_t kind);
// The note texts of both note stories in the order of their references; nothing while sorting
// is held back (dsNoteSortSuspended).
void SortNoteTexts(TDoc& doc);
// Each listed footnote becomes an endnote and each listed endnote a footnote.
void ConvertNotes(TDoc& doc, const std::vector<TField*>& noteTexts);
// The note options of the sections of the range and the mark formats of the document (footnote
// marks first); the marks of a kind whose format changes are reformatted. Runs inside the
// caller's operation.
void FormatNotes(TDoc& doc, const TDocRange& range, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                 const TCharFormat& footnoteMarks, const TCharFormat& endnoteMarks);
// After a deletion in the main text: note texts whose reference went and header/footer
// containers that no section names are deleted too (flags go to the deletions).
void DeleteOrphanedStories(TDoc& doc, std::uint16_t flags);
