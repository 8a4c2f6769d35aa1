// The portable copy: the program copies itself with the user's data and settings to a folder
// on a removable drive ("to drive"), or, run from such a copy, back into a normal
// installation ("to PC"). What to copy is a pair of parallel lists (a target ending in "/" is
// a folder to create), worked through by a worker that reports through the worker status.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/DataFolders.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "services/WorkerStatus.h"

namespace services {

struct TCopyLists {
  std::vector<AnsiString> Sources;
  std::vector<AnsiString> Targets;
  // Target ending in "/": the source's file name is appended.
  void AddFile(const AnsiString& source, const AnsiString& target);
  // Every file below the folder, and every empty sub-folder as a folder to create.
  void AddFolder(const AnsiString& sourceFolder, const AnsiString& targetFolder);
};

// The data folder a normal installation uses, also while running portable: kind 0 the data
// home's "Quorvell", kind 3 the configuration home's, any other the documents folder's.
AnsiString GetPCDataFolder(int kind);

// The lists of a copy to a drive: the program's files, the documents data folder and the
// settings file (IniFile, written before) as "Quorvell.ini" beside the program.
TCopyLists ToDriveLists(const AnsiString& programFolder, const AnsiString& documentsFolder,
                        const AnsiString& iniFile, const AnsiString& destFolder);
// The lists of a copy to the PC: the user's files of the portable folder into the documents
// data folder (not the program's own files, not temporary files), the program's files into
// the destination.
TCopyLists ToPCLists(const AnsiString& programFolder, const AnsiString& pcDocumentsFolder,
                     const AnsiString& destFolder);

// Copies one entry; a failure asks (Abort, Retry, Ignore): false on Abort. A missing source
// is passed over. Never writes through a link at the target.
bool CopyOneFile(const AnsiString& source, const AnsiString& target, TWorkerStatus& status);
// The worker's body: the lists in order, Progress counting files; State 3 at the end, 4 when
// aborted.
void RunCopyLists(const TCopyLists& lists, TWorkerStatus& status);

// The destination typed or chosen: trimmed, a relative one replaced by the drive, a path on
// the wrong kind of drive moved to the chosen drive, no trailing "/", and "Quorvell" added to
// a bare drive or the program files' folder.
AnsiString NormalizeCopyDestination(const AnsiString& text, const AnsiString& driveRoot, bool toPC,
                                    const AnsiString& currentRoot, bool onWrongKind);

// A favourite (an application entry naming a document) whose document lies inside the
// documents data folder gets "%" + the rest of the path as its argument, unless its argument
// is already a portable path, so that it finds the document in the copy's data folder too.
void MakeFavoriteLinkPortable(const AnsiString& linkFile, const AnsiString& documentsFolder);
// Every favourite below the folder, from the last found to the first.
void MakeFavoriteLinksPortable(const AnsiString& favoritesFolder, const AnsiString& documentsFolder);

// For its life, paths on the running program's volume are written as they are, not relative to
// the volume: the settings written for a non-portable copy must not point at a volume it does
// not run from (paths inside the documents data folder keep their "%" form and so land in the
// new copy's data folders).
class TProgramDrivePathsKept final : public IProgramDrivePaths {
 public:
  TProgramDrivePathsKept() : scope_(ProgramDrivePathsSlot, *this) {}
  bool KeepProgramDrivePaths() override { return true; }

 private:
  platform::TScopedService<IProgramDrivePaths> scope_;
};

// The program files of a copy (beside the program): copied both ways, never into the data.
extern const char* const ProgramOwnFiles[];
extern const std::size_t ProgramOwnFileCount;

}  // namespace services
