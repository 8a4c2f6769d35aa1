// The files the setup program carries behind its own program image: each file as its own zlib
// stream, then a zlib stream of the directory, then an 8-byte trailer (the directory's offset
// twice, u32 little-endian). A directory entry is: name length (u8), the name (relative, "\"
// between folders), size (u32), last-write time (f64 TDateTime), offset of the file's stream
// (u32); a terminator with an empty name and the directory's offset ends the list.
//
// The reader checks the whole directory before anything is written: names that are absolute,
// climb with "..", hold an empty part, a "/" or a control character, or repeat another name
// (ignoring case, also a file standing where another entry needs a folder), offsets out of
// order or past the directory, and sizes that no stream of that length can inflate to refuse
// the payload. The directory inflates to at most MaxDirectorySize bytes; a file inflates to
// exactly its size; extraction never writes through a link.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/MessageBox.h"
#include "foundation/Files.h"  // TDateTime
#include "platform/Core.h"

namespace services {
class TWorkerStatus;
}

namespace installer {

inline constexpr const char* CorruptSetupMessage =
    "This setup file is corrupt. If you downloaded it from the Web, please redownload it.";
inline constexpr std::size_t MaxDirectorySize = 4u << 20;
inline constexpr int ComponentCount = 7;
inline constexpr TMessageButtons mbsAbortRetryIgnore = 112;

struct TAttachedFile {
  AnsiString Name;
  std::int32_t Size = 0;
  TDateTime Time = 0;
  std::int32_t Offset = 0;
  std::int32_t CompressedSize = 0;
};

struct TFileToInstall {
  const TAttachedFile* Entry = nullptr;  // not owned
  AnsiString TargetPath;
  bool Log = true;
};

// Checks a payload name: relative, "\" between non-empty parts, no "." or "..", no "/", ":"
// or control character.
bool IsSafePayloadName(const AnsiString& name);
// The name on this system: "\" becomes "/".
AnsiString PayloadNameToPath(const AnsiString& name);

// Reads a directory; false (Entries cleared) when anything about it is wrong. FileSize is the
// setup file's size, DirectoryOffset the trailer's value.
bool ParseDirectory(const std::uint8_t* data, std::size_t size, std::uint32_t directoryOffset,
                    std::vector<TAttachedFile>& entries);

class TAttachedFiles {
 public:
  // Opens the setup file and reads its directory; Corrupt() tells whether that failed.
  explicit TAttachedFiles(const AnsiString& setupFile);
  ~TAttachedFiles();
  TAttachedFiles(const TAttachedFiles&) = delete;
  TAttachedFiles& operator=(const TAttachedFiles&) = delete;

  bool Corrupt() const { return corrupt_; }
  const std::vector<TAttachedFile>& Entries() const { return entries_; }
  // By name ignoring case, searching from the last entry backwards.
  const TAttachedFile* Find(const AnsiString& name) const;

  // Extracts one file (Entry, or looked up by Name) to Target, creating its folder. On a
  // failure the user is asked (Abort, Retry, Ignore) through Status, or directly without one.
  // True when written or ignored.
  bool ExtractFile(const TAttachedFile* entry, const AnsiString& name, const AnsiString& target,
                   services::TWorkerStatus* status = nullptr);
  // Extracts without asking: true when written.
  bool TryExtract(const TAttachedFile& entry, const AnsiString& target);

  // The space the names (CR-separated; a name ending in "\" stands for a folder) take on the
  // folder's file system.
  std::int64_t GetRequiredSpace(const AnsiString& names, const AnsiString& destFolder) const;

  // The install queues (one per component).
  bool QueueFiles(const AnsiString& name, const AnsiString& destFolder, int mode, int component,
                  bool fullFileName = false);
  void ClearQueue(int component);
  std::int64_t GetQueuedSize() const;
  const std::vector<TFileToInstall>& Queue(int component) const { return queues_[component]; }
  std::vector<AnsiString> PublicFiles;
  AnsiString PublicFolder;  // targets below it are listed in PublicFiles
  bool ForceOverwrite = false;

 private:
  int fd_ = -1;
  std::int64_t fileSize_ = 0;
  bool corrupt_ = true;
  std::vector<TAttachedFile> entries_;
  std::vector<TFileToInstall> queues_[ComponentCount];
};

// The payload builder: appends every file (payload name, source path) and the directory to
// Out, whose current size is the program image. False (with Error) when a name is unsafe or
// repeated, a source is not a regular file, or the result would not fit the format.
struct TPayloadSource {
  AnsiString Name;
  AnsiString Path;
};
bool AppendPayload(const AnsiString& outFile, const std::vector<TPayloadSource>& files, int level,
                   AnsiString& error);

}  // namespace installer
