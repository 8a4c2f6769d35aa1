/*
 * Looks up resources built into the program and reads the keyed string tables among them in place,
 * without copying the block. The table's constructor checks that the header, keys and refs fit,
 * and the later accessors rely on that check. Other functions here copy a resource to a file or
 * hand it to a JPEG loader.
 */
#include "foundation/Resources.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Resources.h"

TResourceBlock GetResourceData(const AnsiString& name, const AnsiString& resourceType) {
  TResourceBlock block;
  if (const platform::TResourceEntry* e = platform::FindResource(name, resourceType)) {
    block.Data = e->Data;
    block.Size = e->Size;
  }
  return block;
}

TKeyedStringTable::TKeyedStringTable(const TResourceBlock& block) : block_(block) {
  if (!block_.Data || block_.Size < 4) return;
  auto count = static_cast<std::int32_t>(ReadU32(0));
  // Computed in 64 bits, because 8 times a large count would wrap in 32. Three entries need 4 + 8
  // * 3 = 28 bytes. On failure the count stays 0, so searches and loops find nothing.
  if (count < 0 || 4 + 8 * static_cast<std::uint64_t>(count) > block_.Size) return;
  count_ = count;
  valid_ = true;
}

// Assembles the value byte by byte, so neither the block's alignment nor the machine's byte order
// matters. There is no range check here; callers pass only offsets that the constructor's size
// check covers.
std::uint32_t TKeyedStringTable::ReadU32(std::uint32_t offset) const {
  const std::uint8_t* p = block_.Data + offset;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t TKeyedStringTable::Key(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < count_);
  return static_cast<std::int32_t>(ReadU32(4 + 4 * static_cast<std::uint32_t>(index)));
}

AnsiString TKeyedStringTable::Text(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < count_);
  // The refs follow all the keys, hence count_ + index. A ref of 0x00001C05 means 5 bytes of text
  // at offset 28.
  std::uint32_t ref = ReadU32(4 + 4 * static_cast<std::uint32_t>(count_ + index));
  std::uint32_t offset = ref >> 8;
  std::uint32_t length = ref & 0xFF;
  if (static_cast<std::uint64_t>(offset) + length > block_.Size) return {};
  return AnsiString(reinterpret_cast<const char*>(block_.Data + offset), length);
}

std::int32_t TKeyedStringTable::IndexOfKey(std::int32_t key) const {
  std::int32_t lo = 0;
  std::int32_t hi = count_ - 1;
  while (lo <= hi) {
    std::int32_t mid = lo + (hi - lo) / 2;
    std::int32_t k = Key(mid);
    if (k < key)
      lo = mid + 1;
    else if (k > key)
      hi = mid - 1;
    else
      return mid;
  }
  return -1;
}

AnsiString FindKeyedString(const TResourceBlock& table, std::int32_t key) {
  TKeyedStringTable t(table);
  std::int32_t i = t.IndexOfKey(key);
  return i < 0 ? AnsiString() : t.Text(i);
}

void LoadKeyedStringTable(const TResourceBlock& table, std::vector<TKeyedString>& strings) {
  strings.clear();
  TKeyedStringTable t(table);
  strings.reserve(static_cast<std::size_t>(t.Count()));
  for (std::int32_t i = 0; i < t.Count(); ++i) strings.push_back({t.Text(i), t.Key(i)});
}

bool SaveResourceToFile(const AnsiString& name, const AnsiString& resourceType,
                        const AnsiString& fileName) {
  TResourceBlock block = GetResourceData(name, resourceType);
  if (!block.Data) return false;
  std::FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  bool ok = block.Size == 0 || std::fwrite(block.Data, 1, block.Size, f) == block.Size;
  // Buffered bytes may only reach the disk on closing, so a failing fclose counts as a failed
  // write.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    // Leave no truncated copy behind (of regular files only: never a device or the like).
    std::error_code ec;
    if (std::filesystem::is_regular_file(fileName, ec)) std::filesystem::remove(fileName, ec);
  }
  return ok;
}

EResNotFound::EResNotFound(const AnsiString& name)
    : std::runtime_error("Resource " + name + " not found") {}

void LoadJpegResource(const AnsiString& name, TJpegLoadable& jpeg) {
  TResourceBlock block = GetResourceData(name, "JPEG");
  if (!block.Data) throw EResNotFound(name);
  jpeg.LoadFromJpegData(block.Data, block.Size);
}
