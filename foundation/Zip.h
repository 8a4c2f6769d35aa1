// ZIP archives: TZipFile writes an archive entry by entry, ZipFolder zips a folder's tree,
// and TUnpackedZip reads a whole archive into memory and extracts single entries on demand
// (DOCX and OpenDocument packages). Stored and deflated entries only; no encryption, no
// ZIP64, no archive comment written.
//
// Entry names are written as UTF-8; general-purpose flag bit 11 is set only for a name that
// is not plain ASCII. Sizes and offsets are 32-bit and counts 16-bit, so an archive holds at
// most 65535 entries of less than 4 GB each; AddFile refuses what would not fit.
//
// The reader trusts nothing in the archive: every offset and size is checked against the
// archive's bytes, a record that does not fit ends the listing, and names that could reach
// outside the destination folder (absolute names, "..", drive forms, backslashes, NUL) are
// not listed. Extraction creates folders and the file below the destination folder only and
// never through a symbolic link.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/ZStream.h"
#include "platform/Core.h"

// Written as the first entry "mimetype" (stored, no extra field) by ZipFolder when not empty.
extern AnsiString ZipMimeType;
// AddFile reports its progress to the registered progress display.
extern bool ZipShowProgress;

// The progress display AddFile reports to (the main window's status bar).
class IZipProgress {
 public:
  virtual ~IZipProgress() = default;
  virtual void StartProgress(const AnsiString& text, std::int64_t total) = 0;
  virtual void StepProgress(std::int64_t done) = 0;
  virtual void EndProgress(bool full) = 0;
};

// The switches of the ZIP writer, its progress display (nullptr: none) and the zlib defaults
// (ZStream.h) it compresses with.
struct TZipSwitches {
  AnsiString MimeType{};
  bool ShowProgress = true;
  std::int32_t CompressionLevel = 9;
  std::int32_t InflateWindowBits = 15;
  IZipProgress* Progress = nullptr;
};
TZipSwitches CurrentZipSwitches();
// The given switches for the scope's life (the start-up ones unless told); those in effect
// before come back when it ends.
class TZipScope {
 public:
  explicit TZipScope(const TZipSwitches& switches = {});
  ~TZipScope();
  TZipScope(const TZipScope&) = delete;
  TZipScope& operator=(const TZipScope&) = delete;

 private:
  TZipSwitches saved_;
};

// Sets the progress display of the switches in effect (nullptr: none); the scope around it
// gives the one before back when it ends. Returns the previous one.
IZipProgress* SetZipProgress(IZipProgress* progress);

inline constexpr std::int32_t ZipMaxEntries = 65535;
inline constexpr std::int32_t ZipBlockSize = 16384;
// The largest entry the reader extracts.
inline constexpr std::int64_t ZipMaxExtractSize = 1024LL * 1024 * 1024;

class TZipDeflater;

class TZipFile {
 public:
  TZipFile() = default;
  ~TZipFile();
  TZipFile(const TZipFile&) = delete;
  TZipFile& operator=(const TZipFile&) = delete;

  // Creates or truncates the archive; false when that fails.
  bool Open(const AnsiString& fileName);
  // Adds the source file's contents under the entry name ("/" separators). A name already
  // used gets " (2)", " (3)", ... before its extension. "Cannot open file "%s"." for an
  // unreadable source.
  bool AddFile(const AnsiString& sourceFileName, const AnsiString& entryName);
  // Adds a block of bytes (time stamp: now).
  bool AddBlock(const void* data, std::size_t size, const AnsiString& entryName);
  // Adds the bytes appended to the deflater, byte for byte as AddBlock would have added them
  // (not while Stored is set); the deflater is used up.
  bool AddDeflated(TZipDeflater& entry, const AnsiString& entryName);
  // Writes the central directory and the end record. A failed archive is wiped and deleted.
  bool Close();

  AnsiString FileName;
  std::vector<AnsiString> Names;  // the entry names added so far
  bool Stored = false;            // entries added while set are stored, not deflated
  bool Failed = false;            // some entry failed
  std::int32_t EntryCount = 0;

  class TSource;

 private:
  bool AddEntry(TSource& source, const AnsiString& entryName);
  AnsiString UniqueName(const AnsiString& name) const;
  void WriteBlock(const void* data, std::size_t size);  // EAbort on a short write
  void WriteWord(std::uint16_t value);
  void WriteDWord(std::uint32_t value);

  int fd_ = -1;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> centralDirectory_;
  std::set<AnsiString> usedNames_;  // Names in lower case
};

// The bytes of a large entry deflated while they are still being made: once the entry is
// large enough for AddBlock to deflate it in pieces, every piece that more bytes follow is
// deflated on a helper thread while the caller goes on, and only the bytes not yet deflated are
// kept. TZipFile::AddDeflated writes the entry.
class TZipDeflater {
 public:
  explicit TZipDeflater(int level);
  ~TZipDeflater();
  TZipDeflater(const TZipDeflater&) = delete;
  TZipDeflater& operator=(const TZipDeflater&) = delete;

  void Append(const void* data, std::size_t size);
  std::int64_t Size() const { return size_; }

  struct TState;

 private:
  friend class TZipFile;
  std::int64_t size_ = 0;
  std::unique_ptr<TState> state_;
};

// Zips every file of the folder's tree under its relative path, sorted; with ZipMimeType set,
// "mimetype" comes first. A failed archive does not survive.
bool ZipFolder(const AnsiString& folder, const AnsiString& archiveFileName);

// One entry of an unpacked archive; Data points into the archive's bytes.
struct TPackedFile {
  const std::uint8_t* Data = nullptr;
  std::int32_t CompressedSize = 0;
  std::int32_t Size = 0;  // uncompressed
  bool Deflated = false;
};

class TUnpackedZip {
 public:
  // Reads the whole file from the handle (from its current position) and lists it; entries
  // are listed under the destination folder followed by their names. An unreadable,
  // unsupported or damaged archive lists fewer entries or none.
  TUnpackedZip(int fileHandle, const AnsiString& destinationFolder);
  // Lists an archive already in memory.
  TUnpackedZip(std::vector<std::uint8_t> data, const AnsiString& destinationFolder);

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  const AnsiString& Path(std::int32_t index) const { return entries_[static_cast<std::size_t>(index)].Path; }
  // The entry listed under the target path, ignoring letter case; nullptr when none.
  const TPackedFile* Find(const AnsiString& path) const;
  // Writes the entry listed under the path to that path; false when none is listed, when its
  // data is damaged or short (no file is left then), or when it cannot be written.
  bool ExtractFile(const AnsiString& path);
  // The entry's bytes, at most maxSize; false when none is listed or the data is damaged.
  bool ExtractToMemory(const AnsiString& path, std::vector<std::uint8_t>& out,
                       std::int64_t maxSize = ZipMaxExtractSize) const;
  const AnsiString& DestinationFolder() const { return folder_; }

 private:
  struct TEntry {
    AnsiString Path;
    TPackedFile File;
  };
  void List();
  template <typename Sink>
  bool Inflate(const TPackedFile& file, Sink&& sink) const;

  AnsiString folder_;
  std::vector<std::uint8_t> data_;
  std::vector<TEntry> entries_;
};

// Continues the CRC-32 of ZIP entries over a block (complemented in and out; 0 to start).
inline std::uint32_t UpdateZipCrc(std::uint32_t crc, const void* data, std::size_t size) {
  return ~UpdateCrc32(~crc, data, size);
}

// A name the reader accepts: relative, no "." or ".." part, no backslash, colon in the first
// part, or NUL, and not empty.
bool IsSafeZipEntryName(const AnsiString& name);
