// The clip library: the folder tree of reusable clips below the documents data folder's "Clip
// Library" (every file a clip: a picture or a document), its rescan, the thumbnails of its
// clips and the lookup of clips by a typed prefix.
//
// The scan lists hidden files too, never follows a link (to a folder or a file) and is bounded:
// at most MaxClipLibraryEntries entries and MaxClipLibraryDepth levels are looked at, so that a
// huge or looping tree is scanned in bounded time. Unreadable folders give empty lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Core.h"

inline constexpr std::size_t MaxClipLibraryEntries = 200000;
inline constexpr int MaxClipLibraryDepth = 32;
inline constexpr const char* ClipLibraryFolderName = "Clip Library";
inline constexpr const char* ClipImagesFolder = "Images";
inline constexpr const char* ClipSymbolsFolder = "Symbols";

// The change stamp of a file: the time of day of its last write in milliseconds, local time,
// to 2 seconds (the date is not part of it).
std::uint32_t ClipChangeStamp(std::int64_t modificationTime);

struct TClipFile {
  AnsiString Name;
  std::uint32_t Stamp = 0;
};

class TClipLibFolder {
 public:
  explicit TClipLibFolder(TClipLibFolder* parent) : Parent(parent) {}
  TClipLibFolder(const TClipLibFolder&) = delete;
  TClipLibFolder& operator=(const TClipLibFolder&) = delete;

  AnsiString Name;
  AnsiString Path;  // with a trailing "/"
  TClipLibFolder* Parent;
  std::vector<std::unique_ptr<TClipLibFolder>> SubFolders;
  std::vector<TClipFile> Files;  // sorted by name, ignoring case
  void* TreeNode = nullptr;      // the panel's node while the panel shows the folder

  // Reads the folder (and, the root, creates it and its "Images" first).
  void Scan(const AnsiString& path);
  bool IsInTopFolder(const char* name) const;
  bool IsInImages() const { return IsInTopFolder(ClipImagesFolder); }
  bool IsInSymbols() const { return IsInTopFolder(ClipSymbolsFolder); }
  TClipLibFolder* FindByPath(const AnsiString& path);
  // This new scan against the current tree: 0 the same, 1 only files differ, 2 folders differ.
  int Compare(const TClipLibFolder& other) const;
  // The file lists of from (pairwise, recursively) move into this tree.
  void TakeFileLists(TClipLibFolder& from);
  // Modes 1 and 3 collect clips ("folder path + file name", the folder) whose name without its
  // extension begins with the prefix (mode 3 only in the folder of path currentFolder); other
  // modes collect folders whose name begins with it.
  void CollectMatches(const WideString& prefix, int mode, const AnsiString& currentFolder,
                      std::vector<std::pair<AnsiString, TClipLibFolder*>>& list);
  std::size_t FileCount() const;

 private:
  void ScanLevel(const AnsiString& path, int depth, std::size_t& budget);
};

class TInlinePreviewCache;

class TClipLibrary {
 public:
  explicit TClipLibrary(AnsiString folder) : folder_(std::move(folder)) {}
  // 0 nothing changed, 1 files changed (the folder objects stay), 2 a new tree.
  int Rescan(TInlinePreviewCache* previews = nullptr);
  TClipLibFolder* Root() { return root_.get(); }
  const AnsiString& Folder() const { return folder_; }
  // Another library folder: the tree is forgotten until the next rescan.
  void SetFolder(const AnsiString& folder) {
    folder_ = folder;
    root_.reset();
  }

 private:
  AnsiString folder_;
  std::unique_ptr<TClipLibFolder> root_;
};

// The program-wide library in the clip-library folder of the options ("Clip Library" without
// them), made on first use; a changed folder gets a new tree and, when new, the shipped clips.
TClipLibrary& ProgramClipLibrary();

// A new library (its folder missing) gets the program's own clips (resources of type CLIPLIB,
// listed by CLIPLIB/INDEX): bullets, check marks and symbols. The number of clips written.
int InstallShippedClips(const AnsiString& folder);

// The size a picture's thumbnail is drawn at: it keeps its size when it fits in largest x
// largest, else it is scaled by max(width, height) / largest, each side rounded and at least 2.
void ThumbnailSize(std::int32_t width, std::int32_t height, std::int32_t largest, std::int32_t& outWidth,
                   std::int32_t& outHeight);
// A picture clip read at its own size into bitmap (24 bits); false when it is larger than
// maxSize bytes or cannot be read.
bool ReadClipPicture(const AnsiString& fileName, std::size_t maxSize, TBitmap& bitmap);
inline constexpr std::int32_t ThumbnailCell = 40;
inline constexpr std::int32_t SymbolThumbnail = 30;

// The 40 x 40 thumbnails of the clips, kept for the run and rebuilt when a clip changes.
// Documents are drawn by the renderer the program gives (their first character); pictures are
// read here and scaled with the resampler. A clip that cannot be drawn (damaged, too big, not
// a picture or document) gets a white square and is not kept.
class TInlinePreviewCache {
 public:
  // Draws the first character of a document clip into the 40 x 40 bitmap; false on failure.
  using TDocumentRenderer = std::function<bool(const AnsiString& fileName, TBitmap& bitmap)>;
  TDocumentRenderer RenderDocument;
  // The largest clip file read for a thumbnail.
  std::size_t MaxFileSize = 64u * 1024 * 1024;

  // The thumbnail of the file of the folder into bitmap (40 x 40, 24 bits); false: a white
  // placeholder.
  bool GetPreview(const AnsiString& fileName, const TClipLibFolder& folder, TBitmap& bitmap);
  // "name\rSize: HxW pixels" of a cached picture; empty otherwise.
  AnsiString GetPreviewHint(const AnsiString& fileName) const;
  bool IsCached(const AnsiString& fileName) const;
  // Entries of files of the tree whose stamp changed go.
  void DropChanged(const TClipLibFolder& root);
  std::size_t Count() const { return entries_.size(); }

 private:
  struct TEntry {
    AnsiString Key;
    std::uint32_t Size = 0;  // height << 16 | width; 0 for documents
    std::uint32_t Stamp = 0;
    TBitmap Image;
  };
  std::vector<TEntry> entries_;  // sorted by key
  const TEntry* Find(const AnsiString& key) const;
};
