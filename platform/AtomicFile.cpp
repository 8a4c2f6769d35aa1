#include "platform/AtomicFile.h"

#include "platform/FileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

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

// The steps of a document save: a new file beside the target (the file a link points to),
// flushed and renamed over it; the new file goes again when a step fails. Mode < 0: the
// mode of the old file (0666 less the umask for a new one).
int WriteReplacing(const AnsiString& Path, std::string_view Data, int Mode) {
  if (Path.empty()) return ENOENT;
  TReplacementFile file;
  int err = file.Create(Path);
  if (err == 0 && Mode >= 0 && ::fchmod(file.Handle(), static_cast<mode_t>(Mode)) != 0) err = errno;
  if (err == 0) err = WriteAll(file.Handle(), Data.data(), Data.size());
  if (err == 0) err = file.Sync();
  if (err == 0) err = file.Commit();
  return err;
}

}  // namespace

int WriteFileAtomically(const AnsiString& Path, std::string_view Data) { return WriteReplacing(Path, Data, -1); }

int WritePrivateFileAtomically(const AnsiString& Path, std::string_view Data) { return WriteReplacing(Path, Data, 0600); }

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

int CreatePrivateFolder(const AnsiString& Path) {
  int err = CreateFolders(Path, 0700);
  if (err != 0) return err;
  // An older folder may have been made open to others: it becomes the user's alone, when it is
  // the user's own folder (a link is not followed).
  const int fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) err = errno;
  else if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0) err = errno;
  ::close(fd);
  return err;
}

AnsiString ErrorMessage(int Error) {
  char buf[256];
  // GNU strerror_r returns the text (which may not be buf).
  const char* text = ::strerror_r(Error, buf, sizeof buf);
  return text ? AnsiString(text) : AnsiString("error ") + std::to_string(Error);
}

}  // namespace platform
