#include "shell/ui/SaveDialogServices.h"

#include <QDir>
#include <QFileDialog>

#include "foundation/Files.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/MainForm.h"

int FormatToSaveFilterIndex(TDocFormat format) {
  if (!CanSaveFormat(format)) return 0;
  int n = 0;
  for (TDocFormat f = dfRtf; f <= format; ++f)
    if (CanSaveFormat(f)) ++n;
  return n;
}

TDocFormat SaveFilterIndexToFormat(int filterIndex) {
  int n = 0;
  for (TDocFormat f = dfRtf; f <= dfPlainText; ++f)
    if (CanSaveFormat(f) && ++n == filterIndex) return f;
  return -1;
}

bool TSaveDialogServices::RunSaveDialog(TSaveDialog& dialog) {
  QFileDialog& d = form_.Dialog(TMainDialog::SaveAs);
  if (!held_) {
    title_ = d.windowTitle();
    defaultSuffix_ = d.defaultSuffix();
    held_ = true;
  }
  d.setWindowTitle(AnsiToQ(dialog.Title));
  // The extension a bare name gets is the chosen type's, added below.
  d.setDefaultSuffix(QString());
  const AnsiString folder = ExtractFilePath(dialog.FileName);
  if (!folder.empty() && QDir(AnsiToQ(folder)).exists()) d.setDirectory(AnsiToQ(folder));
  // The type first: choosing it changes the name's extension.
  const int index = FormatToSaveFilterIndex(dialog.FileType);
  const QStringList filters = d.nameFilters();
  if (index >= 1 && index <= filters.size()) d.selectNameFilter(filters.at(index - 1));
  d.selectFile(AnsiToQ(ExtractFileName(dialog.FileName)));
  if (d.exec() != QDialog::Accepted) return false;
  const QStringList chosen = d.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  const TDocFormat type = SaveFilterIndexToFormat(static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1);
  if (type >= 0) dialog.FileType = type;
  AnsiString name = QToAnsi(chosen.first());
  // A name typed without an extension (or ending in the preset's bare ".") gets the type's.
  while (!name.empty() && name.back() == '.') name.pop_back();
  if (name.empty() || name.back() == platform::PathDelim) return false;
  if (ExtractFileName(name).find('.') == AnsiString::npos) name += "." + FormatExtension(dialog.FileType);
  dialog.FileName = name;
  return true;
}

void TSaveDialogServices::SaveDialogDone() {
  if (!held_) return;
  QFileDialog& d = form_.Dialog(TMainDialog::SaveAs);
  d.setWindowTitle(title_);
  d.setDefaultSuffix(defaultSuffix_);
  held_ = false;
}
