#include "platform/FileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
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
  bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return EINVAL;
  // A file the user may not write stays as it is, although its folder would allow a rename.
  if (exists && ::access(target_.c_str(), W_OK) != 0) return errno != 0 ? errno : EACCES;
  const AnsiString folder = FolderOf(target_);
  const AnsiString base = BaseNameOf(target_);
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
