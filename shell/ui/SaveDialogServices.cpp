/*
 * Lends the main window's document and picture save dialogs to the save commands and answers the
 * password questions. Each run sets a shared dialog's title, clears its default suffix, presets
 * folder, filter and name, and reads the choice back as a file name and a 1-based filter index.
 * RunSaveDialog leaves its title and the empty suffix in place until SaveDialogDone puts the
 * stored ones back, so the two belong together; the selection and picture runs restore both before
 * they return.
 */
#include "shell/ui/SaveDialogServices.h"

#include <QDir>
#include <QFileDialog>

#include "dialogs/ExFileDialogs.h"
#include "dialogs/PasswordDialog.h"
#include "docfiles/Encrypt.h"
#include "services/ui/EncPswdForSavingDialog.h"
#include "foundation/Files.h"
#include "docmanager/DocDisp.h"
#include "foundation/ui/QtText.h"
#include "platform/Sound.h"
#include "shell/ui/MainForm.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

// Counts the savable formats from dfRtf up to this one, so the dialog's filter list must hold the
// same formats in the same order. With dfRtf savable and the format after it not, the one after
// that, if savable, gets 2.
int FormatToSaveFilterIndex(TDocFormat format) {
  if (!CanSaveFormat(format)) return 0;
  int n = 0;
  for (TDocFormat f = dfRtf; f <= format; ++f)
    if (CanSaveFormat(f)) ++n;
  return n;
}

TDocFormat SaveFilterIndexToFormat(int filterIndex) {
  int n = 0;
  // n goes up only for a savable format, so skipped formats use up no index. Index 0, which stands
  // for no matching filter, never equals n here and ends in -1.
  for (TDocFormat f = dfRtf; f <= dfPlainText; ++f)
    if (CanSaveFormat(f) && ++n == filterIndex) return f;
  return -1;
}

namespace {

// Runs the dialog: the program's own dialogs keep their folder history.
bool RunFileDialog(QFileDialog& d) {
  // The cast gives null for a plain QFileDialog, which then runs through exec().
  if (auto* ex = qobject_cast<TExOpenDialog*>(&d)) return ex->Execute();
  return d.exec() == QDialog::Accepted;
}

// The dialog shows the file's folder (when it exists), the filter entry (1-based) and the name.
void PresetDialog(QFileDialog& d, const AnsiString& fileName, int filterIndex) {
  const AnsiString folder = ExtractFilePath(fileName);
  // An empty or missing folder leaves the dialog in the directory it already has.
  if (!folder.empty() && QDir(AnsiToQ(folder)).exists()) d.setDirectory(AnsiToQ(folder));
  // The type first: choosing it changes the name's extension.
  const QStringList filters = d.nameFilters();
  // Index 1 takes filters.at(0); index 0, a format without a filter entry, keeps the filter the
  // dialog has.
  if (filterIndex >= 1 && filterIndex <= filters.size()) d.selectNameFilter(filters.at(filterIndex - 1));
  d.selectFile(AnsiToQ(ExtractFileName(fileName)));
}

}  // namespace

bool TSaveDialogServices::RunSaveDialog(TSaveDialog& dialog) {
  QFileDialog& d = form_.Dialog(TMainDialog::SaveAs);
  // Only the first run since the last SaveDialogDone stores the title and suffix. A repeated run
  // would otherwise store the title set by the run before, and the dialog's own would be lost.
  if (!held_) {
    title_ = d.windowTitle();
    defaultSuffix_ = d.defaultSuffix();
    held_ = true;
  }
  d.setWindowTitle(AnsiToQ(dialog.Title));
  // The extension a bare name gets is the chosen type's, added below.
  d.setDefaultSuffix(QString());
  PresetDialog(d, dialog.FileName, FormatToSaveFilterIndex(dialog.FileType));
  const QStringList filters = d.nameFilters();
  if (!RunFileDialog(d)) return false;
  const QStringList chosen = d.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  // indexOf gives -1 for an unknown filter, which becomes index 0 and then format -1, so FileType
  // keeps the value it came in with. The third entry, position 2, becomes index 3.
  const TDocFormat type = SaveFilterIndexToFormat(static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1);
  if (type >= 0) dialog.FileType = type;
  AnsiString name = QToAnsi(chosen.first());
  // A name typed without an extension (or ending in the preset's bare ".") gets the type's.
  while (!name.empty() && name.back() == '.') name.pop_back();
  // Tested after the dots are stripped: a path that then ends in the delimiter names only a
  // folder, and an extension must not be added to it.
  if (name.empty() || name.back() == platform::PathDelim) return false;
  // "report." has become "report" by now and gets the extension, while "report.v2" holds a dot and
  // stays as typed. Only the name part is searched, so a dot in a folder name does not count.
  if (ExtractFileName(name).find('.') == AnsiString::npos) name += "." + FormatExtension(dialog.FileType);
  dialog.FileName = name;
  return true;
}

void TSaveDialogServices::SaveDialogDone() {
  // With nothing stored, title_ and defaultSuffix_ do not hold the dialog's own values and must
  // not be written to it.
  if (!held_) return;
  QFileDialog& d = form_.Dialog(TMainDialog::SaveAs);
  d.setWindowTitle(title_);
  d.setDefaultSuffix(defaultSuffix_);
  held_ = false;
}

void TSaveDialogServices::DocumentRenamed(TDoc& doc) {
  // A document without a window skips only the icon; the captions and the document bar are
  // refreshed all the same.
  if (TDocForm* window = TDocWindows::FormOf(doc)) window->UpdateIcon();
  form_.UpdateDocCaptions();
  form_.RequestDocBarRebuild();
}

void TSaveDialogServices::RefreshDocumentCaptions() { form_.UpdateDocCaptions(); }

namespace {

// Runs a dialog on a state and its own title; the title and default extension are its own
// again afterwards.
bool RunOnState(QFileDialog& d, TSaveDialogState& state) {
  const QString title = d.windowTitle();
  const QString suffix = d.defaultSuffix();
  if (!state.Title.empty()) d.setWindowTitle(AnsiToQ(state.Title));
  // The extension a bare name gets is the chosen type's, added by the caller.
  d.setDefaultSuffix(QString());
  PresetDialog(d, state.FileName, state.FilterIndex);
  const QStringList filters = d.nameFilters();
  // The names are read while the default suffix is still empty, because Qt may append that suffix
  // to a bare name.
  const bool accepted = RunFileDialog(d) && !d.selectedFiles().isEmpty();
  AnsiString chosen = accepted ? QToAnsi(d.selectedFiles().first()) : AnsiString();
  const int index = static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1;
  d.setWindowTitle(title);
  d.setDefaultSuffix(suffix);
  // state is written only past this test, so a cancelled run or a bare folder leaves its name and
  // filter as they were.
  if (chosen.empty() || chosen.back() == platform::PathDelim) return false;
  state.FileName = chosen;
  if (index >= 1) state.FilterIndex = index;
  return true;
}

}  // namespace

bool TSaveDialogServices::RunDocumentDialog() {
  TSaveDialogState& state = DocumentDialog();
  if (!RunOnState(form_.Dialog(TMainDialog::SaveAs), state)) return false;
  // A name typed without an extension gets the chosen type's.
  if (ExtractFileName(state.FileName).find('.') == AnsiString::npos)
    if (const TDocFormat format = SaveFilterIndexToFormat(state.FilterIndex); format >= 0)
      state.FileName += "." + FormatExtension(format);
  return true;
}

bool TSaveDialogServices::RunPictureDialog() {
  TSaveDialogState& state = PictureDialog();
  if (!RunOnState(form_.Dialog(TMainDialog::SavePict), state)) return false;
  // When the filter has no extension to give, the name stays bare instead of ending in a lone dot.
  if (ExtractFileName(state.FileName).find('.') == AnsiString::npos)
    if (const AnsiString ext = PictureFilterExtension(state.FilterIndex); !ext.empty()) state.FileName += "." + ext;
  return true;
}

bool TSaveDialogServices::IsDocOpen(const AnsiString& fileName) {
  const TDocDispatcher* d = GetDocDispatcher();
  return d != nullptr && d->IsDocOpen(fileName);
}

void TSaveDialogServices::PlaySoundEvent(std::int32_t event) { platform::PlaySoundEvent(event); }

bool TSaveDialogServices::AskOpeningPassword(AnsiString& password) { return ExecuteEncPswdForOpeningDialog(password); }

bool TSaveDialogServices::CachedPassword(const AnsiString& fileName, AnsiString& obscured) {
  const TDocDispatcher* d = GetDocDispatcher();
  // The cached password answers for one file name only. An empty name or password counts as
  // nothing cached, so an empty fileName cannot match an unused entry.
  if (d == nullptr || d->EncryptionPasswordCash.FileName.empty() || d->EncryptionPasswordCash.Password.empty() ||
      d->EncryptionPasswordCash.FileName != fileName)
    return false;
  obscured = d->EncryptionPasswordCash.Password;
  return true;
}

bool TSaveDialogServices::ReusablePassword(AnsiString& obscured) {
  if (RememberedPassword().empty()) return false;
  obscured = RememberedPassword();
  return true;
}

bool TSaveDialogServices::AskPasswordForSaving(TDoc& /*doc*/, AnsiString& obscured) {
  AnsiString plain;
  if (!ExecuteEncPswdForSavingDialog(plain)) return false;
  // Obscuring comes before wiping, since it reads the plain text. After Cancel this point is not
  // reached and obscured keeps its value.
  obscured = GetEncryptionManager().ObscureText(plain);
  WipeText(plain);
  return true;
}
