/*
 * Repeats an open-file dialog on the templates folder until the user cancels or picks a file
 * inside it, and returns that file's path relative to the folder.
 */
#include "dialogs/TemplateChooser.h"

#include <QFileDialog>

#include "docmanager/DocDisp.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"

namespace {

constexpr const char* TemplateFilter =
    "Document Templates (*.rtf *.doc *.docx *.cod *.wri *.txt);;All Files (*)";
constexpr const char* OutsideMessage =
    "Document templates should be stored under this folder (or any of its subfolders):\r\r%s";

QString ToQ(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

bool ChooseTemplateFile(QWidget* parent, const AnsiString& title, AnsiString& fileName) {
  TDocDispatcher* d = GetDocDispatcher();
  if (d == nullptr) return false;
  const AnsiString folder = d->GetTemplatesFolder();
  if (!d->EnsureTemplatesFolder()) {
    ShowError(FormatMessageText("Cannot create folder \"%s\".", {folder}));
    return false;
  }
  TCurrentFolderScope keepFolder;
  for (;;) {
    QFileDialog dialog(parent, ToQ(title), ToQ(folder), TemplateFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!fileName.empty()) {
      const AnsiString full = folder + fileName;
      // A size below zero means that the remembered template cannot be found. Its name is then
      // cleared, and it stays cleared if the user cancels.
      if (GetFileSizeByName(full) >= 0) {
        dialog.setDirectory(ToQ(ExtractFilePath(full)));
        dialog.selectFile(ToQ(full));
      } else {
        fileName.clear();
      }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QByteArray chosenUtf8 = dialog.selectedFiles().first().toUtf8();
    const AnsiString chosen = ExpandDocFileName(AnsiString(chosenUtf8.constData(), static_cast<std::size_t>(chosenUtf8.size())));
    const AnsiString expandedFolder = ExpandDocFileName(folder);
    // Both paths are expanded first, so that the folder's length can be cut off the file's path.
    // With "/data/tpl" and "/data/tpl/letters/a.rtf", skip starts at 9, moves to 10 past the slash
    // and leaves "letters/a.rtf". A folder that already ends in a slash needs no extra step.
    if (d->IsInTemplatesFolder(chosen) && chosen.size() > expandedFolder.size()) {
      std::size_t skip = expandedFolder.size();
      if (skip < chosen.size() && chosen[skip] == '/') ++skip;
      fileName = chosen.substr(skip);
      return true;
    }
    ShowInformation(FormatMessageText(OutsideMessage, {folder}));
  }
}
