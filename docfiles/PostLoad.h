// What the loader repairs and completes after a reader has filled the document: style
// inheritance and style formats reduced to differences, headings' outline levels and styles'
// lists given to their paragraphs, list-level defaults and symbol bullets, the caret kept in a
// hidden bookmark, and the note-reference styles. The character styles a file names exist only
// while it is read: afterwards no character carries one.
#pragma once

#include "docfiles/DocLoad.h"
#include "foundation/Styles.h"
#include "platform/ServiceSlot.h"

#include <vector>

class TDocObject;
class TField;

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

// ---- pictures linked by INCLUDEPICTURE fields
// What fetching a linked picture needs from the rest of the program.
class ILinkedPictureServices {
 public:
  virtual ~ILinkedPictureServices() = default;
  // Asks once for all the pictures of one load that are not beside the document: the names of
  // the files and addresses. The default asks with a message box.
  virtual bool ConfirmFetch(const std::vector<AnsiString>& targets);
  // Downloads an http address into the file, at most maxBytes, giving up after the seconds;
  // true on success. The default fails.
  virtual bool DownloadHttpFile(const AnsiString& /*url*/, const AnsiString& /*fileName*/,
                                std::size_t /*maxBytes*/, int /*seconds*/) {
    return false;
  }
};
inline platform::TServiceSlot<ILinkedPictureServices> LinkedPictureServicesSlot{
    "linked picture services", platform::PlainService};

// The most seconds one download of a linked picture may take.
inline constexpr int LinkedPictureDownloadSeconds = 30;

// Whether the picture shows nothing: every row above its middle third and below it is white
// (a picture that cannot be drawn counts as blank).
bool IsPictureBlank(TDocObject& picture);
// The field leaves the text (what it showed stays) and the document.
void UnlinkField(TDoc& doc, TField* field);
// Each INCLUDEPICTURE field whose picture is missing or blank gets the picture it names: one
// in the document's folder or below loads; every other file and every http address waits for
// one question for the whole load. A field whose picture shows is unlinked.
void UpdateLinkedPictures(TDocLoadContext& context);
// The pictures that the bookmark "_PictureBullets" spans become the picture bullets of the
// list levels that name them; the pictures and the bookmark leave the text.
void ApplyPictureBullets(TDocLoadContext& context);

// All of them in the loader's order (with the Normal style ensured).
void RunPostLoadFixups(TDocLoadContext& context);
