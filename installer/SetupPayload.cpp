/*
 * Reads the payload behind the setup program, extracts files from it, and builds such a payload.
 * The TAttachedFiles constructor works from the end of the file: trailer, then compressed
 * directory, then ParseDirectory, whose success alone clears the corrupt flag that TryExtract
 * tests. QueueFiles stores pointers into the entry list, which stays unchanged after construction,
 * and the install thread later hands them to ExtractFile. AppendPayload writes the same layout
 * forwards, so a change of format has to be made in both halves. TFdStream serves both, as the
 * source when inflating and as the target when building.
 */
#include "installer/SetupPayload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "foundation/Files.h"
#include "foundation/ZStream.h"
#include "installer/SetupUtils.h"
#include "services/InstallRecords.h"
#include "services/WorkerStatus.h"

namespace installer {

namespace {

// A file descriptor as a stream, read and written at its own position (not owned).
class TFdStream final : public TStream {
 public:
  TFdStream(int fd, std::int64_t position, std::int64_t size) : fd_(fd), pos_(position), size_(size) {}
  // pread works at this object's own position and leaves the descriptor's offset alone, so streams
  // over one descriptor do not disturb each other. Gives 0 at the end of the file and -1 on an
  // error.
  std::int32_t Read(void* buffer, std::int32_t count) override {
    if (count <= 0) return 0;
    const ssize_t n = ::pread(fd_, buffer, static_cast<std::size_t>(count), static_cast<off_t>(pos_));
    if (n < 0) return -1;
    pos_ += n;
    return static_cast<std::int32_t>(n);
  }
  // Goes on after partial and interrupted writes. On an error it returns the shorter count, which
  // the caller has to compare with what it asked for.
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    std::int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, static_cast<std::size_t>(count - done),
                                 static_cast<off_t>(pos_));
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return done;
      }
      done += static_cast<std::int32_t>(n);
      pos_ += n;
      if (pos_ > size_) size_ = pos_;
    }
    return done;
  }
  // The position is not checked against the size; reading beyond the end of the file then gives 0.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    if (origin == TSeekOrigin::soBeginning) pos_ = offset;
    else if (origin == TSeekOrigin::soCurrent) pos_ += offset;
    else pos_ = size_ + offset;
    return pos_;
  }
  std::int64_t Size() override { return size_; }

 private:
  int fd_;
  std::int64_t pos_;
  std::int64_t size_;
};

// Folds ASCII letters only, independent of the locale, so the bytes of other characters have to
// match exactly.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

AnsiString Folded(const AnsiString& s) {
  AnsiString out = s;
  for (char& c : out) c = Fold(c);
  return out;
}

bool SameIgnoringCase(const AnsiString& a, const AnsiString& b) { return a.size() == b.size() && Folded(a) == Folded(b); }

bool BeginsIgnoringCase(const AnsiString& s, const AnsiString& prefix) {
  return s.size() >= prefix.size() && SameIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// Little-endian whatever the host: 10 02 00 00 (hex) gives 16 + 2 * 256 = 528. The casts come
// before the shifts so that a high top byte does not land in the sign bit of an int.
std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The smallest zlib stream (header, an empty final block, Adler-32) and the most a deflate
// stream can grow its input by.
constexpr std::int64_t MinZlibStream = 8;
constexpr std::int64_t MaxInflateRatio = 1032;

// Whole seconds are stored, so the fraction of the directory's time is lost; QueueFiles therefore
// compares times with a tolerance of one second.
bool SetFileTime(int fd, TDateTime time) {
  const std::int64_t seconds = DateTimeToUnixTime(time);
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return ::futimens(fd, times) == 0;
}

}  // namespace

bool IsSafePayloadName(const AnsiString& name) {
  if (name.empty() || name.size() > 255) return false;
  std::size_t pos = 0;
  // "<=" lets a trailing "\" produce one last empty part, which is refused: after "help\" pos is
  // 5, equal to the size.
  while (pos <= name.size()) {
    std::size_t end = name.find('\\', pos);
    if (end == AnsiString::npos) end = name.size();
    const AnsiString part = name.substr(pos, end - pos);
    if (part.empty() || part == "." || part == "..") return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters.
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == ':' || c == 0x7F) return false;
    pos = end + 1;
  }
  return true;
}

AnsiString PayloadNameToPath(const AnsiString& name) {
  AnsiString path = name;
  for (char& c : path)
    if (c == '\\') c = platform::PathDelim;
  return path;
}

// Each break before a valid terminator leaves terminated false, and the entries gathered so far
// are then dropped: a directory is accepted whole or not at all.
bool ParseDirectory(const std::uint8_t* data, std::size_t size, std::uint32_t directoryOffset,
                    std::vector<TAttachedFile>& entries) {
  entries.clear();
  std::set<AnsiString> names, folders;
  std::size_t pos = 0;
  std::int64_t previousOffset = -1;
  bool terminated = false;
  while (pos < size) {
    const std::size_t n = data[pos];
    // Length byte, name, then 16 bytes of size, time and offset: a 5-letter name needs 22 bytes.
    // pos is below size here, so the subtraction cannot wrap.
    if (size - pos < 1 + n + 16) break;
    TAttachedFile e;
    e.Name.assign(reinterpret_cast<const char*>(data + pos + 1), n);
    const std::uint8_t* p = data + pos + 1 + n;
    const std::uint32_t fileSize = GetU32(p);
    // Copied as raw bytes because the field may be unaligned; AppendPayload stores the double in
    // the same way.
    std::memcpy(&e.Time, p + 4, 8);
    const std::uint32_t offset = GetU32(p + 12);
    pos += 1 + n + 16;
    // Offsets have to rise by at least the smallest stream: after 1000 the next is 1008 or more.
    // This also keeps the length computed below positive.
    if (offset > directoryOffset || static_cast<std::int64_t>(offset) < previousOffset + MinZlibStream) break;
    if (!entries.empty()) {
      TAttachedFile& last = entries.back();
      // A stream's length is not stored; it follows from the next entry's offset, and for the last
      // file from the terminator's. Offsets 1000 and 1500 give 500 bytes, which may claim at most
      // 500 * 1032 + 1032 = 517032 bytes inflated.
      last.CompressedSize = static_cast<std::int32_t>(offset - static_cast<std::uint32_t>(last.Offset));
      if (last.Size > last.CompressedSize * MaxInflateRatio + MaxInflateRatio) break;
    }
    // Tested after the length check above, so that the last file is checked too. The terminator
    // has to be the very end of the data.
    if (n == 0) {
      terminated = fileSize == 0 && offset == directoryOffset && pos == size;
      break;
    }
    // Size is a signed 32-bit field, and an infinite or NaN time would spoil the later comparison
    // and conversion.
    if (fileSize > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) || !std::isfinite(e.Time) ||
        !IsSafePayloadName(e.Name))
      break;
    const AnsiString folded = Folded(e.Name);
    if (names.count(folded) != 0 || folders.count(folded) != 0) break;
    bool clash = false;
    // Visits each parent folder: "a\b\c" records "a" and "a\b". An entry is refused when one of
    // these is already a file, and the test above refuses a file named like a known folder, so the
    // order of the entries does not matter.
    for (std::size_t slash = folded.find('\\'); slash != AnsiString::npos; slash = folded.find('\\', slash + 1)) {
      const AnsiString folder = folded.substr(0, slash);
      clash = clash || names.count(folder) != 0;
      folders.insert(folder);
    }
    if (clash) break;
    names.insert(folded);
    e.Size = static_cast<std::int32_t>(fileSize);
    e.Offset = static_cast<std::int32_t>(offset);
    previousOffset = offset;
    entries.push_back(std::move(e));
  }
  if (!terminated) entries.clear();
  return terminated;
}

// corrupt_ starts true and each early return leaves it so.
TAttachedFiles::TAttachedFiles(const AnsiString& setupFile) {
  fd_ = ::open(setupFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 8) return;
  fileSize_ = st.st_size;
  std::uint8_t trailer[8];
  if (::pread(fd_, trailer, 8, static_cast<off_t>(fileSize_ - 8)) != 8) return;
  const std::uint32_t dirOffset = GetU32(trailer);
  if (dirOffset != GetU32(trailer + 4) || static_cast<std::int64_t>(dirOffset) >= fileSize_ - 8) return;
  const std::int64_t compressed = fileSize_ - 8 - dirOffset;
  // Bounds the allocation before the trailer's value is used for it; the 64 KB on top leave room
  // for a directory that does not compress.
  if (compressed > static_cast<std::int64_t>(MaxDirectorySize) + 65536) return;
  std::vector<std::uint8_t> source(static_cast<std::size_t>(compressed));
  if (::pread(fd_, source.data(), source.size(), static_cast<off_t>(dirOffset)) != static_cast<ssize_t>(source.size()))
    return;
  std::vector<std::uint8_t> directory;
  try {
    DecompressBuffer(source.data(), source.size(), directory, 0, MaxDirectorySize, 15);
  } catch (const EZlibError&) {
    return;
  }
  corrupt_ = !ParseDirectory(directory.data(), directory.size(), dirOffset, entries_);
}

TAttachedFiles::~TAttachedFiles() {
  if (fd_ >= 0) ::close(fd_);
  DeleteSetupTempFiles();
}

// ParseDirectory refuses names that differ only in case, so at most one entry matches. The pointer
// belongs to this object.
const TAttachedFile* TAttachedFiles::Find(const AnsiString& name) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (SameIgnoringCase(it->Name, name)) return &*it;
  return nullptr;
}

// Builds the file under a temporary name and renames it as the last step, so a failure before that
// leaves an existing target as it was.
bool TAttachedFiles::TryExtract(const TAttachedFile& entry, const AnsiString& target) {
  if (corrupt_ || target.empty() || target.back() == platform::PathDelim) return false;
  const AnsiString folder = ExtractFilePath(target);
  if (!folder.empty() && !CreateFolderPathLogged(folder)) return false;
  // Written beside the target and renamed over it: an existing file, or a link, is replaced,
  // never written through.
  const AnsiString temp = target + ".~qvsetup";
  ::unlink(temp.c_str());
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) return false;
  bool ok = true;
  bool program = false;
  try {
    TFdStream source(fd_, entry.Offset, fileSize_);
    TZDecompressionStream inflate(source, 15);
    // Both limits come from the directory and are set before the first read. The total is still
    // compared with the size afterwards, since a stream may end early.
    inflate.InputLimit = entry.CompressedSize;
    inflate.OutputLimit = entry.Size;
    std::vector<std::uint8_t> block(16384);
    std::int64_t total = 0;
    for (;;) {
      const std::int32_t n = inflate.Read(block.data(), static_cast<std::int32_t>(block.size()));
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      // The directory carries no file mode, so the first four bytes decide whether the file
      // becomes executable; total == 0 restricts the test to the first block.
      if (total == 0 && n >= 4 && std::memcmp(block.data(), "\x7f" "ELF", 4) == 0) program = true;
      std::int32_t done = 0;
      while (done < n) {
        const ssize_t w = ::write(out, block.data() + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::int32_t>(w);
      }
      // The inner loop also ends on a write error, for example a full disk; the short count is
      // what tells it apart.
      if (done != n) {
        ok = false;
        break;
      }
      total += n;
    }
    ok = ok && total == entry.Size;
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok && program) ok = ::fchmod(out, 0755) == 0;
  // The time is set after the last write, which would change it again. Closing comes before the
  // rename because close can still report a failed write.
  if (ok) ok = SetFileTime(out, entry.Time);
  if (::close(out) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  services::InstallLog().LogFile(target);
  return true;
}

// A name that is not found is treated like a failed write: the question comes up again after each
// Retry. An answer other than Retry or Ignore counts as Abort.
bool TAttachedFiles::ExtractFile(const TAttachedFile* entry, const AnsiString& name, const AnsiString& target,
                                 services::TWorkerStatus* status) {
  if (entry == nullptr) entry = Find(name);
  for (;;) {
    if (entry != nullptr && TryExtract(*entry, target)) return true;
    const AnsiString question = "Cannot create file \"" + target + "\".\rAnother application might already be using this file.";
    const TModalResult answer = status != nullptr ? status->AskFromWorker(question, mkError, mbsAbortRetryIgnore)
                                                  : ShowMessageBox(question, mkError, mbsAbortRetryIgnore);
    if (answer == mrIgnore) return true;
    if (answer != mrRetry) return false;
  }
}

std::int64_t TAttachedFiles::GetRequiredSpace(const AnsiString& names, const AnsiString& destFolder) const {
  std::vector<AnsiString> list;
  std::size_t pos = 0;
  while (pos < names.size()) {
    std::size_t end = names.find('\r', pos);
    if (end == AnsiString::npos) end = names.size();
    // Empty pieces are skipped, so "A\r\rB" gives two names and back() below has a character to
    // look at.
    if (end > pos) list.push_back(names.substr(pos, end - pos));
    pos = end + 1;
  }
  std::int64_t total = 0;
  for (auto name = list.rbegin(); name != list.rend(); ++name) {
    const bool folder = name->back() == '\\';
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
      if (folder ? BeginsIgnoringCase(e->Name, *name) : SameIgnoringCase(e->Name, *name)) {
        // Rounded file by file, since each file takes whole clusters: with clusters of 4096 bytes,
        // 5000 bytes count as 8192.
        total += RoundUpToClusterSize(destFolder, e->Size);
        if (!folder) break;
      }
    }
  }
  return total;
}

// False also when matching files exist but none needs replacing. With fullFileName, destFolder is
// the complete target path, which suits a single file.
bool TAttachedFiles::QueueFiles(const AnsiString& name, const AnsiString& destFolder, int mode, int component,
                                bool fullFileName) {
  if (component < 0 || component >= ComponentCount || name.empty()) return false;
  // Keeps the caller's mode, because ForceOverwrite may replace it and the mark in PublicFiles
  // still depends on what was asked.
  const int asked = mode;
  if (ForceOverwrite) mode = 2;
  const bool folder = name.back() == '\\';
  bool queued = false;
  for (const TAttachedFile& e : entries_) {
    if (folder ? !BeginsIgnoringCase(e.Name, name) : !SameIgnoringCase(e.Name, name)) continue;
    const AnsiString target = fullFileName ? destFolder : JoinPath(destFolder, PayloadNameToPath(e.Name));
    struct stat st {};
    if (mode != 2 && ::lstat(target.c_str(), &st) == 0) {
      if (mode == 0) {
        if (!folder) break;
        continue;
      }
      // TDateTime counts days, so 1/86400 is one second: times half a second apart count as equal
      // and the file is skipped.
      if (std::fabs(GetFileModifiedTime(target) - e.Time) < 1.0 / 86400.0) {
        if (!folder) break;
        continue;
      }
    }
    // The entry pointer is valid as long as this object lives. The log's state is recorded now
    // because extraction happens later.
    queues_[component].push_back(TFileToInstall{&e, target, !services::InstallLog().Suspended()});
    queued = true;
    // A plain prefix test, so PublicFolder needs its trailing "/"; without it a sibling such as
    // "Public2" would match as well.
    if (!PublicFolder.empty() && BeginsIgnoringCase(target, PublicFolder))
      PublicFiles.push_back(asked == 0 ? target + "\t!" : target);
    if (!folder) break;
  }
  return queued;
}

void TAttachedFiles::ClearQueue(int component) {
  if (component >= 0 && component < ComponentCount) queues_[component].clear();
}

// Adds the same sizes by which the install thread advances its progress.
std::int64_t TAttachedFiles::GetQueuedSize() const {
  std::int64_t total = 0;
  for (const auto& queue : queues_)
    for (const TFileToInstall& f : queue) total += f.Entry->Size;
  return total;
}

// ---------------------------------------------------------------------------------------------
// The builder

bool AppendPayload(const AnsiString& outFile, const std::vector<TPayloadSource>& files, int level, AnsiString& error) {
  // Opened without O_CREAT: the program image has to exist already, and the payload starts at its
  // present end.
  const int out = ::open(outFile.c_str(), O_RDWR | O_CLOEXEC);
  if (out < 0) {
    error = "cannot open " + outFile;
    return false;
  }
  struct stat st {};
  ::fstat(out, &st);
  TFdStream target(out, st.st_size, st.st_size);
  std::vector<std::uint8_t> directory;
  std::set<AnsiString> seen;
  bool ok = true;
  auto fail = [&](const AnsiString& text) {
    error = text;
    ok = false;
  };
  // Offsets are stored in 32 bits, so the position is checked before each file and again before
  // the directory.
  constexpr std::int64_t limit = std::numeric_limits<std::uint32_t>::max() - 16;
  for (const TPayloadSource& f : files) {
    // insert reports false for a name already seen; folding first makes "A.txt" and "a.txt"
    // collide, as the reader does.
    if (!IsSafePayloadName(f.Name) || !seen.insert(Folded(f.Name)).second) {
      fail("unsafe or repeated name: " + f.Name);
      break;
    }
    struct stat fs {};
    if (::lstat(f.Path.c_str(), &fs) != 0 || !S_ISREG(fs.st_mode) ||
        fs.st_size > std::numeric_limits<std::int32_t>::max()) {
      fail("not a regular file: " + f.Path);
      break;
    }
    const std::int64_t offset = target.Position();
    if (offset > limit) {
      fail("payload too large");
      break;
    }
    const int in = ::open(f.Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
      fail("cannot read " + f.Path);
      break;
    }
    try {
      TZCompressionStream deflate(target, level, 15);
      std::vector<char> block(1 << 16);
      for (;;) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        deflate.WriteBuffer(block.data(), static_cast<std::int32_t>(n));
      }
      // Writes out what the compressor still holds. The next file's offset is taken from the
      // target's position, so this has to come first.
      deflate.Finish();
    } catch (const std::exception&) {
      fail("cannot compress " + f.Path);
    }
    ::close(in);
    if (!ok) break;
    // One byte is enough because IsSafePayloadName allows at most 255 characters.
    directory.push_back(static_cast<std::uint8_t>(f.Name.size()));
    directory.insert(directory.end(), f.Name.begin(), f.Name.end());
    PutU32(directory, static_cast<std::uint32_t>(fs.st_size));
    const TDateTime time = UnixTimeToDateTime(static_cast<std::int64_t>(fs.st_mtime));
    const auto* t = reinterpret_cast<const std::uint8_t*>(&time);
    directory.insert(directory.end(), t, t + 8);
    PutU32(directory, static_cast<std::uint32_t>(offset));
  }
  if (ok) {
    const std::int64_t dirOffset = target.Position();
    if (dirOffset > limit) {
      fail("payload too large");
    } else {
      // The terminator takes 17 bytes: an empty name, zero size and time, and the directory's own
      // offset, which the reader compares with the trailer.
      directory.push_back(0);
      PutU32(directory, 0);
      const double zero = 0;
      const auto* z = reinterpret_cast<const std::uint8_t*>(&zero);
      directory.insert(directory.end(), z, z + 8);
      PutU32(directory, static_cast<std::uint32_t>(dirOffset));
      std::vector<std::uint8_t> packed;
      CompressBuffer(directory.data(), directory.size(), packed, 9);
      // The trailer stays uncompressed, behind the packed directory, so that the reader finds it
      // in the last 8 bytes of the file.
      PutU32(packed, static_cast<std::uint32_t>(dirOffset));
      PutU32(packed, static_cast<std::uint32_t>(dirOffset));
      if (target.Write(packed.data(), static_cast<std::int32_t>(packed.size())) != static_cast<std::int32_t>(packed.size()))
        fail("cannot write " + outFile);
    }
  }
  // Cuts the file back to its length on entry, so a failed build leaves the program image without
  // a partial payload.
  if (!ok) ::ftruncate(out, st.st_size);
  // close runs in either case; its error is reported only when nothing failed before, which keeps
  // the first message.
  if (::close(out) != 0 && ok) fail("cannot write " + outFile);
  return ok;
}

}  // namespace installer
