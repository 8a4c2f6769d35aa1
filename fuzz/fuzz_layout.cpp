// Fuzzed RTF laid out with the fake fonts: every paragraph of every story gets lines that
// cover its content without gap, each line with one x position per character boundary, and
// the zoomed widths of every line can be computed.
#include <cstdint>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "document/Paragraph.h"
#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"
#include "view/Line.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void SetUpOnce() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
  static const bool registered = [] {
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    return true;
  }();
  (void)registered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  TDoc doc(true);
  doc.AutoHyphenate = (size & 2) != 0 ? 1 : 0;
  if (!LoadMemory(doc, data, size, dfRtf, true)) return 0;
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    TPar& par = *doc.Par(i);
    par.Reformat(true, 1440 + static_cast<std::int32_t>(size % 8000));
    Check(par.LineCount() >= 1);
    std::int32_t offset = 0;
    std::int32_t chars = 0;
    for (std::int32_t l = 0; l < par.LineCount(); ++l) {
      auto* line = dynamic_cast<view::TLine*>(par.Line(l));
      Check(line != nullptr);
      Check(line->ContentOffset == offset && line->FirstChar == chars);
      Check(static_cast<std::int32_t>(line->XPositions.size()) == line->CharCount + 1);
      offset += line->ContentLength;
      chars += line->CharCount;
      doc.Zoom = doc.ZoomY = 150;
      line->ComputeZoomedWidths();
      Check(static_cast<std::int32_t>(line->ZoomedWidths.size()) == line->CharCount);
      doc.Zoom = doc.ZoomY = 100;
    }
    Check(offset == par.Content.Size() && chars == par.CharCount());
  }
  return 0;
}
