// The large RTF documents the benchmarks work on are written by bench/make_big_rtf.py into
// $TMPDIR (or /tmp) on the first run and kept as quorvell-bench-<N>mb-v2.rtf (v2: with notes,
// fields, bookmarks, a header and a footer).
//
// The process-wide state every benchmark runs in: the fake font backend (metrics that do not
// depend on the machine), default options and the shared managers, set up once per program
// and taken down at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"

namespace bench {

inline TProcessRoot& ProcessRoot() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
  return root;
}

// The path of the document of that size; empty when it cannot be written.
inline std::string BigRtfFile(int megabytes) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp");
  const fs::path file = dir / ("quorvell-bench-" + std::to_string(megabytes) + "mb-v2.rtf");
  if (!fs::exists(file)) {
    const fs::path script = fs::path(QV_SOURCE_DIR) / "bench" / "make_big_rtf.py";
    const std::string command = "python3 '" + script.string() + "' '" + file.string() + "' " + std::to_string(megabytes);
    if (std::system(command.c_str()) != 0) return std::string();
  }
  return file.string();
}

}  // namespace bench
