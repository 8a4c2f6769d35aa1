// Counts equal fixed-size blocks of bytes and keeps the most frequent one (the HTML writer
// chooses its base formats with it).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TFrequencyMemList {
 public:
  explicit TFrequencyMemList(std::int32_t itemSize) : ItemSize(itemSize) {}

  std::vector<std::vector<std::uint8_t>> Items;  // the distinct blocks, in order of first appearance
  std::vector<std::int32_t> Counts;              // parallel to Items
  const std::int32_t ItemSize;
  std::int32_t MaxCount = 0;
  std::int32_t MaxIndex = 0;

  // Adds Count to the block's count (the block is copied in when new); a count above the
  // highest so far makes it the most frequent, ties keep the earlier one.
  void Add(const void* block, std::int32_t count);
  // The index of the equal block; -1 when none. Blocks are found by a hash of their bytes, so
  // that a document of many distinct formats is counted in linear time.
  std::int32_t IndexOf(const void* block) const;

 private:
  std::unordered_map<std::string, std::int32_t> index_;
};
