// The name check of the New bookmark editor: an information box and false for a name that
// cannot be a bookmark of the active document.
#pragma once

#include "platform/Core.h"

class TDoc;

// Refuses an empty name, the reserved "_PictureBullets", a name holding a character that
// separates words or a quotation mark (the underscore and spaces, read as underscores, are
// allowed), a name beginning with a digit, and a name the document already uses; the last
// also makes that bookmark the document's highlighted one. doc may be nullptr (no document:
// no name is taken).
bool ValidateBookmarkName(TDoc* doc, const WideString& name);

// A name the program keeps for its own bookmarks ("_PictureBullets", without regard to case):
// true after telling the user so.
bool IsReservedBookmarkName(const AnsiString& name);

// The name a new bookmark is given: spaces become "_".
AnsiString BookmarkNameOf(const WideString& name);

// The bookmark of that name (without regard to case) becomes the document's highlighted one,
// and the user interface is refreshed at once.
void HighlightBookmark(TDoc& doc, const AnsiString& name);
