/*
 * Walks, measures, copies, wipes and renames folders and files directly on the POSIX calls.
 * ListFolder is the base of the recursive walks: it reads one whole folder, closes it and returns
 * a sorted list, so a walker holds no open directory while it descends and may create or delete
 * entries during its loop. Entries are typed by lstat, which makes a symbolic link a plain entry
 * that no walk enters. The copy routines work in layers, from open descriptors through single
 * files to trees, and moving and renaming first probe the file's advisory lock. Nothing is
 * remembered between calls.
 */
#include "foundation/Folders.h"

#include <dirent.h>
#include <stdio.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/Shell.h"

namespace {

using platform::PathDelim;

// An empty folder gives the bare name, because no delimiter is added to an empty path.
AnsiString Join(const AnsiString& folder, const AnsiString& name) { return WithTrailingPathDelim(folder) + name; }

struct TEntry {
  AnsiString Name;
  bool IsFolder = false;  // a real folder, not a link to one
};

// The entries of a folder (without "." and ".."), in name order, typed by lstat.
std::vector<TEntry> ListFolder(const AnsiString& folder) {
  std::vector<TEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one; callers cannot tell
  // the two apart.
  if (dir == nullptr) return entries;
  while (const dirent* e = ::readdir(dir)) {
    const AnsiString name = e->d_name;
    if (name == "." || name == "..") continue;
    TEntry entry;
    entry.Name = name;
    struct stat st {};
    // When lstat fails, for instance because the entry has just gone, it stays marked as no folder
    // and the walkers' own later tests drop it.
    entry.IsFolder = ::lstat(Join(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes the results repeatable.
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
  return entries;
}

// lstat is used, so a link to a regular file does not count. The caller's record is written only
// on success.
bool IsRegularFile(const AnsiString& path, struct stat* out = nullptr) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (out != nullptr) *out = st;
  return true;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(const AnsiString& a, const AnsiString& b) {
  // The sizes must be compared first, since std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool MatchesMask(const AnsiString& name, const AnsiString& mask) {
  // These masks are answered before fnmatch, which would refuse "README" for "*.*" and a name with
  // a leading dot for either.
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  // Only a plain ending qualifies: "*.ttf" and "*.tar.gz" do, while "*.t?f" goes to fnmatch, which
  // respects letter case.
  const bool extensionMask =
      mask.size() > 2 && mask[0] == '*' && mask[1] == '.' && mask.find_first_of("*?[/", 2) == AnsiString::npos;
  if (extensionMask) {
    const AnsiString ext = mask.substr(1);  // with the dot
    // The name must be longer than the ending: "A.TTF" matches "*.ttf" (5 characters against 4), a
    // file called just ".ttf" does not.
    return name.size() > ext.size() && SameIgnoringAsciiCase(name.substr(name.size() - ext.size()), ext);
  }
  return ::fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

// True when something (a sub-folder or a matching file) was found.
bool FindIn(const AnsiString& folder, const AnsiString& mask, std::vector<AnsiString>& list, bool addEmpty) {
  bool found = false;
  const std::vector<TEntry> entries = ListFolder(folder);
  for (const TEntry& e : entries) {
    if (!e.IsFolder) continue;
    // The sub-folder itself counts as a find, whatever it holds. With a/b/ empty, only "a/b/" is
    // added and "a/" is not.
    found = true;
    const AnsiString sub = Join(folder, e.Name);
    if (!FindIn(sub, mask, list, addEmpty) && addEmpty) list.push_back(WithTrailingPathDelim(sub));
  }
  for (const TEntry& e : entries) {
    if (e.IsFolder || !MatchesMask(e.Name, mask)) continue;
    const AnsiString path = Join(folder, e.Name);
    // Links, sockets and FIFOs are neither listed nor counted as found, so a folder holding only
    // these is treated as empty.
    if (!IsRegularFile(path)) continue;
    found = true;
    list.push_back(path);
  }
  return found;
}

std::int64_t RoundUp(std::int64_t size, std::int64_t unit) {
  // An unknown unit (0) leaves the size as it is. Otherwise 5000 bytes in units of 4096 give (1 +
  // 1) * 4096 = 8192.
  if (unit <= 0 || size % unit == 0) return size;
  return (size / unit + 1) * unit;
}

void ListTree(const AnsiString& folder, std::set<AnsiString>& paths) {
  for (const TEntry& e : ListFolder(folder)) {
    const AnsiString path = Join(folder, e.Name);
    // CopyTree looks these strings up again, so both must build their paths with Join from the
    // same starting folder.
    paths.insert(path);
    if (e.IsFolder) ListTree(path, paths);
  }
}

// Device and inode together identify a file however its path is spelled.
struct TFileId {
  dev_t Dev = 0;
  ino_t Ino = 0;
};

bool SameFile(const AnsiString& path, const TFileId& id) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_dev == id.Dev && st.st_ino == id.Ino;
}

void CopyTree(const AnsiString& source, const AnsiString& dest, bool overwrite, const std::set<AnsiString>& copyList,
              const TFileId& destId) {
  for (const TEntry& e : ListFolder(source)) {
    const AnsiString from = Join(source, e.Name);
    if (copyList.count(from) == 0) continue;  // made by this copy
    const AnsiString to = Join(dest, e.Name);
    if (e.IsFolder) {
      if (SameFile(from, destId)) continue;  // never copy the target into itself
      if (::mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) continue;
      struct stat st {};
      // EEXIST is also given for a file or a link of that name. Going on through a link would
      // write outside the target tree.
      if (::lstat(to.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      CopyTree(from, to, overwrite, copyList, destId);
    } else if (IsRegularFile(from)) {
      CopyFileInto(from, to, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL));
    }
  }
}

}  // namespace

bool CopyFileData(int in, int out) {
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(in, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    // write may take less than it was offered: of 65536 bytes it may take 40000, and the next turn
    // offers the remaining 25536.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, block + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

bool CopyFileInto(const AnsiString& from, const AnsiString& to, int openFlags) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait here. The type is then tested
  // on the descriptor, so the file tested is the file read.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // The permission bits matter only when the file is created, and the umask still reduces them.
  const int out = ::open(to.c_str(), openFlags, st.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = CopyFileData(in, out);
  ::close(in);
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(out) != 0) ok = false;
  return ok;
}

void AddTrailingPathDelim(AnsiString& path) {
  if (!path.empty() && path.back() != PathDelim) path += PathDelim;
}

AnsiString WithTrailingPathDelim(AnsiString path) {
  AddTrailingPathDelim(path);
  return path;
}

bool FolderExists(const AnsiString& folder) {
  struct stat st {};
  // stat follows links, unlike the lstat of the walks: a link may be named as the starting folder
  // but is not entered further down.
  return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolderPath(const AnsiString& folder) {
  if (folder.empty()) return false;
  if (FolderExists(folder)) return true;
  return platform::CreateFolders(folder, 0777) == 0 && FolderExists(folder);
}

bool IsFolderEmpty(const AnsiString& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return true;
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

void SplitPathIntoFolders(const AnsiString& path, std::vector<AnsiString>& list) {
  // "a/b/" gives "a" and "b". Text after the last delimiter is dropped ("a/b" gives "a"), and a
  // leading or doubled delimiter adds no empty name.
  list.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != PathDelim) continue;
    if (i > start) list.push_back(path.substr(start, i - start));
    start = i + 1;
  }
}

std::int64_t GetClusterSize(const AnsiString& folder) {
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return 0;
  return static_cast<std::int64_t>(vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize);
}

std::int64_t GetFolderSize(const AnsiString& folder) {
  // The unit is asked for again in each sub-folder, which may be a mount point of another file
  // system. With 4096, files of 1 and 5000 bytes count 4096 + 8192 = 12288.
  const std::int64_t unit = GetClusterSize(folder);
  std::int64_t total = 0;
  for (const TEntry& e : ListFolder(folder)) {
    const AnsiString path = Join(folder, e.Name);
    struct stat st {};
    if (e.IsFolder) total += GetFolderSize(path);
    else if (IsRegularFile(path, &st)) total += RoundUp(static_cast<std::int64_t>(st.st_size), unit);
  }
  return total;
}

void FindFilesRecursive(const AnsiString& folder, const AnsiString& mask, std::vector<AnsiString>& list,
                        bool addEmptyFolders) {
  if (!FolderExists(folder)) return;
  FindIn(folder, mask, list, addEmptyFolders);
}

std::vector<AnsiString> FindFilesRecursive(const AnsiString& folder, const AnsiString& mask) {
  std::vector<AnsiString> list;
  FindFilesRecursive(folder, mask, list, false);
  return list;
}

void RemoveEmptySubfolders(const AnsiString& folder) {
  for (const TEntry& e : ListFolder(folder))
    if (e.IsFolder) ::rmdir(Join(folder, e.Name).c_str());  // fails on a folder with content
}

void WipeAndDeleteFile(const AnsiString& fileName) {
  struct stat st {};
  if (fileName.empty() || ::lstat(fileName.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) return;
  // Zeroing a file with further hard links would destroy the content still reachable under its
  // other names.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink > 1) {
    ::unlink(fileName.c_str());  // nothing of ours to wipe: only the name goes
    return;
  }
  if ((st.st_mode & S_IWUSR) == 0) return;  // read-only: kept, also when root could write it
  const int fd = ::open(fileName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  // Equal device and inode prove that the descriptor belongs to the file examined above.
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
      !S_ISREG(opened.st_mode) || opened.st_nlink > 1) {
    ::close(fd);
    return;  // replaced between the test and the open: leave it
  }
  static const char zeros[65536] = {};
  std::int64_t left = static_cast<std::int64_t>(opened.st_size);
  off_t offset = 0;
  // 100000 bytes go out as 65536 and 34464. The data is synced before the name is removed, since
  // the zeros of a deleted file might otherwise never reach the disk.
  while (left > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof zeros));
    const ssize_t put = ::pwrite(fd, zeros, chunk, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    left -= put;
    offset += put;
  }
  ::fdatasync(fd);
  ::close(fd);
  ::unlink(fileName.c_str());
}

void WipeAndDeleteFolder(const AnsiString& folder) {
  struct stat st {};
  if (folder.empty()) return;
  // lstat on a path ending in "/" would follow a link, so the delimiters go first; a lone "/"
  // stays.
  AnsiString path = folder;
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    if (S_ISLNK(st.st_mode)) ::unlink(path.c_str());
    return;
  }
  for (const TEntry& e : ListFolder(path)) {
    const AnsiString entry = Join(path, e.Name);
    if (e.IsFolder) WipeAndDeleteFolder(entry);
    else WipeAndDeleteFile(entry);
  }
  ::rmdir(path.c_str());
}

namespace {

// Another open of the file holds its advisory lock.
bool HeldUnderLock(const AnsiString& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  // The exclusive request conflicts with shared and exclusive holders alike, also within this
  // process, since flock belongs to the open file and not to the process. A lock gained by this
  // probe ends with the close.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace

TFileMoveResult MoveToRecycleBin(const AnsiString& fileName) {
  if (fileName.empty()) return TFileMoveResult::Failed;
  if (HeldUnderLock(fileName)) return TFileMoveResult::Locked;
  return platform::ShellBackend().MoveToTrash(fileName) ? TFileMoveResult::Moved : TFileMoveResult::Failed;
}

TFileMoveResult RenameFileNoReplace(const AnsiString& from, const AnsiString& to) {
  if (from.empty() || to.empty()) return TFileMoveResult::Failed;
  if (HeldUnderLock(from)) return TFileMoveResult::Locked;
  // The kernel tests for the target and renames in one step, so no other process can create the
  // name in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TFileMoveResult::Moved;
  // Only these two errors mean that the exclusive rename is unsupported. link also fails on an
  // existing name, so the fallback keeps the same rule.
  if (errno != EINVAL && errno != ENOSYS) return TFileMoveResult::Failed;
  // A file system without the exclusive rename: a new link, then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) return TFileMoveResult::Failed;
  ::unlink(from.c_str());
  return TFileMoveResult::Moved;
}

void CopyFolderTree(const AnsiString& source, const AnsiString& dest, bool overwrite) {
  if (!FolderExists(source) || dest.empty()) return;
  std::set<AnsiString> copyList;
  // The list must be complete before the target is created. Copying "a" to a new "a/copy" then
  // finds "a/copy" missing from the list and passes it over; a target that existed before is
  // recognised by its identity.
  ListTree(source, copyList);
  if (!CreateFolderPath(dest)) return;
  struct stat st {};
  TFileId destId;
  if (::stat(dest.c_str(), &st) == 0) destId = {st.st_dev, st.st_ino};
  CopyTree(source, dest, overwrite, copyList, destId);
}
