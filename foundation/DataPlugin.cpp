/*
 * Opens a tagged plugin file, checks its kind number and lists its elements without loading their
 * payloads. Opening wraps a locked descriptor in a stream, hands that to the plugin, and then
 * builds the element list from the offsets found in it. Elements point back to their plugin and
 * share its single stream, so reading one moves the position for the others, and an element is
 * usable only while its plugin still holds the stream it was listed from.
 */
#include "foundation/DataPlugin.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/DataFolders.h"
#include "foundation/MessageBox.h"

namespace {

// A read-only stream over a file descriptor that it closes.
class TPluginFileStream : public TStream {
 public:
  explicit TPluginFileStream(int fd) : fd_(fd) {}
  ~TPluginFileStream() override { ::close(fd_); }
  // Keeps reading until count bytes have arrived or the file ends, since one system call may
  // deliver fewer. An error after some bytes returns those bytes; -1 means that nothing was read.
  std::int32_t Read(void* buffer, std::int32_t count) override {
    std::int32_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, static_cast<std::size_t>(count - done));
      // A read interrupted by a signal is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return done > 0 ? done : -1;
      if (n == 0) break;
      done += static_cast<std::int32_t>(n);
    }
    return done;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return at < 0 ? -1 : static_cast<std::int64_t>(at);
  }
  std::int64_t Size() override {
    struct stat st {};
    // A failed query reports 0, and the element list then rejects the range because it ends beyond
    // the size.
    return ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
  }

 private:
  int fd_;
};

// Follows symbolic links and refuses folders, which could be opened but not read as a plugin.
bool IsRegularFile(const AnsiString& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void TDPElement::SeekData() const { Plugin->Stream()->SetPosition(DataStart); }

std::int64_t TDPElement::ReadData(std::vector<std::uint8_t>& buffer) const {
  SeekData();
  // The buffer gets the full payload size even if the file ends early, so only the returned number
  // of bytes is payload.
  buffer.resize(static_cast<std::size_t>(GetDataSize()));
  std::int64_t done = 0;
  while (done < GetDataSize()) {
    // Read takes a 32-bit count while payload sizes are 64-bit, so the data is fetched in pieces
    // of at most 1 MiB.
    std::int32_t chunk = static_cast<std::int32_t>(std::min<std::int64_t>(GetDataSize() - done, 1 << 20));
    std::int32_t n = Plugin->Stream()->Read(buffer.data() + done, chunk);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

void TDPElement::ReadText(AnsiString& text) const {
  std::vector<std::uint8_t> data;
  std::int64_t n = ReadData(data);
  text.assign(reinterpret_cast<const char*>(data.data()), static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
}

// Every element takes at least 6 bytes, so the position always advances and the loop ends. An
// exception abandons the whole list, so no partly filled one is ever seen.
TDPElementList::TDPElementList(std::int64_t start, std::int64_t end, TDataPlugin& plugin) : plugin_(plugin) {
  TStream& stream = *plugin.Stream();
  if (start < 0 || end < start || end > stream.Size()) throw EAbort();
  std::int64_t pos = start;
  while (pos < end) {
    if (end - pos < 6) throw EAbort();  // not even the size, type and name length
    // The position is set for each element because the previous round stopped after the name, in
    // front of its payload.
    stream.SetPosition(pos);
    std::uint8_t head[6];
    stream.ReadBuffer(head, 6);
    const std::int32_t size = static_cast<std::int32_t>(static_cast<std::uint32_t>(head[0]) |
                                                        static_cast<std::uint32_t>(head[1]) << 8 |
                                                        static_cast<std::uint32_t>(head[2]) << 16 |
                                                        static_cast<std::uint32_t>(head[3]) << 24);
    auto element = std::make_unique<TDPElement>();
    element->Plugin = &plugin;
    element->Type = head[4];
    const std::uint8_t nameLength = head[5];
    // Also rejects negative sizes. A size of exactly 2 + nameLength is an empty payload, with
    // DataStart equal to DataEnd.
    if (size < 2 + nameLength) throw EAbort();
    const std::int64_t dataEnd = pos + 4 + static_cast<std::int64_t>(size);
    if (dataEnd > end) throw EAbort();
    element->Name.resize(nameLength);
    if (nameLength > 0) stream.ReadBuffer(element->Name.data(), nameLength);
    // An element at 4 named "SOUND" with 10 payload bytes has size 17: its payload starts at 4 + 6
    // + 5 = 15 and ends at 4 + 4 + 17 = 25.
    element->DataStart = pos + 6 + nameLength;
    element->DataEnd = dataEnd;
    items_.push_back(std::move(element));
    pos = dataEnd;
  }
}

const TDPElement* TDPElementList::Find(const AnsiString& name) const {
  for (const auto& e : items_)
    if (e->Name == name) return e.get();
  return nullptr;
}

void TDPElementList::GetText(const AnsiString& name, const AnsiString& defaultText, AnsiString& text) const {
  const TDPElement* e = Find(name);
  // The default stands in for a missing element only; one with an empty payload gives empty text.
  if (e) {
    e->ReadText(text);
  } else {
    text = defaultText;
  }
}

TDataPlugin::~TDataPlugin() {
  elements_.reset();
  stream_.reset();
}

bool TDataPlugin::Open(const AnsiString& fileName, std::uint32_t kind) {
  fileName_ = fileName;
  for (;;) {
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    // The lock request does not wait, so a file held by a writer leads to the message box at once.
    // On success the stream owns the descriptor, and closing it also releases the lock.
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0)
      return OpenStream(std::make_unique<TPluginFileStream>(fd), fileName, kind);
    if (fd >= 0) ::close(fd);
    TModalResult answer = ShowMessageBox("Cannot open file \"" + fileName + "\".", mkError,
                                         ButtonSet(mbCancel) | ButtonSet(mbRetry));
    if (answer != mrRetry) return false;
  }
}

bool TDataPlugin::OpenStream(std::unique_ptr<TStream> stream, const AnsiString& fileName, std::uint32_t kind) {
  fileName_ = fileName;
  // The old elements go first, because their offsets belong to the stream about to be replaced.
  elements_.reset();
  stream_ = std::move(stream);
  std::uint8_t head[4];
  // The kind is read from wherever the stream stands, so the caller has to hand it over positioned
  // at its start.
  bool valid = stream_->Read(head, 4) == 4 &&
               (static_cast<std::uint32_t>(head[0]) | static_cast<std::uint32_t>(head[1]) << 8 |
                static_cast<std::uint32_t>(head[2]) << 16 | static_cast<std::uint32_t>(head[3]) << 24) == kind;
  if (valid) {
    try {
      // The list starts at 4, just past the kind number, and reads through Stream(), so stream_
      // must already be set here.
      elements_ = std::make_unique<TDPElementList>(4, stream_->Size(), *this);
    } catch (const EAbort&) {
      valid = false;
    }
  }
  if (!valid) {
    ShowError("File \"" + fileName + "\" is not a valid data plugin");
    return false;
  }
  return true;
}

void LocateDataPluginFile(const AnsiString& fileName, AnsiString& result) {
  result = fileName;
  if (IsRegularFile(fileName)) return;
  // A colon also ends the folder part, so "C:a.qrvn" is looked up as "a.qrvn".
  std::size_t cut = fileName.find_last_of("/:");
  AnsiString name = cut == AnsiString::npos ? fileName : fileName.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return;
  AnsiString candidate = GetDataFolder(dfkUserDocuments) + name;
  if (IsRegularFile(candidate)) result = candidate;
}
