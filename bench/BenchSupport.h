// The process-wide state every benchmark runs in: the fake font backend (metrics that do not
// depend on the machine), default options and the shared managers, set up once per program
// and taken down at exit.
#pragma once

#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"

namespace bench {

inline TProcessRoot& ProcessRoot() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
  return root;
}

}  // namespace bench
