// The Qt application object of a test program, made once (for the font database, widgets
// and painting), the comparison of a grabbed image with a reviewed reference image, and the
// check that a window surface shows what a full repaint of it shows.
// Header-only: the programs that include it link Qt Widgets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

#include "platform/BitmapCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/WindowSurface.h"

namespace testsupport {

inline QApplication& EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "quorvell_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics go first at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// For its lifetime memory canvases are Qt canvases, as in the program (paragraphs paint
// through them); the backend before it comes back at its end.
using TQtCanvasBackendScope = platform::TQtCanvasScope;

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

// Right after an event was handled: no part of the surface waits for a paint, and the picture
// it shows (grabbed as the screen has it) is the one a full repaint gives. The full repaint
// runs at once, so no timer (the caret's blink, background work) comes between the two.
inline testing::AssertionResult ShowsFreshPicture(platform::TWindowSurface& surface) {
  const TRect pending = surface.InvalidRect();
  if (!pending.IsEmpty())
    return testing::AssertionFailure() << "(" << pending.left << ", " << pending.top << ", " << pending.right << ", "
                                       << pending.bottom << ") waits for a later paint";
  const QImage shown = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
  surface.InvalidateRect(TRect{0, 0, surface.width(), surface.height()});
  surface.repaint();
  const QImage fresh = surface.Image().convertToFormat(QImage::Format_RGB32);
  if (shown == fresh) return testing::AssertionSuccess();
  if (shown.size() != fresh.size()) return testing::AssertionFailure() << "the picture has another size than the window";
  // Antialiased glyph edges drawn at another place of the band bitmap may round a level apart.
  auto apart = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2;
  };
  int count = 0;
  TRect box{fresh.width(), fresh.height(), 0, 0};
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x)
      if (apart(shown.pixel(x, y), fresh.pixel(x, y))) {
        ++count;
        box = TRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
  if (count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " stale pixels within (" << box.left << ", " << box.top << ", "
                                     << box.right << ", " << box.bottom << ")";
}

}  // namespace testsupport
