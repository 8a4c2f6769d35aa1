// The List Gallery: the user's preset list formats, kept as the list definitions of a hidden
// document and grouped by kind (simple bulleted, simple numbered, outline) with a default list
// per kind. It is stored as RTF text (the setting "ListGallery"); a missing or damaged stored
// gallery, or one that lacks a kind, gives way to the built-in gallery "LSTGAL".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/Lists.h"
#include "language/AutocorrectEngine.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// The picture files of the built-in gallery's picture-bullet lists: the clip library's
// "Images/Bullets" and "Images/Checkmarks" folders, in their order. The plain service gives
// none (the built-in gallery then has no picture bullets); the program registers the clip
// library's.
class IGalleryPictureBullets {
 public:
  virtual ~IGalleryPictureBullets() = default;
  virtual std::vector<AnsiString> PictureFiles() { return {}; }
};
inline platform::TServiceSlot<IGalleryPictureBullets> GalleryPictureBulletsSlot{"gallery picture bullets",
                                                                               platform::PlainService};
// The program's clip library (scanned when needed).
IGalleryPictureBullets& ClipLibraryPictureBullets();

// The built-in gallery as RTF: 19 lists (ids 65536-65554), one override each, no body text.
const AnsiString& BuiltInListGalleryRtf();

class TListGallery {
 public:
  // Loads the stored gallery (RTF text; empty for none), or the built-in one when useDefaults,
  // when stored is empty or unreadable, or when it lacks a kind. Defaults out of range become 0.
  // False when the built-in gallery was loaded; true for the stored one or one loaded before.
  bool Load(const AnsiString& stored, bool useDefaults);
  bool Loaded() const { return Doc != nullptr; }
  // Frees the gallery and loads the built-in one (defaults 0, not modified).
  void Restore();
  // The gallery document as the stored RTF text: every list definition, used or not, in
  // compact form; a backslash before a line break becomes "\par ". Empty when not loaded.
  AnsiString SaveText() const;

  // Gallery lists in gallery order.
  std::int32_t Count() const;
  TAutoList* List(std::int32_t index) const;
  // Index of the first gallery list equal to list (start values compared); -1 when none.
  std::int32_t Find(const TAutoList& list) const;
  // The default list of a kind (lkBulleted, lkNumbered, lkMultilevel); nullptr when none.
  TAutoList* DefaultList(int kind) const;
  // Takes list (a definition of Doc) into the gallery after the last list of its kind.
  void Add(TOwnedPtr<TAutoList> list);
  // Deletes the gallery list at index; false (nothing changed) for the default list of its
  // kind or an index out of range. The kind's default stays on the same list.
  bool Remove(std::int32_t index);
  // Swaps the gallery list at index with the previous (step -1) or next (+1) list of its kind,
  // in the gallery and in its group; false when there is none. The default follows its list.
  bool Move(std::int32_t index, int step);
  // The gallery list at index becomes the default list of its kind.
  void SetDefault(std::int32_t index);

  // The gallery's current picture-bullet list: the first bulleted list with a picture at its
  // first level; the default bulleted list when there is none.
  TAutoList* PictureBulletList() const;

  std::unique_ptr<TDoc> Doc;
  std::array<std::vector<TAutoList*>, 3> Groups;
  std::array<std::int32_t, 3> Defaults{};  // "DefBulList", "DefNumList", "DefOutlList"
  bool Modified = false;                   // "LstGal_Modified"

 private:
  bool LoadFrom(const AnsiString& rtf);
  // The built-in gallery's picture-bullet lists: copies of the first list with each picture
  // file as bullet, after the other bulleted lists but the last.
  void AddPictureBullets();
  void Distribute();
  // The list at index, its kind and its place in its group; false when index is out of range.
  bool Locate(std::int32_t index, TAutoList*& list, std::size_t& kind, std::size_t& place) const;
};

// The picture file loaded as a picture object of doc (added to its pictures); nullptr when it
// cannot be read as a picture.
TDocObject* LoadBulletPicture(TDoc& doc, const AnsiString& fileName);

// AutoCorrect's automatic lists take their bullet, picture-bullet and numbered lists from the
// program's gallery (loaded when first asked).
IAutocorrectSurroundings& GalleryAutocorrectSurroundings();

// The program's gallery, loaded at its first use and kept until the program ends.
TListGallery& ProgramListGallery();
// The program's gallery, loaded on the first call from the setting "ListGallery" and the
// default indexes of the options; a value that does not read is dropped from the options, so
// that the built-in gallery is what the next run finds as well.
TListGallery& LoadListGallery();
// Writes the program's gallery back into the options (its text, unless it is the unchanged
// built-in gallery, the default indexes and "LstGal_Modified"); the options' save stores them.
void StoreListGallery();
