// The desktop's list of recently used files: the bookmark file "recently-used.xbel" in the
// user's data folder ($XDG_DATA_HOME), which the desktop's file choosers and launchers read and
// other programs write. Opened documents are announced there, as the program announces them to
// the shell's recent documents elsewhere.
//
// The file is someone else's too, so it is changed with care: a file that is not a bookmark
// list (its root is not "xbel") is left alone, every other program's bookmark is kept as it was
// read, and the new text replaces the file atomically.
#pragma once

#include <string_view>

#include "platform/Core.h"

struct TRecentFileEntry {
  AnsiString FileName;  // absolute path (bytes as the file system has them)
  AnsiString MimeType;  // "application/rtf"; empty: "application/octet-stream"
  AnsiString When;      // ISO 8601 in UTC with microseconds ("2026-12-19T11:00:00.000000Z")
};

// The largest list read; a bigger file is left alone.
inline constexpr std::size_t MaxRecentListBytes = 16u << 20;

// The list's text with the file as its newest bookmark: a bookmark of the same file is
// replaced (its "added" time and its count of this program's uses carried over). An empty
// existing text starts a new list. False, result untouched, when the existing text is not a
// bookmark list.
bool AddRecentBookmark(std::string_view existing, const TRecentFileEntry& entry, AnsiString& result);

// $XDG_DATA_HOME/recently-used.xbel.
AnsiString DesktopRecentFilesPath();
// The current time in the form of TRecentFileEntry::When.
AnsiString RecentFileTimeNow();
// Adds the file to the list at listPath (created when missing); false when the list could not
// be read or written or is not a bookmark list.
bool AnnounceRecentFile(const AnsiString& fileName, const AnsiString& listPath);
