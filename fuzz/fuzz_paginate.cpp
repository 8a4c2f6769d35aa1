// Fuzzed RTF loaded and paginated completely with the fake fonts, in print layout and in
// draft view: every run ends within a bound of loop turns, the pages keep the invariants of
// complete pagination, and every page paints into recordings (rendered, and on the screen from
// a paragraph with the guides), arranged in the view first.
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "document/Fields.h"
#include "foundation/ColorReduction.h"
#include "foundation/Options.h"
#include "foundation/ProcessRoot.h"
#include "foundation/SharedManagers.h"
#include "platform/CanvasRecorder.h"
#include "platform/FakeFonts.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PaintArrangement.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"
#include "view/PaginationCheck.h"
#include "view/PaginationRun.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void SetUpOnce() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
  static TFieldServicesScope fields;
  static const bool registered = [] {
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    view::PaginationTurnLimit = 20'000'000;
    return true;
  }();
  (void)registered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  TDoc doc(true);
  if (!LoadMemory(doc, data, size, dfRtf, true)) return 0;
  doc.ViewMode = (size & 1) != 0 ? vmDraft : vmPrintLayout;
  view::ResetPages(doc);
  view::Paginate(doc, 0, static_cast<std::int32_t>(size % 5), 0);
  view::CompletePagination(doc);
  Check(view::PaginationOverruns == 0);
  Check(doc.Flag(view::dsPagesComplete));
  Check(view::CheckPaginationInvariants(doc).empty());
  Options()->View.MarginBorders = (size & 2) != 0;
  doc.SetFlag(dsHidden, false);
  view::TPageArrangement arrangement;
  arrangement.Arrange(doc, 900, 700);
  doc.SetFlag(dsHidden, true);
  const std::int32_t pages = std::min<std::int32_t>(view::PageCount(doc), 20);
  for (std::int32_t p = 0; p < pages; ++p) {
    TPage& page = *view::Pages(doc)[static_cast<std::size_t>(p)];
    platform::TRecordingCanvas window(900, 700);
    {
      TFlagScope rendering(doc, dsRendering, true);
      view::DrawPage(page, window, 0, NotSet, 0);
    }
    view::DrawPage(page, window, -static_cast<int>(size % 37), static_cast<std::int32_t>(size % 3), 5);
    if (TServiceBitmap* band = SharedServiceBitmap(0))
      if (auto* recording = dynamic_cast<platform::TRecordingCanvas*>(band->Canvas())) recording->Calls.clear();
  }
  Check(view::CheckPaginationInvariants(doc).empty());
  return 0;
}
