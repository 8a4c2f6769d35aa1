#include "document/FormatPool.h"

#include <cstring>

#include "document/DocView.h"

namespace {

static_assert(sizeof(TCharFormat) == CharFormatFieldCount * sizeof(std::int32_t), "a record of 23 fields");

// The record's bytes, eight at a time.
std::uint64_t HashFormat(const TCharFormat& f) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&f);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= sizeof f; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  std::uint32_t last;
  std::memcpy(&last, bytes + i, 4);
  h = (h ^ last) * 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

bool SameBytes(const TCharFormat& a, const TCharFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::int32_t TFormatPool::Intern(const TCharFormat& format) {
  const std::uint64_t h = HashFormat(format);
  std::int32_t found = -1;
  auto [first, last] = index_.equal_range(h);
  for (auto it = first; it != last; ++it)
    if (it->second > found && SameBytes(records_[static_cast<std::size_t>(it->second)], format)) found = it->second;
  if (found >= 0) return found;
  records_.push_back(format);
  const auto index = static_cast<std::int32_t>(records_.size() - 1);
  index_.emplace(h, index);
  return index;
}

void TFormatPool::GetPooled(std::int32_t index, TCharFormat& out) const {
  const TCharFormat* raw = Raw(index);
  if (raw == nullptr) {
    out = DefaultCharFormat;
    return;
  }
  out = *raw;
  if (out.FontSize != NotSet) out.FontSize = DivRoundUpHalf(out.FontSize, 8);
  if (out.Kerning != NotSet && out.Kerning > 0) out.Kerning = DivRoundUpHalf(out.Kerning, 8);
}

const TCharFormat* TFormatPool::Raw(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &records_[static_cast<std::size_t>(index)];
}

void TFormatPool::Clear() {
  records_.clear();
  index_.clear();
}
