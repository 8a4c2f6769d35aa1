/*
 * Carries out Save, Save As, Save Copy As and Save As Template, and brings a document's window to
 * the front. Save writes straight into SaveToFile only when the document has a usable file of its
 * own; otherwise it goes through SaveAs, with or without the dialog. Copies go through SaveCopyAs,
 * which lends the document another name and no handle for one write. FileName, FileHandle,
 * Password and Format are therefore shared state: the steps here change them before a write and
 * put them back after a copy or a failure, so the order of those steps matters.
 */
#include "docfiles/SaveCommands.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "docfiles/DocSave.h"
#include "document/DocManagerServices.h"
#include "document/ShellServices.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/FileWrite.h"
#include "platform/Shell.h"
#include "platform/Sound.h"

namespace {

using platform::PathDelim;

const char* const OpenDocumentWarning =
    "You cannot overwrite open documents. A document with same name (\"%s\") is already open from the same "
    "folder. You can either save the present document to a different name, or retain the same name for this "
    "second document by saving it to a different folder.";
const char* const UsedByAnotherProgram = "File \"%s\" is used by another program.";
const char* const OpenedReadOnly = "Document \"%s\" was opened as read-only.";

// Looks at the last path component only, so a dot in a folder name does not count: "/a.b/letter"
// has no extension.
bool HasExtension(const AnsiString& fileName) {
  const AnsiString bare = ExtractFileName(fileName);
  return bare.find('.') != AnsiString::npos;
}

// Whether the folder path starts the file's path (whole folder names only).
bool LiesUnder(const AnsiString& fileName, AnsiString folder) {
  if (folder.empty()) return false;
  folder = ExpandToLongPath(folder);
  // The delimiter makes the match end at a folder boundary: "/tmp/a" becomes "/tmp/a/", which
  // starts "/tmp/a/x.rtf" but not "/tmp/ab/x.rtf". The comparison is byte for byte, so letter case
  // counts.
  AddTrailingPathDelim(folder);
  const AnsiString path = ExpandToLongPath(fileName);
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// The chosen name is another open document's.
bool IsAnotherOpenDocument(const TDoc& doc, const AnsiString& name) {
  // The document's own name is no conflict and is let through before the open documents are asked.
  return name != doc.FileName && DocManagerServices().IsDocOpen(name);
}

// Tells the save dialog's owner the dialog is closed, at the end of the command.
class TSaveDialogScope {
 public:
  TSaveDialogScope() = default;
  // Runs on whichever return ends the command, once however often the dialog came up, and stays
  // silent when it never did.
  ~TSaveDialogScope() {
    if (shown_) SaveCommandServices().SaveDialogDone();
  }
  TSaveDialogScope(const TSaveDialogScope&) = delete;
  TSaveDialogScope& operator=(const TSaveDialogScope&) = delete;
  bool Run(TSaveDialog& dialog) {
    // Set before the dialog runs, so a cancelled dialog is reported as closed too.
    shown_ = true;
    return SaveCommandServices().RunSaveDialog(dialog);
  }

 private:
  bool shown_ = false;
};

// CannotOpen also covers a file that does not exist, which is why CanCreateFile refuses only
// Locked.
enum class TFileProbe { CannotOpen, Locked, Free };

// Whether an existing file can be opened, and whether another holder (another instance of the
// program, or another document) has locked it the way a loaded document's file is locked.
TFileProbe ProbeExistingFile(const AnsiString& fileName) {
  // O_NONBLOCK keeps the open from waiting when the name belongs to a pipe, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return TFileProbe::CannotOpen;
  // An flock lock belongs to one opening of the file, so a lock held through another descriptor of
  // this same process conflicts as well. Other errors, such as a file system without locks, do not
  // count as locked. A lock gained here ends with the close below.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked ? TFileProbe::Locked : TFileProbe::Free;
}

// Whether a new file can be written beside the target, and the target is not held by
// another; asks again with Retry.
bool CanCreateFile(const AnsiString& fileName) {
  for (;;) {
    platform::TReplacementFile probe;
    if (!fileName.empty() && ProbeExistingFile(fileName) != TFileProbe::Locked &&
        probe.Create(fileName) == 0) {
      // Only the ability to create the file was in question, so the trial file is given up at once
      // and the target keeps its content.
      probe.Discard();
      return true;
    }
    if (ShowMessageBox(FormatDocMessage("Cannot create file \"%s\".", fileName), mkError, mbsRetryCancel) !=
        mrRetry)
      return false;
  }
}

std::int32_t FileSize32(const AnsiString& fileName) {
  const std::int64_t size = GetFileSizeByName(fileName);
  if (size < 0) return 0;
  // Props.FileSize gets a 32-bit value: an unknown size counts as 0, and 3221225472 bytes are
  // stored as 2147483647.
  return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

TDocRange MainTextRange(const TDoc& doc) {
  TDocRange range;
  doc.GetMainTextRange(range);
  return range;
}

// A successful save ends the safe copy: it goes, wiped.
void DropSafeCopy(TDoc& doc) {
  if (!doc.Flag(dsSafeCopyOpen)) return;
  // The flag can be set with no handle, since WriteSafeCopy stores -1 when the save left none
  // open.
  if (doc.SafeCopyHandle >= 0) ::close(doc.SafeCopyHandle);
  doc.SafeCopyHandle = -1;
  WipeAndDeleteFile(doc.SafeCopyName);
  // With the name and flag cleared, the next WriteSafeCopy makes a new temporary name instead of
  // reusing the wiped one.
  doc.SafeCopyName.clear();
  doc.SafeCopyMarker = NotSet;
  doc.SetFlag(dsSafeCopyOpen, false);
}

// Asks the password when a document is first saved encrypted; false when cancelled.
bool PasswordForFormat(TDoc& doc, TDocFormat format) {
  // An encrypted document that already has a name keeps its password without a question; an
  // untitled one is asked even when its format is already encrypted.
  if (format != dfEncrypted || (doc.Format == dfEncrypted && !doc.Flag(dsUntitled))) return true;
  // The answer goes into a local first, so cancelling leaves doc.Password as it was and callers
  // may return without restoring it.
  AnsiString obscured;
  if (!SaveCommandServices().AskPasswordForSaving(doc, obscured)) return false;
  doc.Password = obscured;
  return true;
}

// Save Copy As and Save As Template after the dialog: a copy in the chosen format, with the
// password asked for an encrypted copy; the document's format and password stay.
int SaveCopyInFormat(TDoc& doc, const AnsiString& name, TDocFormat format) {
  const AnsiString password = doc.Password;
  if (!PasswordForFormat(doc, format)) return scNotSaved;
  const TDocFormat kept = doc.Format;
  // SaveCopyAs takes its format from the document, hence the temporary change. It must come after
  // PasswordForFormat, which compares the chosen format with the document's real one.
  doc.Format = format;
  const int result = doc.SaveCopyAs(name, false);
  doc.Format = kept;
  doc.Password = password;
  if (result == scSaved) {
    SaveServices().AddRecent(name);
    SaveServices().MarkRecentMenu();
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

bool CanSaveFormat(TDocFormat format) {
  return format == dfRtf || format == dfWordDoc || format == dfWordDocx || format == dfEncrypted ||
         format == dfPlainText;
}

// The format's value is the index into the short names; a value outside the table gives "rtf".
// Only A to Z are lowered, so the result does not depend on the locale.
AnsiString FormatExtension(TDocFormat format) {
  AnsiString ext = format >= 0 && format < static_cast<TDocFormat>(DocFormatShortNames.size())
                       ? AnsiString(DocFormatShortNames[static_cast<std::size_t>(format)])
                       : AnsiString("RTF");
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

// The extension is passed without its dot: "letter.doc" with "rtf" gives "letter.rtf".
AnsiString ChangeFileExtension(const AnsiString& fileName, const AnsiString& ext) {
  return RemoveFileExt(fileName) + "." + ext;
}

bool IsInTemporaryFolder(const AnsiString& fileName) {
  if (fileName.empty()) return false;
  std::vector<AnsiString> folders = platform::SystemTemporaryFolders();
  folders.push_back(GetTempFolder());
  for (const AnsiString& folder : folders)
    if (LiesUnder(fileName, folder)) return true;
  return false;
}

// The leading :: is needed, because the member's name hides the free function inside the class.
bool TDoc::IsInTemporaryFolder() const { return ::IsInTemporaryFolder(FileName); }

// ---------------------------------------------------------------------------------------------
// The properties prompt

bool TDoc::OfferDocumentProperties(bool force) {
  // True means the save may go on, also when nothing was asked. The test against dfPlainText
  // relies on the order of the format values: that format and those after it get no prompt.
  const TOptions* o = Options();
  if (o == nullptr || !o->LoadSave.OfferDocProp || (!force && !Flag(dsUntouchedNew)) || Format >= dfPlainText)
    return true;
  if (Props.Title.empty()) {
    AnsiString title;
    SuggestFileName(AnsiString(), true, title);
    Props.Title = AnsiToWide(title);
  }
  const bool ok = SaveCommandServices().RunDocumentProperties(*this);
  // Cleared after a cancel too, so a later Save does not prompt again, while Save As still does
  // because it passes force.
  SetFlag(dsUntouchedNew, false);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Save

namespace {

// The Save As dialog preset to the default format, after the user chose to avoid a format
// that loses formatting.
int SaveInDefaultFormat(TDoc& doc, const AnsiString& name) {
  const TDocFormat format = Options()->General.DefDocTemplates.DefDocFmt;
  // The flag makes SaveAs preset the dialog to the default format rather than the document's own.
  // SaveAs checks the chosen format for loss again and may come back here; a cancelled dialog ends
  // the round.
  TFlagScope preset(doc, dsSaveAsPreset, true);
  const int result = doc.SaveAs(ChangeFileExtension(name, FormatExtension(format)), true, nullptr);
  if (result == scNotSaved) doc.SetFlag(dsFormatLossAnswered, false);
  return result;
}

// The cases run from the least usable file to the normal one. A document read through a copy,
// read-only, untitled, made from a template or lying in a temporary folder leaves through SaveAs
// or a cancel, so the code after those tests deals with a file the document may write itself.
int SaveSteps(TDoc& doc, bool inTemporaryFolder) {
  // Read through a copy because another program had the file.
  if (doc.Flag(dsOpenedAsCopy)) {
    // Probed again at each Save, since the other program may have released the file by now.
    const TFileProbe probe = ProbeExistingFile(doc.FileName);
    if (probe == TFileProbe::CannotOpen) {
      ShowWarning(FormatDocMessage("Cannot open file \"%s\".", doc.FileName));
      return doc.SaveAs(doc.FileName, true, nullptr);
    }
    if (probe == TFileProbe::Locked) {
      ShowWarning(FormatDocMessage(UsedByAnotherProgram, doc.FileName));
      return doc.SaveAs(doc.FileName, true, nullptr);
    }
    const TModalResult answer =
        ShowOptionalMessage(FormatDocMessage(OptionalMessages[3].Text, doc.FileName), mkConfirmation, 3);
    // Yes writes over the file under the same name without a dialog, No lets the user choose
    // another name, and any other answer cancels.
    if (answer == mrYes) return doc.SaveAs(doc.FileName, false, nullptr);
    if (answer == mrNo) return doc.SaveAs(doc.FileName, true, nullptr);
    return scNotSaved;
  }
  if (doc.Flag(dsReadOnly)) {
    ShowInformation(FormatDocMessage(OpenedReadOnly, doc.FileName));
    return doc.SaveAs(doc.FileName, true, nullptr);
  }
  if (doc.Flag(dsUntitled) || doc.Flag(dsFromTemplate) || inTemporaryFolder) {
    AnsiString name = doc.FileName;
    if (inTemporaryFolder) {
      const AnsiString folder = Options()->LoadSave.UseDocFolder
                                    ? GetInitialDocumentFolder()
                                    : WithTrailingPathDelim(platform::UserDocumentsFolder());
      // Only the bare name is kept: "/tmp/x/letter.rtf" is offered as "letter.rtf" in the
      // documents folder.
      name = folder + ExtractFileName(doc.FileName);
    }
    const int result = doc.SaveAs(name, true, nullptr);
    if (result == scNotSaved) doc.SetFlag(dsFormatLossAnswered, false);
    return result;
  }
  if (CheckFormatLoss(doc, nullptr, doc.Format)) return SaveInDefaultFormat(doc, doc.FileName);
  if (doc.FileHandle < 0) return doc.SaveAs(doc.FileName, false, nullptr);
  if (!RewindFile(doc.FileHandle)) {
    // A handle that cannot be rewound is given up first. SaveAs then treats the document as having
    // no open file and checks through CanCreateFile that the target can be written.
    CloseFileHandle(doc);
    return doc.SaveAs(doc.FileName, false, nullptr);
  }
  // The backup comes before the write, and a refused one ends the command with the file untouched.
  if (!doc.CreateBackup(doc.FileName, doc.FileName)) return scNotSaved;
  TDocSavingOptions o;
  o.Range = MainTextRange(doc);
  o.Format = doc.Format;
  const int result = doc.SaveToFile(o);
  if (result == srSaved) {
    SaveCommandServices().StoreEditingTime(doc);
    doc.Props.FileSize = FileSize32(doc.FileName);
  }
  return result;
}

}  // namespace

int TDoc::Save() {
  // The clip bank is written as a copy under the name the service gives, so the document's own
  // name and handle stay, and the safe copy is not involved.
  if (Flag(dsClippyBank)) {
    const AnsiString name = SaveServices().ClippyBankFileName();
    if (name.empty()) return scNotSaved;
    int result;
    {
      TFlagScope saving(*this, dsSavingClippyBank, true);
      result = SaveCopyAs(name, false);
    }
    if (result == scSaved) SaveCommandServices().StoreEditingTime(*this);
    return result;
  }
  // An untitled document is left out because the Save As dialog makes the same offer itself;
  // otherwise the user would be asked twice.
  if (!Flag(dsUntitled) && !OfferDocumentProperties(false)) return scNotSaved;
  const int result = SaveSteps(*this, IsInTemporaryFolder());
  if (result == scSaved) DropSafeCopy(*this);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Save As

int TDoc::SaveAs(const AnsiString& fileName, bool showDialog, const AnsiString* folder) {
  TOptions& options = *Options();
  const bool batch = SaveServices().BatchConversion();
  TSaveDialogScope dialogScope;
  AnsiString name = fileName;
  TDocFormat format = Format;
  if (showDialog) {
    if (!OfferDocumentProperties(true)) return scNotSaved;
    TSaveDialog dialog;
    dialog.Title = "Save Document As";
    dialog.Doc = this;
    AnsiString preset = name;
    if (Flag(dsClippyBank)) {
      MakeUntitledFileName(preset);
      dialog.FileType = options.Internal.SaveSelAs_DefDocFmt;
      preset = ChangeFileExtension(preset, FormatExtension(dialog.FileType));
    } else if (Flag(dsSaveAsPreset)) {
      dialog.FileType = options.General.DefDocTemplates.DefDocFmt;
    } else if (CanSaveFormat(Format)) {
      dialog.FileType = Format;
    } else {
      // The document's format cannot be written, so both the type and the extension of the
      // proposed name change to the default.
      dialog.FileType = options.General.DefDocTemplates.DefDocFmt;
      preset = ChangeFileExtension(preset, FormatExtension(dialog.FileType));
    }
    if (!HasExtension(preset)) preset += ".";
    if (Flag(dsUntitled) && options.LoadSave.GetFileNameFromDoc) {
      AnsiString suggested;
      SuggestFileName(ExtractFileName(preset), false, suggested);
      preset = ExtractFilePath(preset) + suggested;
    }
    // A folder passed by the caller wins over the documents folder option; without either, the
    // name keeps the folder it came with.
    if (folder != nullptr)
      preset = WithTrailingPathDelim(*folder) + ExtractFileName(preset);
    else if (options.LoadSave.UseDocFolder && !Flag(dsFromTemplate))
      preset = GetInitialDocumentFolder() + ExtractFileName(preset);
    dialog.FileName = preset;
    // A refused name brings the same dialog up again. The document's own name is refused while it
    // is open as a copy or read-only, since saving there is what sent the user here.
    for (;;) {
      if (!dialogScope.Run(dialog)) return scNotSaved;
      if (IsAnotherOpenDocument(*this, dialog.FileName)) {
        ShowWarning(FormatDocMessage(OpenDocumentWarning, dialog.FileName));
      } else if (dialog.FileName == FileName && Flag(dsOpenedAsCopy)) {
        ShowWarning(FormatDocMessage(UsedByAnotherProgram, dialog.FileName));
      } else if (dialog.FileName == FileName && Flag(dsReadOnly)) {
        ShowInformation(FormatDocMessage(OpenedReadOnly, dialog.FileName));
      } else {
        break;
      }
    }
    name = dialog.FileName;
    format = dialog.FileType;
  }

  // When this is true the nested call has done the whole save or was cancelled, so nothing is left
  // but the captions. Batch conversion skips the question and the backup below.
  if (!batch && CheckFormatLoss(*this, nullptr, format)) {
    const int result = SaveInDefaultFormat(*this, name);
    SaveCommandServices().RefreshDocumentCaptions();
    return result;
  }
  struct stat existing {};
  if (!batch && ::stat(name.c_str(), &existing) == 0 && !CreateBackup(name, name)) return scNotSaved;
  // Taken before PasswordForFormat may replace it, so both failure exits below can put it back.
  const AnsiString oldPassword = Password;
  if (showDialog && !PasswordForFormat(*this, format)) return scNotSaved;

  if (FileHandle >= 0 && !RewindFile(FileHandle)) CloseFileHandle(*this);
  // Saving over the document's own open file skips the check: its own lock, held through another
  // descriptor, would make the probe report Locked.
  if ((FileHandle < 0 || name != FileName) && !CanCreateFile(name)) {
    Password = oldPassword;
    return scCannotCreate;
  }
  // The document's handle stays with its old file until the new one is in place: SaveToFile
  // hands over the new file's handle only after the rename.
  const AnsiString oldName = FileName;
  FileName = name;
  TDocSavingOptions o;
  o.Range = MainTextRange(*this);
  o.Format = format;
  o.Flags = Flag(dsClippyBank) ? sfCopy : 0;
  // Files on removable drives are not held open.
  o.KeepHandle = !batch && !Flag(dsClippyBank) && !IsRemovableDrive(name);
  const int result = SaveToFile(o);
  if (result != srSaved) {
    FileName = oldName;
    Password = oldPassword;
  } else if (batch) {
    CloseFileHandle(*this);
  } else {
    SaveCommandServices().StoreEditingTime(*this);
    // The document now owns the file it was saved to, so the two flags that turn Save into Save As
    // no longer apply.
    SetFlag(dsOpenedAsCopy, false);
    SetFlag(dsReadOnly, false);
    Props.FileSize = FileSize32(name);
    Props.Created = Props.Revised = DateTimeNow();
    if (!o.KeepHandle) CloseFileHandle(*this);
    // The clip bank was only exported: it takes its old name back, and the chosen type is
    // remembered for the next dialog.
    if (Flag(dsClippyBank)) {
      FileName = oldName;
      options.Internal.SaveSelAs_DefDocFmt = format;
    }
    if (!IsHidden()) SaveCommandServices().DocumentRenamed(*this);
  }
  if (!batch) {
    SaveCommandServices().RefreshDocumentCaptions();
    SaveServices().ClipLibraryChanged();
    ShellServices().RequestUIUpdate();
  }
  // Callers see only two outcomes from here: every SaveToFile result other than srSaved becomes
  // scCannotCreate.
  return result == srSaved ? scSaved : scCannotCreate;
}

// ---------------------------------------------------------------------------------------------
// Copies

int TDoc::SaveCopyAs(const AnsiString& fileName, bool asWebPage) {
  TFlagScope copying(*this, dsWritingCopy, true);
  if (!CanCreateFile(fileName)) return scCannotCreate;
  // The copy never takes over the document's own handle or name.
  const int keptHandle = FileHandle;
  const AnsiString keptName = FileName;
  // The real handle lives only in keptHandle during the write, so SaveToFile cannot touch the
  // document's own file through it.
  FileHandle = -1;
  FileName = fileName;
  TDocSavingOptions o;
  // The selection is written only when the service asks for it and there is one; otherwise the
  // copy holds the main text.
  if (SaveCommandServices().CopySelectionAsHtml() && HasSelection())
    Selection.GetBounds(o.Range);
  else
    o.Range = MainTextRange(*this);
  o.Format = asWebPage ? dfPlainText : Format;
  o.Flags = asWebPage ? sfCopy | sfWebPage : sfCopy;
  o.OriginalFileName = keptName;
  const int result = SaveToFile(o);
  // Closes whatever handle the save left for the copy. This must come before the restore below, or
  // it would close the document's own file.
  CloseFileHandle(*this);
  FileHandle = keptHandle;
  FileName = keptName;
  return result == srSaved ? scSaved : scCannotCreate;
}

int TDoc::SaveCopyAsCommand() {
  TCurrentFolderScope currentFolder;
  TSaveDialogScope dialogScope;
  TSaveDialog dialog;
  dialog.Title = "Save Copy As...";
  dialog.Doc = this;
  AnsiString bare = ExtractFileName(FileName);
  if (Flag(dsClippyBank)) {
    AnsiString untitled;
    MakeUntitledFileName(untitled);
    bare = ExtractFileName(untitled);
  }
  // The folder is always the initial document folder, not the one the document lies in.
  dialog.FileName = GetInitialDocumentFolder() + bare;
  dialog.FileType = Format;
  for (;;) {
    if (!dialogScope.Run(dialog)) return scNotSaved;
    if (!IsAnotherOpenDocument(*this, dialog.FileName)) break;
    ShowWarning(FormatDocMessage(OpenDocumentWarning, dialog.FileName));
  }
  return SaveCopyInFormat(*this, dialog.FileName, dialog.FileType);
}

int TDoc::SaveAsTemplate() {
  AnsiString folder;
  if (!SaveCommandServices().EnsureTemplatesFolder(folder)) {
    ShowError(FormatDocMessage("Cannot create folder \"%s\".", folder));
    return scCannotCreate;
  }
  // Needed before the folder is joined with a bare file name below.
  AddTrailingPathDelim(folder);
  TSaveDialogScope dialogScope;
  TSaveDialog dialog;
  dialog.Title = "Save Document As Template...";
  dialog.Doc = this;
  dialog.TemplatePreview = true;
  dialog.FileType = Options()->General.DefDocTemplates.DefDocFmt;
  // With RTF as the default format, "/docs/letter.doc" is proposed as "letter.rtf" in the
  // templates folder.
  dialog.FileName = folder + ExtractFileName(ChangeFileExtension(FileName, FormatExtension(dialog.FileType)));
  for (;;) {
    if (!dialogScope.Run(dialog)) return scNotSaved;
    if (!LiesUnder(dialog.FileName, folder)) {
      ShowInformation(FormatDocMessage(
          "Document templates should be stored under this folder (or any of its subfolders):\r\r%s", folder));
    } else if (dialog.FileName == FileName) {
      // Choosing the template's own name is an ordinary save of the open document, not a copy, and
      // ignores the type chosen in the dialog.
      return Save();
    } else if (IsAnotherOpenDocument(*this, dialog.FileName)) {
      ShowWarning(FormatDocMessage(OpenDocumentWarning, dialog.FileName));
    } else {
      break;
    }
  }
  return SaveCopyInFormat(*this, dialog.FileName, dialog.FileType);
}

// ---------------------------------------------------------------------------------------------
// Window activation

void TDoc::ActivateWindow() {
  // A minimised window is restored first, before it is brought to the front.
  if (SaveCommandServices().IsWindowMinimised(*this)) SaveCommandServices().RestoreWindow(*this);
  BringWindowToFront();
}

void TDoc::BringWindowToFront() {
  ISaveCommandServices& s = SaveCommandServices();
  // Null when no document is active. In that case, or when this document is already the active
  // one, there is no sound and no maximising.
  TDoc* active = DocManagerServices().GetActiveDoc();
  if (active != nullptr && active != this) platform::PlaySoundEvent(seDocumentActivated);
  s.ScrollDocumentBarTo(*this);
  if (active != nullptr && active != this && s.IsWindowMaximised(*active)) {
    // The new window takes over the maximised state of the one it replaces. Its display flag is
    // off only for that step and returns to its former value before the window comes to the front.
    TFlagScope display(*this, dsDisplayEnabled, false);
    s.MaximiseWindow(*this);
  }
  s.BringToFront(*this);
}
