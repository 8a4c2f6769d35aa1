/*
 * Plans and carries out copying the program with its documents to a drive or back to the computer.
 * ToDriveLists and ToPCLists only collect pairs of source and target paths in a TCopyLists;
 * RunCopyLists later takes the pairs in order and passes each to CopyOneFile. A target ending in
 * "/" stands for a folder to create. Questions, progress, pausing and the final state all go
 * through the TWorkerStatus. Two further steps stand apart from the lists: rewriting favourite
 * links so that they no longer depend on the documents folder's place, and turning a typed
 * destination into a usable path.
 */
#include "services/PortableCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/ShortcutFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"

namespace services {

namespace {

constexpr TMessageButtons AbortRetryIgnore = 112;

// lstat looks at the entry itself, so a link to a folder does not count as a folder when the path
// has no trailing slash.
bool IsDirectory(const AnsiString& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFileOrFolder(const AnsiString& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
}

// Folds A to Z only, independent of the locale; bytes of other letters must match exactly.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool SameIgnoringCase(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Folders of the program (copied as they are) beside its own files.
const char* const ProgramOwnFolders[] = {"help", "Licences", "Hyphenation-Licences", "Spellcheck"};

}  // namespace

const char* const ProgramOwnFiles[] = {"Quorvell", "Hyphenation.dat", "License.txt", "Quorvell.qrvn", "Quorvell.qrvn.txt"};
const std::size_t ProgramOwnFileCount = sizeof ProgramOwnFiles / sizeof ProgramOwnFiles[0];

// Sources and Targets belong together by index, so both must grow in step. A target ending in "/"
// gets the source's file name appended; any other target is taken as the full new name.
void TCopyLists::AddFile(const AnsiString& source, const AnsiString& target) {
  Sources.push_back(source);
  Targets.push_back(!target.empty() && target.back() == '/' ? target + ExtractFileName(source) : target);
}

void TCopyLists::AddFolder(const AnsiString& sourceFolder, const AnsiString& targetFolder) {
  const AnsiString source = WithTrailingPathDelim(sourceFolder), target = WithTrailingPathDelim(targetFolder);
  std::vector<AnsiString> found;
  FindFilesRecursive(source, "*", found, true);
  for (const AnsiString& path : found) {
    // Makes sure the path really starts with the source folder before that many characters are cut
    // off: "/a/b/c.txt" below "/a/" becomes the target folder plus "b/c.txt".
    if (path.compare(0, source.size(), source) != 0) continue;
    Sources.push_back(path);
    Targets.push_back(target + path.substr(source.size()));
  }
}

AnsiString GetPCDataFolder(int kind) {
  AnsiString base;
  if (kind == 0) base = platform::UserDataHome();
  else if (kind == 3) base = platform::UserConfigHome();
  // An empty base or a bare "/" is replaced by the documents folder, as are all kinds other than 0
  // and 3.
  if (base.size() <= 1) base = platform::UserDocumentsFolder();
  return WithTrailingPathDelim(base) + platform::ProgramFolderName + "/";
}

TCopyLists ToDriveLists(const AnsiString& programFolder, const AnsiString& documentsFolder, const AnsiString& iniFile,
                        const AnsiString& destFolder) {
  TCopyLists lists;
  const AnsiString program = WithTrailingPathDelim(programFolder), dest = WithTrailingPathDelim(destFolder);
  // Files are listed without checking that they exist; CopyOneFile passes over a missing source
  // without a question.
  for (const char* name : ProgramOwnFiles) lists.AddFile(program + name, dest);
  for (const char* name : ProgramOwnFolders)
    if (IsDirectory(program + name)) lists.AddFolder(program + name, dest + name);
  if (!documentsFolder.empty()) lists.AddFolder(documentsFolder, dest);
  // Stored under a fixed name, whatever the source file is called. As it comes last, it replaces a
  // file of that name copied from the documents folder.
  if (!iniFile.empty()) lists.AddFile(iniFile, dest + "Quorvell.ini");
  return lists;
}

// Sorts the drive's program folder into two targets: whatever is not the program's own goes to the
// documents folder, then the program's files and folders go to the destination. The settings file
// and ".tmp" files are left out of both.
TCopyLists ToPCLists(const AnsiString& programFolder, const AnsiString& pcDocumentsFolder, const AnsiString& destFolder) {
  TCopyLists lists;
  const AnsiString program = WithTrailingPathDelim(programFolder), dest = WithTrailingPathDelim(destFolder);
  const AnsiString docs = WithTrailingPathDelim(pcDocumentsFolder);
  std::vector<AnsiString> names;
  if (DIR* dir = ::opendir(program.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const AnsiString name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  // readdir gives no fixed order; sorting makes the copy order the same each time.
  std::sort(names.begin(), names.end());
  for (const AnsiString& name : names) {
    const AnsiString path = program + name;
    if (IsDirectory(path)) {
      // Folder names are compared exactly, while the file names below are compared without regard
      // to case.
      const bool own = std::any_of(std::begin(ProgramOwnFolders), std::end(ProgramOwnFolders),
                                   [&](const char* f) { return name == f; });
      if (!own) lists.AddFolder(path, docs + name);
      continue;
    }
    const bool own = SameIgnoringCase(name, "Quorvell.ini") ||
                     std::any_of(std::begin(ProgramOwnFiles), std::end(ProgramOwnFiles),
                                 [&](const char* f) { return SameIgnoringCase(name, f); });
    const bool temporary = name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".tmp");
    // Folders have been dealt with above, so only regular files get through here; links, sockets
    // and devices are left out.
    if (!own && !temporary && IsFileOrFolder(path)) lists.AddFile(path, docs);
  }
  for (const char* name : ProgramOwnFiles) lists.AddFile(program + name, dest);
  for (const char* name : ProgramOwnFolders)
    if (IsDirectory(program + name)) lists.AddFolder(program + name, dest + name);
  return lists;
}

// Changes a link only if it starts an application lying inside the documents folder, and leaves
// the file alone when any check fails. The path below that folder is stored as an argument after
// "%": with documents in "/home/u/Docs/", the target "/home/u/Docs/a/b.rtf" gives "%a/b.rtf".
void MakeFavoriteLinkPortable(const AnsiString& linkFile, const AnsiString& documentsFolder) {
  struct stat st {};
  if (documentsFolder.empty() || ::lstat(linkFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::string text;
  TDesktopEntry entry;
  std::vector<AnsiString> args;
  if (platform::ReadWholeFile(linkFile, MaxShortcutFileSize, text) != 0 || !ParseDesktopEntry(text, entry) ||
      entry.Type != "Application" || !SplitDesktopExec(entry.Exec, args))
    return;
  AnsiString arguments;
  for (std::size_t i = 1; i < args.size(); ++i) arguments += (i > 1 ? " " : "") + args[i];
  // A leading "%" marks a link already rewritten, so a second run leaves it as it is.
  if (!arguments.empty() && arguments[0] == '%') return;
  const AnsiString& target = args[0];
  const AnsiString docs = WithTrailingPathDelim(documentsFolder);
  // The target must be longer than the folder path, so the documents folder itself is not
  // accepted.
  if (target.size() <= docs.size() || target.compare(0, docs.size(), docs) != 0) return;
  CreateShortcut(linkFile, target, "%" + target.substr(docs.size()), entry.Path, entry.Comment);
}

void MakeFavoriteLinksPortable(const AnsiString& favoritesFolder, const AnsiString& documentsFolder) {
  // With a trailing slash lstat resolves a link, so a favourites folder that is itself a link is
  // accepted.
  if (favoritesFolder.empty() || !IsDirectory(WithTrailingPathDelim(favoritesFolder))) return;
  const std::vector<AnsiString> links = FindFilesRecursive(WithTrailingPathDelim(favoritesFolder), "*.desktop");
  for (auto it = links.rbegin(); it != links.rend(); ++it) MakeFavoriteLinkPortable(*it, documentsFolder);
}

// False means that the user gave up and the whole run should stop. Copied, ignored and missing
// files all return true.
bool CopyOneFile(const AnsiString& source, const AnsiString& target, TWorkerStatus& status) {
  if (!target.empty() && target.back() == '/') {
    CreateFolderPath(target);
    return true;
  }
  CreateFolderPath(ExtractFilePath(target));
  struct stat st {};
  // The source is looked up again on each retry, so if it has disappeared meanwhile the loop ends
  // and the copy goes on with the next pair.
  while (::stat(source.c_str(), &st) == 0) {
    // Replaced, never written through: a link at the target goes first.
    struct stat ts {};
    if (::lstat(target.c_str(), &ts) == 0 && S_ISLNK(ts.st_mode)) ::unlink(target.c_str());
    if (CopyFileInto(source, target, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW)) {
      // Carries over the read, write and execute bits, so a program file stays executable; the
      // mask drops the set-user, set-group and sticky bits.
      if (S_ISREG(st.st_mode)) ::chmod(target.c_str(), st.st_mode & 0777);
      return true;
    }
    const TModalResult answer = status.AskFromWorker("Error writing file \"" + target + "\".", mkError, AbortRetryIgnore);
    if (answer == mrIgnore) return true;
    if (answer != mrRetry) return false;
  }
  return true;
}

void RunCopyLists(const TCopyLists& lists, TWorkerStatus& status) {
  for (std::size_t i = 0; i < lists.Sources.size(); ++i) {
    if (!CopyOneFile(lists.Sources[i], lists.Targets[i], status)) {
      status.SetState(wsFailed);
      return;
    }
    // Counts pairs dealt with, including ignored and missing ones, so a full run adds the length
    // of the list.
    status.Progress += 1;
    // A false answer ends the run without setting a state here, so neither wsDone nor wsFailed is
    // reported by this function.
    if (!status.WaitWhilePaused()) return;
  }
  status.SetState(wsDone);
}

// Text that is empty or not absolute becomes the drive itself. With onWrongKind the current root
// is exchanged for the drive: "/home/u/Texts" with root "/home/u" and drive "/media/d" becomes
// "/media/d/Texts".
AnsiString NormalizeCopyDestination(const AnsiString& text, const AnsiString& driveRoot, bool /*toPC*/,
                                    const AnsiString& currentRoot, bool onWrongKind) {
  AnsiString path = text;
  while (!path.empty() && path.front() == ' ') path.erase(path.begin());
  while (!path.empty() && path.back() == ' ') path.pop_back();
  const AnsiString drive = driveRoot.empty() ? AnsiString("/") : driveRoot;
  if (path.empty() || path[0] != '/') {
    path = drive;
  } else if (onWrongKind) {
    // The same path below the chosen drive.
    const AnsiString rest = currentRoot == "/" ? path : path.substr(std::min(currentRoot.size(), path.size()));
    // A drive of "/" is left out before joining, because the rest already begins with a slash and
    // would otherwise start with two.
    path = (drive == "/" ? AnsiString() : drive) + rest;
  }
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  // A bare drive is never the destination: the program's folder name is added so that the files do
  // not land directly in its root.
  if (path == drive || path.empty()) path = (drive == "/" ? AnsiString() : drive) + "/" + platform::ProgramFolderName;
  return path;
}

}  // namespace services
