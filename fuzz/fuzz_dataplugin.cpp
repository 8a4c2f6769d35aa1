// The data-plugin listing over any bytes: no crash, hang or read outside the data; every
// element listed lies inside the file, after its start, and so do the elements of each
// payload that lists as a nested sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/DataPlugin.h"
#include "foundation/MessageBox.h"

namespace {

void Check(const TDPElementList& list, std::int64_t start, std::int64_t end, int depth) {
  std::int64_t at = start;
  for (const auto& e : list.Items()) {
    if (e->DataStart <= at || e->DataEnd < e->DataStart || e->DataEnd > end) std::abort();
    at = e->DataEnd;
    AnsiString text;
    e->ReadText(text);
    if (static_cast<std::int64_t>(text.size()) != e->GetDataSize()) std::abort();
    if (depth < 4) {
      try {
        TDPElementList nested(e->DataStart, e->DataEnd, list.Plugin());
        Check(nested, e->DataStart, e->DataEnd, depth + 1);
      } catch (const EAbort&) {
      }
    }
  }
  if (at != end && !list.Items().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MessageBoxesSuppressed = true;
  TDataPlugin plugin;
  if (!plugin.OpenStream(std::make_unique<TMemoryStream>(data, size), "fuzz", DataPluginKindSoundScheme))
    return 0;
  Check(*plugin.Elements(), 4, static_cast<std::int64_t>(size), 0);
  return 0;
}
