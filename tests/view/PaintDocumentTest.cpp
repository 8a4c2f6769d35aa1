// Painting the document window on recordings: pages built up to the last visible one, frames
// and shadows in print layout, the background around them, draft view, a suspended dispatcher
// and the first-page-only flag; and the full re-layout around the caret.
#include <gtest/gtest.h>

#include "document/CharFormatAt.h"
#include "document/DocManagerServices.h"
#include "foundation/Options.h"
#include "platform/CanvasRecorder.h"
#include "tests/view/PaginationTestSupport.h"
#include "tests/view/PaintTestSupport.h"
#include "view/PaintArrangement.h"
#include "view/PaintDocument.h"

namespace {

using namespace viewtest;
using platform::TCanvasCallKind;
using platform::TRecordingCanvas;

// Both the size of the recording canvas and the default paint region, so a Paint() without an
// argument repaints the whole window.
constexpr TRect View{0, 0, 900, 700};

class PaintDocumentTest : public PaginationFixture {
 protected:
  view::TPageArrangement arrangement;
  // Hidden documents are not arranged: this one stands for a document in a window.
  PaintDocumentTest() { doc.SetFlag(dsHidden, false); }
  // Runs before the base fixture's destructor, so the fixture tears down a document that is hidden
  // again.
  ~PaintDocumentTest() override { doc.SetFlag(dsHidden, true); }
  // Pages of five lines, 96 pixels of text high, none built yet.
  void Body(int pars) {
    for (int i = 0; i < pars; ++i) Par("body " + std::to_string(i));
    SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 5));
    view::ResetPages(doc);
  }
  // Each call records on a fresh canvas and returns the calls by value. Keep the result in a named
  // variable: OfKind and Texts return pointers into it, and their overloads for temporaries are
  // deleted.
  Calls Paint(const TRect& region = View) {
    TRecordingCanvas dc(View.right, View.bottom);
    view::PaintDocument(doc, arrangement, dc, View, region);
    return dc.Calls;
  }
  // Page rectangles are in document coordinates, recorded calls in window coordinates. A page top
  // at 1076 with ScrollOrigin.Y at 1000 is drawn at 76.
  TRect PageRect(std::int32_t i) {
    TRect r = view::PageAt(doc, i)->Rect;
    return TRect{r.left - doc.ScrollOrigin.X, r.top - doc.ScrollOrigin.Y, r.right - doc.ScrollOrigin.X,
                 r.bottom - doc.ScrollOrigin.Y};
  }
};

TEST_F(PaintDocumentTest, PagesAreBuiltUpToTheLastVisibleOneOnly) {
  // 400 one-line paragraphs at five a page make about 80 pages, far more than the window shows, so
  // pagination must still be incomplete after one paint.
  Body(400);
  Paint();
  const std::int32_t built = view::PageCount(doc);
  ASSERT_GE(built, 1);
  EXPECT_FALSE(view::IsPaginationComplete(doc));
  EXPECT_EQ(built, arrangement.GetLastVisiblePage(doc) + 1);
  EXPECT_TRUE(doc.Flag(dsLinesRepainted));

  // Scrolled far down into an extent known from before (it does not shrink while pages are
  // incomplete): the pages up to the new last visible one, no more.
  const std::int32_t pageHeight = PageRect(0).Height() + 10;
  doc.DocExtent.bottom = pageHeight * 30;
  // Twelve page steps lie within the 30 set as the extent, but beyond the pages built by the first
  // paint, so the second one has to build more.
  doc.ScrollOrigin.Y = pageHeight * 12;
  Paint();
  EXPECT_GT(view::PageCount(doc), built);
  EXPECT_EQ(view::PageCount(doc), arrangement.GetLastVisiblePage(doc) + 1);
  EXPECT_FALSE(view::IsPaginationComplete(doc));
}

TEST_F(PaintDocumentTest, PrintLayoutFramesEachPageWithAShadowOnTheBackground) {
  Body(12);
  view::CompletePagination(doc);
  const Calls calls = Paint();
  const TColorRef frame = view::PaletteColor(csPageBorderAndShadow);
  const TRect r = PageRect(0);
  const auto frames = OfKind(calls, TCanvasCallKind::FrameRect);
  ASSERT_FALSE(frames.empty());
  // The frame lies one pixel outside the page on each side and so covers none of its content.
  EXPECT_EQ(frames[0]->Rect, (TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}));
  EXPECT_EQ(frames[0]->Brush.Color, frame);
  // The shadow has the frame's colour, which picks its strips out of all the fills.
  std::vector<TRect> strips;
  for (const auto* f : OfKind(calls, TCanvasCallKind::FillRect))
    if (f->Brush.Color == frame) strips.push_back(f->Rect);
  // The two strips form an L moved 4 pixels right and down. The right one starts 4 below the
  // page's top and ends at its bottom, where the other takes over, so they don't overlap.
  EXPECT_NE(std::find(strips.begin(), strips.end(), TRect{r.left + 4, r.bottom, r.right + 4, r.bottom + 4}), strips.end());
  EXPECT_NE(std::find(strips.begin(), strips.end(), TRect{r.right, r.top + 4, r.right + 4, r.bottom}), strips.end());

  const auto backgrounds = OfKind(calls, TCanvasCallKind::FillRgn);
  // One region fill covers the whole background, with the pages, frames and shadows cut out of it.
  // The points below probe both sides of those edges.
  ASSERT_EQ(backgrounds.size(), 1u);
  const platform::TRegion& background = backgrounds[0]->Region;
  EXPECT_EQ(backgrounds[0]->Brush.Color, view::PaletteColor(csInterpageSpace));
  EXPECT_FALSE(background.Contains({r.left + 10, r.top + 10})) << "the page";
  EXPECT_FALSE(background.Contains({r.left - 1, r.top + 10})) << "the frame";
  EXPECT_FALSE(background.Contains({r.right + 2, r.top + 10})) << "the shadow";
  EXPECT_TRUE(background.Contains({r.right + 2, r.top + 2})) << "beside the shadow's start";
  EXPECT_TRUE(background.Contains({r.left - 3, r.top + 10}));

  // With white space hidden: frames, no shadow.
  Options()->View.HideWhiteSpace = true;
  const Calls hidden = Paint();
  for (const auto* f : OfKind(hidden, TCanvasCallKind::FillRect)) EXPECT_NE(f->Rect.Height(), 4) << "no bottom strip";
  EXPECT_FALSE(OfKind(hidden, TCanvasCallKind::FrameRect).empty());
  Options()->View.HideWhiteSpace = false;
}

TEST_F(PaintDocumentTest, DraftViewHasNoFramesAndAWindowColouredBackground) {
  Body(12);
  // Set before the pages are completed, so that they are built for this view.
  doc.ViewMode = vmDraft;
  view::CompletePagination(doc);
  const Calls calls = Paint();
  EXPECT_TRUE(OfKind(calls, TCanvasCallKind::FrameRect).empty());
  const auto backgrounds = OfKind(calls, TCanvasCallKind::FillRgn);
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(backgrounds[0]->Brush.Color, view::PaletteColor(csPageBackground));
  // A line is painted into an off-screen band and copied to the window with one BitBlt, so twelve
  // one-line paragraphs give twelve copies.
  EXPECT_EQ(OfKind(calls, TCanvasCallKind::BitBlt).size(), 12u) << "every line's band";
}

TEST_F(PaintDocumentTest, OnlyWhatMeetsThePaintRegionIsPaintedAndNothingWhileSuspended) {
  Body(12);
  view::CompletePagination(doc);
  // A strip beside the pages: background and no text.
  const TRect beside{View.right - 5, 0, View.right, View.bottom};
  const Calls side = Paint(beside);
  EXPECT_TRUE(Texts(side).empty());
  const auto backgrounds = OfKind(side, TCanvasCallKind::FillRgn);
  ASSERT_EQ(backgrounds.size(), 1u);
  // The background is clipped to the paint region: x 895 to 900 over the full height, not the
  // whole window.
  EXPECT_EQ(backgrounds[0]->Region.Bounds(), beside);

  struct Suspended : IDocManagerServices {
    bool PaintingSuspended() override { return true; }
  } suspended;
  // Declared after the service it installs, so it is destroyed first and the slot never refers to
  // a dead object.
  platform::TScopedService<IDocManagerServices> scope(DocManagerServicesSlot, suspended);
  // An earlier paint may have set the flag. Cleared here, it shows whether the suspended paint
  // touches it.
  doc.SetFlag(dsLinesRepainted, false);
  EXPECT_TRUE(Paint().empty());
  EXPECT_FALSE(doc.Flag(dsLinesRepainted));
}

TEST_F(PaintDocumentTest, TheFirstPageOnlyFlagPaintsOnePage) {
  Body(40);
  view::CompletePagination(doc);
  ASSERT_GE(arrangement.GetLastVisiblePage(doc), 0);
  TFlagScope one(doc, dsPaintFirstPageOnly, true);
  const Calls calls = Paint();
  // Each framed page gives one FrameRect, so the count of frames is the count of pages painted.
  EXPECT_EQ(OfKind(calls, TCanvasCallKind::FrameRect).size(), 1u);
}

TEST_F(PaintDocumentTest, RelayoutLaysEverythingOutAgainAroundTheCaret) {
  Body(40);
  view::CompletePagination(doc);
  const std::string before = Dump();
  // At five one-line paragraphs a page, paragraph 30 stands on the seventh page, so the layout has
  // to get well past the start to locate it.
  doc.Caret = TDocPosition{30, 2, 0, 0};
  view::Relayout(doc);
  EXPECT_EQ(doc.Caret.Par, 30);
  EXPECT_TRUE(doc.Par(30)->IsLaidOutOnPages()) << "the caret's paragraph is located";
  EXPECT_NE(doc.Caret.Page, NotSet);
  // Both dumps must cover the complete document to be comparable, however far Relayout itself
  // went.
  view::CompletePagination(doc);
  EXPECT_EQ(Dump(), before);
}

}  // namespace
