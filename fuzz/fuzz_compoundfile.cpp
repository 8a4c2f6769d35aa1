// Compound files from outside: a damaged file fails to open or to read a stream; it never
// crashes, hangs or reads outside the input, and a stream that opens reads exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/CompoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = platform::TCompoundFile::OpenMemory(std::vector<std::uint8_t>(data, data + size));
  if (!file) return 0;
  std::vector<std::uint8_t> bytes;
  for (const auto& entry : file->Entries()) {
    if (entry.IsStorage) continue;
    auto stream = file->OpenStream(entry.Path);
    if (!stream) continue;
    if (stream->Size() != entry.Size) std::abort();
    if (stream->ReadAll(bytes) && bytes.size() != entry.Size) std::abort();
  }
  platform::TSummaryInformation info;
  file->ReadSummaryInformation(info);
  return 0;
}
