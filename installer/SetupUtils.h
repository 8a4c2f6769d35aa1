// Small services of the setup program: its temporary files, folder moving and deleting,
// cluster rounding, the size texts of the components page and path joining. Folders it
// creates are written to the install log.
//
// Temporary files live in the user's private temporary folder (mode 0700), never a shared
// one, and are created exclusively, so nobody can plant a file or a link under their names.
#pragma once

#include <cstdint>

#include "foundation/Files.h"  // TDateTime
#include "platform/Core.h"

namespace installer {

// "~" and the letters of the setup's title: "~QuorvellWordProcessorSetup".
AnsiString GetSetupTempPrefix();
// Creates (exclusively, mode 0600) and returns the private temporary folder + prefix + n +
// ".tmp" for the first n from 0 that was free; empty when none could be made.
AnsiString MakeSetupTempFileName();
// Deletes every entry of the private temporary folder whose name begins with the prefix
// (folders with their content; links are removed, never followed).
void DeleteSetupTempFiles();

// The allocation unit of the folder's file system (4096 when unknown) and Size rounded up to it.
std::int64_t SetupClusterSize(const AnsiString& folder);
std::int64_t RoundUpToClusterSize(const AnsiString& folder, std::int64_t size);
// The bytes the user may still write on the folder's file system (its nearest existing parent).
std::int64_t FreeDiskSpace(const AnsiString& folder);

// "1 431": a blank in front of every group of three digits from the right.
AnsiString FormatThousands(std::int64_t number);
// "976 KB", "1 MB", "1 431 MB".
AnsiString FormatDiskSpace(std::int64_t bytes);

// Creates the folder with its parents, logging every folder made ("Made Dir: "); a link on
// the way is refused. True when the folder exists afterwards.
bool CreateFolderPathLogged(const AnsiString& folder);
// Deletes everything below the folder and the folder itself; links are removed as entries,
// never followed. A link given as the folder is removed itself.
void DeleteFolderTree(const AnsiString& folder);
// CreateFolderPath (Dest), CopyFolderTree (Source, Dest, overwriting) and DeleteFolderTree (Source).
void MoveFolderTree(const AnsiString& source, const AnsiString& dest);
// Folder with a trailing "/" and Name.
AnsiString JoinPath(const AnsiString& folder, const AnsiString& name);

// TDateTime (local time) and file times.
std::int64_t DateTimeToUnixTime(TDateTime value);
TDateTime UnixTimeToDateTime(std::int64_t seconds);

}  // namespace installer
