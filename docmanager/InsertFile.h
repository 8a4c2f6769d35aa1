// Inserting files at the selection (TDoc.InsertFile, TDoc.InsertPictureFile): a document file
// is read into a hidden scratch document and put in place of the selection as one undoable
// operation. The load shows its own messages (a FIFO, a folder, an unreadable or a damaged
// file); a file that gives no text inserts nothing.
#pragma once

#include "docfiles/DocLoad.h"
#include "platform/Core.h"

class TDoc;

// format: the file's document format, above 6 detect. smartSpacing: the insertion adjusts the
// spaces around it (WiseCut&Paste). False when nothing was inserted.
bool InsertDocumentFile(TDoc& doc, const AnsiString& fileName, TDocFormat format, bool smartSpacing);

// A picture file in place of the selection, fitted to the caret's page, as one undoable
// operation (several selected ranges with ReplaceSel on each get a copy of their own, under the
// progress "Performing insert picture ..."); type: a picture file type (10 and 11 detect it). The file becomes the most recent
// of the inserted pictures. False, after the picture's error box, when it could not be read.
bool InsertPictureFileAtSelection(TDoc& doc, const AnsiString& fileName, std::uint8_t type = 10);
