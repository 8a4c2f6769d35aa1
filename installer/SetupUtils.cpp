/*
 * Gives the setup its temporary files, disk space figures, folder operations and file time
 * conversions. Creating a temporary file and sweeping up leftovers share one private folder and
 * one name prefix, so the sweep finds whatever the creation left behind. Disk space questions
 * about a destination that does not exist yet are answered for its nearest existing parent. Folder
 * creation adds to the shared install log, so the log must be in its intended state before the
 * call.
 */
#include "installer/SetupUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/Folders.h"
#include "platform/Shell.h"
#include "services/InstallRecords.h"

namespace installer {

namespace {

using platform::PathDelim;

// Only the letters matter to the temporary prefix; another title gives another prefix, and
// DeleteSetupTempFiles then no longer finds files made under the old one.
constexpr const char* SetupTitle = "Quorvell Word Processor - Setup";
constexpr std::int64_t UnixEpochDay = 25569;  // 1970-01-01 as a TDateTime

// An empty result stays empty instead of turning into "/", so callers can tell that there is no
// folder to use.
AnsiString TempFolder() {
  AnsiString folder = platform::PrivateTempFolder();
  if (!folder.empty()) AddTrailingPathDelim(folder);
  return folder;
}

// Cuts the last part off until stat succeeds: with only /opt present, "/opt/a/b" becomes "/opt/a"
// and then "/opt". A relative path that runs out of delimiters, or an empty one, gives the current
// folder.
AnsiString NearestExisting(AnsiString path) {
  struct stat st {};
  while (!path.empty() && ::stat(path.c_str(), &st) != 0) {
    const std::size_t slash = path.find_last_of(PathDelim);
    if (slash == AnsiString::npos) return AnsiString(".");
    path = slash == 0 ? AnsiString("/") : path.substr(0, slash);
  }
  return path.empty() ? AnsiString(".") : path;
}

// Removes one entry: a folder with its content, anything else (a link too) as itself.
void RemoveEntry(const AnsiString& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  if (DIR* dir = ::opendir(path.c_str())) {
    // The names are gathered first, so the folder is not changed while it is being read and its
    // handle is closed before the recursion goes deeper.
    std::vector<AnsiString> names;
    while (dirent* e = ::readdir(dir)) {
      const AnsiString name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const AnsiString& name : names) RemoveEntry(path + PathDelim + name);
  }
  ::rmdir(path.c_str());
}

}  // namespace

AnsiString GetSetupTempPrefix() {
  AnsiString prefix = "~";
  for (const char* p = SetupTitle; *p != '\0'; ++p)
    if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) prefix += *p;
  return prefix;
}

AnsiString MakeSetupTempFileName() {
  const AnsiString folder = TempFolder();
  if (folder.empty()) return AnsiString();
  const AnsiString prefix = folder + GetSetupTempPrefix();
  for (int n = 0; n < 100000; ++n) {
    const AnsiString name = prefix + std::to_string(n) + ".tmp";
    // O_EXCL makes the test for a free name and the creation one step. The empty file stays on
    // disk and reserves the name, so the caller has to delete it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    // Only a taken name is worth another number; an error such as a missing permission would come
    // back for each of them.
    if (errno != EEXIST) return AnsiString();
  }
  return AnsiString();
}

void DeleteSetupTempFiles() {
  const AnsiString folder = TempFolder();
  if (folder.empty()) return;
  const AnsiString prefix = GetSetupTempPrefix();
  std::vector<AnsiString> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const AnsiString name = e->d_name;
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    ::closedir(dir);
  }
  for (const AnsiString& name : names) RemoveEntry(folder + name);
}

std::int64_t SetupClusterSize(const AnsiString& folder) {
  const std::int64_t size = GetClusterSize(NearestExisting(folder));
  // The fallback also keeps the divisor in RoundUpToClusterSize above zero.
  return size > 0 ? size : 4096;
}

// With a unit of 4096, 5000 gives (1 + 1) * 4096 = 8192, while 8192 stays as it is. Zero and
// negative sizes come back unchanged.
std::int64_t RoundUpToClusterSize(const AnsiString& folder, std::int64_t size) {
  const std::int64_t unit = SetupClusterSize(folder);
  if (size <= 0 || size % unit == 0) return size;
  return (size / unit + 1) * unit;
}

std::int64_t FreeDiskSpace(const AnsiString& folder) {
  struct statvfs vfs {};
  // A failed query counts as no free space.
  if (::statvfs(NearestExisting(folder).c_str(), &vfs) != 0) return 0;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

AnsiString FormatThousands(std::int64_t number) {
  const bool negative = number < 0;
  // The sign is dropped in unsigned arithmetic, because the smallest 64-bit value has no positive
  // signed counterpart.
  const AnsiString digits = std::to_string(negative ? -static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number));
  AnsiString out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For "1431" the blank comes at i = 1, where three digits are left.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

AnsiString FormatDiskSpace(std::int64_t bytes) {
  constexpr std::int64_t MB = 1048576;
  const std::int64_t mb = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(bytes) / MB));
  // Below 0xFFFFFF bytes, sizes that are not whole megabytes are shown in KB, cut down: 1000000
  // gives 976 KB, 1048576 gives 1 MB. Zero is named separately, as it would otherwise pass for a
  // whole number of megabytes.
  if (bytes < 0xFFFFFF && (bytes == 0 || bytes != mb * MB)) return FormatThousands(bytes / 1024) + " KB";
  return FormatThousands(mb) + " MB";
}

bool CreateFolderPathLogged(const AnsiString& folder) {
  AnsiString path = folder;
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  if (path.empty()) return false;
  // Starting behind a leading delimiter avoids an empty first part: "/opt/q" is handled as "/opt",
  // then "/opt/q".
  std::size_t pos = path[0] == PathDelim ? 1 : 0;
  while (pos <= path.size()) {
    std::size_t end = path.find(PathDelim, pos);
    if (end == AnsiString::npos) end = path.size();
    const AnsiString part = path.substr(0, end);
    struct stat st {};
    if (::lstat(part.c_str(), &st) == 0) {
      // System folders above the destination may be links; the part being created may not.
      if (!S_ISDIR(st.st_mode) && !(S_ISLNK(st.st_mode) && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return false;
    } else if (::mkdir(part.c_str(), 0755) == 0) {
      // Only folders made here are logged; those that already existed are not.
      services::InstallLog().LogFolder(part);
    } else if (errno != EEXIST) {
      // EEXIST means that the entry appeared after the lstat; the check at the end decides whether
      // it is a folder.
      return false;
    }
    pos = end + 1;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Trailing delimiters must go first, since lstat on "link/" would look at the link's target
// instead of the link. An empty path and the root are refused.
void DeleteFolderTree(const AnsiString& folder) {
  AnsiString path = folder;
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  if (path.empty() || path == "/") return;
  RemoveEntry(path);
}

void MoveFolderTree(const AnsiString& source, const AnsiString& dest) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  // When the destination cannot be made, the source is left untouched.
  if (!CreateFolderPathLogged(dest)) return;
  CopyFolderTree(source, dest, true);
  DeleteFolderTree(source);
}

AnsiString JoinPath(const AnsiString& folder, const AnsiString& name) {
  AnsiString path = folder;
  if (!path.empty() && path.back() != PathDelim) path += PathDelim;
  return path + name;
}

std::int64_t DateTimeToUnixTime(TDateTime value) {
  // The range check also keeps the casts below within their types; a refused value gives 0.
  if (!std::isfinite(value) || value < -600000 || value > 3000000) return 0;
  const double day = std::floor(value);
  const std::int64_t seconds = static_cast<std::int64_t>(std::llround((value - day) * 86400.0));
  const std::time_t midnight = static_cast<std::time_t>((static_cast<std::int64_t>(day) - UnixEpochDay) * 86400);
  std::tm date {};
  // The UTC conversion serves as a plain calendar here: 25570.5 gives 2 January 1970 and 43200
  // seconds, which mktime then reads as 12:00 local time.
  gmtime_r(&midnight, &date);
  std::tm local {};
  local.tm_year = date.tm_year;
  local.tm_mon = date.tm_mon;
  local.tm_mday = date.tm_mday;
  local.tm_hour = static_cast<int>(seconds / 3600);
  local.tm_min = static_cast<int>(seconds / 60 % 60);
  local.tm_sec = static_cast<int>(seconds % 60);
  // Lets mktime find out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

TDateTime UnixTimeToDateTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm {};
  localtime_r(&t, &tm);
  tm.tm_sec &= ~1;  // file times count in two-second steps, as the program reads them
  std::tm midnight {};
  midnight.tm_year = tm.tm_year;
  midnight.tm_mon = tm.tm_mon;
  midnight.tm_mday = tm.tm_mday;
  // The local date is read as if it were UTC, so the result is a whole number of days and the
  // division leaves no remainder.
  const std::int64_t days = static_cast<std::int64_t>(timegm(&midnight)) / 86400 + UnixEpochDay;
  return static_cast<double>(days) + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

}  // namespace installer
