// Fuzzed RTF laid out with the fake fonts: every paragraph of every story gets lines that
// cover its content without gap, each line with one x position per character boundary, the
// zoomed widths of every line can be computed, and every line paints into recordings (on the
// screen with formatting marks, partly scrolled out, and rendered).
#include <cstdint>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "document/Paragraph.h"
#include "foundation/ColorReduction.h"
#include "foundation/Options.h"
#include "foundation/ProcessRoot.h"
#include "foundation/SharedManagers.h"
#include "platform/CanvasRecorder.h"
#include "platform/FakeFonts.h"
#include "view/Line.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The recordings are dropped after every line, so that a long run keeps no memory.
void ClearRecordings(platform::TRecordingCanvas& window) {
  window.Calls.clear();
  if (TServiceBitmap* band = SharedServiceBitmap(0))
    if (auto* recording = dynamic_cast<platform::TRecordingCanvas*>(band->Canvas())) recording->Calls.clear();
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
  Options()->View.SpecSymbols = (size & 4) != 0;
  Options()->View.MarginBorders = (size & 8) != 0;
  platform::TRecordingCanvas window(300, 120);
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
      Check(static_cast<std::int32_t>(line->XPositions().size()) == line->CharCount + 1);
      offset += line->ContentLength;
      chars += line->CharCount;
      doc.Zoom = doc.ZoomY = 150;
      line->ComputeZoomedWidths();
      Check(static_cast<std::int32_t>(line->ZoomedWidths.size()) == line->CharCount);
      doc.Zoom = doc.ZoomY = 100;
      line->Draw(window, -static_cast<int>(size % 97), 10);
      {
        TFlagScope rendering(doc, dsRendering, true);
        line->Draw(window, 0, 0);
      }
      Check(!line->Drawing);
      ClearRecordings(window);
    }
    Check(offset == par.Content.Size() && chars == par.CharCount());
  }
  return 0;
}
