// The install log that drives the uninstall: any bytes give entries with a path and no NUL,
// and the test of a path against the program folder never reads outside it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/FileAssoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const TInstallLogEntry& e : ParseInstallLog(text)) {
    if (e.Path.empty() || e.Path.find('\0') != AnsiString::npos) std::abort();
    AnsiString resolved;
    if (IsInsideFolderWithoutLinks(e.Path, "/nonexistent-program-folder/", resolved) &&
        resolved.compare(0, 28, "/nonexistent-program-folder/") != 0)
      std::abort();
  }
  return 0;
}
