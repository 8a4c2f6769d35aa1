// Folder operations: create, test, list, measure, copy, wipe and recycle.
//
// Folder names end with "/" where a routine returns one. The walks list every entry of a
// folder but "." and ".."; none follows a symbolic link (a link is an entry of its own, never
// a way into another folder), so a walk cannot loop or leave the folder it was given. Names are
// bytes: names that are not UTF-8 are handled like any other.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

// Copies what is left to read from one open file to another; false on a read or write error.
bool CopyFileData(int in, int out);
// Copies a regular file (FIFOs and devices are refused without blocking) to a target opened
// with OpenFlags; a new target takes the source's permission bits.
bool CopyFileInto(const AnsiString& from, const AnsiString& to, int openFlags);

// Appends "/" to a non-empty path that does not end with one.
void AddTrailingPathDelim(AnsiString& path);
AnsiString WithTrailingPathDelim(AnsiString path);

// Whether Folder names an existing folder (a link to a folder counts).
bool FolderExists(const AnsiString& folder);

// Creates the folder and every missing parent, parents first; nothing when it exists.
// True when the folder exists afterwards.
bool CreateFolderPath(const AnsiString& folder);

// No entry in the folder; also true when the folder does not exist.
bool IsFolderEmpty(const AnsiString& folder);

// The folder names of a relative folder path that ends with "/", outermost first.
void SplitPathIntoFolders(const AnsiString& path, std::vector<AnsiString>& list);

// The allocation unit of the file system that holds Folder, in bytes; 0 when unknown.
std::int64_t GetClusterSize(const AnsiString& folder);

// The space the regular files of the folder and all its sub-folders take: each file's size
// rounded up to a whole number of allocation units of its folder's file system.
std::int64_t GetFolderSize(const AnsiString& folder);

// Adds the full names of the regular files matching Mask in Folder and all its sub-folders;
// a folder's sub-folders (in name order) are visited before its own files. Mask "*" or "*.*"
// takes every file, "*.ext" the files whose extension is ext in any letter case, other masks
// are shell patterns. With AddEmptyFolders a sub-folder in which neither a sub-folder nor a
// matching file was found is added itself, with a trailing "/"; the starting folder never is.
void FindFilesRecursive(const AnsiString& folder, const AnsiString& mask, std::vector<AnsiString>& list,
                        bool addEmptyFolders);
std::vector<AnsiString> FindFilesRecursive(const AnsiString& folder, const AnsiString& mask);

// Removes each direct sub-folder that is empty (one level only).
void RemoveEmptySubfolders(const AnsiString& folder);

// Overwrites a file with zeros and deletes it. A file the user may not write (by its write
// bit, also for root) or cannot open is left in place. Links, files with further hard links
// and entries that are not regular files of the user are unlinked without being opened.
void WipeAndDeleteFile(const AnsiString& fileName);

// Wipes and deletes every file of the folder and its sub-folders, removing each folder after
// its content (a folder that keeps something stays). A link given as Folder is unlinked.
void WipeAndDeleteFolder(const AnsiString& folder);

// What moving or renaming a file gave: done; refused because another holder locks the file the
// way a loaded document's file is locked (advisory lock, also this program's own documents);
// failed for any other reason.
enum class TFileMoveResult : std::uint8_t { Moved, Locked, Failed };

// Moves a file or folder to the user's trash. A locked file stays where it is.
TFileMoveResult MoveToRecycleBin(const AnsiString& fileName);

// Renames a file, never over an existing entry (a name differing only in case from the file's
// own counts as free where the file system tells them apart). A locked file keeps its name.
TFileMoveResult RenameFileNoReplace(const AnsiString& from, const AnsiString& to);

// Copies the tree below Source into Dest (created when missing). Only entries that existed
// before the copy began are copied, so Dest may lie inside Source; links are not copied. An
// existing target file is replaced only with Overwrite. Errors of single entries are ignored.
void CopyFolderTree(const AnsiString& source, const AnsiString& dest, bool overwrite);
