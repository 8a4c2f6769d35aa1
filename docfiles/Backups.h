// Backup files: before a document's file is overwritten, a copy of it goes into the backup
// folder (TDoc::CreateBackup), named after the document and stamped with the last-write time
// of the file backed up: "Letter.rtf" written on 31 May 2024 at 17:42 is backed up as
// "Letter 24-05-31 1742.rtf". The options keep a number of backups per document, a minimum
// age before the next one and a size limit for the whole folder.
//
// The backup folder may hold anything (it may be the documents folder): only regular files
// whose names carry the stamp count as backups; links are never followed, folders never
// wiped, and neither the file being backed up nor an open document is removed.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;

// The stamp " YY-MM-DD HHMM" is this long.
inline constexpr std::size_t BackupStampLength = 14;

// The backup's name for a document (its bare name, or a path whose folder is dropped) of that
// last-write time (local time).
AnsiString BackupFileName(const AnsiString& documentName, std::time_t lastWrite);
// The document key of a backup's bare name: the name without the stamp before the extension.
// False when the name carries no stamp (not a backup).
bool BackupDocumentKey(const AnsiString& bareName, AnsiString& key);

// The number of backups kept per document for the option's index (clamped to 0..9); -1 for
// unlimited.
std::int32_t BackupCountLimit(std::int32_t index);
// The minimum age of the last backup, in minutes, for the option's index (clamped to 0..16).
std::int32_t BackupMinimumAge(std::int32_t index);
// The folder size limit, in megabytes, raised step by step (each step max(value + 1,
// value * 120 / 100)) until it holds neededBytes.
std::int32_t RaiseBackupSizeLimit(std::int32_t megabytes, std::int64_t neededBytes);

// The Create Backup command (requested) and the periodic backup: the current text is written
// to a temporary copy, which is backed up under the document's name ("Zivire Reza.rtf" for the
// collecting document, the extension "rtf" for formats that are saved as RTF) and then wiped.
// False when the copy could not be written or the backup stopped.
bool BackupCurrentText(TDoc& doc, bool requested);

// The clean-ups of the backup options' dialogs. Only regular files whose names carry the stamp
// are removed (each overwritten with zeros first), never an open document; links are not
// followed and sub-folders go only when they are left empty. Whatever else the folder holds
// stays, and is counted.
struct TBackupCleanUp {
  std::int32_t Removed = 0;
  std::int32_t Kept = 0;  // files left in the folder: not backups, open, or not removable
};
// Keeps the newest limit backups of every document (documents compared ignoring case); a
// negative limit keeps all.
TBackupCleanUp TrimBackups(const AnsiString& folder, std::int32_t limit);
// Removes the backups of the documents named (compared ignoring case; the operations' progress,
// "Deleting Backup Files...", advancing a step per document), or every backup when documents
// is nullptr.
TBackupCleanUp DeleteBackups(const AnsiString& folder, const std::vector<AnsiString>* documents);
// The documents that have backups in the folder, each once (ignoring case), sorted.
std::vector<AnsiString> BackedUpDocuments(const AnsiString& folder);
// The disk space of every regular file below the folder, in bytes.
std::int64_t BackupFolderSize(const AnsiString& folder);
// The backups below the folder (full paths, sorted by document, oldest first).
std::vector<AnsiString> BackupFiles(const AnsiString& folder);
