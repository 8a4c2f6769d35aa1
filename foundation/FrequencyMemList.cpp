/*
 * Counts blocks by using their raw ItemSize bytes, padding included, as the hash key to a slot
 * shared by Items and Counts.
 */
#include "foundation/FrequencyMemList.h"

std::int32_t TFrequencyMemList::IndexOf(const void* block) const {
  auto it = index_.find(std::string(static_cast<const char*>(block), static_cast<std::size_t>(ItemSize)));
  return it == index_.end() ? -1 : it->second;
}

void TFrequencyMemList::Add(const void* block, std::int32_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  // Items.size() is read before the append, so it is the index a new block is about to get.
  auto [it, added] = index_.try_emplace(std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(ItemSize)),
                                        static_cast<std::int32_t>(Items.size()));
  const std::int32_t k = it->second;
  if (added) {
    Items.emplace_back(bytes, bytes + ItemSize);
    Counts.push_back(count);
  } else {
    Counts[static_cast<std::size_t>(k)] += count;
  }
  const std::int32_t c = Counts[static_cast<std::size_t>(k)];
  // The first block becomes the maximum even with a count of zero or less.
  if (Items.size() == 1 || c > MaxCount) {
    MaxCount = c;
    MaxIndex = k;
  }
}
