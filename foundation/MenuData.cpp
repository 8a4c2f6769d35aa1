#include "foundation/MenuData.h"

#include <algorithm>

namespace {

class TMenuReader {
 public:
  TMenuReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Reads one level up to its 0xFF (sub-menus) or the end (top level).
  bool Level(std::vector<TMenuEntry>& entries, int depth) {
    while (pos_ < size_) {
      std::uint8_t b = data_[pos_];
      if (b == kMenuSubMenuEnd) {
        if (depth == 0) return false;  // no sub-menu to end
        ++pos_;
        return true;
      }
      if (b == kMenuSubMenuStart) {
        if (entries.empty() || depth + 1 > kMaxMenuDepth) return false;
        ++pos_;
        if (!Level(entries.back().Children, depth + 1)) return false;
        continue;
      }
      if (size_ - pos_ < std::size_t(b) + 5) return false;
      TMenuEntry e;
      e.Caption.assign(reinterpret_cast<const char*>(data_ + pos_ + 1), b);
      const std::uint8_t* c = data_ + pos_ + 1 + b;
      e.Command = static_cast<TCommandId>(std::uint32_t(c[0]) | (std::uint32_t(c[1]) << 8) |
                                          (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[3]) << 24));
      entries.push_back(std::move(e));
      pos_ += std::size_t(b) + 5;
    }
    return depth == 0;  // a sub-menu cut off by the end is damage
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void Write(const std::vector<TMenuEntry>& entries, std::vector<std::uint8_t>& out) {
  for (const TMenuEntry& e : entries) {
    std::size_t n = std::min<std::size_t>(e.Caption.size(), 253);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), e.Caption.begin(), e.Caption.begin() + static_cast<std::ptrdiff_t>(n));
    auto c = static_cast<std::uint32_t>(e.Command);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    if (!e.Children.empty()) {
      out.push_back(kMenuSubMenuStart);
      Write(e.Children, out);
      out.push_back(kMenuSubMenuEnd);
    }
  }
}

}  // namespace

bool ParseMenuData(const std::uint8_t* data, std::size_t size, std::vector<TMenuEntry>& entries) {
  if (!data) return size == 0;
  TMenuReader reader(data, size);
  return reader.Level(entries, 0);
}

std::vector<std::uint8_t> WriteMenuData(const std::vector<TMenuEntry>& entries) {
  std::vector<std::uint8_t> out;
  Write(entries, out);
  return out;
}
