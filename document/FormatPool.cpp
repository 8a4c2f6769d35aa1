#include "document/FormatPool.h"

#include <cstring>

#include "document/DocView.h"

namespace {

std::uint64_t HashFormat(const TCharFormat& f) {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < CharFormatFieldCount; ++i) {
    h ^= static_cast<std::uint32_t>(f[i]);
    h *= 1099511628211ull;
  }
  return h;
}

bool SameBytes(const TCharFormat& a, const TCharFormat& b) {
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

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
