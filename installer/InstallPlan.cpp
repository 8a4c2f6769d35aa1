/*
 * Turns the chosen components into queues of payload files and extracts those queues.
 * PrepareInstall has to run first: it settles the replacement policy, tidies the destination,
 * fills the queues in TAttachedFiles and writes the settings file. Execute then walks the same
 * queues in component order, on its own thread after Start or on the caller's thread when called
 * directly. The worker status is the channel between the two sides: it carries the component, the
 * progress and the state out, and the pause back in.
 */
#include "installer/InstallPlan.h"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "installer/SetupUtils.h"
#include "platform/Shell.h"
#include "services/InstallRecords.h"

namespace installer {

// The index is the component number shared with ComponentFiles, the bits of SelectedComponents and
// the queues, so a new order here has to be repeated in each of them.
const char* const ComponentNames[ComponentCount] = {
    "Quorvell Word Processor", "Quorvell Help",  "English spellchecker", "Hyphenation module",
    "Document templates",      "Clip library",   "Basic sound scheme",
};

// The program's files as the build ships them: the program, its licence texts, the help pages,
// the spellcheck data beside the program (the program copies it into the user's folder), the
// hyphenation data, the templates and clip library for everybody, and the sound scheme.
const char* const ComponentFiles[ComponentCount] = {
    "Quorvell\rLicense.txt\rLicences\\",
    "help\\",
    "Spellcheck\\",
    "Hyphenation.dat\rHyphenation-Licences\\",
    "Templates\\",
    "Clip Library\\",
    "Basic.qrvn\rQuorvell.qrvn",
};

namespace {

// A result of at most one character, empty or a bare "/", counts as unset; the folder under the
// user's home is taken instead.
AnsiString DataHome() {
  AnsiString data = platform::UserDataHome();
  if (data.size() <= 1) data = platform::UserHomeFolder() + "/.local/share";
  return data;
}

AnsiString ConfigHome() {
  AnsiString config = platform::UserConfigHome();
  if (config.size() <= 1) config = platform::UserHomeFolder() + "/.config";
  return config;
}

// lstat looks at the link itself, so a link is removed and its target stays. Folders and missing
// paths are left alone.
void Delete(const AnsiString& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
}

}  // namespace

// Asking for a folder also creates it, through the logged call. In a portable installation each
// kind except 4 gives the destination itself.
AnsiString TInstallPlan::GetFolder(int kind) const {
  AnsiString folder;
  const AnsiString dest = WithTrailingPathDelim(Destination);
  if (Portable) {
    folder = kind == 4 ? dest + "Spellcheck/" : dest;
  } else {
    const AnsiString common = WithTrailingPathDelim(DataHome()) + platform::ProgramFolderName + "/";
    switch (kind) {
      case 0: folder = common; break;
      case 1: folder = common + "Hidden/"; break;
      case 2: folder = common + "Public/"; break;
      case 3: folder = WithTrailingPathDelim(ConfigHome()) + platform::ProgramFolderName + "/"; break;
      default: folder = common + "Public/Spellcheck/"; break;
    }
  }
  CreateFolderPathLogged(folder);
  return folder;
}

AnsiString TInstallPlan::GetDestPath(const AnsiString& name) const { return JoinPath(Destination, name); }

void TInstallPlan::PrepareInstall(TAttachedFiles& files) {
  for (int c = 0; c < ComponentCount; ++c) files.ClearQueue(c);
  files.PublicFiles.clear();
  // Forcing turns the modes passed below into "always", so a non-portable installation queues each
  // matching file even when an identical one is there. QueueFiles reads this flag and PublicFolder
  // while queueing, so both are set before the first queue call.
  files.ForceOverwrite = !Portable;
  files.PublicFolder = Portable ? AnsiString() : GetFolder(2);
  if (Portable) {
    MoveFolderTree(GetDestPath("Spellcheck/Lex"), GetDestPath("Spellcheck"));
    for (const char* name : {"File_id.diz", "Install.log", "Readme.txt", "unicows.dll", "Vendor.txt"})
      Delete(GetDestPath(name));
  } else if (PreviousVersion <= 10605007) {
    // The old layout kept the user's files beside the program.
    for (const char* name : {"File_id.diz", "infl9.tmp", "Readme.txt", "unicows.dll", "Vendor.txt"})
      Delete(GetDestPath(name));
    const AnsiString docs = WithTrailingPathDelim(platform::UserDocumentsFolder()) + platform::ProgramFolderName + "/";
    services::TInstallLogSuspension quiet;
    CreateFolderPath(docs);
    for (const char* name : {"Quorvell.ini", "Basic.qrvn", "101.qrvn", "Standard.qrvn", "Wildlife.qrvn"})
      RenameFileNoReplace(GetDestPath(name), docs + name);
    for (const char* name : {"Address Books", "Backup", "Clip Library", "Favorites", "Templates", "Spellcheck"})
      MoveFolderTree(GetDestPath(name), docs + name);
    // Has to follow the loop: Lex reaches the documents folder as part of the Spellcheck tree
    // moved there.
    MoveFolderTree(docs + "Spellcheck/Lex", docs + "Spellcheck");
  }
  const AnsiString dest = Destination;
  auto queue = [&](const char* name, const AnsiString& folder, int mode, int component) {
    files.QueueFiles(name, folder, mode, component);
  };
  // Component 0 is queued whatever its bit says; the others depend on SelectedComponents. With
  // 0x05, selected(2) tests 5 & 4 and holds, while selected(1) tests 5 & 2 and does not.
  queue("Quorvell", dest, qmWhenChanged, 0);
  queue("License.txt", dest, qmWhenChanged, 0);
  queue("Licences\\", dest, qmWhenChanged, 0);
  auto selected = [&](int c) { return (SelectedComponents & (1u << c)) != 0; };
  if (selected(1)) queue("help\\", dest, qmWhenChanged, 1);
  if (selected(2)) queue("Spellcheck\\", dest, qmWhenChanged, 2);
  if (selected(3)) {
    queue("Hyphenation.dat", dest, qmWhenChanged, 3);
    queue("Hyphenation-Licences\\", dest, qmWhenChanged, 3);
  }
  if (selected(4) || selected(5)) {
    // QueueFiles copies the log's suspended state into each entry, so the suspension has to span
    // the queueing for these files to stay out of the log at extraction.
    services::TInstallLogSuspension quiet;
    if (selected(4)) queue("Templates\\", GetFolder(2), qmWhenMissing, 4);
    if (selected(5)) queue("Clip Library\\", GetFolder(2), qmWhenMissing, 5);
  }
  if (selected(6)) {
    queue("Basic.qrvn", GetFolder(2), qmWhenChanged, 6);
    queue("Quorvell.qrvn", dest, qmWhenChanged, 6);
    const AnsiString ini = GetFolder(0) + "Quorvell.ini";
    struct stat st {};
    // A portable installation keeps settings that are already there; otherwise the defaults
    // replace them.
    if (!Portable || ::lstat(ini.c_str(), &st) != 0) SaveStringToFile(ini, services::DefaultSettingsText());
  }
  if (!Portable) {
    InstallTime = Now();
    services::WriteInstallStamp(GetFolder(1), InstallTime);
  }
}

TInstallThread::~TInstallThread() { Join(); }

// The thread captures this, so the object, the attached files and the status have to outlive it.
// The destructor joins, because destroying a joinable std::thread ends the process.
void TInstallThread::Start() { thread_ = std::thread([this] { Execute(); }); }

void TInstallThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void TInstallThread::Execute() {
  for (int c = 0; c < ComponentCount && status_.State() != services::wsDone; ++c) {
    const std::vector<TFileToInstall>& queue = files_.Queue(c);
    if (!queue.empty()) status_.Component = static_cast<std::uint8_t>(c);
    for (const TFileToInstall& file : queue) {
      if (!file.Log) services::SuspendInstallLog();
      // Also true when the user chose to ignore a failure, so the progress below then still grows
      // by the file's full size.
      const bool ok = files_.ExtractFile(file.Entry, file.Entry->Name, file.TargetPath, &status_);
      if (!file.Log) services::ResumeInstallLog();
      if (!ok) {
        status_.SetState(services::wsFailed);
        return;
      }
      status_.Progress += file.Entry->Size;
      // Leaves this queue only; the same question after the loop decides whether the next
      // component is begun.
      if (!status_.WaitWhilePaused()) break;
    }
    if (!status_.WaitWhilePaused()) break;
  }
  // Reached after an early break too. A failure set elsewhere in the meantime is kept.
  if (status_.State() != services::wsFailed) status_.SetState(services::wsDone);
}

}  // namespace installer
