/*
 * Copies a document's file into the backup folder under a time-stamped name, and thins out, lists
 * and deletes the backups found there. The work on the folder starts with a fresh scan that
 * recognises backups by the stamp in their names and groups them by the name without it.
 * TDoc::CreateBackup first makes room, by number per document and then by total size, and copies
 * last. BackupCurrentText saves the text in memory to a temporary file and hands that to
 * CreateBackup. The functions at the end work on a given folder without a document.
 */
#include "docfiles/Backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "docfiles/DocSave.h"
#include "docfiles/SaveCommands.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/OperationBodies.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/FileWrite.h"
#include "platform/Shell.h"
#include "resources/CommandIds.h"

namespace {

using platform::PathDelim;

// Backup_MaxFiles is an index into this table, not a count: index 4 allows 6 backups per document.
// The final -1 means no limit.
constexpr std::int32_t CountLimits[10] = {1, 2, 3, 4, 6, 10, 20, 30, 50, -1};
// In minutes, picked by the index Backup_MinDiff: index 3 is 10 minutes, index 16 is 1440, a full
// day.
constexpr std::int32_t MinimumAges[17] = {1,   2,   5,   10,  15,  20,  30,  45,  60,
                                          120, 180, 240, 300, 360, 540, 720, 1440};
constexpr std::int64_t MegaByte = 1048576;
// Sub-folders deeper than this are not walked (a backup folder has one level of them).
constexpr int MaxWalkDepth = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The position of the extension's dot in a bare name; npos without one.
std::size_t ExtensionDot(const AnsiString& bareName) { return bareName.find_last_of('.'); }

// Changes A to Z only, whatever the locale; bytes of accented letters stay as they are, so such
// letters still differ by case in the comparisons below.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares as unsigned bytes, and a name that is the beginning of another comes first: "ab" before
// "abc". It is a strict order, as std::sort requires.
bool LessIgnoringCase(const AnsiString& a, const AnsiString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

struct TBackupEntry {
  AnsiString Path;
  // The document's file name, made by cutting the stamp out: "Letter YY-MM-DD HHMM.rtf" has the
  // key "Letter.rtf".
  AnsiString Key;
  AnsiString Stamp;  // the 14 characters of the stamp: names of one key sort by it
  std::int64_t MTime = 0;
  std::int64_t OnDisk = 0;
  // Device and inode identify the file itself, so a protected file is recognised under another
  // path as well.
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Removed = false;
};

struct TBackupFolderScan {
  std::vector<TBackupEntry> Backups;
  std::int64_t TotalOnDisk = 0;  // every regular file, backups or not
  std::int32_t Others = 0;       // entries that are neither backups nor folders
};

// Space taken on the disk rather than the file's length. st_blocks counts units of 512 bytes: a
// file of 1 byte that occupies 8 of them counts as 4096.
std::int64_t OnDiskSize(const struct stat& st) { return static_cast<std::int64_t>(st.st_blocks) * 512; }

// Lists the folder (an open descriptor, taken over) without following links.
void ScanFolder(int dirFd, const AnsiString& path, int depth, TBackupFolderScan& scan) {
  // From here on closedir closes the descriptor; if fdopendir fails it is still ours and must be
  // closed by hand.
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  // Sub-folders are walked after the listing, while dirFd stays open for openat. One descriptor is
  // therefore held per level, at most nine with the top folder at depth 0.
  std::vector<AnsiString> subFolders;
  while (const dirent* e = ::readdir(dir)) {
    const AnsiString name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // A file that vanished since the listing is simply not there.
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subFolders.push_back(name);
      continue;
    }
    if (!S_ISREG(st.st_mode)) {  // links, devices, sockets: not ours to count or wipe
      ++scan.Others;
      continue;
    }
    // Added before the name is tested, so files that are not backups use up the size limit too.
    scan.TotalOnDisk += OnDiskSize(st);
    TBackupEntry entry;
    if (!BackupDocumentKey(name, entry.Key)) {
      ++scan.Others;
      continue;
    }
    const std::size_t dot = ExtensionDot(name);
    // BackupDocumentKey has accepted the name, so at least a stamp's length precedes the dot and
    // the subtraction cannot wrap.
    const std::size_t stampAt = (dot == AnsiString::npos ? name.size() : dot) - BackupStampLength;
    entry.Stamp = name.substr(stampAt, BackupStampLength);
    entry.Path = path + name;
    entry.MTime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    entry.OnDisk = OnDiskSize(st);
    entry.Device = st.st_dev;
    entry.Inode = st.st_ino;
    scan.Backups.push_back(std::move(entry));
  }
  if (depth < MaxWalkDepth) {
    for (const AnsiString& sub : subFolders) {
      // O_NOFOLLOW makes the open fail if the folder was replaced by a link after fstatat looked
      // at it.
      const int fd = ::openat(dirFd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) ScanFolder(fd, path + sub + PathDelim, depth + 1, scan);
    }
  }
  ::closedir(dir);
}

// A folder that is missing, unreadable or itself a link gives an empty scan, not an error.
TBackupFolderScan ScanBackupFolder(const AnsiString& folder) {
  TBackupFolderScan scan;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) ScanFolder(fd, WithTrailingPathDelim(folder), 0, scan);
  return scan;
}

// Files that a backup clean-up must never remove: the file being backed up, the document's
// own file and every open document.
struct TProtectedFiles {
  std::vector<std::pair<dev_t, ino_t>> Ids;
  bool Contains(const TBackupEntry& e) const {
    if (std::find(Ids.begin(), Ids.end(), std::make_pair(e.Device, e.Inode)) != Ids.end()) return true;
    return DocManagerServices().IsDocOpen(e.Path);
  }
  void Add(const AnsiString& fileName) {
    // stat follows links, so a document named through a link protects the file it leads to. Empty
    // names and files that do not exist add nothing.
    struct stat st {};
    if (!fileName.empty() && ::stat(fileName.c_str(), &st) == 0) Ids.emplace_back(st.st_dev, st.st_ino);
  }
};

// The size is given back only if the file is really gone. Removed is set either way, so the pass
// over the total size does not try the same file again.
void RemoveBackup(TBackupEntry& e, TBackupFolderScan& scan) {
  WipeAndDeleteFile(e.Path);
  struct stat st {};
  if (::lstat(e.Path.c_str(), &st) != 0) scan.TotalOnDisk -= e.OnDisk;
  e.Removed = true;
}

bool NameTooLong(const AnsiString& path) {
  // PATH_MAX includes the closing zero byte, hence >=, while NAME_MAX does not, hence > for each
  // part between delimiters.
  if (path.size() >= PATH_MAX) return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(PathDelim, start);
    if (end == AnsiString::npos) end = path.size();
    if (end - start > NAME_MAX) return true;
    start = end + 1;
  }
  return false;
}

// Makes a folder of the backups (mode 0700); an existing folder stays as it is.
void MakeBackupFolder(const AnsiString& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
}

// Copies the source into a new file beside the target (mode 0600), gives it the source's
// last-write time and renames it over the target. 0 or errno; on failure the target is as it
// was and no new file is left.
int CopyToBackup(const AnsiString& source, const AnsiString& target) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer; fstat then turns away
  // everything but regular files.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in < 0) return errno;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return EINVAL;
  }
  const AnsiString folder = ExtractFilePath(target);
  AnsiString temp;
  int out = -1;
  // The new file lies in the target's folder because rename cannot cross file systems. Only a name
  // already taken leads to another number, up to 100 tries; other errors end the search.
  for (int n = 0; n < 100 && out < 0; ++n) {
    temp = folder + ".~Qzl" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
    out = platform::CreateFileExclusive(temp);
    if (out < 0 && out != -EEXIST) break;
  }
  if (out < 0) {
    ::close(in);
    return -out;
  }
  int error = 0;
  // 64 KiB, allocated once per thread and reused by later copies.
  static thread_local std::vector<char> buffer(1 << 16);
  std::int64_t offset = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0) break;
    error = platform::WriteAt(out, buffer.data(), static_cast<std::size_t>(got), offset);
    if (error != 0) break;
    offset += got;
  }
  ::close(in);
  // The data must be on the disk before the rename, or a crash could leave the backup's name on an
  // incomplete file.
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (error == 0) {
    // Set after the last write, which would change the time again. CreateBackup measures the age
    // of a backup by this time, so it must be the source's.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  ::close(out);
  // The rename replaces an existing target in one step; until then an older backup of that name
  // stays whole.
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

}  // namespace

// The stamp goes before the last dot, so the extension survives: "a.b.rtf" becomes "a.b YY-MM-DD
// HHMM.rtf". Without a dot it goes at the end. The time is local, and tm_year counts from 1900, so
// 124 gives "24".
AnsiString BackupFileName(const AnsiString& documentName, std::time_t lastWrite) {
  const AnsiString bare = ExtractFileName(documentName);
  const std::size_t dot = ExtensionDot(bare);
  std::tm t{};
  ::localtime_r(&lastWrite, &t);
  // " YY-MM-DD HHMM", every number two digits.
  const int numbers[5] = {t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
  AnsiString stamp = " ";
  for (int i = 0; i < 5; ++i) {
    // The remainder is negative for years before 1900; clamping keeps both characters digits. A 7
    // is written as "07".
    const int n = std::clamp(numbers[i], 0, 99);
    stamp += static_cast<char>('0' + n / 10);
    stamp += static_cast<char>('0' + n % 10);
    if (i < 2)
      stamp += '-';
    else if (i == 2)
      stamp += ' ';
  }
  if (dot == AnsiString::npos) return bare + stamp;
  return bare.substr(0, dot) + stamp + bare.substr(dot);
}

// The reverse of BackupFileName, and the only test of what counts as a backup; the two must change
// together. The key is left alone when the name does not fit.
bool BackupDocumentKey(const AnsiString& bareName, AnsiString& key) {
  const std::size_t dot = ExtensionDot(bareName);
  const std::size_t end = dot == AnsiString::npos ? bareName.size() : dot;
  if (end < BackupStampLength) return false;
  const char* s = bareName.data() + (end - BackupStampLength);
  // " YY-MM-DD HHMM"
  static const char pattern[] = " 00-00-00 0000";
  for (std::size_t i = 0; i < BackupStampLength; ++i) {
    // A '0' in the pattern accepts any digit and the other characters must match exactly. Month,
    // day and time are not checked for range.
    if (pattern[i] == '0' ? !IsDigit(s[i]) : s[i] != pattern[i]) return false;
  }
  key = bareName.substr(0, end - BackupStampLength) + bareName.substr(end);
  return true;
}

// An index outside the table takes the nearest end: 12 is read as 9 and gives no limit.
std::int32_t BackupCountLimit(std::int32_t index) { return CountLimits[std::clamp(index, 0, 9)]; }

std::int32_t BackupMinimumAge(std::int32_t index) { return MinimumAges[std::clamp(index, 0, 16)]; }

// Grows the limit by a fifth, at least 1 MB, until the needed bytes fit: 100 MB with 130 MB needed
// goes to 120, then 144. The arithmetic is in 64 bits and stops at the largest 32-bit value.
std::int32_t RaiseBackupSizeLimit(std::int32_t megabytes, std::int64_t neededBytes) {
  std::int64_t value = std::max<std::int64_t>(megabytes, 1);
  const std::int64_t top = std::numeric_limits<std::int32_t>::max();
  while (value * MegaByte < neededBytes && value < top)
    value = std::min(top, std::max(value + 1, value * 120 / 100));
  return static_cast<std::int32_t>(value);
}

// True also means that no backup was due: the option is off, the source is no regular file, there
// is no folder, or the newest backup is recent enough. False means the user did not settle the
// size question, the name is too long, or a failed copy was not retried.
bool TDoc::CreateBackup(const AnsiString& documentName, const AnsiString& sourceFile) {
  TOptions* options = Options();
  if (options == nullptr) return true;
  TLoadSaveOptions& o = options->LoadSave;
  const bool requested = Flag(dsBackupRequested);
  if (!o.CreateBackup && !requested) return true;
  // The corrected values are written back into the options, so the code below can use them as they
  // are.
  o.Backup_MaxFiles = std::clamp(o.Backup_MaxFiles, 0, 9);
  o.Backup_MinDiff = std::clamp(o.Backup_MinDiff, 0, 16);
  o.Backup_MaxAmount = std::max(o.Backup_MaxAmount, 1);

  struct stat source {};
  if (::stat(sourceFile.c_str(), &source) != 0 || !S_ISREG(source.st_mode))
    return true;  // nothing to back up
  const AnsiString folder = GetBackupFolder();
  if (folder.empty()) return true;
  MakeBackupFolder(folder);

  TBackupFolderScan scan = ScanBackupFolder(folder);
  // Names that differ only in case end up next to each other but not mixed, because the loop below
  // groups by exact key. Within a key the stamps, with the year first, sort by time.
  std::sort(scan.Backups.begin(), scan.Backups.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
    if (a.Key != b.Key) {
      if (LessIgnoringCase(a.Key, b.Key)) return true;
      if (LessIgnoringCase(b.Key, a.Key)) return false;
      return a.Key < b.Key;
    }
    if (a.Stamp != b.Stamp) return a.Stamp < b.Stamp;
    return a.Path < b.Path;
  });
  TProtectedFiles kept;
  kept.Add(sourceFile);
  kept.Add(documentName);
  kept.Add(FileName);

  const AnsiString ownKey = ExtractFileName(documentName);
  const std::int32_t countLimit = BackupCountLimit(o.Backup_MaxFiles);
  const std::int64_t sourceTime = static_cast<std::int64_t>(source.st_mtim.tv_sec);
  for (std::size_t first = 0; first < scan.Backups.size();) {
    std::size_t last = first;
    while (last < scan.Backups.size() && scan.Backups[last].Key == scan.Backups[first].Key) ++last;
    // The key is compared with the document's name, not with the source's, which may be a
    // temporary copy.
    const bool own = scan.Backups[first].Key == ownKey;
    if (own && !requested) {
      std::int64_t newest = std::numeric_limits<std::int64_t>::min();
      for (std::size_t i = first; i < last; ++i) newest = std::max(newest, scan.Backups[i].MTime);
      // With index 3 this is 600 seconds: a source written 9 minutes after the newest backup gets
      // no new one. A source older than that backup gives a negative difference and is skipped as
      // well. A requested backup does not come here.
      if (sourceTime - newest < static_cast<std::int64_t>(BackupMinimumAge(o.Backup_MinDiff)) * 60)
        return true;
    }
    if (countLimit >= 0) {
      // Files that are never removed are not counted either.
      const std::int64_t keep = own ? countLimit - 1 : countLimit;
      // For the document's own group one place is left free for the copy to come. With a limit of
      // 3 and five removable backups, keep is 2 and the three oldest go.
      std::vector<TBackupEntry*> removable;
      for (std::size_t i = first; i < last; ++i)
        if (!kept.Contains(scan.Backups[i])) removable.push_back(&scan.Backups[i]);
      // The loop ends at the latest when i reaches the size, since keep is never below 0, so the
      // unsigned difference does not wrap.
      for (std::size_t i = 0; static_cast<std::int64_t>(removable.size() - i) > keep; ++i)
        RemoveBackup(*removable[i], scan);
    }
    first = last;
  }

  const std::int64_t sourceOnDisk = OnDiskSize(source);
  // The new copy's space is set aside beforehand, so that the folder stays within the limit with
  // the copy in it.
  if (scan.TotalOnDisk > static_cast<std::int64_t>(o.Backup_MaxAmount) * MegaByte - sourceOnDisk) {
    const TModalResult answer = ShowOptionalMessage(OptionalMessages[5].Text, mkConfirmation, 5);
    if (answer == mrYes) {
      std::vector<TBackupEntry*> byAge;
      for (TBackupEntry& e : scan.Backups)
        if (!e.Removed && !kept.Contains(e)) byAge.push_back(&e);
      // Oldest first across all documents; backups with equal times keep their order by document.
      std::stable_sort(byAge.begin(), byAge.end(),
                       [](const TBackupEntry* a, const TBackupEntry* b) { return a->MTime < b->MTime; });
      for (TBackupEntry* e : byAge) {
        if (scan.TotalOnDisk <= static_cast<std::int64_t>(o.Backup_MaxAmount) * MegaByte - sourceOnDisk)
          break;
        RemoveBackup(*e, scan);
      }
    } else if (answer == mrNo) {
      // What is there plus the new copy becomes the needed size, so nothing has to be removed.
      o.Backup_MaxAmount = RaiseBackupSizeLimit(o.Backup_MaxAmount, scan.TotalOnDisk + sourceOnDisk);
    } else {
      SaveCommandServices().ExecuteCommand(cmBackupOptions);
      return false;
    }
  }

  // Clears the folders that the removals emptied. It must come before the target folder is made,
  // which is empty until the copy arrives and would be taken away too.
  RemoveEmptySubfolders(folder);
  AnsiString targetFolder = WithTrailingPathDelim(folder);
  // Index 0 allows a single backup per document, and then no separate folder is used.
  if (o.Backup_SepFolders && o.Backup_MaxFiles > 0) targetFolder += ownKey + PathDelim;
  // The stamp is the source's last write, not the present time. It is exact to the minute, so a
  // second backup from the same minute replaces the first.
  const AnsiString target = targetFolder + BackupFileName(documentName, source.st_mtim.tv_sec);
  BackupMarker = UndoIndex;
  LastBackupTime = DateTimeNow();
  if (NameTooLong(target)) {
    ShowInformation(
        FormatMessageText("Quorvell cannot back up\r\"%s\"\rbecause this filename is too long.\r\rPlease "
                          "either disable the \"Create "
                          "backup files\" option of Quorvell (launch \"Tools | Options...\", \"Load/Save\", "
                          "\"Backup Files...\"), or "
                          "save this document with a shorter filename (use \"File | Save As...\").",
                          {documentName}));
    return false;
  }
  const AnsiString backupName = ExtractFileName(target);
  for (;;) {
    // Made anew on each try, so a folder that was missing or could not be created gets another
    // chance on Retry. The last delimiter is cut off.
    MakeBackupFolder(targetFolder.substr(0, targetFolder.size() - 1));
    if (CopyToBackup(sourceFile, target) == 0) return true;
    const AnsiString text = FormatMessageText(
        "Error creating backup file (%s) for document \"%s\". Please, check whether file \"%s\" is not "
        "locked by "
        "another application and there is enough free space on the destination drive.",
        {backupName, ownKey, backupName});
    if (ShowMessageBox(text, mkError, mbsRetryCancel) != mrRetry) return false;
  }
}

// The backup is named after the document although its source is a temporary file, and takes the
// rtf extension for the two formats tested here.
bool BackupCurrentText(TDoc& doc, bool requested) {
  AnsiString documentName = doc.FileName;
  if (doc.Flag(dsClippyBank))
    documentName = "Zivire Reza.rtf";
  else if (doc.Format == dfOdt || doc.Format == dfWrite)
    documentName = ChangeFileExtension(documentName, "rtf");
  const AnsiString copy = MakeTempFileNameOfKind(tfkTemp);
  if (copy.empty()) return false;
  bool ok;
  {
    TFlagScope writing(doc, dsWritingBackup, true);
    ok = doc.SaveCopyAs(copy, false) == scSaved;
  }
  if (ok) {
    // CreateBackup reads this flag: when set, it goes ahead even with the option off and skips the
    // minimum age.
    TFlagScope request(doc, dsBackupRequested, requested);
    ok = doc.CreateBackup(documentName, copy);
  }
  // The temporary copy holds the document's text, so it is wiped whether or not the backup
  // succeeded.
  WipeAndDeleteFile(copy);
  return ok;
}

namespace {

bool SameIgnoringCase(const AnsiString& a, const AnsiString& b) {
  return !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

// The backups sorted by document (ignoring case), oldest first within one.
void SortByDocument(std::vector<TBackupEntry>& backups) {
  // Unlike the order in CreateBackup, names that differ only in case form one group here, sorted
  // together by stamp. The loops that use SameIgnoringCase rely on equal keys being adjacent.
  std::sort(backups.begin(), backups.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
    if (LessIgnoringCase(a.Key, b.Key)) return true;
    if (LessIgnoringCase(b.Key, a.Key)) return false;
    if (a.Stamp != b.Stamp) return a.Stamp < b.Stamp;
    return a.Path < b.Path;
  });
}

// Removes the backup unless it is an open document; counts what was removed and what stays.
void RemoveCounted(TBackupEntry& e, TBackupCleanUp& result) {
  if (DocManagerServices().IsDocOpen(e.Path)) {
    ++result.Kept;
    return;
  }
  WipeAndDeleteFile(e.Path);
  struct stat st {};
  // Success is judged by whether the file is still there, so a backup that could not be deleted
  // counts as kept.
  if (::lstat(e.Path.c_str(), &st) == 0) {
    ++result.Kept;
  } else {
    ++result.Removed;
    e.Removed = true;
  }
}

// Removes the sub-folders (any depth, never through a link) that hold nothing.
void RemoveEmptyFolders(int dirFd, int depth) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  std::vector<AnsiString> subFolders;
  while (const dirent* e = ::readdir(dir)) {
    const AnsiString name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) subFolders.push_back(name);
  }
  for (const AnsiString& sub : subFolders) {
    if (depth < MaxWalkDepth) {
      const int fd = ::openat(dirFd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // Inner folders go first, so a chain of empty folders disappears in one pass.
      if (fd >= 0) RemoveEmptyFolders(fd, depth + 1);
    }
    ::unlinkat(dirFd, sub.c_str(), AT_REMOVEDIR);  // fails, and stays, unless empty
  }
  ::closedir(dir);
}

// Only what lies below the folder is removed, never the folder itself.
void RemoveEmptyFoldersBelow(const AnsiString& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) RemoveEmptyFolders(fd, 0);
}

}  // namespace

// Here the limit is a number of backups, not an index. A negative limit keeps everything; 0
// removes every backup that is not open as a document.
TBackupCleanUp TrimBackups(const AnsiString& folder, std::int32_t limit) {
  TBackupCleanUp result;
  TBackupFolderScan scan = ScanBackupFolder(folder);
  result.Kept = scan.Others;
  if (limit < 0) {
    result.Kept += static_cast<std::int32_t>(scan.Backups.size());
    return result;
  }
  SortByDocument(scan.Backups);
  for (std::size_t first = 0; first < scan.Backups.size();) {
    std::size_t last = first;
    while (last < scan.Backups.size() && SameIgnoringCase(scan.Backups[last].Key, scan.Backups[first].Key)) ++last;
    const std::size_t count = last - first;
    // Five backups with a limit of 3 give an excess of 2, the two oldest. The comparison comes
    // first because the unsigned difference would wrap for smaller groups. An open one among them
    // is kept without another going in its place.
    const std::size_t excess = count > static_cast<std::size_t>(limit) ? count - static_cast<std::size_t>(limit) : 0;
    for (std::size_t i = first; i < last; ++i) {
      if (i - first < excess)
        RemoveCounted(scan.Backups[i], result);
      else
        ++result.Kept;
    }
    first = last;
  }
  RemoveEmptyFoldersBelow(folder);
  return result;
}

// A null list means all backups, while an empty list removes none.
TBackupCleanUp DeleteBackups(const AnsiString& folder, const std::vector<AnsiString>* documents) {
  TBackupCleanUp result;
  TBackupFolderScan scan = ScanBackupFolder(folder);
  result.Kept = scan.Others;
  if (documents == nullptr) {
    for (TBackupEntry& e : scan.Backups) RemoveCounted(e, result);
  } else {
    // One step of the progress per document.
    IOperationServices& progress = OperationServices();
    progress.BeginProgress("Deleting Backup Files...", static_cast<std::int32_t>(documents->size()));
    // Marks the backups already matched, so a document listed twice does not handle them again;
    // those never matched are counted as kept at the end.
    std::vector<bool> done(scan.Backups.size(), false);
    for (std::size_t d = 0; d < documents->size(); ++d) {
      for (std::size_t i = 0; i < scan.Backups.size(); ++i)
        if (!done[i] && SameIgnoringCase((*documents)[d], scan.Backups[i].Key)) {
          done[i] = true;
          RemoveCounted(scan.Backups[i], result);
        }
      progress.StepProgress();
    }
    progress.EndProgress();
    for (std::size_t i = 0; i < scan.Backups.size(); ++i)
      if (!done[i]) ++result.Kept;
  }
  RemoveEmptyFoldersBelow(folder);
  return result;
}

// After sorting, equal names are adjacent, so comparing with the last one added is enough. Where
// the case differs, the spelling of the oldest backup is returned.
std::vector<AnsiString> BackedUpDocuments(const AnsiString& folder) {
  TBackupFolderScan scan = ScanBackupFolder(folder);
  SortByDocument(scan.Backups);
  std::vector<AnsiString> documents;
  for (const TBackupEntry& e : scan.Backups)
    if (documents.empty() || !SameIgnoringCase(documents.back(), e.Key)) documents.push_back(e.Key);
  return documents;
}

// Counts every regular file found, not just the backups, as the size limit in CreateBackup does.
std::int64_t BackupFolderSize(const AnsiString& folder) { return ScanBackupFolder(folder).TotalOnDisk; }

std::vector<AnsiString> BackupFiles(const AnsiString& folder) {
  TBackupFolderScan scan = ScanBackupFolder(folder);
  SortByDocument(scan.Backups);
  std::vector<AnsiString> files;
  for (const TBackupEntry& e : scan.Backups) files.push_back(e.Path);
  return files;
}
