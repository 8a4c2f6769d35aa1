// Insert > Picture: the Open Picture dialog, then each chosen file inserted at the selection.
#include <QFileDialog>

#include "docmanager/InsertFile.h"
#include "document/Document.h"
#include "document/Pictures.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/MainForm.h"

void TMainForm::InsertPictureFromDialog(TDoc& doc, const AnsiString* folder) {
  QFileDialog& dialog = Dialog(TMainDialog::OpenPic);
  if (folder != nullptr && !folder->empty()) dialog.setDirectory(AnsiToQ(*folder));
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted) return;
  // The entries are the picture types in order, then all picture types and all files, which
  // ask for detection.
  const int filter = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
  const std::uint8_t type = filter >= 0 && filter <= pftDetect + 1 ? static_cast<std::uint8_t>(filter) : pftDetect;
  for (const QString& file : dialog.selectedFiles()) {
    if (!InsertPictureFileAtSelection(doc, QToAnsi(file), type)) break;
  }
  RequestUIUpdate();
}
