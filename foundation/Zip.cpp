/*
 * Writes zip archives entry by entry into a file and reads archives from a block in memory.
 * AddFile, AddBlock and AddDeflated wrap their data in a source for AddEntry, which writes a local
 * header, writes the data, patches CRC and sizes into the header and queues a central record;
 * Close writes the queued records and the end record, or deletes the archive after a failure.
 * Large blocks are deflated in pieces on several threads. For reading, List checks the headers and
 * builds a sorted table, which the extract methods search. Mime type, progress, level and window
 * bits are globals that a TZipScope sets and puts back.
 */
#include "foundation/Zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "foundation/MessageBox.h"
#include "foundation/Folders.h"
#include "platform/LittleEndian.h"

AnsiString ZipMimeType;
bool ZipShowProgress = true;

namespace {

// Not owned. Each use tests it for null together with ZipShowProgress.
IZipProgress* Progress = nullptr;

// Numbers in a zip file are stored low byte first, so an archive that begins with an entry begins
// with the letters PK.
constexpr std::uint32_t LocalSignature = 0x04034B50;
constexpr std::uint32_t CentralSignature = 0x02014B50;
constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::uint16_t FlagDeflated = 2;
constexpr std::uint16_t FlagUtf8 = 0x800;
// This and the next two sizes cover the fixed part of each record, without the name, extra field
// or comment behind it.
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t EndRecordSize = 22;

using platform::PutLE16;
using platform::PutLE32;
using platform::SetLE32;
using platform::GetLE16;
using platform::GetLE32;

bool IsAscii(const AnsiString& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// DOS date (high word) and time (low word) of a time in local time; 1980-01-01 before 1980.
std::uint32_t DosDateTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900, so 80 is the first year the format can hold.
  if (tm.tm_year < 80) return (1u << 5 | 1u) << 16;
  // Bits 9 to 15 hold the years since 1980, bits 5 to 8 the month from 1, bits 0 to 4 the day.
  const std::uint32_t date = static_cast<std::uint32_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  // Seconds are halved to fit five bits: 13:45:31 gives 26624 + 1440 + 15 = 28079, which reads
  // back as 13:45:30.
  const std::uint32_t time = static_cast<std::uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return date << 16 | time;
}

// write may take fewer bytes than asked, so it is repeated for the rest, and also after a signal.
// A return of 0 counts as failure, so the loop cannot spin. Size 0 succeeds without touching fd.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t w = ::write(fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}

// Folds A to Z only. Bytes from 0x80 up stay as they are, so UTF-8 names are not damaged, but
// their letters compare with case.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// List sorts by this order and Find searches by it; if one of them used another order, the binary
// search would miss entries.
bool LessNoCase(const AnsiString& a, const AnsiString& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}
bool SameNoCase(const AnsiString& a, const AnsiString& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

AnsiString Lower(AnsiString s) {
  for (char& c : s) c = FoldCase(c);
  return s;
}

}  // namespace

namespace {

void Apply(const TZipSwitches& switches) {
  ZipMimeType = switches.MimeType;
  ZipShowProgress = switches.ShowProgress;
  CompressionLevel.store(switches.CompressionLevel);
  InflateWindowBits.store(switches.InflateWindowBits);
  Progress = switches.Progress;
}

}  // namespace

TZipSwitches CurrentZipSwitches() {
  return TZipSwitches{ZipMimeType, ZipShowProgress, CompressionLevel.load(), InflateWindowBits.load(), Progress};
}

// The present values are saved before the new ones are applied, so scopes can be nested as long as
// the inner one ends first.
TZipScope::TZipScope(const TZipSwitches& switches) : saved_(CurrentZipSwitches()) { Apply(switches); }

TZipScope::~TZipScope() { Apply(saved_); }

// Returns the former receiver so that the caller can put it back.
IZipProgress* SetZipProgress(IZipProgress* progress) {
  IZipProgress* old = Progress;
  Progress = progress;
  return old;
}

bool IsSafeZipEntryName(const AnsiString& name) {
  if (name.empty() || name.front() == '/') return false;
  // A backslash can act as a separator on other systems, and a zero byte would cut the name short
  // where it is passed on with c_str().
  if (name.find('\\') != AnsiString::npos || name.find('\0') != AnsiString::npos) return false;
  std::size_t start = 0;
  bool first = true;
  // Runs up to and including name.size(), so that the part behind a trailing slash is looked at
  // too; empty parts pass.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == AnsiString::npos) end = name.size();
    const AnsiString part = name.substr(start, end - start);
    // Only whole parts count: "a/../b" is refused, "a..b" passes.
    if (part == "." || part == "..") return false;
    if (first && part.find(':') != AnsiString::npos) return false;  // "C:" and the like
    first = false;
    start = end + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writer

// Where AddEntry reads an entry's bytes from: a file or a block.
class TZipFile::TSource {
 public:
  virtual ~TSource() = default;
  // AddEntry uses this to refuse what is too large and to announce the progress; for data read in
  // blocks, the size recorded is the number of bytes that really came.
  virtual std::int64_t Size() const = 0;
  virtual std::uint32_t DosTime() const = 0;
  virtual std::uint32_t Attributes() const = 0;
  // Bytes read, 0 at the end, -1 on an error.
  virtual std::int64_t Read(std::uint8_t* buffer, std::size_t count) = 0;
  // All the bytes at once, for a source held in memory; nullptr otherwise.
  virtual const std::uint8_t* Whole() const { return nullptr; }
  // A source deflated in pieces already (TZipDeflater) writes them to the sink with WritePieces
  // and gives the CRC and the size of the bytes; false when that fails.
  virtual bool Pieced() const { return false; }
  virtual bool WritePieces(TStream& /*sink*/, std::uint32_t& /*crc*/, std::int64_t& /*size*/) { return false; }
};

namespace {

class TFileSource : public TZipFile::TSource {
 public:
  // Takes over fd, which the destructor closes.
  explicit TFileSource(int fd) : fd_(fd) { ::fstat(fd_, &st_); }
  ~TFileSource() override { ::close(fd_); }
  std::int64_t Size() const override { return st_.st_size; }
  std::uint32_t DosTime() const override { return DosDateTime(st_.st_mtime); }
  // DOS attributes: 0x20 is the archive bit, and 0x21 adds read-only for a file that its owner may
  // not write.
  std::uint32_t Attributes() const override { return (st_.st_mode & S_IWUSR) ? 0x20 : 0x21; }
  std::int64_t Read(std::uint8_t* buffer, std::size_t count) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, count);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

 private:
  int fd_;
  struct stat st_ {};
};

// The block is not copied, so it must stay in place until AddEntry returns.
class TBlockSource : public TZipFile::TSource {
 public:
  TBlockSource(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  std::int64_t Size() const override { return static_cast<std::int64_t>(size_); }
  std::uint32_t DosTime() const override { return DosDateTime(std::time(nullptr)); }
  std::uint32_t Attributes() const override { return 0x20; }
  std::int64_t Read(std::uint8_t* buffer, std::size_t count) override {
    const std::size_t n = std::min(count, size_ - pos_);
    if (n > 0) std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return static_cast<std::int64_t>(n);
  }
  // Lets AddEntry cut a large block into pieces instead of reading it through.
  const std::uint8_t* Whole() const override { return data_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The archive as a stream for the compression stream: writes go to the file at its end.
class TArchiveSink : public TStream {
 public:
  // position is the archive's own write position, kept up to date through the reference. Written
  // counts this entry's bytes alone, which gives its compressed size.
  TArchiveSink(int fd, std::int64_t& position) : fd_(fd), position_(position) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* data, std::int32_t count) override {
    if (count <= 0) return 0;
    // The 0 makes WriteBuffer in the compression stream raise EAbort, which AddEntry turns into a
    // failed entry.
    if (!WriteAll(fd_, data, static_cast<std::size_t>(count))) return 0;
    position_ += count;
    Written += count;
    return count;
  }
  // Position therefore equals what the compression stream noted after its last block, so that
  // stream finds nothing to move back.
  std::int64_t Seek(std::int64_t, TSeekOrigin) override { return Written; }
  std::int64_t Written = 0;

 private:
  int fd_;
  std::int64_t& position_;
};

// Large blocks are deflated in pieces on a few threads, as parallel gzip tools do: each piece
// is a raw deflate of its own, primed with the 32 KB before it, and ends on a byte boundary (a
// sync flush) but the last, which ends the stream; joined, the pieces are one deflate stream of
// nearly the size one pass makes. False when zlib fails.
constexpr std::size_t DeflatePieceSize = 1u << 20;
// The farthest a deflate match can reach back; a longer dictionary would bring nothing.
constexpr std::size_t DeflateWindow = 32768;

// One piece: its raw deflate primed with the dictionary (the bytes before it), ending on a byte
// boundary unless it is the last. False when zlib fails.
bool DeflatePiece(const std::uint8_t* dictionary, std::size_t dictionarySize, const std::uint8_t* data,
                  std::size_t length, bool last, int level, std::vector<std::uint8_t>& out) {
  z_stream z{};
  // -15 asks for raw deflate: a zlib header or checksum in each piece would break the joined
  // stream.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = dictionarySize == 0 ||
            deflateSetDictionary(&z, dictionary, static_cast<uInt>(dictionarySize)) == Z_OK;
  // Room for the whole result plus the sync flush marker, so that a single deflate call is enough
  // and no output loop is needed.
  out.resize(deflateBound(&z, static_cast<uLong>(length)) + 64);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(length);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = ok ? deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
  // As there is no second call, the piece counts only if this one took all input and gave the
  // expected answer: Z_STREAM_END for the last piece, Z_OK for the others.
  ok = ok && (last ? result == Z_STREAM_END : result == Z_OK) && z.avail_in == 0;
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return ok;
}

bool DeflateInPieces(const std::uint8_t* data, std::size_t size, int level, std::vector<std::vector<std::uint8_t>>& pieces) {
  // Rounds up: 4.5 MiB gives five pieces, the last of 0.5 MiB.
  const std::size_t count = (size + DeflatePieceSize - 1) / DeflatePieceSize;
  pieces.assign(count, {});
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    // next++ gives each index to one thread. pieces has its full length before any thread starts,
    // so the threads write to different elements and need no lock.
    for (std::size_t i; !failed && (i = next++) < count;) {
      const std::size_t start = i * DeflatePieceSize;
      const std::size_t length = std::min(DeflatePieceSize, size - start);
      // Pieces after the first start at 1 MiB or later, so the 32 KB before them exist. They are
      // read from the plain input, so no piece has to wait for another.
      const std::size_t window = i == 0 ? 0 : DeflateWindow;
      if (!DeflatePiece(data + start - window, window, data + start, length, i + 1 == count, level, pieces[i]))
        failed = true;
    }
  };
  // hardware_concurrency may return 0 when the number is not known; that counts as one processor.
  const std::size_t threads = std::min<std::size_t>({4, count, std::max(1u, std::thread::hardware_concurrency())});
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads: the pieces are still all done below.
  }
  // The calling thread takes pieces as well, so everything is done even if no helper could start.
  work();
  // The helpers use this function's locals by reference, so they must end before it returns.
  for (std::thread& t : helpers) t.join();
  return !failed;
}

}  // namespace

TZipFile::~TZipFile() {
  // Only releases the handle; Close is what completes the archive.
  if (fd_ >= 0) ::close(fd_);
}

// Clears what an earlier archive left behind, so one object can write several in turn. Stored
// keeps its value. An existing file of this name is emptied.
bool TZipFile::Open(const AnsiString& fileName) {
  if (fd_ >= 0) ::close(fd_);
  FileName = fileName;
  EntryCount = 0;
  Failed = false;
  Names.clear();
  usedNames_.clear();
  centralDirectory_.clear();
  position_ = 0;
  fd_ = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

void TZipFile::WriteBlock(const void* data, std::size_t size) {
  if (fd_ < 0 || !WriteAll(fd_, data, size)) throw EAbort();
  // Moved on only after the whole block is written. Header offsets are taken from position_, so it
  // has to match the end of the file.
  position_ += static_cast<std::int64_t>(size);
}
void TZipFile::WriteWord(std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  WriteBlock(b, 2);
}
void TZipFile::WriteDWord(std::uint32_t value) {
  WriteWord(static_cast<std::uint16_t>(value));
  WriteWord(static_cast<std::uint16_t>(value >> 16));
}

// Compares without case, as Find does when reading. A second "a.txt" becomes "a (2).txt", a third
// "a (3).txt".
AnsiString TZipFile::UniqueName(const AnsiString& name) const {
  auto used = [this](const AnsiString& n) { return usedNames_.count(Lower(n)) != 0; };
  if (!used(name)) return name;
  const std::size_t sep = name.find_last_of("/\\:");
  const std::size_t baseStart = sep == AnsiString::npos ? 0 : sep + 1;
  std::size_t dot = name.rfind('.');
  // A dot in a folder name does not start an extension: a second "v1.2/readme" becomes
  // "v1.2/readme (2)".
  if (dot == AnsiString::npos || dot < baseStart) dot = name.size();
  const AnsiString head = name.substr(0, dot);
  const AnsiString ext = name.substr(dot);
  for (int n = 2;; ++n) {
    AnsiString candidate = head + " (" + std::to_string(n) + ")" + ext;
    if (!used(candidate)) return candidate;
  }
}

bool TZipFile::AddFile(const AnsiString& sourceFileName, const AnsiString& entryName) {
  const int fd = ::open(sourceFileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // Folders, devices and the like are refused here, before the source takes over the handle.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    ShowError("Cannot open file \"" + sourceFileName + "\".");
    Failed = true;
    return false;
  }
  TFileSource source(fd);
  return AddEntry(source, entryName);
}

bool TZipFile::AddBlock(const void* data, std::size_t size, const AnsiString& entryName) {
  TBlockSource source(data, size);
  return AddEntry(source, entryName);
}

// ---------------------------------------------------------------------------------------------
// Deflating an entry while it is made

namespace {

// Pieces handed to the helpers and not yet begun: past this many the caller deflates one
// itself, so that helpers that get no processor hold up nothing and the bytes waiting stay few.
constexpr std::size_t DeflaterWaitingPieces = 4;
constexpr std::size_t DeflaterThreads = 3;

// The thread that took a piece through NextPiece works on it without the lock. Others may read the
// results only once Done is set, which happens under the lock.
struct TDeflaterPiece {
  std::vector<std::uint8_t> Dictionary;  // the 32 KB before the piece
  std::vector<std::uint8_t> Input;       // freed once deflated
  std::vector<std::uint8_t> Output;
  // Kept because Input is freed, while joining the CRCs still needs the length.
  std::size_t Length = 0;
  std::uint32_t Crc = 0;
  bool Last = false;
  bool Done = false;
  bool Ok = false;
};

}  // namespace

// Pending, Tail, Pieced and Threads are used by the caller's thread alone. Pieces, NextPiece,
// Stopping and each piece's Done are shared with the helpers and change under Lock.
struct TZipDeflater::TState {
  int Level = 6;
  bool Pieced = false;  // the entry is large enough for pieces: Pending holds the bytes after them
  std::vector<std::uint8_t> Pending;
  std::vector<std::uint8_t> Tail;  // the last 32 KB handed to a piece
  std::deque<TDeflaterPiece> Pieces;  // references stay valid as pieces are added
  std::size_t NextPiece = 0;          // the first one nobody has begun
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::thread> Threads;
  bool Stopping = false;

  static void Deflate(TDeflaterPiece& piece, int level) {
    piece.Ok = DeflatePiece(piece.Dictionary.data(), piece.Dictionary.size(), piece.Input.data(), piece.Input.size(),
                            piece.Last, level, piece.Output);
    // Has to run before Input is freed below. Each piece starts from 0, and Finish joins the
    // values.
    piece.Crc = UpdateZipCrc(0, piece.Input.data(), piece.Input.size());
    piece.Length = piece.Input.size();
    std::vector<std::uint8_t>().swap(piece.Input);
    std::vector<std::uint8_t>().swap(piece.Dictionary);
  }

  // Deflates the next piece nobody has begun, here; false when there is none. Lock held.
  bool DeflateOne(std::unique_lock<std::mutex>& held) {
    if (NextPiece >= Pieces.size()) return false;
    // Moving NextPiece on while the lock is held claims the piece, so no two threads deflate the
    // same one.
    TDeflaterPiece& piece = Pieces[NextPiece++];
    // The lock is free during the long work, so that other threads can take pieces and the caller
    // can add more.
    held.unlock();
    Deflate(piece, Level);
    held.lock();
    piece.Done = true;
    // Wakes Finish, which may be waiting for this very piece.
    Changed.notify_all();
    return true;
  }

  void Work() {
    std::unique_lock<std::mutex> held(Lock);
    for (;;) {
      Changed.wait(held, [this] { return Stopping || NextPiece < Pieces.size(); });
      // A helper ends only when nothing is left to begin, so pieces still waiting when Stopping is
      // set are deflated first.
      if (!DeflateOne(held) && Stopping) return;
    }
  }

  // The first length bytes of Pending become the next piece.
  void Cut(std::size_t length, bool last) {
    TDeflaterPiece piece;
    // Tail still holds the end of the piece before, so it must be copied before it is replaced
    // below.
    piece.Dictionary = Pieces.empty() ? std::vector<std::uint8_t>() : Tail;
    piece.Input.assign(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(length));
    piece.Last = last;
    // Only the last piece can be shorter than the window, and no piece needs a dictionary after
    // that one.
    if (length >= DeflateWindow) Tail.assign(piece.Input.end() - DeflateWindow, piece.Input.end());
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(length));
    std::unique_lock<std::mutex> held(Lock);
    Pieces.push_back(std::move(piece));
    // Helpers start with the first piece, so entries too small for pieces cost no threads.
    if (Threads.empty()) {
      const unsigned cores = std::thread::hardware_concurrency();
      // Leaves one processor to the caller: two give one helper, four or more give three, and one
      // or an unknown number gives none.
      const std::size_t threads = cores <= 1 ? 0 : std::min<std::size_t>(DeflaterThreads, cores - 1);
      try {
        for (std::size_t t = 0; t < threads; ++t) Threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // Fewer helpers or none: the caller deflates what is left.
      }
    }
    Changed.notify_all();
    // With helpers, the caller deflates pieces while more than four are waiting; without them it
    // deflates each piece at once. This bounds the input held in memory.
    while (Pieces.size() - NextPiece > (Threads.empty() ? 0 : DeflaterWaitingPieces) && DeflateOne(held)) {
    }
  }

  // Cuts the last piece and writes all of them to the sink in order once deflated.
  bool Finish(TStream& sink, std::uint32_t& crc, std::int64_t& size) {
    // Append keeps back up to 1 MiB, so there are normally bytes left for the piece that ends the
    // stream. If nothing was cut at all, an empty last piece still gives a valid stream.
    if (!Pending.empty() || Pieces.empty()) Cut(Pending.size(), true);
    std::unique_lock<std::mutex> held(Lock);
    // The caller helps until every piece has been begun; after that it only waits.
    while (DeflateOne(held)) {
    }
    bool ok = true;
    crc = 0;
    size = 0;
    for (TDeflaterPiece& piece : Pieces) {
      Changed.wait(held, [&piece] { return piece.Done; });
      const auto length = static_cast<std::int32_t>(piece.Output.size());
      // After a failure nothing more is written, but the loop goes on, so that each piece is
      // waited for and its memory freed.
      ok = ok && piece.Ok && sink.Write(piece.Output.data(), length) == length;
      // Gives the CRC of the joined bytes from the two CRCs and the second length, without reading
      // the bytes again. The starting 0 is the CRC of no bytes.
      crc = static_cast<std::uint32_t>(crc32_combine(crc, piece.Crc, static_cast<z_off_t>(piece.Length)));
      size += static_cast<std::int64_t>(piece.Length);
      std::vector<std::uint8_t>().swap(piece.Output);
    }
    return ok;
  }
};

TZipDeflater::TZipDeflater(int level) : state_(std::make_unique<TState>()) { state_->Level = level; }

TZipDeflater::~TZipDeflater() {
  {
    std::lock_guard<std::mutex> held(state_->Lock);
    // Set under the lock: otherwise a helper could test the condition, miss the notification and
    // sleep on, and the join below would not return.
    state_->Stopping = true;
  }
  state_->Changed.notify_all();
  for (std::thread& t : state_->Threads) t.join();
}

void TZipDeflater::Append(const void* data, std::size_t size) {
  TState& s = *state_;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  s.Pending.insert(s.Pending.end(), bytes, bytes + size);
  size_ += static_cast<std::int64_t>(size);
  // AddBlock deflates an entry of four pieces or more in pieces: until then every byte is kept.
  if (!s.Pieced && size_ < static_cast<std::int64_t>(4 * DeflatePieceSize)) return;
  // Stays set from here on. Pending then holds only the bytes not yet cut, so the entry can no
  // longer be read from it as a whole. When 4 MiB arrive at once, three pieces are cut and the
  // last 1 MiB waits for Finish.
  s.Pieced = true;
  // A piece that more bytes follow is not the last.
  while (s.Pending.size() > DeflatePieceSize) s.Cut(DeflatePieceSize, false);
}

namespace {

// Shows the deflater to AddEntry in one of two forms. A small entry is a plain block in Pending,
// read or taken whole; a pieced one gives no whole block and is written through WritePieces.
class TDeflaterSource : public TZipFile::TSource {
 public:
  explicit TDeflaterSource(TZipDeflater::TState& state, std::int64_t size) : state_(state), size_(size) {}
  std::int64_t Size() const override { return size_; }
  std::uint32_t DosTime() const override { return DosDateTime(std::time(nullptr)); }
  std::uint32_t Attributes() const override { return 0x20; }
  std::int64_t Read(std::uint8_t* buffer, std::size_t count) override {
    const std::size_t n = std::min(count, state_.Pending.size() - pos_);
    if (n > 0) std::memcpy(buffer, state_.Pending.data() + pos_, n);
    pos_ += n;
    return static_cast<std::int64_t>(n);
  }
  const std::uint8_t* Whole() const override { return state_.Pieced ? nullptr : state_.Pending.data(); }
  bool Pieced() const override { return state_.Pieced; }
  bool WritePieces(TStream& sink, std::uint32_t& crc, std::int64_t& size) override { return state_.Finish(sink, crc, size); }

 private:
  TZipDeflater::TState& state_;
  std::int64_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

bool TZipFile::AddDeflated(TZipDeflater& entry, const AnsiString& entryName) {
  // The pieces hold deflated data and their input has been freed, so such an entry cannot be
  // written uncompressed.
  if (Stored && entry.state_->Pieced) {
    Failed = true;
    return false;
  }
  TDeflaterSource source(*entry.state_, entry.size_);
  return AddEntry(source, entryName);
}

// Writes one entry at position_ and returns whether it is complete. Failures come back as false
// and set Failed, which makes Close discard the whole archive.
bool TZipFile::AddEntry(TSource& source, const AnsiString& entryName) {
  // Counts are 16-bit and sizes and offsets 32-bit: what would not fit is refused.
  if (fd_ < 0 || EntryCount >= ZipMaxEntries || source.Size() >= 0xFFFFFFFFLL || position_ >= 0xFFFFFFFFLL ||
      entryName.size() > 0xFFFF) {
    Failed = true;
    return false;
  }
  const AnsiString name = UniqueName(entryName);
  const bool stored = Stored;
  // The UTF-8 flag is set only for a name with a byte from 0x80 up; plain ASCII reads the same
  // with or without it.
  const std::uint16_t flags = static_cast<std::uint16_t>((stored ? 0 : FlagDeflated) | (IsAscii(name) ? 0 : FlagUtf8));
  const std::uint16_t method = stored ? 0 : 8;
  const std::uint32_t dosTime = source.DosTime();
  // Noted before anything is written: both the central record and the patch at the end refer to
  // the start of the local header.
  const std::int64_t headerOffset = position_;

  // The central record is built first but kept aside until the data is written, because its CRC
  // and sizes are known only then.
  std::vector<std::uint8_t> record;
  PutLE32(record, CentralSignature);
  // 20 stands for version 2.0 of the format, here as the version that made the entry and below as
  // the one needed to read it.
  PutLE16(record, 20);
  PutLE16(record, 20);
  PutLE16(record, flags);
  PutLE16(record, method);
  PutLE32(record, dosTime);
  PutLE32(record, 0);  // CRC, sizes: patched below
  PutLE32(record, 0);
  PutLE32(record, 0);
  PutLE16(record, static_cast<std::uint16_t>(name.size()));
  PutLE16(record, 0);
  PutLE16(record, 0);
  PutLE16(record, 0);
  PutLE16(record, 0);
  PutLE32(record, source.Attributes());
  PutLE32(record, static_cast<std::uint32_t>(headerOffset));
  record.insert(record.end(), name.begin(), name.end());

  if (ZipShowProgress && Progress != nullptr)
    Progress->StartProgress("Zipping file \"" + name + "\" ...", source.Size());

  bool ok = true;
  std::uint32_t crc = 0;
  std::int64_t compressed = 0;
  std::int64_t uncompressed = 0;
  try {
    std::vector<std::uint8_t> local;
    PutLE32(local, LocalSignature);
    PutLE16(local, 20);
    PutLE16(local, flags);
    PutLE16(local, method);
    PutLE32(local, dosTime);
    // CRC and the two sizes stay zero until the data has passed through; the pwrite below fills
    // them in.
    PutLE32(local, 0);
    PutLE32(local, 0);
    PutLE32(local, 0);
    PutLE16(local, static_cast<std::uint16_t>(name.size()));
    PutLE16(local, 0);
    local.insert(local.end(), name.begin(), name.end());
    WriteBlock(local.data(), local.size());

    TArchiveSink sink(fd_, position_);
    const std::uint8_t* whole = source.Whole();
    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(source.Size(), 0));
    // Pieces are used for a block of 4 MiB or more held in memory and for an entry that was cut
    // beforehand. A file gives no whole block, so it goes through one deflater whatever its size.
    const bool pieced = !stored && ((whole != nullptr && size >= 4 * DeflatePieceSize) || source.Pieced());
    std::unique_ptr<TZCompressionStream> deflater;
    // Raw deflate, because a zip entry has its CRC in the headers and no zlib wrapping.
    if (!stored && !pieced) deflater = std::make_unique<TZCompressionStream>(sink, CompressionLevel.load(), -15);
    std::vector<std::uint8_t> block(pieced ? 0 : ZipBlockSize);
    try {
      if (pieced && source.Pieced()) {
        ok = source.WritePieces(sink, crc, uncompressed);
      } else if (pieced) {
        std::vector<std::vector<std::uint8_t>> pieces;
        ok = DeflateInPieces(whole, size, CompressionLevel.load(), pieces);
        crc = UpdateZipCrc(0, whole, size);
        uncompressed = static_cast<std::int64_t>(size);
        for (std::size_t i = 0; ok && i < pieces.size(); ++i) {
          const auto length = static_cast<std::int32_t>(pieces[i].size());
          if (sink.Write(pieces[i].data(), length) != length) ok = false;
          // Each piece is freed as soon as it is written, so the compressed copy shrinks as the
          // file grows.
          std::vector<std::uint8_t>().swap(pieces[i]);
        }
        if (ZipShowProgress && Progress != nullptr) Progress->StepProgress(uncompressed);
      }
      for (; !pieced;) {
        const std::int64_t n = source.Read(block.data(), block.size());
        if (n < 0) {
          ok = false;
          break;
        }
        if (n == 0) break;
        crc = UpdateZipCrc(crc, block.data(), static_cast<std::size_t>(n));
        uncompressed += n;
        // A file can grow after its size was taken, so the bytes that really came are held to the
        // 32-bit limit as well.
        if (uncompressed >= 0xFFFFFFFFLL) {
          ok = false;
          break;
        }
        if (stored) {
          // Goes past the sink, whose Written stays 0; that is why the compressed size of a stored
          // entry is taken from uncompressed below.
          WriteBlock(block.data(), static_cast<std::size_t>(n));
        } else {
          deflater->WriteBuffer(block.data(), static_cast<std::int32_t>(n));
        }
        if (ZipShowProgress && Progress != nullptr) Progress->StepProgress(uncompressed);
      }
    } catch (const std::exception&) {
      ok = false;
    }
    // The entry is finished also after a failure, so that the archive stays well formed.
    if (deflater) {
      // Finish sends its last bytes through the sink, so the compressed size may be read only
      // afterwards.
      deflater->Finish();
      deflater.reset();
    }
    compressed = stored ? uncompressed : sink.Written;
    if (compressed >= 0xFFFFFFFFLL || position_ >= 0xFFFFFFFFLL) ok = false;

    // The signature, four 16-bit fields and the time take 4 + 8 + 4 bytes, so the CRC lies at 16
    // and the sizes at 20 and 24.
    SetLE32(record, 16, crc);
    SetLE32(record, 20, static_cast<std::uint32_t>(compressed));
    SetLE32(record, 24, static_cast<std::uint32_t>(uncompressed));
    centralDirectory_.insert(centralDirectory_.end(), record.begin(), record.end());
    std::uint8_t patch[12];
    std::vector<std::uint8_t> p;
    PutLE32(p, crc);
    PutLE32(p, static_cast<std::uint32_t>(compressed));
    PutLE32(p, static_cast<std::uint32_t>(uncompressed));
    std::memcpy(patch, p.data(), 12);
    // In the local header the CRC comes after 4 + 6 + 4 = 14 bytes. pwrite does not move the file
    // offset, so the next entry still goes to the end.
    if (::pwrite(fd_, patch, 12, headerOffset + 14) != 12) ok = false;
    // Counts the records in centralDirectory_, also that of an entry whose data failed, so that
    // the end record matches the directory.
    ++EntryCount;
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    Failed = true;
  } else {
    Names.push_back(name);
    // Stored in lower case, the form in which UniqueName looks names up.
    usedNames_.insert(Lower(name));
  }
  if (ZipShowProgress && Progress != nullptr) Progress->EndProgress(ok);
  return ok;
}

bool TZipFile::Close() {
  // Belongs once to each successful Open: without an open handle the call takes the failure path,
  // which deletes the file last opened.
  bool ok = fd_ >= 0;
  if (ok) {
    try {
      // The directory starts where the last entry ended; this must be noted before the directory
      // itself moves position_.
      const std::int64_t directoryOffset = position_;
      WriteBlock(centralDirectory_.data(), centralDirectory_.size());
      if (position_ > 0xFFFFFFFFLL) throw EAbort();
      WriteDWord(EndSignature);
      WriteWord(0);
      WriteWord(0);
      // The format has one count for this disk and one for all disks. There is a single disk, so
      // both are the same.
      WriteWord(static_cast<std::uint16_t>(EntryCount));
      WriteWord(static_cast<std::uint16_t>(EntryCount));
      WriteDWord(static_cast<std::uint32_t>(centralDirectory_.size()));
      WriteDWord(static_cast<std::uint32_t>(directoryOffset));
      WriteWord(0);
    } catch (const std::exception&) {
      ok = false;
    }
    // close can report a write error that the system had held back, so its result counts too.
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
  }
  centralDirectory_.clear();
  if (!ok || Failed) {
    if (!FileName.empty()) WipeAndDeleteFile(FileName);
    return false;
  }
  return true;
}

bool ZipFolder(const AnsiString& folder, const AnsiString& archiveFileName) {
  TZipFile zip;
  if (!zip.Open(archiveFileName)) return false;
  bool ok = true;
  // The mime type goes in first and uncompressed, so that its text stands near the start of the
  // file, where programs can recognise the format. An empty ZipMimeType gives no such entry.
  if (!ZipMimeType.empty()) {
    zip.Stored = true;
    ok = zip.AddBlock(ZipMimeType.data(), ZipMimeType.size(), "mimetype");
    zip.Stored = false;
  }
  const AnsiString base = WithTrailingPathDelim(folder);
  std::vector<AnsiString> files;
  if (ok) files = FindFilesRecursive(base, "*.*");  // links are not followed
  // Makes the order of entries independent of the order in which the folder is listed.
  std::sort(files.begin(), files.end());
  for (const AnsiString& file : files) {
    if (!ok) break;
    // base ends with a separator, so "/a/b/" turns "/a/b/c/d" into "c/d", a relative name.
    ok = zip.AddFile(file, file.substr(base.size()));
  }
  if (!zip.Close()) ok = false;
  if (!ok) WipeAndDeleteFile(archiveFileName);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Reader

TUnpackedZip::TUnpackedZip(int fileHandle, const AnsiString& destinationFolder) : folder_(destinationFolder) {
  struct stat st {};
  if (fileHandle < 0 || ::fstat(fileHandle, &st) != 0) return;
  // Reads from the handle's present position to the end, so an archive may lie behind other data
  // in the file; its offsets then count from that position. When a check here fails, the table
  // stays empty and Find returns null.
  const off_t start = ::lseek(fileHandle, 0, SEEK_CUR);
  if (start < 0 || st.st_size <= start || st.st_size - start > 0xFFFFFFFFLL) return;
  try {
    data_.resize(static_cast<std::size_t>(st.st_size - start));
  } catch (const std::bad_alloc&) {
    return;
  }
  std::size_t done = 0;
  while (done < data_.size()) {
    const ssize_t n = ::read(fileHandle, data_.data() + done, data_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  data_.resize(done);
  List();
}

TUnpackedZip::TUnpackedZip(std::vector<std::uint8_t> data, const AnsiString& destinationFolder)
    : folder_(destinationFolder), data_(std::move(data)) {
  List();
}

// Entries point straight into data_, so data_ must not change after this. A record that does not
// check out ends the listing; the entries before it stay usable.
void TUnpackedZip::List() {
  const std::size_t size = data_.size();
  const std::uint8_t* d = data_.data();
  if (size < EndRecordSize || GetLE32(d) != LocalSignature) return;
  // The end record: the last one whose comment reaches exactly to the end of the file, else
  // the last one whose comment lies within it (bytes after the record, as other readers allow).
  std::size_t end = std::string::npos;
  std::size_t within = std::string::npos;
  // A comment has at most 65535 bytes, so the end record cannot start earlier: for 100000 bytes
  // the search stops at 34443.
  const std::size_t lowest = size > EndRecordSize + 0xFFFF ? size - EndRecordSize - 0xFFFF : 0;
  // Tests first and then counts down: the first place tried is size - 22 and the last is lowest
  // itself, even when that is 0.
  for (std::size_t at = size - EndRecordSize + 1; at-- > lowest;) {
    if (GetLE32(d + at) != EndSignature) continue;
    const std::size_t recordEnd = at + EndRecordSize + GetLE16(d + at + 20);
    if (recordEnd == size) {
      end = at;
      break;
    }
    // The search runs backwards, so the first match kept is the last one in the file.
    if (recordEnd < size && within == std::string::npos) within = at;
  }
  if (end == std::string::npos) end = within;
  if (end == std::string::npos) return;
  const std::uint32_t total = GetLE16(d + end + 10);
  std::size_t at = GetLE32(d + end + 16);
  for (std::uint32_t i = 0; i < total; ++i) {
    // The order of the tests matters: end - at is unsigned and would wrap if at lay beyond end.
    if (at > end || end - at < CentralHeaderSize) break;
    const std::uint8_t* c = d + at;
    if (GetLE32(c) != CentralSignature) break;
    const std::uint16_t flags = GetLE16(c + 8);
    const std::uint16_t method = GetLE16(c + 10);
    // Bit 0 marks an encrypted entry. Apart from that, only stored (0) and deflated (8) data can
    // be read.
    if ((flags & 1) != 0 || (method != 0 && method != 8)) break;
    const std::uint32_t compressed = GetLE32(c + 20);
    const std::uint32_t uncompressed = GetLE32(c + 24);
    const std::size_t recordSize = CentralHeaderSize + GetLE16(c + 28) + GetLE16(c + 30) + GetLE16(c + 32);
    const std::size_t local = GetLE32(c + 42);
    if (local > size || size - local < LocalHeaderSize || GetLE32(d + local) != LocalSignature) break;
    // The lengths are taken from the local header, whose extra field may differ in length from the
    // one in the central record; the data starts behind the local one.
    const std::size_t nameLength = GetLE16(d + local + 26);
    const std::size_t extraLength = GetLE16(d + local + 28);
    const std::size_t dataStart = local + LocalHeaderSize + nameLength + extraLength;
    // After this the entry's compressed bytes are known to lie inside data_, which the extract
    // methods rely on.
    if (dataStart > size || size - dataStart < compressed) break;
    const AnsiString name(reinterpret_cast<const char*>(d + local + LocalHeaderSize), nameLength);
    // Moved on before the tests below, so that a skipped entry is not read again in the next
    // round.
    at += recordSize;
    // Folder entries, empty files and names that could leave the destination are not listed.
    if (name.empty() || name.back() == '/' || uncompressed == 0 || !IsSafeZipEntryName(name)) continue;
    // The sizes are kept as signed 32-bit numbers.
    if (uncompressed > 0x7FFFFFFF || compressed > 0x7FFFFFFF) continue;
    TEntry entry;
    entry.Path = folder_ + name;
    entry.File.Data = d + dataStart;
    entry.File.CompressedSize = static_cast<std::int32_t>(compressed);
    entry.File.Size = static_cast<std::int32_t>(uncompressed);
    entry.File.Deflated = method == 8;
    entries_.push_back(std::move(entry));
  }
  // Stable, so that entries whose names differ only in case, or not at all, keep their order in
  // the directory; Find then returns the first of them.
  std::stable_sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) { return LessNoCase(a.Path, b.Path); });
}

// path includes the destination folder, as the stored paths do. lower_bound gives the first entry
// that is not less, which may be a different one, hence the comparison. The pointer is good only
// while this object lives.
const TPackedFile* TUnpackedZip::Find(const AnsiString& path) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const TEntry& e, const AnsiString& p) { return LessNoCase(e.Path, p); });
  if (it == entries_.end() || !SameNoCase(it->Path, path)) return nullptr;
  return &it->File;
}

// Feeds the entry's bytes to sink(data, count) -> bool; true when exactly Size bytes came.
template <typename Sink>
bool TUnpackedZip::Inflate(const TPackedFile& file, Sink&& sink) const {
  if (file.Size < 0 || file.Size > ZipMaxExtractSize) return false;
  if (!file.Deflated) {
    // Stored data is not changed, so two different sizes mean a damaged entry.
    if (file.CompressedSize != file.Size) return false;
    return sink(file.Data, static_cast<std::size_t>(file.Size));
  }
  TMemoryStream source(file.Data, static_cast<std::size_t>(file.CompressedSize));
  TZDecompressionStream inflater(source, -15);
  // Keeps the inflater to this entry's bytes.
  inflater.InputLimit = file.CompressedSize;
  inflater.OutputLimit = file.Size;
  std::vector<std::uint8_t> block(65536);
  std::int64_t left = file.Size;
  while (left > 0) {
    const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
    const std::int32_t got = inflater.Read(block.data(), want);
    // 0 means that the data ended before Size bytes came, -1 that it is damaged; both fail. What
    // the sink took before stays with the caller, who has to discard it.
    if (got <= 0) return false;
    if (!sink(block.data(), static_cast<std::size_t>(got))) return false;
    left -= got;
  }
  return true;
}

bool TUnpackedZip::ExtractToMemory(const AnsiString& path, std::vector<std::uint8_t>& out, std::int64_t maxSize) const {
  out.clear();
  const TPackedFile* file = Find(path);
  // The size is tested before the reserve, so an entry that is too large costs no memory.
  if (file == nullptr || file->Size > maxSize) return false;
  out.reserve(static_cast<std::size_t>(file->Size));
  const bool ok = Inflate(*file, [&out](const std::uint8_t* p, std::size_t n) {
    out.insert(out.end(), p, p + n);
    return true;
  });
  // No partial content is handed back.
  if (!ok) out.clear();
  return ok;
}

bool TUnpackedZip::ExtractFile(const AnsiString& path) {
  const TPackedFile* file = Find(path);
  if (file == nullptr) return false;
  // The part below the destination folder, walked one folder at a time without following links.
  AnsiString base = folder_;
  // Find matched path against the folder plus the entry name, so cutting off the folder's length
  // leaves the name. It keeps the caller's spelling, so the case of the new file comes from path
  // and not from the archive.
  AnsiString rest = path.substr(std::min(path.size(), folder_.size()));
  if (base.empty()) base = ".";
  CreateFolderPath(base);
  int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = rest.find('/', start);
    if (slash == AnsiString::npos) break;
    const AnsiString part = rest.substr(start, slash - start);
    start = slash + 1;
    // A doubled slash gives an empty part, which names no folder.
    if (part.empty()) continue;
    ::mkdirat(dir, part.c_str(), 0777);
    // The mkdir before it may fail simply because the folder exists; this open decides whether it
    // can be used. O_NOFOLLOW refuses a link in its place, which could lead out of the
    // destination. Each step starts from the handle of the folder before.
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    if (next < 0) return false;
    dir = next;
  }
  // Not empty, because List leaves out names that end in a slash.
  const AnsiString leaf = rest.substr(start);
  // An existing file is emptied and replaced, but a link of that name is refused.
  const int fd = ::openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    ::close(dir);
    return false;
  }
  bool ok = Inflate(*file, [fd](const std::uint8_t* p, std::size_t n) { return WriteAll(fd, p, n); });
  if (::close(fd) != 0) ok = false;
  // A file that is incomplete is removed, through the same folder handle it was created with.
  if (!ok) ::unlinkat(dir, leaf.c_str(), 0);
  ::close(dir);
  return ok;
}
