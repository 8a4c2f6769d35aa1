// Hand-over messages from arbitrary bytes, fed in pieces of varying size: the reader must
// end in the same state as when fed at once, never take more than the message, and keep
// names within the limit.
#include <cstdint>
#include <cstdlib>

#include "platform/Ipc.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  const std::size_t step = data[0] % 16 + 1;

  platform::THandOverReader whole;
  std::size_t takenWhole = 0;
  const auto state = whole.Feed(bytes, length, &takenWhole);
  Check(takenWhole <= length);

  platform::THandOverReader pieces;
  std::size_t used = 0;
  while (used < length && pieces.State() == platform::THandOverReader::TState::NeedMore) {
    const std::size_t n = length - used < step ? length - used : step;
    std::size_t taken = 0;
    pieces.Feed(bytes + used, n, &taken);
    Check(taken <= n);
    used += taken;
    if (taken < n) break;
  }
  Check(pieces.State() == state);
  if (state == platform::THandOverReader::TState::Complete) {
    Check(used == takenWhole);
    Check(pieces.Code() == whole.Code() && pieces.Name() == whole.Name());
    Check(whole.Code() < platform::HandOverCodeCount);
    Check(whole.Name().size() <= platform::MaxHandOverNameLength);
    Check(platform::EncodeHandOverMessage(whole.Code(), whole.Name()) == std::string(bytes, takenWhole));
  }
  return 0;
}
