/*
 * Keeps one copy of each distinct character format and names it by index. Intern hashes a record's
 * bytes, probes the slot table one slot at a time and appends a record when no equal one turns up;
 * Grow rebuilds that table from the kept hashes. Records are only appended, so an index stays good
 * until Clear empties all three vectors together.
 */
#include "document/FormatPool.h"

#include <cstring>
#include <utility>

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
  // The 23 fields take 92 bytes: eleven steps of 8 cover 88, and this reads the last field.
  std::uint32_t last;
  std::memcpy(&last, bytes + i, 4);
  h = (h ^ last) * 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

bool SameBytes(const TCharFormat& a, const TCharFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::int32_t TFormatPool::Intern(const TCharFormat& format) {
  const std::uint64_t h = HashFormat(format);
  if (slots_.empty()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(h) & mask;
  // The mask wraps the probe round the table, and the spare empty slots guarantee that it ends.
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const auto index = static_cast<std::size_t>(slots_[slot] - 1);
    if (hashes_[index] == h && SameBytes(records_[index], format)) return static_cast<std::int32_t>(index);
  }
  records_.push_back(format);
  hashes_.push_back(h);
  const auto index = static_cast<std::int32_t>(records_.size() - 1);
  slots_[slot] = index + 1;
  // With 64 slots the 33rd record gives 66 > 64 and doubles the table; its hash is already stored,
  // so the rebuild places it too.
  if (records_.size() * 2 > slots_.size()) Grow();
  return index;
}

void TFormatPool::Grow() {
  std::vector<std::int32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < hashes_.size(); ++i) {
    std::size_t slot = static_cast<std::size_t>(hashes_[i]) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::int32_t>(i + 1);
  }
  slots_ = std::move(slots);
}

void TFormatPool::GetPooled(std::int32_t index, TCharFormat& out) const {
  const TCharFormat* raw = Raw(index);
  if (raw == nullptr) {
    out = DefaultCharFormat;
    return;
  }
  out = *raw;
  // NotSet must survive as it is, since dividing it would make an unset size look set.
  if (out.FontSize != NotSet) out.FontSize = DivRoundUpHalf(out.FontSize, 8);
  if (out.Kerning != NotSet && out.Kerning > 0) out.Kerning = DivRoundUpHalf(out.Kerning, 8);
}

const TCharFormat* TFormatPool::Raw(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &records_[static_cast<std::size_t>(index)];
}

void TFormatPool::Clear() {
  records_.clear();
  hashes_.clear();
  slots_.clear();
}
