// The Qt application object of a test program, made once (for the font database, widgets
// and painting), and the comparison of a grabbed image with a reviewed reference image.
// Header-only: the programs that include it link Qt Widgets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>

#include <cstdlib>

namespace testsupport {

inline QApplication& EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "quorvell_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics go first at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Compares an image with the reference file (QV_UPDATE_REFERENCES=1 writes it first): each
// channel within 48 (antialiased glyph edges), at most 0.5 % of the pixels off.
inline void ExpectLooksLike(const QImage& actual, const QString& path) {
  QImage image = actual.convertToFormat(QImage::Format_RGB32);
  if (std::getenv("QV_UPDATE_REFERENCES")) image.save(path);
  QImage reference(path);
  ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
  reference = reference.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), reference.size()) << path.toStdString();
  int off = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb a = image.pixel(x, y), b = reference.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 || std::abs(qBlue(a) - qBlue(b)) > 48)
        ++off;
    }
  EXPECT_LE(off, image.width() * image.height() / 200) << path.toStdString() << ": " << off << " pixels differ";
}

}  // namespace testsupport
