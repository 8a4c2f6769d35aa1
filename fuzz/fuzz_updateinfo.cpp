// The update information from the update server: any bytes (at most the download's limit) are
// evaluated without a crash, a hang or unbounded memory, and whatever it names is checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/Update.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(services::MaxUpdateInformationSize)) return 0;
  services::TUpdateInformation info;
  services::EvaluateUpdateInformationText(std::string_view(reinterpret_cast<const char*>(data), size), info);
  services::SafeServerPath(info.UpdateUrl);
  services::SafeBetaAddress(info.BetaUrl);
  services::BetaOffered(info);
  services::UpdateKindName(info.Worst);
  if (info.Worst < 0 || info.Worst > 4) __builtin_trap();
  if (!info.SetupSha256.empty() && info.SetupSha256.size() != 64) __builtin_trap();
  return 0;
}
