/*
 * Decides which documents are open when the program starts, and records at the end which ones the
 * next run should reopen. FindSafeCopies fills SafeCopies, and StartUp then works through its
 * numbered steps, of which the later ones depend on what the earlier ones opened. DocsToReload is
 * the queue between the runs: StartUp takes one name out at once, ReopenNextDoc takes the others
 * from the front, and StoreDocsToReload carries over those still waiting. Windows are activated
 * with the sounds muted in most of these steps.
 */
#include "docmanager/StartUp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "docmanager/DocDisp.h"
#include "docmanager/DocProject.h"
#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/HandOver.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsProgram.h"
#include "foundation/Resources.h"
#include "foundation/ShortcutFiles.h"
#include "foundation/StrUtils.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"

namespace {

constexpr const char* SafeCopyExtension = ".qrva";
constexpr const char* BrokenAssociationQuestion =
    "Quorvell was not able to open documents from the command-line.\r\rIf you double-clicked a "
    "document in Windows Explorer or on the Desktop, it is probably that \"%s\" documents were not "
    "properly associated with Quorvell.\r\rQuorvell can fix this problem.\r\rPress \"Yes\" to "
    "reassociate Quorvell with \"%s\" documents. Press \"No\" to make no changes.";

bool EndsWith(const AnsiString& s, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The extension with its dot ("" when the last path part has none).
AnsiString ExtensionOf(const AnsiString& name) {
  const AnsiString bare = ExtractFileName(name);
  const std::size_t dot = bare.rfind('.');
  return dot == AnsiString::npos ? AnsiString() : bare.substr(dot);
}

// stat follows links, so a link whose target is gone counts as missing, and a folder counts as
// present.
bool Exists(const AnsiString& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

// Pairs each muting with its end in the destructor, so that leaving the scope early cannot leave
// the sounds off. Scopes may lie inside one another because the host counts nested calls.
class TMuteScope {
 public:
  TMuteScope() { StartUpHost().MuteSounds(true); }
  ~TMuteScope() { StartUpHost().MuteSounds(false); }
  TMuteScope(const TMuteScope&) = delete;
  TMuteScope& operator=(const TMuteScope&) = delete;
};

void ActivateQuietly(TDoc& doc) {
  TMuteScope mute;
  doc.ActivateWindow();
}

}  // namespace

// Expects the extension without its dot: "DOCX" is found, ".docx" is not. Only the letters A to Z
// are lowered, so the result does not depend on the locale.
bool IsDocumentExtension(const AnsiString& ext) {
  static const char* const extensions[] = {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"};
  AnsiString lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return lower == e; });
}

bool IsFileInUse(const AnsiString& fileName) {
  // O_NOFOLLOW makes the open fail when the name itself is a symbolic link, and O_NONBLOCK keeps
  // it from waiting on a special file. A failure of any kind, a missing file included, is answered
  // as in use.
  const int fd = ::open(fileName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  struct stat st {};
  // The checks look at the open descriptor and not at the name again, so they describe the very
  // file that was opened. The mode must match exactly, so 0640 fails, and so does a file with a
  // second hard link.
  bool inUse = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
               (st.st_mode & 07777) != 0600 || st.st_nlink != 1;
  // The running writer holds its copy locked; the lock of a crashed run went with its process.
  if (!inUse) inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);  // lets go of the lock taken for the test
  return inUse;
}

void ResolveCommandLineName(const AnsiString& arg, AnsiString& fileName) {
  fileName = arg;
  if (IsShortcutFile(fileName)) {
    AnsiString target;
    ResolveShortcut(fileName, target);
    fileName = target;
  }
  // The two parts are joined without a separator, so Folder has to end with a slash. A shortcut
  // without a target leaves the name empty, and an empty name is not completed.
  if (!fileName.empty() && fileName.front() != '/') fileName = ProgramLocation().Folder + fileName;
}

TDoc* NewDocQuietly(TDocDispatcher& dispatcher) {
  TOptions* o = Options();
  const bool chooser = o != nullptr && o->General.AlwaysShowTemplWnd;
  // Off only while the command runs; the value read above is put back afterwards, so the user's
  // setting survives.
  if (o != nullptr) o->General.AlwaysShowTemplWnd = false;
  {
    TMuteScope mute;
    StartUpHost().ExecuteCommand(cmNewDocument);
  }
  if (o != nullptr) o->General.AlwaysShowTemplWnd = chooser;
  return dispatcher.DocCount() > 0 ? dispatcher.Doc(dispatcher.DocCount() - 1) : nullptr;
}

// Print mode leaves the stored list of the last normal run as it is. Otherwise both settings are
// emptied first, so turning ReloadDocs off also forgets the older names.
void StoreDocsToReload(const TDocDispatcher& dispatcher) {
  TOptions* o = Options();
  if (o == nullptr || CommandLineMode == clmPrint) return;
  TProgramSettings& s = o->Settings;
  s.DocsToReload.clear();
  s.ReloadDoc_ToActivate.clear();
  if (!o->LoadSave.ReloadDocs) return;
  std::vector<AnsiString> names;
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) {
    const TDoc* doc = dispatcher.Doc(i);
    if (doc->Flag(dsUntitled) || doc->Flag(dsClippyBank) || doc->FileName.empty()) continue;
    // A restored safe copy can bear the name of a file that is no longer on disk, and there would
    // be nothing to reopen.
    if (doc->Flag(dsRestoredSafeCopy) && !Exists(doc->FileName)) continue;
    names.push_back(EncodePortablePath(doc->FileName));
  }
  // Documents of the last run not reopened yet stay for the next one.
  for (const AnsiString& pending : SplitDocsToReload(dispatcher.DocsToReload))
    if (std::find(names.begin(), names.end(), pending) == names.end()) names.push_back(pending);
  // With a project open, its file is the single entry and stands for all the names collected
  // above. When no name was collected, the project is not stored either.
  if (dispatcher.Project != nullptr && !names.empty())
    s.DocsToReload = EscapeReloadName(EncodePortablePath(dispatcher.Project->FileName));
  else
    s.DocsToReload = JoinDocsToReload(names);
  if (const TDoc* active = dispatcher.GetActiveDoc(); active != nullptr && !active->Flag(dsUntitled) &&
                                                      !active->Flag(dsClippyBank))
    s.ReloadDoc_ToActivate = EncodePortablePath(active->FileName);
}

// Opens one document for each call, so the caller can spread the work. With three names waiting,
// the answers are true, true and false, the last one already after opening the third document.
bool ReopenNextDoc(TDocDispatcher& dispatcher) {
  std::vector<AnsiString> names = SplitDocsToReload(dispatcher.DocsToReload);
  if (names.empty()) {
    dispatcher.DocsToReload.clear();
    return false;
  }
  const AnsiString name = DecodePortablePath(names.front());
  names.erase(names.begin());
  // Stored before the file is opened, so a document that fails to open is not tried again at the
  // next call.
  dispatcher.DocsToReload = JoinDocsToReload(names);
  // The document the user works in stays in front.
  TDoc* active = dispatcher.GetActiveDoc();
  {
    TDispatcherFlagScope reopening(dispatcher.Flags, ddfReopening);
    if (!name.empty()) dispatcher.OpenFile(ExpandDocFileName(name));
  }
  // (Asked again even when the dispatcher still names it: the window system may bring the new
  // window to the front later.)
  if (active != nullptr && dispatcher.IsOpenDoc(active)) ActivateQuietly(*active);
  if (!names.empty()) return true;
  dispatcher.DocsToReload.clear();
  return false;
}

// Collects the copies that no running instance holds and answers whether there are any to offer.
// It has to run before StartUp, which only reads the list.
bool TDocDispatcher::FindSafeCopies() {
  SafeCopies.clear();
  const AnsiString& folder = GetTempFolder();
  if (folder.empty()) return false;
  std::vector<AnsiString> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (EndsWith(e->d_name, SafeCopyExtension)) names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  // The order the copies were made in (their names count up).
  std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
    // Shorter names come first, so "9.qrva" precedes "10.qrva", which a plain text comparison
    // would turn round.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const AnsiString& name : names) {
    const AnsiString path = folder + name;
    if (IsFileInUse(path)) continue;
    // An empty copy holds nothing to restore, so it is wiped here and not offered.
    if (GetFileSizeByName(path) == 0)
      WipeAndDeleteFile(path);
    else
      SafeCopies.push_back(path);
  }
  return !SafeCopies.empty();
}

bool TDocDispatcher::EnsureTemplatesFolder() {
  AnsiString folder = GetTemplatesFolder();
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The result of mkdir is not looked at, because the test below decides. Only the last folder of
  // the path is created, so its parent must exist.
  if (!FolderExists(folder)) ::mkdir(folder.c_str(), 0700);
  return FolderExists(folder) && ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0;
}

// The order of the steps matters: the start-up document at the end is made only if none of the
// steps before it left a document open.
void TDocDispatcher::StartUp() {
  IStartUpHost& host = StartUpHost();
  TOptions* o = Options();
  {
    TDispatcherFlagScope startUp(Flags, ddfStartUp);

    // 1. The built-in templates.
    if (!IsCommandLineSwitchSet(swDontSaveSettings) && EnsureTemplatesFolder()) {
      const AnsiString folder = GetTemplatesFolder();
      const std::pair<const char*, const char*> templates[] = {
          {"Normal.rtf", "NORMAL"}, {"Plain.rtf", "PLAIN"}, {"Zivire Reza.rtf", "CLIPPYBANK"}};
      // A template already there is left alone, so the user's changes to it are kept.
      for (const auto& [file, resource] : templates)
        if (!Exists(folder + file)) SaveResourceToFile(resource, "DOCTEMPLATE", folder + file);
    }

    // 2. The safe copies of a run that ended abnormally.
    if (!SafeCopies.empty()) {
      platform::PlaySoundEvent(seSafeCopiesFound);
      TModalResult answer;
      {
        TMuteScope mute;
        host.UpdateUI();
        AnsiString text = OptionalMessages[4].Text;
        if (const std::size_t at = text.find("%d"); at != AnsiString::npos)
          text.replace(at, 2, std::to_string(SafeCopies.size()));
        answer = ShowOptionalMessage(text, mkConfirmation, 4);
      }
      if (answer == mrYes) {
        // The loop runs over its own list, so changes to SafeCopies while a document opens cannot
        // disturb it.
        const std::vector<AnsiString> copies = SafeCopies;
        for (std::size_t i = 0; i < copies.size(); ++i)
          if (OpenDoc(copies[i], dfDetect, odfRestoreSafeCopy) && i + 1 == copies.size())
            platform::PlaySoundEvent(seSafeCopiesRestored);
      } else {
        // Every answer other than Yes leads here, and the files are then gone from the disk.
        for (std::size_t i = SafeCopies.size(); i-- > 0;) WipeAndDeleteFile(SafeCopies[i]);
      }
      SafeCopies.clear();
    }

    // 3. The previous run's documents: the one that was active at once, the others one at a
    // time at idle moments (ReopenNextDoc), consumed from the front of DocsToReload.
    if (CommandLineMode != clmPrint) {
      TDispatcherFlagScope reopening(Flags, ddfReopening);
      std::vector<AnsiString> names = SplitDocsToReload(DocsToReload);
      const AnsiString active = DocToActivate.empty() ? AnsiString() : ExpandDocFileName(DecodePortablePath(DocToActivate));
      // With A, B and C stored and B active, first becomes 1: B is opened now, and A and C stay in
      // the queue. If the active name is not in the list, the front one is opened.
      std::size_t first = 0;
      for (std::size_t i = 0; i < names.size(); ++i)
        if (!active.empty() && ExpandDocFileName(DecodePortablePath(names[i])) == active) {
          first = i;
          break;
        }
      if (!names.empty()) {
        const AnsiString name = DecodePortablePath(names[first]);
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(first));
        if (!name.empty()) OpenFile(ExpandDocFileName(name));
      }
      DocsToReload = JoinDocsToReload(names);
      // DocToActivate is kept while names are still waiting, since its document may be among those
      // opened later.
      if (TDoc* doc = DocToActivate.empty() ? nullptr : FindDoc(DecodePortablePath(DocToActivate), true))
        ActivateQuietly(*doc);
      else if (names.empty())
        DocToActivate.clear();
      host.RestoreStatusPanels();
      if (!names.empty()) host.ReopenDocsAtIdle();
    }

    // 4. The command-line documents; the first that does not open ends the list.
    if (CommandLineMode == clmFiles || CommandLineMode == clmPrint) {
      for (const AnsiString& arg : CommandLineFiles) {
        AnsiString name;
        ResolveCommandLineName(arg, name);
        if (!OpenFile(name)) break;
      }
    }

    // 5. A path split at its first blank by a broken association.
    const std::vector<AnsiString>& params = CommandLineParams();
    // The arguments "/home/me/My" and "report.rtf" fit: neither exists, the first has no extension
    // and the second has a document's one. A second argument ending in a bare dot has the
    // extension "." and is left out by the size test.
    if (params.size() == 2 && !Exists(params[0]) && !Exists(params[1]) && ExtensionOf(params[0]).empty() &&
        ExtensionOf(params[1]).size() > 1 && IsDocumentExtension(ExtensionOf(params[1]).substr(1)) &&
        !PortableMode()) {
      const AnsiString ext = ExtensionOf(params[1]);
      if (ShowMessageBox(FormatMessageText(BrokenAssociationQuestion, {ext, ext}), mkConfirmation, mbsYesNo) ==
          mrYes)
        RegisterFileType(ext.substr(1), true);
    }

    // 6. Print mode: every document printed, then the run ends.
    if (CommandLineMode == clmPrint) {
      for (std::int32_t i = 0; i < DocCount(); ++i) {
        // The print command works on the active document, so each one is activated before its
        // turn.
        Doc(i)->ActivateWindow();
        host.ExecuteCommand(cmPrintDocument);
      }
      // This only asks for the end; the rest of the method still runs, which is why the next step
      // tests for print mode again.
      host.Quit();
    }

    // 7. The start-up document.
    if (DocCount() == 0 && CommandLineMode != clmPrint && o != nullptr && o->General.NewDocAtStartUp &&
        !IsCommandLineSwitchSet(swDontCreateNewDoc))
      NewDocQuietly(*this);
  }
  if (o != nullptr && o->View.ClippyBank) host.ShowClippyBankAtIdle();
}
