// Whole-file reads and writes for the program's own data files. A write goes to a new
// file created exclusively beside the target, is flushed to disk and then renamed over
// the target, so a crash or a full disk leaves either the old file or the new one,
// never a half-written one. The target keeps its permission bits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Core.h"

namespace platform {

// Replaces the content of Path with Data. Returns 0, or the errno value of the step
// that failed (the target is then unchanged and no temporary file is left behind).
// A new file gets mode 0666 less the umask; an existing one keeps its mode. When Path
// is a symbolic link, the file it points to is replaced and the link stays; links that
// lead to no file give ELOOP, an existing file without write permission EACCES (the
// steps are TReplacementFile's).
int WriteFileAtomically(const AnsiString& Path, std::string_view Data);
// The same for a file that is the user's alone (settings): the file gets mode 0600, also when
// the old one had another.
int WritePrivateFileAtomically(const AnsiString& Path, std::string_view Data);

// Reads the whole of Path into Data. Returns 0, or an errno value (EFBIG when the file
// is larger than MaxSize); Data is then empty.
int ReadWholeFile(const AnsiString& Path, std::size_t MaxSize, std::string& Data);

// Creates Path and its missing parents with the given mode; 0 or an errno value.
int CreateFolders(const AnsiString& Path, unsigned Mode = 0700);
// Creates Path as CreateFolders does and makes it the user's alone (mode 0700) when it
// already existed open to others (a folder of another user is left as it is).
int CreatePrivateFolder(const AnsiString& Path);

// The text of an errno value.
AnsiString ErrorMessage(int Error);

}  // namespace platform
