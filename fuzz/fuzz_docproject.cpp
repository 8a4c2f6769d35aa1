// A document project file as read from any bytes: no crash, hang or read outside the data;
// a text it accepts names at most the first 100 lines, each a path without control bytes,
// and a text it refuses names nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "docmanager/DocProject.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<TProjectEntry> entries;
  const bool valid = ParseProjectText(text, "/projects/", entries);
  fuzz::Check(valid || entries.empty());
  fuzz::Check(entries.size() <= MaxProjectLines);
  for (const TProjectEntry& e : entries) {
    fuzz::Check(!e.Path.empty());
    for (const char c : e.Path) fuzz::Check(static_cast<unsigned char>(c) >= 32);
  }
  return 0;
}
