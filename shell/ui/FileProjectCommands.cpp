// The File commands of document projects (New, Open, Save, Save As and Close Project), Add to
// Favorites and Clear Clipboard History; the project's part of Close, Close All and Save All; the main window's opening of
// a project file.
#include <QFileDialog>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "docmanager/DocDisp.h"
#include "docmanager/DocProject.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/ClippyBankServices.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProjectDialogs.h"

namespace {

// The most sub-folders of the favourites folder offered (a folder tree is the user's, but a
// mounted tree under it must not make the command walk a whole disk).
constexpr std::size_t MaxFavoriteFolders = 1000;

const char kCloseProjectQuestion[] = "Would you like to close the active document project \"%s\"?";
const char kAddProjectQuestion[] =
    "Would you like to add the active document project \"%s\" to your Quorvell Favorites?\r\r"
    "If you click \"No\", only the active document (\"%s\") will be added to your Quorvell Favorites.";
const char kClippyBankFavorite[] = "Sorry, but the Zivire Reza cannot be added to Favorites.";

// Does nothing while there is no main form, so the project commands can call it unconditionally.
void RefreshMainCaption() {
  if (TMainForm* form = GetMainForm()) form->UpdateMainCaption();
}

// The project commands below pass over a document with this flag when they save, query or close,
// and it cannot become a favourite.
bool IsClippyBank(const TDoc& doc) { return doc.Flag(dsClippyBank); }

// The favourites folder's sub-folders, relative and sorted, after the folder itself ("").
std::vector<AnsiString> ListFavoriteFolders() {
  // The first entry stands for the favourites folder itself, so a list of size one means there are
  // no sub-folders to choose from.
  std::vector<AnsiString> folders{AnsiString()};
  const AnsiString base = FavoritesFolder();
  if (base.empty()) return folders;
  std::error_code error;
  namespace fs = std::filesystem;
  fs::recursive_directory_iterator it(fs::path(base), fs::directory_options::skip_permission_denied, error);
  // An error while opening or advancing ends the walk without an exception, and the folders found
  // so far are kept.
  for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
    if (it->is_symlink(error) || !it->is_directory(error)) {
      // A linked folder is neither listed nor entered, so a link pointing back up the tree cannot
      // make the walk repeat itself.
      if (it->is_symlink(error)) it.disable_recursion_pending();
      continue;
    }
    folders.push_back(fs::relative(it->path(), fs::path(base), error).string());
    // The count includes the first entry, so the walk stops at 1001 entries, which is 1000
    // sub-folders.
    if (folders.size() > MaxFavoriteFolders) break;
  }
  // Sorting starts at the second entry to keep the favourites folder itself in front.
  std::sort(folders.begin() + 1, folders.end());
  return folders;
}

// 1260.
void AddToFavorites(TDocDispatcher& dispatcher, TDoc* doc, TCommandManager& manager) {
  if (doc == nullptr) return;
  TAddToFavoritesOptions options;
  if (const TDocProject* project = dispatcher.Project.get()) {
    const TModalResult answer = ShowMessageBox(
        FormatMessageText(kAddProjectQuestion, {ProjectTitle(*project), doc->FileName}), mkConfirmation, mbsYesNoCancel);
    // Yes takes the project file, No leaves the name empty so that the document is taken below,
    // and any other answer gives up.
    if (answer == mrYes) options.FileName = project->FileName;
    else if (answer != mrNo) return;
  }
  if (options.FileName.empty()) {
    // Checked only when the document itself is to be added; answering Yes for the project gets
    // past this point even with such a document active.
    if (IsClippyBank(*doc)) {
      ShowInformation(kClippyBankFavorite);
      return;
    }
    options.FileName = doc->FileName;
  }
  const std::vector<AnsiString> folders = ListFavoriteFolders();
  // Without sub-folders there is nothing to choose, so the question is skipped and the Folder
  // option keeps its default.
  if (folders.size() > 1) {
    TOptions* o = Options();
    AnsiString chosen;
    if (!ProjectDialogsSlot.Get().ChooseFavoritesFolder(folders, o != nullptr ? o->Internal.LastFavSubfolder : "",
                                                        chosen))
      return;
    options.Folder = chosen;
    if (o != nullptr) o->Internal.LastFavSubfolder = chosen;
  }
  // The options are a local variable passed by address, so the command must finish with them
  // before this call returns.
  manager.ExecuteWithParam(cmAddFavorite, &options);
}

// 1311.
void NewProject(TDocDispatcher& dispatcher, TCommandManager& manager) {
  AnsiString fileName = GetInitialDocumentFolder() + "New project";
  if (!ProjectDialogsSlot.Get().ChooseProjectSaveFile(fileName)) return;
  // The name is asked for first, so cancelling that dialog leaves the current project open. The
  // close command may itself be refused, which shows only in whether a project is still there
  // afterwards.
  manager.Execute(cmCloseDocumentProject);
  if (dispatcher.Project != nullptr) return;  // closing it was refused
  dispatcher.Project = std::make_unique<TDocProject>(fileName);
  RefreshMainCaption();
}

// 1313: the documents first; a save that fails leaves the project file as it was.
void SaveProject(TDocDispatcher& dispatcher) {
  TDocProject* project = dispatcher.Project.get();
  if (project == nullptr) return;
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) {
    TDoc* doc = dispatcher.Doc(i);
    // A nonzero result from Save stops the loop. With three changed documents and a failure at the
    // second, the first is already saved, the third is not tried and the project file is not
    // written.
    if (!IsClippyBank(*doc) && doc->NeedsSaving() && doc->Save() != 0) {
      ShellServices().RequestUIUpdate();
      return;
    }
  }
  project->SaveToFile(project->FileName);
}

// 1314.
void SaveProjectAs(TDocDispatcher& dispatcher, TCommandManager& manager) {
  TDocProject* project = dispatcher.Project.get();
  if (project == nullptr) return;
  AnsiString fileName = project->FileName;
  if (!ProjectDialogsSlot.Get().ChooseProjectSaveFile(fileName)) return;
  // Choosing the current name again, even in different letter case, neither renames nor saves.
  if (SameTextIgnoreCase(fileName, project->FileName)) return;
  // Set before the save command runs, because SaveProject writes to the name held in the project.
  project->FileName = fileName;
  manager.Execute(cmSaveDocumentProject);
  RefreshMainCaption();
}

// 1315: every document may refuse and the project file must be written before anything
// closes.
void CloseProject(TDocDispatcher& dispatcher) {
  TDocProject* project = dispatcher.Project.get();
  if (project == nullptr) return;
  // A separate pass that only asks. One refusal returns while the project and its documents are
  // still open.
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) {
    TDoc* doc = dispatcher.Doc(i);
    if (!IsClippyBank(*doc) && !DocWindowWidgets().CloseQuery(*doc)) return;
  }
  if (!project->SaveToFile(project->FileName)) return;
  // Dropped before the documents close, so OfferProjectClose finds no project to ask about when
  // the last one goes. The local pointer is dangling from here on and must not be used.
  dispatcher.Project.reset();
  // Runs backwards so that closing one document does not shift the ones still to visit. The index
  // is compared with the count again in case a close removed more than one.
  for (std::int32_t i = dispatcher.DocCount(); i-- > 0;)
    if (i < dispatcher.DocCount() && !IsClippyBank(*dispatcher.Doc(i))) dispatcher.CloseDoc(dispatcher.Doc(i), true);
  RefreshMainCaption();
  ShellServices().RequestUIUpdate();
}

}  // namespace

// The result tells whether the command belongs to this group, not whether it succeeded: a
// cancelled dialog still gives true.
bool RunFileProjectCommand(TCommandId command, TDocDispatcher& dispatcher, TDoc* doc, TCommandManager& manager) {
  switch (command) {
    case cmAddToFavorites: AddToFavorites(dispatcher, doc, manager); return true;
    case cmNewDocumentProject: NewProject(dispatcher, manager); return true;
    case cmOpenDocumentProject: {
      // A project replaces the open documents (the dispatcher's opening of project files).
      AnsiString fileName;
      if (ProjectDialogsSlot.Get().ChooseProjectToOpen(fileName)) dispatcher.OpenFile(fileName);
      return true;
    }
    case cmSaveDocumentProject: SaveProject(dispatcher); return true;
    case cmSaveDocumentProjectAs: SaveProjectAs(dispatcher, manager); return true;
    case cmCloseDocumentProject: CloseProject(dispatcher); return true;
    case cmClearClipboardHistory: ClipHistoryServicesSlot.Get().Clear(); return true;
    default: return false;
  }
}

// Asks only once the last document is gone and a project is still open; the close itself goes
// through the command manager like the menu command.
void OfferProjectClose(TDocDispatcher& dispatcher, TCommandManager& manager) {
  if (dispatcher.DocCount() != 0 || dispatcher.Project == nullptr) return;
  if (ShowMessageBox(FormatMessageText(kCloseProjectQuestion, {ProjectTitle(*dispatcher.Project)}), mkConfirmation,
                     mbsYesNo) == mrYes)
    manager.Execute(cmCloseDocumentProject);
}

// Writes the project file alone; unlike SaveProject it does not save the documents first.
void SaveOpenProject(TDocDispatcher& dispatcher) {
  if (dispatcher.Project != nullptr) dispatcher.Project->SaveToFile(dispatcher.Project->FileName);
}

bool IProjectDialogs::ChooseProjectToOpen(AnsiString& fileName) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return false;
  QFileDialog& dialog = form->Dialog(TMainDialog::OpenDocProject);
  // Clears the selection left in the form's dialog, so an earlier project is not proposed again.
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = QToAnsi(dialog.selectedFiles().first());
  return !fileName.empty();
}

// The name passed in supplies the starting folder and the proposed file name. It is overwritten
// only when a usable name was accepted, so callers keep their value after a cancel.
bool IProjectDialogs::ChooseProjectSaveFile(AnsiString& fileName) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return false;
  QFileDialog& dialog = form->Dialog(TMainDialog::SaveDocProject);
  const AnsiString folder = ExtractFilePath(fileName);
  if (!folder.empty()) dialog.setDirectory(AnsiToQ(folder));
  dialog.selectFile(AnsiToQ(ExtractFileName(fileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  AnsiString chosen = QToAnsi(dialog.selectedFiles().first());
  // A path ending in a slash names a folder and is refused.
  if (chosen.empty() || chosen.back() == '/') return false;
  // Only the part after the folder is searched for a dot: "Plan" becomes "Plan.qrvp", while
  // "Plan.v2" stays as typed, and a dot in a folder name does not count.
  if (ExtractFileName(chosen).find('.') == AnsiString::npos) chosen += ".qrvp";
  fileName = chosen;
  return true;
}

// Opening a project puts the same close question to documents as CloseProject does. Without a
// dispatcher the result is false.
bool TMainForm::OpenProject(const AnsiString& fileName) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher != nullptr &&
         OpenDocProject(*dispatcher, fileName, [](TDoc& doc) { return DocWindowWidgets().CloseQuery(doc); });
}
