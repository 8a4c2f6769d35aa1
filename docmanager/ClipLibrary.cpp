/*
 * Keeps a folder tree in memory in step with the disk and makes thumbnails for the files in it.
 * Rescan reads a second tree, compares it with the kept one and, when only files differ, moves
 * just the file lists over, so that pointers to folder objects stay valid. Both the scan and the
 * thumbnail cache stamp files with ClipChangeStamp, which lets DropChanged find outdated
 * thumbnails by comparing stamps. ProgramClipLibrary installs the shipped clips when the folder
 * setting changes; this has to come before the first scan, because the scan creates the root
 * folder and installing needs it to be missing.
 */
#include "docmanager/ClipLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "document/Pictures.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "pictures/Resample.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"

namespace {

AnsiString Lower(AnsiString s) {
  // The cast matters: tolower is undefined for negative values other than EOF, which a plain char
  // can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Names equal but for case are ordered by their exact bytes, so "A.bmp" comes before "a.bmp". The
// order then does not depend on how the directory lists them, which Compare needs to pair folders
// and files by index.
bool LessIgnoringCase(const AnsiString& a, const AnsiString& b) {
  const AnsiString la = Lower(a), lb = Lower(b);
  return la != lb ? la < lb : a < b;
}

AnsiString WithSlash(AnsiString path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// "/data/Images//" gives "Images".
AnsiString LastComponent(const AnsiString& path) {
  AnsiString p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  return slash == AnsiString::npos ? p : p.substr(slash + 1);
}

// "a.tar.gz" gives "a.tar", while ".bmp" keeps its whole name because its only dot comes first.
AnsiString StemOf(const AnsiString& name) {
  const std::size_t dot = name.rfind('.');
  return dot == AnsiString::npos || dot == 0 ? name : name.substr(0, dot);
}

// Only ASCII letters are matched without regard to case; other characters must be equal. An empty
// prefix matches every text.
bool BeginsWithIgnoringCase(const WideString& text, const WideString& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a < 128) a = static_cast<char16_t>(std::tolower(a));
    if (b < 128) b = static_cast<char16_t>(std::tolower(b));
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::uint32_t ClipChangeStamp(std::int64_t modificationTime) {
  const std::time_t t = static_cast<std::time_t>(modificationTime);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return 0;
  const std::uint32_t seconds = static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  // A write at 10:15:31 is second 36931 of the day, which becomes 36930 and then 36930000. A full
  // day in milliseconds still fits in 32 bits.
  return seconds / 2 * 2 * 1000;
}

void TClipLibFolder::Scan(const AnsiString& path) {
  if (Parent == nullptr) {
    platform::CreateFolders(path);
    platform::CreateFolders(WithSlash(path) + ClipImagesFolder);
  }
  // One budget is passed by reference through the whole recursion, so the limit holds for the tree
  // and not for each folder.
  std::size_t budget = MaxClipLibraryEntries;
  ScanLevel(path, 0, budget);
}

// Fills this folder and then its sub-folders, depth first. Name and Path are set before anything
// can fail, so a folder that cannot be opened still appears in the tree, with empty lists.
void TClipLibFolder::ScanLevel(const AnsiString& path, int depth, std::size_t& budget) {
  Name = LastComponent(path);
  Path = WithSlash(path);
  SubFolders.clear();
  Files.clear();
  // Opened without following a link, so that a link planted as the folder leads nowhere.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // On success the stream owns fd and closedir closes it; only a failed fdopendir leaves it to be
  // closed here.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  // Names are collected first and the directory is closed before the recursion, so a deep tree
  // does not hold one descriptor open per level.
  std::vector<AnsiString> folders;
  while (budget > 0) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const AnsiString name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Entries that are skipped below count too, so a folder full of links or devices also uses up
    // the budget.
    --budget;
    struct stat st{};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(name);
    } else if (S_ISREG(st.st_mode)) {
      Files.push_back({name, ClipChangeStamp(st.st_mtime)});
    }
    // Links, devices, sockets and pipes are no clips.
  }
  ::closedir(dir);
  std::sort(folders.begin(), folders.end(), LessIgnoringCase);
  // The root is depth 0. Folders at depth 32 still list their files, but their sub-folders are
  // left out of the tree.
  if (depth < MaxClipLibraryDepth) {
    for (const AnsiString& name : folders) {
      if (budget == 0) break;
      auto sub = std::make_unique<TClipLibFolder>(this);
      sub->ScanLevel(Path + name, depth + 1, budget);
      SubFolders.push_back(std::move(sub));
    }
  }
  if (Parent == nullptr) {
    // "Images" and "Symbols" come last, in that order.
    for (const char* special : {ClipImagesFolder, ClipSymbolsFolder}) {
      auto it = std::find_if(SubFolders.begin(), SubFolders.end(),
                             [special](const auto& f) { return SameTextIgnoreCase(f->Name, special); });
      if (it == SubFolders.end()) continue;
      // The folder is moved out before the erase, which would otherwise destroy it with its whole
      // subtree.
      std::unique_ptr<TClipLibFolder> folder = std::move(*it);
      SubFolders.erase(it);
      SubFolders.push_back(std::move(folder));
    }
  }
  std::sort(Files.begin(), Files.end(), [](const TClipFile& a, const TClipFile& b) { return LessIgnoringCase(a.Name, b.Name); });
}

// Climbs to the ancestor directly below the root and tests its name, so "Symbols/Arrows/Small"
// counts as inside "Symbols". The root itself is in no top folder.
bool TClipLibFolder::IsInTopFolder(const char* name) const {
  if (Parent == nullptr) return false;
  const TClipLibFolder* top = this;
  while (top->Parent != nullptr && top->Parent->Parent != nullptr) top = top->Parent;
  return SameTextIgnoreCase(top->Name, name);
}

// The path may come with or without its trailing slash. Gives null when no folder matches.
TClipLibFolder* TClipLibFolder::FindByPath(const AnsiString& path) {
  if (SameTextIgnoreCase(Path, WithSlash(path))) return this;
  for (auto it = SubFolders.rbegin(); it != SubFolders.rend(); ++it)
    if (TClipLibFolder* found = (*it)->FindByPath(path)) return found;
  return nullptr;
}

// Folders are paired by index, which works because both trees were sorted alike. A 2 ends the
// search at once, while a 1 from a sub-folder is only remembered, as a later sibling may still
// give 2.
int TClipLibFolder::Compare(const TClipLibFolder& other) const {
  if (!SameTextIgnoreCase(Name, other.Name) || SubFolders.size() != other.SubFolders.size()) return 2;
  // The sub-folders first, so that a renamed folder deeper down is never missed.
  int result = 0;
  for (std::size_t i = SubFolders.size(); i-- > 0;) {
    const int r = SubFolders[i]->Compare(*other.SubFolders[i]);
    if (r == 2) return 2;
    if (r == 1) result = 1;
  }
  if (Files.size() != other.Files.size()) return 1;
  for (std::size_t i = Files.size(); i-- > 0;)
    if (Files[i].Name != other.Files[i].Name || Files[i].Stamp != other.Files[i].Stamp) return 1;
  return result;
}

// Meant for trees that Compare found alike in their folders (result 1). The folder objects here
// keep their addresses and TreeNode values; from is left without files.
void TClipLibFolder::TakeFileLists(TClipLibFolder& from) {
  Files = std::move(from.Files);
  from.Files.clear();
  for (std::size_t i = 0; i < SubFolders.size() && i < from.SubFolders.size(); ++i)
    SubFolders[i]->TakeFileLists(*from.SubFolders[i]);
}

// The folder pointers put in the list belong to the tree and dangle once Rescan returns 2 or
// SetFolder drops the tree.
void TClipLibFolder::CollectMatches(const WideString& prefix, int mode, const AnsiString& currentFolder,
                                    std::vector<std::pair<AnsiString, TClipLibFolder*>>& list) {
  if (mode == 1 || mode == 3) {
    if (mode == 1 || SameTextIgnoreCase(Path, WithSlash(currentFolder)))
      for (const TClipFile& file : Files)
        if (BeginsWithIgnoringCase(Utf8ToWide(StemOf(file.Name)), prefix)) list.emplace_back(Path + file.Name, this);
  } else if (BeginsWithIgnoringCase(Utf8ToWide(Name), prefix)) {
    list.emplace_back(Path, this);
  }
  // The walk goes on below folders that do not match, since a deeper one still may; in mode 3 this
  // is how currentFolder is reached.
  for (auto& sub : SubFolders) sub->CollectMatches(prefix, mode, currentFolder, list);
}

std::size_t TClipLibFolder::FileCount() const {
  std::size_t count = Files.size();
  for (const auto& sub : SubFolders) count += sub->FileCount();
  return count;
}

int TClipLibrary::Rescan(TInlinePreviewCache* previews) {
  auto scanned = std::make_unique<TClipLibFolder>(nullptr);
  scanned->Scan(folder_);
  // The first scan has nothing to compare with and counts as a new tree.
  int result = 2;
  if (root_ == nullptr) {
    root_ = std::move(scanned);
  } else {
    result = scanned->Compare(*root_);
    if (result == 1) root_->TakeFileLists(*scanned);
    if (result == 2) root_ = std::move(scanned);
  }
  // Runs after the new lists are in place, because it compares the cached stamps with those in
  // root_.
  if (result != 0 && previews != nullptr) previews->DropChanged(*root_);
  return result;
}

// Anything that already exists at the path, even a dangling link, stops the installation, so clips
// the user deleted do not come back. A clip that cannot be written is skipped and the others are
// still tried.
int InstallShippedClips(const AnsiString& folder) {
  struct stat st{};
  if (folder.empty() || ::lstat(folder.c_str(), &st) == 0) return 0;
  const platform::TResourceEntry* index = platform::FindResource("INDEX", "CLIPLIB");
  if (index == nullptr) return 0;
  const std::string list(reinterpret_cast<const char*>(index->Data), index->Size);
  int written = 0;
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(at, end - at);
    // After a last line without a line break this lies beyond the end, which ends the loop.
    at = end + 1;
    const std::size_t tab = line.find('\t');
    // A line holds a resource name, a tab and a path relative to the library; lines starting with
    // "#" are passed over.
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    const std::string path = line.substr(tab + 1);
    // Our own table, but still: no way out of the library.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) continue;
    const platform::TResourceEntry* clip = platform::FindResource(line.substr(0, tab), "CLIPLIB");
    if (clip == nullptr) continue;
    const AnsiString file = WithSlash(folder) + path;
    if (platform::CreateFolders(ExtractFilePath(file)) != 0) continue;
    if (platform::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(clip->Data), clip->Size)) == 0)
      ++written;
  }
  return written;
}

bool ReadClipPicture(const AnsiString& fileName, std::size_t maxSize, TBitmap& bitmap) {
  std::string bytes;
  if (platform::ReadWholeFile(fileName, maxSize, bytes) != 0) return false;
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  TDocObject picture(nullptr);
  // The order of the tests matters: Image is looked at only after loading succeeded, and rendered
  // only when it is not null.
  return LoadPicture(picture, DetectPictureType(data.data(), data.size(), fileName), data) && picture.Image != nullptr &&
         picture.Image->Render24(bitmap) && !bitmap.Empty();
}

void ThumbnailSize(std::int32_t width, std::int32_t height, std::int32_t largest, std::int32_t& outWidth,
                   std::int32_t& outHeight) {
  if (width <= largest && height <= largest) {
    outWidth = width;
    outHeight = height;
    return;
  }
  // For largest 40, a picture of 100 x 50 gives s = 2.5 and a size of 40 x 20. One of 1000 x 10
  // gives s = 25 and a height rounded to 0, which is raised to 2.
  const double s = std::max(static_cast<double>(width) / largest, static_cast<double>(height) / largest);
  outWidth = std::max<std::int32_t>(2, static_cast<std::int32_t>(width / s + 0.5));
  outHeight = std::max<std::int32_t>(2, static_cast<std::int32_t>(height / s + 0.5));
}

// ---------------------------------------------------------------------------------------------
// The thumbnails

namespace {

// Also sets the size and the 24-bit format, so the caller's bitmap may arrive in any state.
void FillWhite(TBitmap& bitmap) {
  bitmap.SetPixelFormat(24);
  bitmap.SetSize(ThumbnailCell, ThumbnailCell);
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) std::fill_n(bitmap.ScanLine(y), bitmap.Width() * 3, 0xFF);
}

// The picture drawn centred on the white cell.
void DrawCentred(const TBitmap& picture, TBitmap& cell) {
  // In a 40 x 40 cell a 40 x 20 picture starts at row 10, and a 30 x 30 symbol at column 5, row 5.
  // Pixels outside the cell are skipped.
  const std::int32_t left = (cell.Width() - picture.Width()) / 2, top = (cell.Height() - picture.Height()) / 2;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::int32_t ty = top + y;
    if (ty < 0 || ty >= cell.Height()) continue;
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      const std::int32_t tx = left + x;
      if (tx < 0 || tx >= cell.Width()) continue;
      std::copy_n(picture.ScanLine(y) + x * 3, 3, cell.ScanLine(ty) + tx * 3);
    }
  }
}

// Uses the same stamp as the scan, as DropChanged would otherwise throw away entries of unchanged
// files.
bool FileStamp(const AnsiString& fileName, std::uint32_t& stamp, std::int64_t& size) {
  struct stat st{};
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = ClipChangeStamp(st.st_mtime);
  size = st.st_size;
  return true;
}

}  // namespace

// The binary search needs entries_ sorted by Key. The pointer is good only until the next
// insertion or removal.
const TInlinePreviewCache::TEntry* TInlinePreviewCache::Find(const AnsiString& key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const TEntry& e, const AnsiString& k) { return e.Key < k; });
  return it != entries_.end() && it->Key == key ? &*it : nullptr;
}

bool TInlinePreviewCache::IsCached(const AnsiString& fileName) const { return Find(Lower(fileName)) != nullptr; }

// A cached thumbnail is returned without looking at the file; a changed clip is noticed only when
// DropChanged runs.
bool TInlinePreviewCache::GetPreview(const AnsiString& fileName, const TClipLibFolder& folder, TBitmap& bitmap) {
  const AnsiString key = Lower(fileName);
  if (const TEntry* entry = Find(key)) {
    bitmap = entry->Image;
    return true;
  }
  // White from the start, so each failing return below already leaves the placeholder in bitmap.
  FillWhite(bitmap);
  std::uint32_t stamp = 0;
  std::int64_t fileSize = 0;
  if (!FileStamp(fileName, stamp, fileSize) || static_cast<std::uint64_t>(fileSize) > MaxFileSize) return false;
  TEntry entry;
  entry.Key = key;
  entry.Stamp = stamp;
  if (PictureTypeOfExtension(fileName) == pftNone) {
    if (!RenderDocument || !RenderDocument(fileName, bitmap)) {
      // The renderer may have drawn something before it failed, so the cell is whitened again.
      FillWhite(bitmap);
      return false;
    }
  } else {
    TBitmap full;
    // Each side must fit in 16 bits, because both are packed into the 32-bit Size below.
    if (!ReadClipPicture(fileName, MaxFileSize, full) || full.Width() > 0xFFFF || full.Height() > 0xFFFF) return false;
    const std::int32_t largest = folder.IsInSymbols() ? SymbolThumbnail : ThumbnailCell;
    std::int32_t w = 0, h = 0;
    ThumbnailSize(full.Width(), full.Height(), largest, w, h);
    if (w != full.Width() || h != full.Height()) {
      TBitmap scaled(w, h, 24);
      ResampleBitmap(full, scaled);
      DrawCentred(scaled, bitmap);
    } else {
      DrawCentred(full, bitmap);
    }
    // This is the picture's own size, not the thumbnail's: 100 wide and 50 high gives 50 * 65536 +
    // 100 = 3276900.
    entry.Size = static_cast<std::uint32_t>(full.Height()) << 16 | static_cast<std::uint32_t>(full.Width());
  }
  entry.Image = bitmap;
  // Inserting at the lower bound keeps the vector sorted for Find.
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const TEntry& e, const AnsiString& k) { return e.Key < k; });
  entries_.insert(at, std::move(entry));
  return true;
}

AnsiString TInlinePreviewCache::GetPreviewHint(const AnsiString& fileName) const {
  const TEntry* entry = Find(Lower(fileName));
  // Size stays 0 for documents, so they get no hint even when cached.
  if (entry == nullptr || entry->Size == 0) return {};
  return ExtractFileName(fileName) + "\rSize: " + std::to_string(entry->Size >> 16) + "x" +
         std::to_string(entry->Size & 0xFFFF) + " pixels";
}

void TInlinePreviewCache::DropChanged(const TClipLibFolder& root) {
  // An explicit stack replaces recursion; the order of the folders does not matter, as each file
  // is looked up by its own key.
  std::vector<const TClipLibFolder*> stack{&root};
  while (!stack.empty()) {
    const TClipLibFolder* folder = stack.back();
    stack.pop_back();
    for (const TClipFile& file : folder->Files) {
      const AnsiString key = Lower(folder->Path + file.Name);
      auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                 [](const TEntry& e, const AnsiString& k) { return e.Key < k; });
      // Only the entry is removed; GetPreview draws the thumbnail again when it is next asked for.
      if (it != entries_.end() && it->Key == key && it->Stamp != file.Stamp) entries_.erase(it);
    }
    for (const auto& sub : folder->SubFolders) stack.push_back(sub.get());
  }
}

TClipLibrary& ProgramClipLibrary() {
  // Starts without a folder, so the first call takes the branch below. Later calls do so only when
  // the option has changed.
  static TClipLibrary library{AnsiString()};
  const TOptions* o = Options();
  const AnsiString folder =
      o != nullptr && !o->ClipLib.ClipLibraryFolder.empty() ? o->ClipLib.ClipLibraryFolder : AnsiString("Clip Library");
  if (folder != library.Folder()) {
    // This drops the tree, so Root() is null until the caller runs Rescan.
    library.SetFolder(folder);
    InstallShippedClips(folder);
  }
  return library;
}
