/*
 * Makes and clears temporary files, and answers questions about paths, sizes, times and drives,
 * much of it as text ready for display. The temporary names come from one loop over numbers in a
 * folder that GetTempFolder finds on first use and remembers together with a shared lock on it.
 * CleanUpTempFiles depends on that lock and must find it held before it deletes. Sizes and times
 * pass from a stat call through small formatting helpers. Failures come back as an empty string,
 * -1, false or the current time, depending on the function.
 */
#include "foundation/Files.h"
#include "foundation/SystemHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "foundation/CommandLine.h"
#include "foundation/Folders.h"
#include "foundation/HandOver.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"
#include "platform/Locale.h"

// Indexed by the kind given to MakeTempFileNameOfKind, so the order must follow the tfk values;
// the dot is added there.
const char* const TempFileExtensions[4] = {"tmp", "qrva", "rtf", "bmp"};

namespace {

using platform::PathDelim;

// Ends with a path delimiter once known; empty when no folder could be had, and that answer is
// remembered too.
AnsiString TempFolder;
bool TempFolderKnown = false;
// Every process of ours that uses the temporary folder holds a shared lock on the folder while
// it runs; the clean-up goes ahead only when it can make its own lock exclusive, that is when
// no other live process of ours works in the folder. A process that ends, however it ends,
// lets go of its lock.
int TempFolderLock = -1;

void HoldTempFolder(const AnsiString& folder) {
  // The lock belongs to the open descriptor, so O_CLOEXEC keeps a program started from here from
  // holding it on after this process ends. If the open fails the value stays negative, and
  // CleanUpTempFiles then deletes nothing.
  TempFolderLock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Waits while another process cleans the folder up, so that nothing made now goes with it.
  if (TempFolderLock >= 0) ::flock(TempFolderLock, LOCK_SH);
}
// Keyed by volume root; an answer stays until ResetRemovableDriveCache, even if the drive at that
// root changes.
std::map<AnsiString, bool> RemovableCache;

constexpr int MaxTempNumber = 1000000;

// Tries 0, 1, 2 and so on and creates the file exclusively, so two processes cannot be given the
// same name. The empty file stays behind as the reservation, and the caller has to remove it or
// write over it. The extension must bring its own dot.
AnsiString MakeName(const char* prefix, const AnsiString& extension) {
  const AnsiString& folder = GetTempFolder();
  if (folder.empty()) return AnsiString();
  for (int n = 0; n < MaxTempNumber; ++n) {
    AnsiString name = folder + prefix + std::to_string(n) + extension;
    const int fd = platform::CreateFileExclusive(name);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (fd != -EEXIST) break;  // the folder itself is unusable
  }
  return AnsiString();
}

bool BeginsWith(const AnsiString& s, const char* prefix) {
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

constexpr std::int64_t UnixEpochInDays = 25569;  // 1 January 1970 as a day number
constexpr std::int64_t DaysBeforeDay0 = 693594;  // day 1 of year 1 counts as day 1

// Day number plus fraction of the day, in local time. 6:00 on 2 January 1970 gives 1 + 25569 +
// 21600 / 86400 = 25570.25.
TDateTime LocalDateTime(std::time_t t, bool twoSeconds) {
  std::tm tm {};
  localtime_r(&t, &tm);
  // Clears the lowest bit, so 37 seconds become 36.
  if (twoSeconds) tm.tm_sec &= ~1;
  std::tm midnight {};
  midnight.tm_year = tm.tm_year;
  midnight.tm_mon = tm.tm_mon;
  midnight.tm_mday = tm.tm_mday;
  // The local date is read as if it were UTC, which makes the division by 86400 exact; with mktime
  // the zone offset would shift the day.
  const std::int64_t days = static_cast<std::int64_t>(timegm(&midnight)) / 86400 + UnixEpochInDays;
  return static_cast<double>(days) + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

AnsiString GroupDigits(std::uint64_t value) {
  AnsiString digits = std::to_string(value);
  AnsiString out;
  const std::size_t lead = digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For "12345" lead is 2 and the space goes before index 2, giving "12 345". Without i >= lead
    // the unsigned subtraction would wrap at index 1 and put a space there as well.
    if (i != 0 && i >= lead && (i - lead) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// "%.Nn" with a space between groups and the user's decimal separator.
AnsiString FormatGrouped(double value, int decimals) {
  const double scale = decimals == 2 ? 100.0 : 1.0;
  // Rounding before the split lets a carry reach the whole part: 1.999 becomes 200 and prints as
  // 2.00.
  const auto scaled = static_cast<std::uint64_t>(std::llround(value * scale));
  AnsiString text = GroupDigits(scaled / static_cast<std::uint64_t>(scale));
  if (decimals == 2) {
    const WideChar sep = platform::DecimalSeparator();
    const unsigned cents = static_cast<unsigned>(scaled % 100);
    // A separator outside ASCII does not fit in one char of the text, so a point is used.
    text += sep != 0 && sep < 0x80 ? static_cast<char>(sep) : '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
  }
  return text;
}

AnsiString JoinParts(const std::vector<AnsiString>& parts) {
  AnsiString out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += PathDelim;
    out += parts[i];
  }
  return out;
}

}  // namespace

// --- Temporary files ---

const AnsiString& GetTempFolder() {
  if (!TempFolderKnown) {
    TempFolder = platform::PrivateTempFolder();
    AddTrailingPathDelim(TempFolder);
    TempFolderKnown = true;
    if (!TempFolder.empty()) HoldTempFolder(TempFolder);
  }
  return TempFolder;
}

// Closing the descriptor drops the shared lock. The next GetTempFolder looks the folder up again
// and takes a new one; references returned earlier see the string change.
void ResetTempFolder() {
  TempFolder.clear();
  TempFolderKnown = false;
  if (TempFolderLock >= 0) ::close(TempFolderLock);
  TempFolderLock = -1;
}

AnsiString MakeTempFileName(const AnsiString& extension) { return MakeName(TempNamePrefix, extension); }

AnsiString MakeTempFileNameOfKind(std::uint8_t kind) {
  // An unknown kind becomes tfkTemp before it is used as an index.
  if (kind > tfkBitmap) kind = tfkTemp;
  return MakeTempFileName(AnsiString(".") + TempFileExtensions[kind]);
}

// Leaves out the first character of the prefix, so the prefix test in CleanUpTempFiles passes
// these files by.
AnsiString MakeLastingTempFileName(const AnsiString& extension) { return MakeName(TempNamePrefix + 1, extension); }

AnsiString CreateTempFolder() {
  const AnsiString& folder = GetTempFolder();
  if (folder.empty()) return AnsiString();
  for (int n = 0; n < MaxTempNumber; ++n) {
    AnsiString name = folder + TempNamePrefix + std::to_string(n);
    if (::mkdir(name.c_str(), 0700) == 0) return name;
    if (errno != EEXIST) break;
  }
  return AnsiString();
}

void CleanUpTempFiles() {
  if (AnotherInstanceRunning()) return;  // the folder is shared with it
  const AnsiString& folder = GetTempFolder();
  if (folder.empty() || !platform::IsPrivateFolder(folder.substr(0, folder.size() - 1))) return;
  // GetTempFolder above has tried to take the lock by now; without it there is no telling whether
  // another process is using the folder.
  if (TempFolderLock < 0) return;
  if (::flock(TempFolderLock, LOCK_EX | LOCK_NB) != 0) {
    // Another process of ours is at work. A failed conversion may have let go of the shared
    // lock: it is taken again.
    ::flock(TempFolderLock, LOCK_SH);
    return;
  }
  // Names are gathered first, so the folder does not change while readdir walks it.
  std::vector<AnsiString> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (BeginsWith(e->d_name, TempNamePrefix)) names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  for (const AnsiString& name : names) {
    const AnsiString path = folder + name;
    // This program is still to be started when the process exits, so its file must survive.
    if (path == StartedAfterExitProgram) continue;
    // lstat looks at the entry itself, so a link to a folder is not taken for a folder.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) WipeAndDeleteFolder(path);
    else WipeAndDeleteFile(path);
  }
  if (folder + DownloadedSetupName != StartedAfterExitProgram) WipeAndDeleteFile(folder + DownloadedSetupName);
  ::flock(TempFolderLock, LOCK_SH);
}

AnsiString NewGuidString() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    // A signal may interrupt the call before it yields bytes; other failures end the loop and lead
    // to the time text below, which does not have the GUID form.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof bytes) {
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
  static const char hex[] = "0123456789ABCDEF";
  AnsiString text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 0x0F];
  }
  return text;
}

// Lets the file system decide: the name is valid if it exists in the temporary folder or can be
// created there. Without a temporary folder the answer is false for any name.
bool IsValidFileName(const AnsiString& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != AnsiString::npos ||
      name.find('\0') != AnsiString::npos)
    return false;
  const AnsiString& folder = GetTempFolder();
  if (folder.empty()) return false;
  const AnsiString path = folder + name;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  const int fd = platform::CreateFileExclusive(path);
  // Another process made the file after the lstat, which proves the name usable; it is not ours to
  // delete.
  if (fd == -EEXIST) return true;
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());  // made by this call
  return true;
}

int SaveStringToFile(const AnsiString& fileName, const AnsiString& text) {
  return platform::WriteFileAtomically(fileName, text);
}

// --- Current folder ---

AnsiString GetCurrentFolder() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return AnsiString();
  return WithTrailingPathDelim(buffer);
}

TCurrentFolderScope::~TCurrentFolderScope() {
  if (!folder_.empty() && ::chdir(folder_.c_str()) != 0) {
    // The folder went away meanwhile; the current folder stays.
  }
}

// --- Paths and file queries ---

bool SameTextIgnoreCase(const AnsiString& a, const AnsiString& b) {
  return platform::CompareWide(AnsiToWide(a), AnsiToWide(b), true) == 0;
}

AnsiString RemoveFileExt(const AnsiString& fileName) {
  // Searching for the slash too keeps a dot in a folder name out of it: "/a.b/c" stays whole,
  // while "/a/c.rtf" becomes "/a/c".
  const std::size_t dot = fileName.find_last_of("./");
  if (dot == AnsiString::npos || fileName[dot] != '.') return fileName;
  return fileName.substr(0, dot);
}

AnsiString ExpandToLongPath(const AnsiString& path) { return ExpandCommandLinePath(path); }

AnsiString ExtractFileName(const AnsiString& path) {
  const std::size_t slash = path.find_last_of(PathDelim);
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

AnsiString ExtractFilePath(const AnsiString& path) {
  const std::size_t slash = path.find_last_of(PathDelim);
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// Follows links; gives -1 for an empty name, a folder or a failed stat.
std::int64_t GetFileSizeByName(const AnsiString& fileName) {
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t GetFileSizeOnDisk(const AnsiString& fileName) {
  const std::int64_t size = GetFileSizeByName(fileName);
  if (size < 0) return size;
  AnsiString folder = ExtractFilePath(ExpandToLongPath(fileName));
  const std::int64_t unit = GetClusterSize(folder.empty() ? AnsiString(".") : folder);
  if (unit <= 0 || size % unit == 0) return size;
  // Rounds up to whole clusters: 5000 bytes with a unit of 4096 give (1 + 1) * 4096 = 8192.
  return (size / unit + 1) * unit;
}

TDateTime Now() { return LocalDateTime(std::time(nullptr), false); }

TDateTime GetFileTimeStamp(const AnsiString& fileName, bool lastWrite) {
  struct statx stx {};
  if (fileName.empty() || ::statx(AT_FDCWD, fileName.c_str(), 0, STATX_MTIME | STATX_BTIME, &stx) != 0) return Now();
  std::time_t t = static_cast<std::time_t>(stx.stx_mtime.tv_sec);
  // Not all file systems record a creation time; the mask tells, and the last write time is used
  // otherwise.
  if (!lastWrite && (stx.stx_mask & STATX_BTIME) != 0) t = static_cast<std::time_t>(stx.stx_btime.tv_sec);
  return LocalDateTime(t, true);
}

double DateTimeToSeconds(TDateTime value) {
  const double day = std::floor(value);
  // The small addend makes up for a product that lands just under a whole second, which floor
  // would turn into the second before.
  const double seconds = std::floor((value - day) * 86400.0 + 1e-6);
  return (day + static_cast<double>(DaysBeforeDay0)) * 86400.0 + seconds;
}

// Examples: 65535 gives "64 KB", 2097152 gives "2 MB", 3000000 gives "2 930 KB", and 16777215
// gives 16.00 MB with the user's separator. A negative size, such as the -1 of a missing file,
// shows as "0 bytes".
AnsiString FormatByteSize(std::int64_t size) {
  constexpr std::int64_t MB = 1048576;
  if (size < 0) size = 0;
  if (size < 65535) return GroupDigits(static_cast<std::uint64_t>(size)) + " bytes";
  if (size >= 16777215) return FormatGrouped(static_cast<double>(size) / MB, 2) + " MB";
  if (size % MB == 0) return FormatGrouped(static_cast<double>(size / MB), 0) + " MB";
  return FormatGrouped(static_cast<double>(size) / 1024.0, 0) + " KB";
}

AnsiString FormatFileSize(const AnsiString& fileName) { return FormatByteSize(GetFileSizeByName(fileName)); }
AnsiString FormatFolderSize(const AnsiString& folder) { return FormatByteSize(GetFolderSize(folder)); }

platform::TDriveType GetDriveTypeOfPath(const AnsiString& fileName) {
  if (fileName.empty()) return platform::TDriveType::NoRootDir;
  return platform::ShellBackend().VolumeOf(ExpandToLongPath(fileName)).Type;
}

AnsiString GetDrivePart(const AnsiString& fileName) {
  AnsiString root = platform::ShellBackend().VolumeOf(ExpandToLongPath(fileName)).Root;
  if (root == "/") root.clear();
  return root;
}

bool IsRemovableDrive(const AnsiString& fileName) {
  if (fileName.empty()) return false;
  const platform::TVolumeInfo info = platform::ShellBackend().VolumeOf(ExpandToLongPath(fileName));
  auto it = RemovableCache.find(info.Root);
  if (it != RemovableCache.end()) return it->second;
  // A disk reported as fixed still counts as removable when its bus is.
  const bool removable = info.Type == platform::TDriveType::Removable ||
                         (info.Type == platform::TDriveType::Fixed && info.RemovableBus);
  RemovableCache[info.Root] = removable;
  return removable;
}

void ResetRemovableDriveCache() { RemovableCache.clear(); }

bool RewindFile(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }

AnsiString FitPathToWidth(const AnsiString& path, const TTextWidth& width, int maxWidth) {
  const TOptions* options = Options();
  return FitPathToWidth(path, width, maxWidth, options != nullptr && options->General.FullPaths);
}

// With width counting characters and a limit of 18, "/home/work/docs/a.rtf" loses "work", then
// "docs", and becomes "/home/.../a.rtf". With a limit of 11 "home" goes too, leaving "/.../a.rtf".
// A folder path is shown whole even without fullPaths, since its file name part is empty.
AnsiString FitPathToWidth(const AnsiString& path, const TTextWidth& width, int maxWidth, bool fullPaths) {
  const bool isFolder = !path.empty() && path.back() == PathDelim;
  AnsiString text = fullPaths || isFolder ? path : ExtractFileName(path);
  if (width(text) <= maxWidth) return text;

  // The root: up to and including the first run of "/".
  AnsiString root;
  std::size_t slash = text.find(PathDelim);
  if (slash != AnsiString::npos) {
    while (slash < text.size() && text[slash] == PathDelim) ++slash;
    // For a relative path the first folder belongs to the root: "docs/x/a.rtf" has the root
    // "docs/", which is not shortened.
    root = text.substr(0, slash);
  }
  maxWidth -= width(root);
  std::vector<AnsiString> parts;
  {
    const AnsiString rest = text.substr(root.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
      if (i == rest.size() || rest[i] == PathDelim) {
        parts.push_back(rest.substr(start, i - start));
        start = i + 1;
      }
    }
  }

  const AnsiString ellipsis = "...";
  if (parts.size() >= 2) {
    bool removed = false;
    std::size_t removedAt = 0;
    for (;;) {
      const int extra = removed ? width(ellipsis + PathDelim) : 0;
      if (width(JoinParts(parts)) + extra <= maxWidth || parts.size() == 1) break;
      // Takes the second part while more than two remain, so the first folder outlasts the middle
      // ones; removedAt then marks where the ellipsis goes.
      removedAt = parts.size() > 2 ? 1 : 0;
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(removedAt));
      removed = true;
    }
    if (removed) parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(removedAt), ellipsis);
  }

  AnsiString& last = parts.back();
  bool cut = false;
  // Cuts from the front so that the extension stays visible, and stops at ten bytes; the result
  // can therefore still be wider than maxWidth.
  while (last.size() >= 11 && width(JoinParts(parts)) + (cut ? width(ellipsis) : 0) > maxWidth) {
    last.erase(0, 1);
    cut = true;
  }
  if (cut) last.insert(0, ellipsis);
  return root + JoinParts(parts);
}

AnsiString ClippedTextHint(const AnsiString& text, int editWidth, const TTextWidth& width) {
  // Text exactly as wide as the field counts as fitting and needs no hint.
  return width(text) > editWidth ? text : AnsiString();
}
