/*
 * Turns a project text into a list of document paths and back, and swaps the dispatcher's open
 * documents for such a list. OpenDocProject drives the rest: it loads and parses the new file,
 * asks about the open documents, saves and drops the old project, closes the documents and then
 * opens the entries. That order matters, because a failure in an earlier step returns before a
 * document has been closed. The shared state is the dispatcher's Project, its document list and
 * its Flags, where ddfLoadingProject blocks a nested opening.
 */
#include "docmanager/DocProject.h"

#include <cerrno>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "platform/AtomicFile.h"

namespace {

constexpr const char* CannotOpenMessage = "Cannot open file \"%s\".";
constexpr const char* ReadErrorMessage = "Error reading file \"%s\".";
constexpr const char* WriteErrorMessage = "Error writing file \"%s\".";

// A negative size means there is no such file, so an empty file still exists; an empty name counts
// as missing.
bool Exists(const AnsiString& name) { return !name.empty() && GetFileSizeByName(name) >= 0; }

bool IsForbiddenByte(unsigned char c) { return c < 32 && c != '\r' && c != '\n'; }

}  // namespace

bool ParseProjectText(std::string_view text, const AnsiString& projectFolder, std::vector<TProjectEntry>& entries) {
  entries.clear();
  // The whole text is checked before the first line is parsed, so a bad byte near the end cannot
  // leave a partial list behind. A tab (9) is refused too.
  for (const char c : text)
    if (IsForbiddenByte(static_cast<unsigned char>(c))) return false;
  std::size_t lines = 0;
  std::size_t pos = 0;
  while (pos <= text.size() && lines < MaxProjectLines) {
    // A line ends at CR, LF or CR LF, as a string list reads its text.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Counted before the skips below, so empty and overlong lines also use up the limit.
    ++lines;
    pos = end + 1;
    // In "a\r\nb" the line ends at 1 and pos becomes 2, the LF; stepping to 3 keeps the pair from
    // yielding an extra empty line that would count.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    TProjectEntry entry;
    if (!line.empty() && line.front() == '*') {
      entry.Active = true;
      line.remove_prefix(1);
    }
    if (line.size() > MaxProjectPath) continue;
    entry.Path = DecodePortablePath(AnsiString(line));
    if (entry.Path.empty()) continue;
    if (ExtractFilePath(entry.Path).empty()) entry.Path = projectFolder + entry.Path;
    entries.push_back(std::move(entry));
  }
  return true;
}

AnsiString BuildProjectText(const TDocDispatcher& dispatcher) {
  AnsiString text;
  bool first = true;
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) {
    const TDoc* doc = dispatcher.Doc(i);
    if (doc->Flag(dsUntitled) || doc->Flag(dsClippyBank) || doc->FileName.empty()) continue;
    if (doc->Flag(dsRestoredSafeCopy) && !Exists(doc->FileName)) continue;
    // The separator goes before each name but the first one written, so skipped documents leave no
    // empty lines.
    if (!first) text += "\r\n";
    first = false;
    if (doc == dispatcher.GetActiveDoc()) text += '*';
    text += EncodePortablePath(doc->FileName);
  }
  return text;
}

AnsiString SwapToProjectDrive(const AnsiString& path, const AnsiString& projectFile) {
  const AnsiString from = GetDrivePart(path);
  const AnsiString to = GetDrivePart(projectFile);
  // The prefix test matters because the code below cuts from.size() characters off the front. With
  // parts "/mnt/a" and "/mnt/b", "/mnt/a/x.rtf" becomes "/mnt/b/x.rtf".
  if (from == to || path.compare(0, from.size(), from) != 0) return path;
  return to + path.substr(from.size());
}

bool TDocProject::LoadFromFile(const AnsiString& fileName, std::string& text) {
  for (;;) {
    const int error = platform::ReadWholeFile(fileName, MaxProjectFileSize, text);
    if (error == 0) break;
    // A file that opened but could not be read whole is a read error; anything else did not
    // open (missing, refused, not a plain file).
    const bool readError = error == EIO || error == EFBIG;
    if (ShowMessageBox(FormatMessageText(readError ? ReadErrorMessage : CannotOpenMessage, {fileName}), mkError,
                       mbsRetryCancel) != mrRetry)
      return false;
  }
  FileName = fileName;
  return true;
}

bool TDocProject::SaveToFile(const AnsiString& fileName) const {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  const AnsiString text = dispatcher != nullptr ? BuildProjectText(*dispatcher) : AnsiString();
  std::string current;
  // If the file cannot be read, for instance because it does not exist yet, control simply goes on
  // to the write.
  if (platform::ReadWholeFile(fileName, MaxProjectFileSize, current) == 0 && current == text) return true;
  for (;;) {
    if (platform::WriteFileAtomically(fileName, text) == 0) return true;
    switch (ShowMessageBox(FormatMessageText(WriteErrorMessage, {fileName}), mkError, mbsRetryCancelIgnore)) {
      // This break leaves only the switch; the loop then writes the same text again.
      case mrRetry: break;
      case mrIgnore: return true;
      default: return false;
    }
  }
}

AnsiString ProjectTitle(const TDocProject& project) { return RemoveFileExt(ExtractFileName(project.FileName)); }

bool HasDocProject() {
  const TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher != nullptr && dispatcher->Project != nullptr;
}

bool OpenDocProject(TDocDispatcher& dispatcher, const AnsiString& fileName,
                    const std::function<bool(TDoc&)>& mayClose) {
  if ((dispatcher.Flags & ddfLoadingProject) != 0) return false;
  if ((dispatcher.Flags & ddfStartUp) != 0 && (dispatcher.Project != nullptr || dispatcher.DocCount() > 0))
    return false;
  if (dispatcher.Project != nullptr && SameTextIgnoreCase(dispatcher.Project->FileName, fileName)) return false;

  auto project = std::make_unique<TDocProject>();
  std::string text;
  if (!project->LoadFromFile(fileName, text)) return false;
  std::vector<TProjectEntry> entries;
  if (!ParseProjectText(text, ExtractFilePath(fileName), entries)) return false;

  // Every document is asked before the first one closes, so a late refusal costs nothing.
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) {
    TDoc* doc = dispatcher.Doc(i);
    if (!doc->Flag(dsClippyBank) && !mayClose(*doc)) return false;
  }
  // Saving must come before the closing loop: the project text is built from the documents still
  // open.
  if (dispatcher.Project != nullptr) {
    if (!dispatcher.Project->SaveToFile(dispatcher.Project->FileName)) return false;
    dispatcher.Project.reset();
    DocDispatcherHost().RefreshMainCaption();
  }
  // Runs backwards so that a removal does not shift the documents still to be visited; the count
  // is read again in case one close removes several.
  for (std::int32_t i = dispatcher.DocCount(); i-- > 0;)
    if (i < dispatcher.DocCount() && !dispatcher.Doc(i)->Flag(dsClippyBank))
      dispatcher.CloseDoc(dispatcher.Doc(i), true);

  dispatcher.Project = std::move(project);
  AnsiString activeName;
  {
    TDispatcherFlagScope loading(dispatcher.Flags, ddfLoadingProject);
    // The documents moved to another volume together with the project are taken from there.
    bool anyMissing = false, allOnProjectDrive = true;
    // The swap is all or nothing. If one of three entries is missing and all three exist on the
    // project's volume, all three are taken from there; if only two do, every stored path is kept.
    for (const TProjectEntry& e : entries) {
      if (!Exists(e.Path)) anyMissing = true;
      if (!Exists(SwapToProjectDrive(e.Path, fileName))) allOnProjectDrive = false;
    }
    const bool swap = anyMissing && allOnProjectDrive;
    for (const TProjectEntry& e : entries) {
      const AnsiString path = swap ? SwapToProjectDrive(e.Path, fileName) : e.Path;
      // The path is stored after the swap, since it is compared with FileName below; with several
      // marked entries the last one wins.
      if (e.Active) activeName = path;
      dispatcher.OpenFile(path);
    }
  }

  // During start-up the activation is left to DocToActivate, and a project that opened no document
  // is dropped, which makes the result false. Otherwise the project stays open even without
  // documents.
  const bool startUp = (dispatcher.Flags & ddfStartUp) != 0;
  if (!startUp) {
    for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i)
      if (!activeName.empty() && dispatcher.Doc(i)->FileName == activeName) {
        dispatcher.Doc(i)->ActivateWindow();
        break;
      }
  } else if (dispatcher.DocCount() > 0) {
    dispatcher.DocToActivate = activeName;
  } else {
    dispatcher.Project.reset();
  }
  DocDispatcherHost().RefreshMainCaption();
  ShellServices().RequestUIUpdate();
  return dispatcher.Project != nullptr;
}

bool IDocDispatcherHost::OpenProject(const AnsiString& fileName) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // Without windows to ask, only documents without unsaved changes may close.
  return dispatcher != nullptr &&
         OpenDocProject(*dispatcher, fileName, [](TDoc& doc) { return !doc.NeedsSaving(); });
}
