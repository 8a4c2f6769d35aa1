// The overused-words cache and the user data block of the settings, both decompressed: any
// bytes give a cache that is whole and sound (every group number names a group, the index is
// sorted) or none at all, and user data records that end at the first damaged one. The first
// byte chooses the reader.
#include <cstdint>
#include <cstdlib>

#include "foundation/OverusedWords.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t* body = data + 1;
  const std::size_t n = size - 1;
  if (data[0] & 1) {
    const TOverusedWordsList list = DecodeOverusedUserData(body, n);
    for (const auto& e : list) Check(e->LanguageId >= 0 && e->LanguageId < 1024);
    return 0;
  }
  // The stamp the cache must carry is taken from the input itself, so that the rest is read.
  const std::int32_t stamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(body[0]) | (static_cast<std::uint32_t>(body[1]) << 8) |
                                                       (static_cast<std::uint32_t>(body[2]) << 16) |
                                                       (static_cast<std::uint32_t>(body[3]) << 24));
  static const TWordFold fold(9);
  std::vector<AnsiString> groups;
  TWordIndex index;
  if (DecodeWordGroupCache(body, n, stamp, groups, index, fold)) {
    Check(index.IsSorted(fold));
    for (const auto& e : index.Items) Check(e.Group >= 0 && static_cast<std::size_t>(e.Group) < groups.size());
  } else {
    Check(groups.empty() && index.Items.empty());
  }
  return 0;
}
