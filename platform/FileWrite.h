// Writing a document file safely: the new content goes to a new file created exclusively in
// the target's folder, is flushed to disk and only then renamed over the target, so that a
// failed write, a full disk or a cancel leaves the old file exactly as it was.
//
// Every write goes through WriteAt, which tests can divert with SetFileWriteHook to make
// writes fail at a chosen point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Core.h"

namespace platform {

// Writes count bytes at the file offset; returns the bytes written or -1 with errno set.
using TFileWriteHook = std::function<long(int fd, const void* data, std::size_t count, std::int64_t offset)>;
// Replaces the hook (an empty function: plain pwrite again); returns the previous one.
TFileWriteHook SetFileWriteHook(TFileWriteHook hook);

// Writes all count bytes at offset (short writes are continued, EINTR retried). 0 or errno;
// a write that reports no progress gives ENOSPC.
int WriteAt(int fd, const void* data, std::size_t count, std::int64_t offset);

// A file that will replace Target. Create makes it beside Target (in Target's folder, or in
// the folder of the file a symbolic link at Target points to, the link staying as it is),
// named ".<name>.qv<pid>-<n>.tmp", opened for reading and writing, created exclusively without
// following links, with the mode of the existing target (0666 less the umask for a new one),
// and locked with an exclusive advisory lock. Such files that a killed process of ours left
// beside the target (its process gone, nobody holding them) are removed on the way.
class TReplacementFile {
 public:
  TReplacementFile() = default;
  ~TReplacementFile();  // removes the new file unless it was committed
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  // 0 or errno. EACCES when the target exists and may not be written or has no write
  // permission at all (for the superuser too), ELOOP for links that lead to no file, EISDIR
  // when the target is not a regular file.
  int Create(const AnsiString& target);
  int Handle() const { return fd_; }
  const AnsiString& TempName() const { return tempName_; }
  const AnsiString& TargetName() const { return target_; }

  // Flushes the content to disk. 0 or errno.
  int Sync();
  // Renames the new file over the target and flushes the folder. 0 or errno (the new file is
  // then still there and the target unchanged).
  int Commit();
  // Hands over the descriptor (with its lock) after Commit; the object forgets it.
  int ReleaseHandle();
  // Closes and removes the new file (nothing after Commit).
  void Discard();

 private:
  int fd_ = -1;
  bool committed_ = false;
  AnsiString target_;    // the file actually replaced (a link's destination)
  AnsiString tempName_;
};

}  // namespace platform
