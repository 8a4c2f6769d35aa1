// The set-up of the benchmarks that measure with the real fonts: a Qt application on the
// offscreen platform (unless one is chosen) and a process root on the Qt font backend, made
// once per program.
#pragma once

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"

namespace bench {

inline TProcessRoot& QtFontsRoot(const char* program) {
  static int argc = 1;
  static char name[64] = {};
  static char* argv[] = {name, nullptr};
  static TProcessRoot* root = [program] {
    std::snprintf(name, sizeof name, "%s", program);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(argc, argv);  // kept to the end of the program
    static platform::TQtFontBackend fonts;
    return new TProcessRoot(fonts);
  }();
  return *root;
}

}  // namespace bench
