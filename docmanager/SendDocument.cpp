/*
 * Brings dropped files into the program and hands documents out as a zip archive or as e-mail
 * attachments. DropFiles opens the files, inserts their content or inserts links to them, and
 * chains the insertions in the undo history. Both ways out go through PrepareDocFiles, which lists
 * a document's own file when it is up to date and a temporary copy otherwise; DeleteTempDocFiles
 * removes such copies. The e-mail functions start their program through one replaceable runner
 * shared by the whole process.
 */
#include "docmanager/SendDocument.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "docmanager/DocDisp.h"
#include "docmanager/InsertFile.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Operation.h"
#include "document/Pictures.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Memory.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ShortcutFiles.h"
#include "foundation/StrUtils.h"
#include "foundation/Zip.h"

extern char** environ;

namespace {

constexpr std::uint8_t FormatHyperlinksUndoName = 46;
constexpr const char* NoEmailProgramMessage =
    "Quorvell cannot run this email function because the desktop's e-mail program could not be "
    "started (\"xdg-email\" from the package xdg-utils). Please install it and try again.";

// Expects ext in lower case and without the dot. Only the bare name is searched, so a dot in a
// folder name is not mistaken for an extension; "Page.URL" matches "url".
bool HasExtension(const AnsiString& name, const char* ext) {
  const AnsiString bare = ExtractFileName(name);
  const std::size_t dot = bare.rfind('.');
  if (dot == AnsiString::npos) return false;
  AnsiString e = bare.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return e == ext;
}

// Blocks until the program ends and returns its exit code, or -1 when it could not be started or
// was ended by a signal. The arguments go to the program without a shell, so spaces and quotes in
// file names need no escaping.
int SpawnAndWait(const std::vector<AnsiString>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const AnsiString& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  // A signal may interrupt the wait without the child having ended, so EINTR just waits again.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returned by reference so that SetProgramRunner can exchange the runner in place.
TProgramRunner& RunnerSlot() {
  static TProgramRunner runner = SpawnAndWait;
  return runner;
}

std::vector<std::int32_t> AllDocs(const TDocDispatcher& dispatcher) {
  std::vector<std::int32_t> all;
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i)
    if (!dispatcher.Doc(i)->Flag(dsClippyBank)) all.push_back(i);
  return all;
}

// Marks the operation the last call recorded to be undone with the one before it.
void JoinToPrevious(TDoc& doc, std::size_t historyBefore) {
  // If the history has not grown, the call recorded nothing, and marking the latest entry would
  // tie an unrelated older operation to its predecessor. With an empty history before the call
  // there is nothing to join to.
  if (doc.UndoHistory.size() <= historyBefore || historyBefore == 0) return;
  if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
}

}  // namespace

// Mode 0 opens each file, mode 1 inserts its content at the selection, and any other mode inserts
// hyperlinks separated by spaces. Files that can't be resolved to a name are skipped.
void TDocDispatcher::DropFiles(const std::vector<AnsiString>& files, std::uint8_t mode) {
  if (mode != 0 && DocCount() == 0) {
    const TOptions* o = Options();
    NewDoc(AnsiString(), static_cast<TDocFormat>(o != nullptr ? o->General.DefDocTemplates.DefDocFmt : 0), false);
  }
  // Fetched once, so all files of the drop go into the same document.
  TDoc* target = mode != 0 ? GetActiveDoc() : nullptr;
  if (mode != 0 && target == nullptr) return;
  bool first = true;
  for (AnsiString name : files) {
    if (IsShortcutFile(name)) {
      AnsiString resolved;
      ResolveShortcut(name, resolved);
      name = resolved;
    }
    if (mode == 1 && HasExtension(name, "url")) {
      // An Internet shortcut inserts its address as text.
      AnsiString url;
      ReadInternetShortcutUrl(name, nullptr, url);
      name = MakeTempFileName(".URL");
      // A failed save clears the name, which makes the check below skip this file.
      if (!name.empty() && SaveStringToFile(name, url) != 0) name.clear();
    }
    if (name.empty()) continue;
    if (mode == 0) {
      // Leaves the loop because the limit would stop the remaining files as well.
      if (!CanOpenMoreDocs()) break;
      OpenFile(name);
      continue;
    }
    TDoc& doc = *target;
    const std::size_t before = doc.UndoHistory.size();
    if (mode == 1) {
      if (PictureTypeOfExtension(name) != pftNone)
        InsertPictureFileAtSelection(doc, name);
      else
        InsertDocumentFile(doc, name, dfDetect, false);
    } else {
      if (!first) {
        TMemory space;
        space.AppendByte(' ');
        TInsertTextParams text;
        text.Text = &space;
        TFlagScope keep(doc, dsKeepTypingLanguage, true);
        doc.ExecuteOperation(ocInsertText, &text);
        // Three links record link, space, link, space, link. All but the first are marked, so the
        // chain leads back to the first link and undoes as one step.
        JoinToPrevious(doc, before);
      }
      // Taken again because the space has already lengthened the history; the old size would make
      // the space look like a recorded link.
      const std::size_t beforeLink = doc.UndoHistory.size();
      TInsertHyperlinkParams link;
      link.Instruction = BuildHyperlinkInstruction(name, AnsiString(), AnsiString());
      link.Text = name;
      doc.UndoNameOverride = FormatHyperlinksUndoName;
      doc.ExecuteOperation(ocInsertHyperlink, &link);
      if (!first) JoinToPrevious(doc, beforeLink);
    }
    // The first insertion stays unmarked, which keeps the drop separate from what the user did
    // before it.
    if (mode == 1 && !first) JoinToPrevious(doc, before);
    first = false;
  }
}

// Indexes out of range are skipped. On false the list may already hold temporary copies, so the
// caller has to pass it to DeleteTempDocFiles in that case too.
bool PrepareDocFiles(TDocDispatcher& dispatcher, const std::vector<std::int32_t>& docIndexes,
                     std::vector<TPreparedFile>& files) {
  files.clear();
  AnsiString folder;
  for (const std::int32_t index : docIndexes) {
    if (index < 0 || index >= dispatcher.DocCount()) continue;
    TDoc& doc = *dispatcher.Doc(index);
    const bool ownFile = !doc.Flag(dsUntitled) && !doc.FileName.empty() && (GetFileSizeByName(doc.FileName) >= 0);
    // The file on disk serves only when it matches the document in memory; otherwise a copy is
    // saved.
    if (ownFile && doc.Modified == 0 && !doc.Flag(dsOpenedAsCopy)) {
      files.push_back({doc.FileName, false});
      continue;
    }
    // Each copy goes into a folder of its own, so that it keeps the document's bare name.
    if (folder.empty() || GetFileSizeByName(folder + "/" + ExtractFileName(doc.FileName)) >= 0) {
      // Reached for the first copy and whenever the bare name is already taken in the current
      // folder. Copies named A and B share one folder, and a second A gets a new one.
      folder = CreateTempFolder();
      if (folder.empty()) return false;
    }
    const AnsiString copy = folder + "/" + ExtractFileName(doc.FileName);
    if (doc.SaveCopyAs(copy, false) != 0) return false;
    files.push_back({copy, true});
  }
  return true;
}

void DeleteTempDocFiles(std::vector<TPreparedFile>& files) {
  for (std::size_t i = files.size(); i-- > 0;) {
    if (!files[i].Temporary) continue;
    const AnsiString folder = ExtractFilePath(files[i].FileName);
    WipeAndDeleteFile(files[i].FileName);
    // The path ends with a slash, which is cut off here. rmdir removes only an empty folder, so a
    // shared folder stays until its last copy has been deleted.
    if (folder.size() > 1) ::rmdir(folder.substr(0, folder.size() - 1).c_str());
  }
}

bool SaveDocsAsZip(TDocDispatcher& dispatcher, const std::vector<std::int32_t>& docIndexes,
                   const AnsiString& zipFileName) {
  TZipFile zip;
  if (!zip.Open(zipFileName)) return false;
  std::vector<TPreparedFile> files;
  bool ok = PrepareDocFiles(dispatcher, docIndexes, files);
  // Stops at the first file that can't be added. The copies are deleted before the archive is
  // closed, so AddFile must be done with a file when it returns.
  for (std::size_t i = 0; ok && i < files.size(); ++i)
    ok = zip.AddFile(files[i].FileName, ExtractFileName(files[i].FileName));
  DeleteTempDocFiles(files);
  if (!zip.Close()) ok = false;
  // A failure at any stage after opening removes the incomplete archive.
  if (!ok) WipeAndDeleteFile(zipFileName);
  return ok;
}

bool SaveAllDocsAsZip(TDocDispatcher& dispatcher, const AnsiString& zipFileName) {
  return SaveDocsAsZip(dispatcher, AllDocs(dispatcher), zipFileName);
}

// Returns the previous runner so that the caller can put it back; an empty runner restores
// SpawnAndWait.
TProgramRunner SetProgramRunner(TProgramRunner runner) {
  TProgramRunner old = std::move(RunnerSlot());
  RunnerSlot() = runner ? std::move(runner) : TProgramRunner(SpawnAndWait);
  return old;
}

std::vector<AnsiString> BuildEmailArguments(const std::vector<TPreparedFile>& files) {
  std::vector<AnsiString> argv{"xdg-email", "--utf8"};
  for (const TPreparedFile& f : files) {
    argv.emplace_back("--attach");
    // Absolute, so that no name can read as an option.
    argv.push_back(f.FileName.empty() || f.FileName.front() == '/' ? f.FileName : ExpandToLongPath(f.FileName));
  }
  return argv;
}

// On success the temporary copies are left in place, because the mail program may still need the
// attachments after xdg-email has returned. On failure they are deleted, and any exit code other
// than 0 shows the message.
bool SendDocsByEmail(TDocDispatcher& dispatcher, const std::vector<std::int32_t>& docIndexes) {
  std::vector<TPreparedFile> files;
  if (!PrepareDocFiles(dispatcher, docIndexes, files)) {
    DeleteTempDocFiles(files);
    return false;
  }
  if (RunnerSlot()(BuildEmailArguments(files)) != 0) {
    DeleteTempDocFiles(files);
    ShowInformation(NoEmailProgramMessage);
    return false;
  }
  return true;
}

bool SendFileByEmail(const AnsiString& fileName) {
  if (RunnerSlot()(BuildEmailArguments({TPreparedFile{fileName, false}})) == 0) return true;
  ShowInformation(NoEmailProgramMessage);
  return false;
}

bool SendAllDocsByEmail(TDocDispatcher& dispatcher) { return SendDocsByEmail(dispatcher, AllDocs(dispatcher)); }
