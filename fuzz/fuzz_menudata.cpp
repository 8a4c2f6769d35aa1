// Menu descriptions from the settings (the customised main menu): any bytes must read
// without a crash, a hang or reading outside the data; what was read, written again, must
// read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MenuData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TMenuEntry> entries;
  ParseMenuData(data, size, entries);
  std::vector<std::uint8_t> again = WriteMenuData(entries);
  std::vector<TMenuEntry> back;
  if (!ParseMenuData(again.data(), again.size(), back) || back != entries) std::abort();
  return 0;
}
