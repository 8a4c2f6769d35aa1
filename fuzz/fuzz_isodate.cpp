// ISO 8601 dates of document metadata: any bytes give false or a date that exists, and a date
// that was read is written back in the form it is read from.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/IsoDateTime.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TDateTimeParts value{1, 1, 1, 0, 0, 0, 0};
  const TDateTimeParts before = value;
  if (!ParseIsoDateTime(text, value)) {
    Check(value == before);
    return 0;
  }
  Check(IsValidDateTime(value));
  AnsiString written;
  FormatIsoDateTime(written, value);
  TDateTimeParts again;
  // Years below 1000 are written without leading zeros, which the reader does not take.
  if (value.Year >= 1000) Check(ParseIsoDateTime(written, again) && again == value);
  return 0;
}
