// The large RTF documents the benchmarks work on are written by bench/make_big_rtf.py into
// $TMPDIR (or /tmp) on the first run and kept as quorvell-bench-<N>mb-v2.rtf (v2: with notes,
// fields, bookmarks, a header and a footer).
//
// The process-wide state every benchmark runs in: the fake font backend (metrics that do not
// depend on the machine), default options and the shared managers, set up once per program
// and taken down at exit.
#pragma once

#include <sys/resource.h>

#include <cstdio>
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

// The file LibreOffice converts the benchmark RTF of that size into with that filter (e.g.
// ".doc", "doc:MS Word 97"), kept beside the RTF; empty when it cannot be made. The conversion
// writes into a folder of its own and the result is moved in afterwards, so that a conversion cut
// short leaves no half file behind.
inline std::string BigConvertedFile(int megabytes, const std::string& extension, const std::string& filter) {
  namespace fs = std::filesystem;
  const std::string rtf = BigRtfFile(megabytes);
  if (rtf.empty()) return std::string();
  const fs::path converted = fs::path(rtf).replace_extension(extension);
  if (!fs::exists(converted)) {
    const fs::path dir = converted.parent_path() / "quorvell-bench-lo";
    const std::string command = "HOME='" + dir.string() + "' timeout 1800 soffice --headless --norestore -env:UserInstallation=file://" +
                                dir.string() + "/profile --convert-to '" + filter + "' --outdir '" + dir.string() + "' '" + rtf +
                                "' >/dev/null 2>&1";
    std::error_code error;
    if (std::system(command.c_str()) != 0) return std::string();
    fs::rename(dir / converted.filename(), converted, error);
    if (error || !fs::exists(converted)) return std::string();
  }
  return converted.string();
}

// The process's peak resident memory so far, or since ResetPeakRss.
inline double PeakRssMegabytes() {
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
      if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) break;
    std::fclose(status);
    if (kilobytes >= 0) return static_cast<double>(kilobytes) / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Starts PeakRssMegabytes afresh from the memory resident now, where the system allows it
// (Linux: the peak of /proc/self/status).
inline void ResetPeakRss() {
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

}  // namespace bench
