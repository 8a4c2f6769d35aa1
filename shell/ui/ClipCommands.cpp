// The Insert commands of files, addresses and the clip library, and the calculator: the file
// insertion reads through the document load; the clip library panel, the address books and
// the calculator are reached through their services (shell/ClipLibraryServices.h).
#include <algorithm>
#include <vector>

#include "docfiles/SaveSelection.h"
#include "docmanager/DocDisp.h"
#include "docmanager/InsertFile.h"
#include "document/Dispatcher.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/ShellServices.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Memory.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "foundation/ui/StringEditors.h"
#include "platform/Desktop.h"
#include "platform/Keyboard.h"
#include "resources/CommandIds.h"
#include "shell/ClipLibraryServices.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/EditCommands.h"
#include "shell/ui/MainForm.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// Dispatcher flags around a clip insertion (docmanager/InsertFile.h): a clip is inserted (its
// final paragraph mark dropped), it is a clip of the "Symbols" folder, Ctrl was held.
constexpr std::uint16_t ddfClipInsertion = ddfClipInsertionMode;
constexpr std::uint16_t ddfClipSymbol = ddfKeepClipFonts;
constexpr std::uint16_t ddfClipWithCtrl = ddfKeepClipFormatting;

constexpr std::uint8_t kNoPicture = 255;

bool ReplaceSelOn() {
  const TOptions* o = Options();
  return o == nullptr || o->Edit.ReplaceSel;
}

bool IsPictureClip(const AnsiString& clip) { return DocManagerServices().GetPictureType(clip) != kNoPicture; }

// The clip's name as the panel shows it: without folder and extension.
AnsiString ClipTitle(const AnsiString& clip) { return RemoveFileExt(ExtractFileName(clip)); }

void FocusDocWindow(TDoc* doc) {
  if (doc == nullptr) return;
  if (TDocForm* form = TDocWindows::FormOf(*doc)) form->setFocus();
}

void ClipLibraryChanged() {
  if (TMainForm* form = GetMainForm()) form->ClipLibraryRefresh = true;
  ShellServices().RequestUIUpdate();
}

// 3620: the files chosen in the open dialog, each in the chosen filter's format; only the
// first when it is to replace several selected ranges.
void InsertFiles(TDoc& doc) {
  std::vector<AnsiString> files;
  int filterIndex = 0;
  bool readOnly = false;
  if (FileCommandDialogsSlot.Get().ChooseDocumentsToOpen(files, filterIndex, readOnly)) {
    if (doc.Selection.Count() > 1 && ReplaceSelOn() && files.size() > 1) files.resize(1);
    const TDocFormat format = filterIndex >= 1 ? filterIndex - 1 : dfDetect;
    for (const AnsiString& file : files)
      if (InsertDocumentFile(doc, file, format, editcommands::WiseCutPaste()))
        if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->InsertDocFiles().AddRecent(file);  // the Insert File drop-down's list
  }
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) EndPasswordReuse(*dispatcher);
  if (TMainForm* form = GetMainForm()) form->UpdateDocCaptions();
}

// 5100: the chosen addresses, each followed by a line-break pair and apart from the one before
// by another.
void InsertAddresses(TDoc& doc) {
  IAddressBookServices& books = AddressBookServicesSlot.Get();
  if (!books.CanUseAddressBooks()) return;
  std::vector<AnsiString> addresses;
  if (!books.ChooseAddresses(addresses) || addresses.empty()) return;
  TMemory text;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) text.AppendBlock("\n\r", 2);
    text.AppendBlock(addresses[i].data(), static_cast<std::int32_t>(addresses[i].size()));
    text.AppendBlock("\n\r", 2);
  }
  TInsertTextParams params;
  params.Text = &text;
  TFlagScope keepLanguage(doc, dsKeepTypingLanguage, true);
  doc.ExecuteOperation(ocInsertText, &params);
}

// 5200: a text clip goes in as a file without its final paragraph mark (a clip of "Symbols"
// without smart spacing), a picture clip as a picture.
void InsertClip(TDoc& doc) {
  IClipLibraryServices& library = ClipLibraryServices();
  const AnsiString clip = library.CurrentClip();
  if (clip.empty()) return;
  InsertClipFile(doc, clip, !IsPictureClip(clip) && library.IsInSymbols(clip));
}

}  // namespace

bool InsertClipFile(TDoc& doc, const AnsiString& clip, bool symbol) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  std::uint16_t noFlags = 0;
  std::uint16_t& flags = dispatcher != nullptr ? dispatcher->Flags : noFlags;
  struct TClipFlags {
    std::uint16_t& Flags;
    ~TClipFlags() { Flags &= static_cast<std::uint16_t>(~(ddfClipInsertion | ddfClipSymbol | ddfClipWithCtrl)); }
  } clearAfterwards{flags};
  flags |= ddfClipInsertion;
  bool inserted = false;
  if (!IsPictureClip(clip)) {
    if (platform::KeyboardDesktop().IsKeyDown(platform::VK_CONTROL)) flags |= ddfClipWithCtrl;
    if (symbol) flags |= ddfClipSymbol;
    inserted = InsertDocumentFile(doc, clip, dfDetect, !symbol && editcommands::WiseCutPaste());
  } else {
    inserted = InsertPictureFileAtSelection(doc, clip);
  }
  FocusDocWindow(&doc);
  return inserted;
}

namespace {

// 5205: after the confirmation the clip goes to the trash; its neighbour in the folder (the one
// before it for the last) becomes the current clip.
void DeleteClip() {
  IClipLibraryServices& library = ClipLibraryServices();
  const AnsiString clip = library.CurrentClip();
  if (clip.empty()) return;
  if (ShowOptionalMessage(FormatMessageText("Are you sure that you want to delete the \"%s\" clip?", {ClipTitle(clip)}),
                          mkConfirmation, 22) != mrYes)
    return;
  const std::vector<AnsiString> clips = library.SelectedFolderClips();
  AnsiString next;
  const auto it = std::find(clips.begin(), clips.end(), clip);
  if (it != clips.end()) {
    if (it + 1 != clips.end()) next = *(it + 1);
    else if (it != clips.begin()) next = *(it - 1);
  }
  switch (MoveToRecycleBin(clip)) {
    case TFileMoveResult::Moved: library.SetCurrentClip(next); break;
    case TFileMoveResult::Locked:
      ShowError(FormatMessageText("Unable to delete clip \"%s\". It is locked by Quorvell or by another application.",
                                  {clip}));
      break;
    case TFileMoveResult::Failed: break;
  }
  ClipLibraryChanged();
}

// 5210: a clip open as a document comes to the front; any other opens in the desktop's
// program for its type.
void EditClip() {
  const AnsiString clip = ClipLibraryServices().CurrentClip();
  if (clip.empty()) return;
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) {
    if (TDoc* open = dispatcher->FindDoc(clip, true)) {
      open->ActivateWindow();
      return;
    }
  }
  if (!platform::DesktopServices().OpenLocalFile(clip) && IsPictureClip(clip))
    ShowError(FormatMessageText("Unable to launch editor for clip \"%s\".", {clip}));
}

// 5212: the new name keeps the folder and the extension.
void RenameClip() {
  IClipLibraryServices& library = ClipLibraryServices();
  const AnsiString clip = library.CurrentClip();
  if (clip.empty()) return;
  const AnsiString title = ClipTitle(clip);
  WideString name = Utf8ToWide(title);
  if (!ShowStringEditDialog(name, "Rename Clip", ValidateClipName)) return;
  const AnsiString fileName = ExtractFileName(clip);
  const AnsiString extension = fileName.substr(RemoveFileExt(fileName).size());
  const AnsiString target = clip.substr(0, clip.size() - fileName.size()) + WideToUtf8(name) + extension;
  if (target == clip) return;
  switch (RenameFileNoReplace(clip, target)) {
    case TFileMoveResult::Moved:
      library.SetCurrentClip(target);
      ClipLibraryChanged();
      break;
    case TFileMoveResult::Locked:
      ShowError(FormatMessageText("Unable to rename clip \"%s\". It is locked by Quorvell or by another application.",
                                  {title}));
      break;
    case TFileMoveResult::Failed: break;
  }
}

// 5213: the clip read into a hidden scratch document and copied from there; plain text and
// pictures without their Rich Text form.
void CopyClip(TCommandManager& manager) {
  const AnsiString clip = ClipLibraryServices().CurrentClip();
  if (clip.empty()) return;
  view::PaginationShellSlot.Get().SaveStatusBarState();
  struct TCopyEnd {
    TCommandManager& Manager;
    ~TCopyEnd() {
      Manager.Flags &= ~cfPlainCopy;
      view::PaginationShellSlot.Get().RestoreStatusBarState();
    }
  } end{manager};
  TDoc scratch(true);
  if (!IsPictureClip(clip)) {
    TDocOpeningOptions options;
    options.Source = dsFile;
    options.FileName = clip;
    options.NoCopyQuestion = true;
    if (!scratch.Load(options)) return;
    TDocRange all;
    scratch.GetMainTextRange(all);
    if (all.End.Offset > 0) --all.End.Offset;  // not the final paragraph mark
    scratch.SetSelection(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset, 0);
    if (options.Format > dfWrite) manager.Flags |= cfPlainCopy;
  } else {
    scratch.InitAsNewDocument();
    TCommandManager::TTargetDocScope target(manager, &scratch);
    manager.Execute(cmInsertClip);
    scratch.SetSelection(0, 0, 0, 1, 0);
    manager.Flags |= cfPlainCopy;
  }
  {
    TCommandManager::TTargetDocScope target(manager, &scratch);
    manager.Execute(cmCopy);
  }
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) FocusDocWindow(dispatcher->GetActiveDoc());
}

}  // namespace

bool RunClipCommand(TCommandId command, TDoc* doc, TCommandManager& manager) {
  // The commands of the clip library panel and the dialogs need no document.
  switch (command) {
    case cmAddressBooks: AddressBookServicesSlot.Get().ShowAddressBooks(); return true;
    case cmDeleteClip: DeleteClip(); return true;
    case cmEditClip: EditClip(); return true;
    case cmRenameClip: RenameClip(); return true;
    case cmCopyToClipboard: CopyClip(manager); return true;
    case cmClipLibraryOptions: ClipLibraryServices().ShowOptions(); return true;
    default: break;
  }
  if (doc == nullptr) return false;
  switch (command) {
    case cmInsertFile: InsertFiles(*doc); return true;
    case cmCalculate: CalculatorServicesSlot.Get().Calculate(*doc); return true;
    case cmAddresses: InsertAddresses(*doc); return true;
    case cmInsertClip: InsertClip(*doc); return true;
    case cmAddToClipLibrary: AddToClipLibrary(*doc); return true;
    default: return false;
  }
}
