/*
 * Opens Qt's file dialog for a bullet picture and returns the chosen path through the string that
 * gave the starting point.
 */
#include "dialogs/BulletPictureChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

bool TFileBulletPictureChooser::ChoosePictureFile(AnsiString& fileName) {
  const QString last = QString::fromStdString(fileName);
  // A last picture that no longer exists on disk cannot be a starting point, so the Pictures
  // folder takes its place.
  const QString start = !last.isEmpty() && QFileInfo::exists(last)
                            ? last
                            : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QString chosen = QFileDialog::getOpenFileName(
      QApplication::activeWindow(), "Choose Bullet Picture", start,
      "Pictures (*.png *.gif *.jpg *.jpeg *.bmp *.wmf *.emf *.tif *.tiff *.pcx *.tga);;All files (*)");
  if (chosen.isEmpty()) return false;
  fileName = chosen.toStdString();
  return true;
}

TFileBulletPictureChooser& FileBulletPictureChooser() {
  static TFileBulletPictureChooser chooser;
  return chooser;
}
