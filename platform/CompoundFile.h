// OLE compound files (structured storage): named streams in storages, kept in sectors chained
// through an allocation table, small streams in a mini stream of 64-byte sectors.
//
// The reader takes files with 512- and 4,096-byte sectors, from an open file or from memory.
// Every chain is bounded by the file and checked for loops, the directory tree is walked once
// with every entry visited at most once, and every size is checked against the file before it
// is used: a damaged file fails to open (or its stream fails to read), it never crashes, hangs
// or reads outside the file. The writer builds a version 3 file (512-byte sectors) in memory.
//
// Also the standard summary-information property set ("\005SummaryInformation"): code page
// and 8-bit string properties read, code page 65001 and UTF-8 strings written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::uint8_t CompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr char16_t SummaryInformationStreamName[] = u"\u0005SummaryInformation";

// Reads count bytes at offset of the underlying file; false unless all of them were read.
using TCompoundReadAt = std::function<bool(std::uint64_t offset, void* buffer, std::size_t count)>;
// Reads an open file through its descriptor with pread, without moving its position.
TCompoundReadAt DescriptorReader(int fd);

// One stream of an opened compound file. Reads are exact: fewer bytes than asked, or an offset
// beyond the end, fail.
class TCompoundStream {
 public:
  struct TRun {
    std::uint64_t StreamOffset, FileOffset, Length;
  };
  TCompoundStream(std::shared_ptr<const TCompoundReadAt> source, std::vector<TRun> runs, std::uint64_t size);

  std::uint64_t Size() const { return size_; }
  std::uint64_t Position() const { return position_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  // Seek to an absolute offset (at most the size) and read at the current position.
  bool Seek(std::uint64_t offset);
  bool Read(void* buffer, std::size_t count);
  // The whole stream.
  bool ReadAll(std::vector<std::uint8_t>& out) const;

 private:
  std::shared_ptr<const TCompoundReadAt> source_;
  std::vector<TRun> runs_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// The standard summary information: the code page (property 1) and the string properties by
// identifier (2 title, 3 subject, 4 author, 5 keywords, 6 comments, 8 last author, 18
// application name), decoded to UTF-16.
struct TSummaryInformation {
  int CodePage = 0;
  std::map<std::uint32_t, std::u16string> Strings;
};
// Parses the bytes of a summary-information stream; false when they are no such property set.
// Strings in a code page we cannot convert are read as Windows-1252.
bool ParseSummaryInformation(const std::uint8_t* data, std::size_t size, TSummaryInformation& out);
// The bytes of a summary-information stream: code page 65001 and the strings as UTF-8.
std::vector<std::uint8_t> MakeSummaryInformation(const std::map<std::uint32_t, std::u16string>& strings);

class TCompoundFile {
 public:
  // A stream or storage below the root, with its path: names joined by '/'.
  struct TEntry {
    std::u16string Path;
    bool IsStorage = false;
    std::uint64_t Size = 0;
  };

  // nullptr when the file is no compound file or is damaged; error (when given) says why.
  static std::unique_ptr<TCompoundFile> Open(TCompoundReadAt readAt, std::uint64_t fileSize, std::string* error = nullptr);
  static std::unique_ptr<TCompoundFile> OpenMemory(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
  // Reads through the descriptor without moving its position; the caller keeps it open for the
  // lifetime of this object and its streams.
  static std::unique_ptr<TCompoundFile> OpenHandle(int fd, std::string* error = nullptr);

  static bool HasSignature(const std::uint8_t* data, std::size_t size);

  unsigned SectorSize() const { return sectorSize_; }
  // Every stream and storage reachable from the root, parents before their children.
  const std::vector<TEntry>& Entries() const { return entries_; }
  // The stream at the path (names compared without regard to case); nullptr when there is
  // none or its chain is damaged.
  std::unique_ptr<TCompoundStream> OpenStream(std::u16string_view path, std::string* error = nullptr) const;
  bool ReadStream(std::u16string_view path, std::vector<std::uint8_t>& out) const;
  // False when the file has no readable summary information.
  bool ReadSummaryInformation(TSummaryInformation& out) const;

  struct TDirEntry {
    std::u16string Name;
    std::uint8_t Type = 0;
    std::uint32_t Left = 0, Right = 0, Child = 0, Start = 0;
    std::uint64_t Size = 0;
  };

 private:
  TCompoundFile() = default;
  bool Load(std::string& error);
  bool ChainRuns(std::uint32_t start, std::uint64_t size, bool mini, std::vector<TCompoundStream::TRun>& runs,
                 std::string& error) const;

  std::shared_ptr<const TCompoundReadAt> source_;
  std::uint64_t fileSize_ = 0;
  unsigned sectorShift_ = 9, sectorSize_ = 512;
  std::uint32_t sectorCount_ = 0;
  std::uint32_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> fat_, miniFat_;
  std::vector<TDirEntry> dir_;
  std::vector<TCompoundStream::TRun> miniStreamRuns_;
  std::uint64_t miniStreamSize_ = 0;
  std::vector<TEntry> entries_;
  std::vector<std::uint32_t> entryIds_;  // the directory entry of each of entries_
  mutable std::vector<std::uint32_t> visited_;  // chain walks: stamp per sector
  mutable std::uint32_t stamp_ = 0;
};

// A stream being written: bytes with a current position. Writing past the end extends it;
// seeking beyond the end and writing there fills the gap with zeros.
class TCompoundWriteStream {
 public:
  std::uint64_t Size() const { return prefixSize_ + bytes_.size(); }
  std::uint64_t Position() const { return position_; }
  void Seek(std::uint64_t offset) { position_ = offset; }
  void Write(const void* data, std::size_t count);
  // The stream becomes these bytes, without a copy (the position at their end).
  void Take(std::vector<std::uint8_t>&& bytes);
  // The stream becomes the first prefixSize bytes of the file, then these bytes (a large stream
  // kept out of memory while it was made); the position at the end. Write and Seek are not
  // used on such a stream.
  void Take(std::shared_ptr<std::FILE> prefix, std::uint64_t prefixSize, std::vector<std::uint8_t>&& bytes);
  // The bytes held in memory: the whole stream unless it has a prefix in a file.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // The whole stream handed to the sink in pieces; false when the prefix cannot be read back.
  bool Emit(const std::function<void(const std::uint8_t*, std::size_t)>& sink) const;

 private:
  std::shared_ptr<std::FILE> prefix_;
  std::uint64_t prefixSize_ = 0;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

// Builds a version 3 compound file in memory.
class TCompoundFileWriter {
 public:
  TCompoundFileWriter();
  ~TCompoundFileWriter();
  // The stream at the path (storages on the way are made); the same path again gives the same
  // stream. nullptr when a name is empty, longer than 31 characters, holds '/', '\\', ':' or
  // '!', or a part of the path is already a stream.
  TCompoundWriteStream* CreateStream(std::u16string_view path);
  // Writes the summary information: code page 65001 and the strings as UTF-8.
  void SetSummaryInformation(const std::map<std::uint32_t, std::u16string>& strings);
  // The bytes of the file; false when a stream is too large for the format (4 GB - 1 each).
  bool Finish(std::vector<std::uint8_t>& out) const;
  // The same bytes handed to the sink in order, in pieces (the streams' bytes as they are), so
  // that the file is never whole in memory; false, with nothing handed over, as above.
  bool Finish(const std::function<void(const std::uint8_t*, std::size_t)>& sink) const;

 private:
  struct TNode;
  std::unique_ptr<TNode> root_;
};

}  // namespace platform
