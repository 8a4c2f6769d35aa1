// The e-book writer: a document as an EPUB 2 book (chapters in XHTML 1.1, a style sheet from
// the document's formats, the package document, the navigation file and the container, the
// pictures and, when asked, the font files), zipped with the "mimetype" entry first.
//
// WriteEbook is the one entry, used by Save As eBook, its preview and batch conversion. It
// reports nothing to the user; TryWriteEbook also says whether the book was written.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

class TDoc;

// The book's metadata, as typed in the Save As eBook dialog. Only Title is required; Date is
// "YYYY", "YYYY-MM" or "YYYY-MM-DD".
struct TSaveDocAsEbook_Options {
  WideString Title;
  WideString Author;
  WideString Subject;
  WideString Description;
  WideString Publisher;
  WideString Identifier;
  WideString Coverage;
  WideString Rights;
  WideString Price;
  WideString Date;
};

// Writes the e-book file FileName. An open document is left as it was (its undo history
// included); a document that is not open may keep the preparation's changes.
void WriteEbook(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options);
// The same; true when the book file was written.
bool TryWriteEbook(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options);

class TDocObject;

// A picture of the main text that can be the book's cover.
struct TAvailableCover {
  TDocObject* Picture = nullptr;
  std::int32_t Paragraph = 0, Offset = 0;
  bool Selected = false;  // the current cover
  AnsiString FileName;    // a picture file chosen as the cover (no Picture then)
};
// Every picture of the main text that is large enough (200 x 200 pixels) or fitted to the
// page, in document order. The current cover is the picture the bookmark "_ebook_cover"
// starts at (appended when it is no candidate; none for an empty bookmark), else the first.
std::vector<TAvailableCover> ListCoverCandidates(TDoc& doc);
class TBitmap;
// The picture as the thumbnails show it (24 bits); false when it cannot be decoded.
bool CoverPictureBitmap(TDoc& doc, TDocObject& picture, TBitmap& out);
// A picture file of any type the program reads, as CoverPictureBitmap gives it; false when it
// does not load.
bool LoadCoverPictureFile(const AnsiString& fileName, TBitmap& out);

// ---- the pieces, for the writer's tests
// The sorting form of an author's name: "Tolkien, John Ronald", "King, Martin Luther Jr.".
WideString MakeFileAsName(const WideString& name);
// A length in twips as em of a font size in half-points: "3em;", ".75em;", "0;".
AnsiString TwipsToEm(std::int32_t twips, std::int32_t baseHalfPoints);
// The text without its trailing ";" characters.
AnsiString TrimSemicolons(const AnsiString& text);
// The language tag of a primary language id; "en" for one not in the table.
AnsiString EbookLanguageTag(int primaryLanguage);
// "YYYY", "YYYY-MM" or "YYYY-MM-DD" with a year 1-9999, month 1-12 and day 1-31.
bool IsValidEbookDate(const WideString& date);
