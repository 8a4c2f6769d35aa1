// Archives from outside: a damaged or hostile ZIP lists what is sound, never reads outside the
// archive, never lists a name that leaves the destination, and never inflates beyond its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TUnpackedZip zip(std::vector<std::uint8_t>(data, data + size), "/dest/");
  std::vector<std::uint8_t> out;
  for (std::int32_t i = 0; i < zip.Count(); ++i) {
    const AnsiString& path = zip.Path(i);
    if (path.compare(0, 6, "/dest/") != 0 || !IsSafeZipEntryName(path.substr(6))) std::abort();
    if (zip.ExtractToMemory(path, out, 1 << 20) && out.size() != static_cast<std::size_t>(zip.Find(path)->Size)) std::abort();
  }
  return 0;
}
