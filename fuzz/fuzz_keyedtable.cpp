// Keyed string tables from arbitrary bytes: lookups and loading stay inside the block, and
// whatever the binary search finds is really the key asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  TResourceBlock block{data, static_cast<std::uint32_t>(size)};
  TKeyedStringTable table(block);

  std::vector<TKeyedString> strings;
  LoadKeyedStringTable(block, strings);
  if (strings.size() != static_cast<std::size_t>(table.Count())) std::abort();

  for (const TKeyedString& s : strings) {
    if (s.Text.size() > 255) std::abort();
    std::int32_t i = table.IndexOfKey(s.Key);
    if (i >= 0 && table.Key(i) != s.Key) std::abort();
    (void)FindKeyedString(block, s.Key);
    if (s.Key < INT32_MAX) (void)FindKeyedString(block, s.Key + 1);
  }
  for (std::int32_t key : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
    std::int32_t i = table.IndexOfKey(key);
    if (i >= 0 && table.Key(i) != key) std::abort();
  }
  return 0;
}
