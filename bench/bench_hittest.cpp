// Hit testing at random points of a paginated 1,000-page document on the fake fonts, and one
// move step of a drag selection (hit test and extension) across a hundred pages.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Memory.h"
#include "view/HitTest.h"
#include "view/Line.h"
#include "view/Pagination.h"
#include "view/MouseSelection.h"
#include "view/Page.h"

namespace {

void SetText(TPar& par, const std::string& text) {
  TMemory m;
  m.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  AppendTag(m, tcSpecialChar, pcParEnd);
  par.SetContent(m);
}

// About 1,000 pages of four-line paragraphs, paginated to the end.
TDoc& ThousandPages() {
  static TDoc* doc = [] {
    TProcessRoot& root = bench::ProcessRoot();
    root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
    auto* d = new TDoc(true);
    std::string text;
    for (int w = 0; w < 48; ++w) text += "word" + std::to_string(w) + " ";
    for (int i = 0; i < 11000; ++i) SetText(i == 0 ? *d->Par(0) : *d->AppendNewPar(stMain), text);
    view::ResetPages(*d);
    view::CompletePagination(*d);
    // One page a row, 10 pixels apart: the rectangles the pages keep.
    const TPageSetup& s = d->Sections.front()->PageSetup;
    for (auto& page : view::Pages(*d)) {
      const std::int32_t top = 10 + page->Index * (s.ZoomedPageHeight + 10);
      page->Rect = TRect{10, top, 10 + s.ZoomedPageWidth, top + s.ZoomedPageHeight};
    }
    return d;
  }();
  return *doc;
}

void BM_HitTestRandomPoints(benchmark::State& state) {
  TDoc& doc = ThousandPages();
  const view::IPageArrangement& pages = view::StoredPageArrangement();
  const std::int32_t count = view::PageCount(doc);
  const TRect last = pages.PageRect(doc, count - 1);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> xs(0, last.right + 10);
  std::uniform_int_distribution<int> ys(0, last.bottom);
  view::THitContext context;
  view::THitLists lists;
  view::TDocHitInfo hit;
  for (auto _ : state) {
    // The window sees its own part of the document: scroll to the point, hit the window point.
    const int y = ys(rng);
    doc.ScrollOrigin.Y = y - 300;
    view::HitTest(doc, pages, TPoint{xs(rng), 300}, context, hit, &lists);
    benchmark::DoNotOptimize(hit.Pos.Offset);
  }
  state.counters["pages"] = count;
}
BENCHMARK(BM_HitTestRandomPoints)->Unit(benchmark::kMicrosecond);

void BM_DragStepOverAHundredPages(benchmark::State& state) {
  TDoc& doc = ThousandPages();
  const view::IPageArrangement& pages = view::StoredPageArrangement();
  view::THitContext context;
  context.Selecting = true;
  view::TMouseSelection selection;
  doc.SetSelection(0, 3, 0, 3, 2);
  selection.DragAnchorStart = selection.DragAnchorEnd = doc.Anchor;
  const TRect hundredth = pages.PageRect(doc, 100);
  view::TDocHitInfo hit;
  int step = 0;
  for (auto _ : state) {
    doc.ScrollOrigin.Y = hundredth.top - 200 + (step++ % 400);
    view::HitTest(doc, pages, TPoint{300, 400}, context, hit, nullptr);
    view::ExtendSelectionTo(doc, selection, hit.Pos, false);
    benchmark::DoNotOptimize(doc.Selection.First().End.Offset);
  }
}
BENCHMARK(BM_DragStepOverAHundredPages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
