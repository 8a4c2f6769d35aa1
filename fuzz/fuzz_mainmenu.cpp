// The customised main menu from the settings, through the start-up upgrade: any block must
// read, upgrade and be written again without a crash or reading outside the data, and the
// rewritten block must read back into the upgraded menu.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/MenuBinding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TMenuEntry> entries;
  if (!ParseMenuData(data, size, entries)) return 0;  // refused: the built-in menu is used
  UpgradeMainMenu(entries, 10600000, [](TCommandId) { return AnsiString("New"); });
  std::vector<std::uint8_t> again = SerializeMenu(entries);
  std::vector<TMenuEntry> back;
  if (!ParseMenuData(again.data(), again.size(), back) || back != entries) std::abort();
  return 0;
}
