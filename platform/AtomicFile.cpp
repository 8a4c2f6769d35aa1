#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The process's umask without changing it (reading it with umask() would race with
// other threads creating files).
mode_t CurrentUmask() {
  FILE* f = std::fopen("/proc/self/status", "re");
  mode_t mask = 022;
  if (f) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
        break;
      }
    }
    std::fclose(f);
  }
  return mask;
}

AnsiString FolderOf(const AnsiString& path) {
  auto slash = path.rfind('/');
  if (slash == AnsiString::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return EIO;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

}  // namespace

int WriteFileAtomically(const AnsiString& Path, std::string_view Data) {
  if (Path.empty()) return ENOENT;
  AnsiString target = Path;
  // Replace the file a link points to, not the link.
  struct stat lst {};
  if (::lstat(Path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(Path.c_str(), resolved)) target = resolved;
  }
  mode_t mode;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return EISDIR;
    mode = st.st_mode & 07777;
  } else {
    mode = 0666 & ~CurrentUmask();
  }

  std::random_device rd;
  AnsiString temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~tmp%08x", static_cast<unsigned>(rd()));
    temp = target + suffix;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;

  int err = WriteAll(fd, Data.data(), Data.size());
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  // Make the rename itself durable; a failure here leaves a complete file either way.
  int dfd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

int ReadWholeFile(const AnsiString& Path, std::size_t MaxSize, std::string& Data) {
  Data.clear();
  // Without O_NONBLOCK the open of a FIFO would wait for a writer; it is refused below.
  int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  if (static_cast<std::uint64_t>(st.st_size) > MaxSize) {
    ::close(fd);
    return EFBIG;
  }
  Data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      Data.clear();
      return e;
    }
    if (r == 0) break;
    if (Data.size() + static_cast<std::size_t>(r) > MaxSize) {  // grew while we read
      ::close(fd);
      Data.clear();
      return EFBIG;
    }
    Data.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return 0;
}

int CreateFolders(const AnsiString& Path, unsigned Mode) {
  if (Path.empty()) return ENOENT;
  AnsiString part;
  std::size_t i = 0;
  while (i <= Path.size()) {
    std::size_t next = Path.find('/', i);
    if (next == AnsiString::npos) next = Path.size();
    part = Path.substr(0, next);
    i = next + 1;
    if (part.empty()) continue;
    if (::mkdir(part.c_str(), static_cast<mode_t>(Mode)) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

AnsiString ErrorMessage(int Error) {
  char buf[256];
  // GNU strerror_r returns the text (which may not be buf).
  const char* text = ::strerror_r(Error, buf, sizeof buf);
  return text ? AnsiString(text) : AnsiString("error ") + std::to_string(Error);
}

}  // namespace platform
