// Fuzzed RTF loaded and paginated completely with the fake fonts, in print layout and in
// draft view: every run ends within a bound of loop turns, and the pages keep the invariants
// of complete pagination.
#include <cstdint>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "document/Fields.h"
#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"
#include "view/Line.h"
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
  return 0;
}
