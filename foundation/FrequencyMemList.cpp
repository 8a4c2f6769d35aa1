#include "foundation/FrequencyMemList.h"

#include <cstring>

std::int32_t TFrequencyMemList::IndexOf(const void* block) const {
  for (std::size_t i = Items.size(); i-- > 0;)
    if (std::memcmp(Items[i].data(), block, static_cast<std::size_t>(ItemSize)) == 0) return static_cast<std::int32_t>(i);
  return -1;
}

void TFrequencyMemList::Add(const void* block, std::int32_t count) {
  std::int32_t k = IndexOf(block);
  if (k >= 0) {
    Counts[static_cast<std::size_t>(k)] += count;
  } else {
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    Items.emplace_back(bytes, bytes + ItemSize);
    Counts.push_back(count);
    k = static_cast<std::int32_t>(Items.size() - 1);
  }
  const std::int32_t c = Counts[static_cast<std::size_t>(k)];
  if (Items.size() == 1 || c > MaxCount) {
    MaxCount = c;
    MaxIndex = k;
  }
}
