// The toolbars' stored command lists: any value must decode without a crash or reading
// outside it, to at most length / 8 entries, and what it decodes to must encode and decode
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/Toolbars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TCommandList list;
  DecodeCommandList(list, text);
  if (list.size() > size / 8) std::abort();
  const AnsiString encoded = EncodeCommandList(list);
  TCommandList again;
  DecodeCommandList(again, encoded);
  if (again != list || encoded.size() != list.size() * 8) std::abort();
  return 0;
}
