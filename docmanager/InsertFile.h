// Inserting files at the selection (TDoc.InsertFile, TDoc.InsertPictureFile): a document file
// is read into a hidden scratch document and put in place of the selection as one undoable
// operation. The load shows its own messages (a FIFO, a folder, an unreadable or a damaged
// file); a file that gives no text inserts nothing.
#pragma once

#include "docfiles/DocLoad.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TDoc;

// Dispatcher flags (TDocDispatcher::Flags) around the insertion of a clip of the clip
// library: the clip's final paragraph mark is dropped by the load and the clip takes the
// formats of the place it lands in (undo name "Insert Clip"), unless it keeps its formats
// (Ctrl held) or its font (a clip of "Symbols").
inline constexpr std::uint16_t ddfClipInsertionMode = ddfDropFinalParMark;
inline constexpr std::uint16_t ddfKeepClipFonts = 0x100;
inline constexpr std::uint16_t ddfKeepClipFormatting = 0x200;
inline constexpr std::uint8_t unInsertClip = 58;

// format: the file's document format, above 6 detect. smartSpacing: the insertion adjusts the
// spaces around it (WiseCut&Paste; never for a clip). False when nothing was inserted. In
// clip-library mode the fields of the caret's story are updated afterwards, undone with the
// insertion.
bool InsertDocumentFile(TDoc& doc, const AnsiString& fileName, TDocFormat format, bool smartSpacing);

// A clip's common character format for its landing place: size and language from the typing
// format; the typing font unless fonts are kept, the clip's is a symbol font or the character
// sets differ; every other attribute at its default value from the typing format.
TCharFormat AdaptClipCharFormat(const TCharFormat& clip, const TCharFormat& typing, bool keepFonts);
// A clip's common paragraph format for the target paragraph: indents and line spacing as
// pairs from the target when the target's differ from the defaults; other fields at their
// default from the target; style, tab table and table membership left alone (NotSet).
TParFormat AdaptClipParFormat(const TParFormat& clip, const TParFormat& target);

// A picture file in place of the selection, fitted to the caret's page, as one undoable
// operation (several selected ranges with ReplaceSel on each get a copy of their own, under the
// progress "Performing insert picture ..."); type: a picture file type (10 and 11 detect it). The file becomes the most recent
// of the inserted pictures. False, after the picture's error box, when it could not be read.
bool InsertPictureFileAtSelection(TDoc& doc, const AnsiString& fileName, std::uint8_t type = 10);
