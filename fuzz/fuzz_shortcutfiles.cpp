// Shortcut files: desktop entries (with their Exec quoting) and Internet shortcuts from any
// bytes; arguments that were read are written back to the same arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ShortcutFiles.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxShortcutFileSize) return 0;
  const AnsiString text(reinterpret_cast<const char*>(data), size);

  TDesktopEntry entry;
  (void)ParseDesktopEntry(text, entry);
  std::vector<AnsiString> args;
  if (SplitDesktopExec(entry.Exec, args)) {
    std::vector<AnsiString> again;
    Check(SplitDesktopExec(JoinDesktopExec(args), again));
    Check(again == args);
  }
  if (SplitDesktopExec(text, args)) {
    std::vector<AnsiString> again;
    Check(SplitDesktopExec(JoinDesktopExec(args), again) && again == args);
  }

  AnsiString url;
  ReadInternetShortcutUrl("", &text, url);
  Check(url.size() <= text.size());
  return 0;
}
