// The application object of the benchmarks that need widgets or Qt painting: made on first
// use on the offscreen platform unless QT_QPA_PLATFORM names another, never destroyed (Qt's own
// statics go first at exit).
#pragma once

#include <QApplication>

#include <cstdlib>

namespace bench {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "quorvell_bench";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace bench
