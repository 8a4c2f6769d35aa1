/*
 * Asks the user for a folder with Qt's file dialog and sets one font family through a whole tree
 * of widgets.
 */
#include "platform/qt/QtShellDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace platform {

bool BrowseForFolder(const AnsiString& title, AnsiString& folder) {
  const size_t slash = folder.rfind('/');
  // "/home/docs" opens "/home", "/home/docs/" opens "/home/docs", and "/docs" keeps one character
  // to open "/". Without a slash the start is empty and Qt chooses the directory.
  const AnsiString start = slash == AnsiString::npos ? AnsiString() : folder.substr(0, slash == 0 ? 1 : slash);
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(start));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  AnsiString path = chosen.front().toStdString();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  folder = path;
  return true;
}

void SetControlFontName(QWidget* control, const AnsiString& fontName) {
  if (!control) return;
  QFont font = control->font();
  // Only the family changes; size, weight and style stay each widget's own.
  font.setFamily(QString::fromStdString(fontName));
  control->setFont(font);
  // This refers to Qt's live list, so nothing that reacts to a font change may add or remove
  // children during the loop.
  const QObjectList& children = control->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* child = qobject_cast<QWidget*>(*it)) SetControlFontName(child, fontName);
  }
}

}  // namespace platform
