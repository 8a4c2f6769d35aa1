// A settings file chosen for loading: any bytes are accepted or refused without a crash, and a
// file that holds a NUL byte or has no section of the program's own is always refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "services/OptionsEditor.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const AnsiString problem = CheckSettingsText(text, size);
  if (std::memchr(text, '\0', size) != nullptr) Check(!problem.empty());
  if (problem.empty()) Check(std::strstr(AnsiString(text, size).c_str(), "Quorvell") != nullptr);
  return 0;
}
