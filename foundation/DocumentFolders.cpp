/*
 * Turns the folder options into usable paths, falling back to the current folder for documents and
 * to an empty path for backups.
 */
#include "foundation/DocumentFolders.h"

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"

AnsiString GetInitialDocumentFolder() {
  const TOptions* o = Options();
  if (o != nullptr && o->LoadSave.UseDocFolder) {
    AnsiString folder = DecodePortablePath(o->LoadSave.DocFolder);
    if (!folder.empty()) {
      AddTrailingPathDelim(folder);
      if (CreateFolderPath(folder)) return folder;
    }
  }
  return GetCurrentFolder();
}

AnsiString GetBackupFolder() {
  const TOptions* o = Options();
  if (o == nullptr) return AnsiString();
  // The loop stops at one character, so a root folder "/" keeps its only delimiter.
  AnsiString folder = DecodePortablePath(o->Settings.BackupFolder);
  while (folder.size() > 1 && folder.back() == platform::PathDelim) folder.pop_back();
  return folder;
}
