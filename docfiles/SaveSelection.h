// Writing part of a document to a file of its own without touching the document's name,
// format or modified state: "Save Selection As", saving the selected pictures as picture files,
// and "Add to Clip Library".
//
// Files are always written as new files renamed into place (never through a link at the
// target, never truncating the old file first); a failed write leaves the old file as it was.
// Numbered names are made by substituting their placeholders as text, so that a "%" in a
// folder or a chosen name is only a character; the picture numbering gives up after one full
// cycle of numbers with "Cannot create file "%s".". Whether a file lies in the clip library is
// decided by whole path components.
#pragma once

#include <cstdint>

#include "docfiles/DocSave.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// Picture file types, by the picture save dialog's filter index - 1.
inline constexpr int ptBmp = 0, ptEmf = 1, ptWmf = 2, ptJpeg = 3, ptGif = 4, ptPng = 5, ptTiff = 6;
const char* PictureTypeExtension(int type);  // "bmp", ... ; "" outside 0..6

// One of the main window's two save dialogs: what it shows and, after it ran, what was chosen.
struct TSaveDialogState {
  AnsiString FileName;       // with its folder
  std::int32_t FilterIndex = 1;  // 1-based
  AnsiString Title;
};

// What the commands need of the main window, the document dispatcher and the dialogs.
class ISaveSelectionServices {
 public:
  virtual ~ISaveSelectionServices() = default;
  virtual TSaveDialogState& DocumentDialog() { return documentDialog_; }
  virtual TSaveDialogState& PictureDialog() { return pictureDialog_; }
  // Runs the dialog on its state; false when cancelled. Without a user interface: cancelled.
  virtual bool RunDocumentDialog() { return false; }
  virtual bool RunPictureDialog() { return false; }
  // The format the document dialog's filter stands for, and back.
  virtual TDocFormat FilterToFormat(std::int32_t filterIndex) { return filterIndex - 1; }
  virtual std::int32_t FormatToFilter(TDocFormat format) { return format + 1; }
  // Another open document has this file name.
  virtual bool IsDocOpen(const AnsiString& /*fileName*/) { return false; }
  // The document properties dialog before an extract is saved; false cancels.
  virtual bool OfferDocumentProperties(TDoc& /*doc*/) { return true; }
  virtual void PlaySoundEvent(std::int32_t /*event*/) {}

 private:
  TSaveDialogState documentDialog_, pictureDialog_;
};
inline platform::TServiceSlot<ISaveSelectionServices> SaveSelectionServicesSlot{
    "save selection services", platform::PlainService};
inline ISaveSelectionServices& SaveSelectionServices() { return SaveSelectionServicesSlot.Get(); }

// path lies in folder or below it, compared by whole path components, ignoring case.
bool IsPathInFolder(const AnsiString& path, const AnsiString& folder);

// Writes data as a new file beside target, renamed over it: a link at target is replaced, not
// followed. Refuses empty, "." and ".." names. False on any failure (nothing left behind).
bool WriteFileReplacing(const AnsiString& target, std::string_view data);

// The last "%d" of the pattern replaced by 1, 2, 3, ... until no file has the name; empty when
// the pattern holds no "%d" or a million names are taken.
AnsiString MakeNumberedFileName(const AnsiString& pattern);

// A picture name from the template ("Picture%s.%s"): its final "%s.%s" becomes the number
// text and the extension; a template without that ending gives "Picture" + number + "." + ext.
AnsiString FormatPictureName(const AnsiString& pictureTemplate, const AnsiString& number, const AnsiString& ext);

// TDoc.WriteRangeToFile: the range as a document file of that format, through the document's
// save (a new file renamed into place). The document's name, handle and state stay.
bool WriteRangeToFile(TDoc& doc, const TDocRange& range, const AnsiString& fileName, TDocFormat format);

// SavePictureToFile: writes the picture in the type's form: BMP (reduced to a palette), EMF
// (its own enhanced metafile, or one drawing its bitmap), WMF, JPEG (the one it came from, or
// its bitmap compressed) and PNG. GIF and TIFF need picture formats this program lacks yet:
// they fail with "Cannot create file" like any write that fails.
bool SavePictureToFile(TDoc& doc, const TSavedPicture& picture, const AnsiString& fileName, int type);
// The bytes of the picture file of that type; empty when the picture cannot give it.
AnsiString PictureFileBytes(const TSavedPicture& picture, int type);
// The picture's Windows metafile as a file holds it: with the placeable header that gives its
// bounds and size; empty when the picture has no Windows metafile.
AnsiString PlaceableWindowsMetafile(const TSavedPicture& picture);

// TDoc.SavePictureAs: suggests a numbered name in the picture dialog's folder, runs the dialog
// when asked, learns the numbering from the chosen name and saves. Without asking, names of
// existing files are passed over for one full cycle of numbers at most.
bool SavePictureAs(TDoc& doc, const TSavedPicture& picture, bool ask);

// TDoc.SavePictures: every picture and object of the selection, the first under the name the
// picture dialog gives, the others numbered after it (with the progress display for several).
void SavePictures(TDoc& doc);

// The Save Selection As command.
void SaveSelectionAs(TDoc& doc);
// The text of the selection's start suggested as a clip name.
AnsiString SuggestClipName(TDoc& doc);
// The Add to Clip Library command: a single selected picture or object as a picture clip,
// anything else as a text clip.
void AddToClipLibrary(TDoc& doc);
// Its two halves: a text selection, and a picture.
void AddTextToClipLibrary(TDoc& doc);
void AddPictureToClipLibrary(TDoc& doc, const TSavedPicture& picture);
