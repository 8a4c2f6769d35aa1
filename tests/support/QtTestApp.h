// The Qt application object of a test program that needs widgets, made once and never
// destroyed (Qt's own statics go first at exit). Header-only: only Qt test programs include it.
#pragma once

#include <QApplication>

namespace testsupport {

inline void EnsureQApplication() {
  static int argc = 1;
  static char name[] = "qt_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

}  // namespace testsupport
