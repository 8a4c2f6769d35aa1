// The Qt application object of a test program, made once (for the font database, widgets
// and painting). Header-only: the programs that include it link Qt Widgets.
#pragma once

#include <QApplication>

namespace testsupport {

inline QApplication& EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "quorvell_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics go first at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace testsupport
