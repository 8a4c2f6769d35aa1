#include "platform/FileWrite.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

namespace {

TFileWriteHook& HookSlot() {
  static TFileWriteHook hook;
  return hook;
}

AnsiString FolderOf(const AnsiString& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == AnsiString::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

AnsiString BaseNameOf(const AnsiString& path) {
  const std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Where a symbolic link (or a chain of them) at path finally points.
AnsiString ResolveLinks(const AnsiString& path) {
  AnsiString current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return current;
    AnsiString dest(buf, static_cast<std::size_t>(n));
    if (dest[0] != '/') dest = FolderOf(current) + "/" + dest;
    current = dest;
  }
  return current;
}

// The process number in the name of a replacement file for base, ".<base>.qv<pid>-<n>.tmp";
// 0 for any other name.
pid_t ReplacementOwner(std::string_view name, const AnsiString& base) {
  const AnsiString prefix = "." + base + ".qv";
  if (name.size() < prefix.size() + 7 || !name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  const std::string_view numbers = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  const std::size_t dash = numbers.find('-');
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || dash > 9 || !digits(numbers.substr(0, dash)) || !digits(numbers.substr(dash + 1)))
    return 0;
  return static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dash))));
}

// Removes the replacement files for base that a save of ours left behind when its process
// was killed: regular files of this user whose process is gone and which nobody holds locked.
// Links and other kinds of entries are left alone, never followed.
void RemoveStaleReplacements(const AnsiString& folder, const AnsiString& base) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return;
  }
  while (const dirent* e = ::readdir(listing)) {
    const pid_t pid = ReplacementOwner(e->d_name, base);
    if (pid == 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dir, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

}  // namespace

TFileWriteHook SetFileWriteHook(TFileWriteHook hook) {
  TFileWriteHook old = std::move(HookSlot());
  HookSlot() = std::move(hook);
  return old;
}

int WriteAt(int fd, const void* data, std::size_t count, std::int64_t offset) {
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    long put;
    if (HookSlot())
      put = HookSlot()(fd, p, count, offset);
    else
      put = static_cast<long>(::pwrite(fd, p, count, static_cast<off_t>(offset)));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (put == 0) return ENOSPC;
    p += put;
    count -= static_cast<std::size_t>(put);
    offset += put;
  }
  return 0;
}

TReplacementFile::~TReplacementFile() { Discard(); }

int TReplacementFile::Create(const AnsiString& target) {
  Discard();
  committed_ = false;
  if (target.empty()) return ENOENT;
  target_ = ResolveLinks(target);
  struct stat st {};
  // A chain of links that never ends in a file (a loop) is not replaced by one.
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
  bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return EISDIR;
  // A file the user may not write stays as it is, although its folder would allow a rename; a
  // file without any write permission is read-only for everyone, the superuser too.
  if (exists && (st.st_mode & 0222) == 0) return EACCES;
  if (exists && ::access(target_.c_str(), W_OK) != 0) return errno != 0 ? errno : EACCES;
  const AnsiString folder = FolderOf(target_);
  const AnsiString base = BaseNameOf(target_);
  RemoveStaleReplacements(folder, base);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    AnsiString name = folder + "/." + base + ".qv" + std::to_string(::getpid()) + "-" +
                      std::to_string(++counter) + ".tmp";
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(name.c_str());
      return error;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);  // a new file: nobody else can hold it
    fd_ = fd;
    tempName_ = name;
    return 0;
  }
  return EEXIST;
}

int TReplacementFile::Sync() {
  if (fd_ < 0) return EBADF;
  return ::fsync(fd_) == 0 ? 0 : errno;
}

int TReplacementFile::Commit() {
  if (fd_ < 0 || committed_) return EBADF;
  if (::rename(tempName_.c_str(), target_.c_str()) != 0) return errno;
  committed_ = true;
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

int TReplacementFile::ReleaseHandle() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void TReplacementFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !tempName_.empty()) ::unlink(tempName_.c_str());
  tempName_.clear();
}

}  // namespace platform
