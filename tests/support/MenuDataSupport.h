// Builders of menu descriptions for tests: one entry (length, caption, command) and the
// concatenation of pieces; 0xFE and 0xFF go in as pieces of their own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::uint8_t> MenuEntry(const std::string& caption, std::int32_t command) {
  // Sized at once and filled in place (an insert of the caption behind the length byte made
  // GCC 12 at -O2 warn of its reallocation path).
  std::vector<std::uint8_t> b(1 + caption.size() + 4);
  b[0] = static_cast<std::uint8_t>(caption.size());
  std::copy(caption.begin(), caption.end(), b.begin() + 1);
  for (std::size_t i = 0; i < 4; ++i)
    b[1 + caption.size() + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(command) >> (8 * i));
  return b;
}

inline std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace testsupport
