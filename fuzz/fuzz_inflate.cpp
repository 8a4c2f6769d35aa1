// Compressed data from outside: damaged, truncated or hostile zlib and raw deflate data
// must fail cleanly, never overrun, and never inflate beyond the caller's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/ZStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int windowBits = (data[0] & 1) ? -15 : 15;
  const std::size_t limit = 1u << 20;
  ++data;
  --size;

  std::vector<std::uint8_t> out;
  try {
    DecompressBuffer(data, size, out, (size & 1) ? size * 4 : 0, limit, windowBits);
    if (out.size() > limit) std::abort();
  } catch (const EZDecompressionError&) {
    if (!out.empty()) std::abort();
  }

  auto s = DecompressToStream(data, size, limit, windowBits);
  if (s->SizeInUse() > limit) std::abort();

  TMemoryStream source(data, size);
  TZDecompressionStream z(source, windowBits);
  z.OutputLimit = limit;
  std::uint8_t block[1000];
  std::int64_t total = 0;
  for (;;) {
    std::int32_t n = z.Read(block, sizeof block);
    if (n < 0 || n == 0) break;
    total += n;
    if (total > static_cast<std::int64_t>(limit)) std::abort();
  }
  try {
    z.Seek(0, TSeekOrigin::soBeginning);
    z.Seek(100, TSeekOrigin::soCurrent);
  } catch (const EAbort&) {
  }
  return 0;
}
