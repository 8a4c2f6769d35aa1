// The writing-data and e-book blocks of the settings, decompressed: any bytes give a sorted
// list without repeated paths, whatever the record sizes, lengths and front codes say. The
// first byte chooses the reader.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/WritingData.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
template <class List>
void CheckSorted(const List& list) {
  Check(std::adjacent_find(list.Items.begin(), list.Items.end(),
                           [](const auto& a, const auto& b) { return !(a.first < b.first); }) == list.Items.end());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    const TEbookMetaList list = DecodeEbookMeta(data + 1, size - 1);
    CheckSorted(list);
    std::size_t total = 0;
    for (const auto& e : list.Items) total += e.second.size() + e.first.size();
    Check(total <= size * 4);
  } else {
    CheckSorted(DecodeWritingData(data + 1, size - 1));
  }
  return 0;
}
