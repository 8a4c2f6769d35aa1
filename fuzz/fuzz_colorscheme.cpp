// Colour scheme texts from the settings: any text gives a scheme, and a scheme's text reads
// back to the same scheme.
#include <cstdint>
#include <cstdlib>

#include "foundation/Colors.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  TColorScheme scheme;
  scheme.LoadFromText(AnsiString(reinterpret_cast<const char*>(data), size));
  AnsiString text;
  scheme.SaveToText(text);
  Check(text.size() <= 8 * ColorSlotCount && text.size() % 8 == 0);
  TColorScheme back;
  back.LoadFromText(text);
  Check(TColorManager::SchemesEqual(scheme, back));
  return 0;
}
