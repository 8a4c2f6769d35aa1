/*
 * Checks how a document keeps its view state: twip and pixel conversions, zoom and the modes that
 * compute it, scrolling, and switches into preview or another view mode. The fixture registers a
 * fake window as the window service, so the document takes view size, page places and caret page
 * from plain fields, and its requests to scroll, redraw or lay out end up in counters. Tests set
 * those fields first, call the document, then compare its state and the counters with worked
 * numbers. The conversion tests need no window and build a bare document.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "foundation/Options.h"

namespace {

// A window of a given view size; pages stand in one column, 10 pixels apart, each of the
// largest page size. Records what the document asks of it.
struct FakeWindow : IDocWindowServices {
  // The default view is 1000 x 800, so a document extent of 3000 x 5000 can scroll by at most 2000
  // and 4200.
  std::int32_t Width = 1000;
  std::int32_t Height = 800;
  std::int32_t Pages = 3;
  // -1 puts the caret on no page.
  std::int32_t CaretPageIndex = -1;
  int Scrolls = 0;
  TPoint LastScroll;
  int Redraws = 0;
  int Arranges = 0;
  int Relayouts = 0;
  int ControlArranges = 0;

  // Handed out by address from CreateWindow, so the fake must outlive the document that holds it.
  TDocWindowLink Link;

  TDocWindowLink* CreateWindow(TDoc&) override { return &Link; }
  std::int32_t ViewWidth(const TDoc&) override { return Width; }
  std::int32_t ViewHeight(const TDoc&) override { return Height; }
  void ArrangeControls(TDoc&) override { ++ControlArranges; }
  // Lays out the column from the zoomed page size and never makes the extent smaller than the
  // view. Three pages 1056 high need 3 * 1066 + 10 = 3208 pixels.
  void ArrangePages(TDoc& doc) override {
    ++Arranges;
    const TMaxPageExtent& m = doc.MaxPageExtent;
    doc.DocExtent = TRect{0, 0, std::max(Width, m.WidthZoomed + 20),
                          std::max(Height, Pages * (m.HeightZoomed + 10) + 10)};
  }
  void Relayout(TDoc&) override { ++Relayouts; }
  // Must agree with ArrangePages: page 1 of 1056 pixel pages starts at 10 + 1066 = 1076. The 10
  // pixel gaps do not grow with the zoom, which the zoom tests rely on.
  TRect GetPageRect(TDoc& doc, std::int32_t page) override {
    const TMaxPageExtent& m = doc.MaxPageExtent;
    const std::int32_t top = 10 + page * (m.HeightZoomed + 10);
    return TRect{10, top, 10 + m.WidthZoomed, top + m.HeightZoomed};
  }
  std::int32_t CaretPage(TDoc&) override { return CaretPageIndex; }
  // 1800 twips is the left margin of the default page, 120 pixels at 100 %, so the text starts at
  // 130.
  std::int32_t PageTextLeft(TDoc& doc, std::int32_t) override {
    return 10 + doc.TwipsToPixelsX(1800);
  }
  void ScrollContents(TDoc&, std::int32_t dx, std::int32_t dy) override {
    ++Scrolls;
    LastScroll = TPoint{dx, dy};
  }
  void Redraw(TDoc&) override { ++Redraws; }
};

struct ViewFixture : ::testing::Test {
  FakeWindow Window;
  platform::TScopedService<IDocWindowServices> WindowScope{DocWindowServicesSlot, Window};
  std::unique_ptr<TDoc> Doc;
  void SetUp() override {
    Doc = std::make_unique<TDoc>(false);
    Doc->SetFlag(dsDisplayEnabled, true);
  }
  // Destroys the document while the window service is still registered.
  void TearDown() override { Doc.reset(); }
};

// ---------------------------------------------------------------------------------------------
// Conversions

TEST(ViewStateTest, ConversionsRoundHalfUpAndCutNegativesTowardZero) {
  TDoc doc(true);  // zoom 100, 96 dpi
  struct Case {
    std::int32_t Twips;
    std::int32_t Pixels;
  };
  // One pixel is 15 twips here. 7 twips are 0.47 pixel and give 0, 8 are 0.53 and give 1. Negative
  // values just lose their fraction: -29 is -1.93 and gives -1, not -2.
  for (const Case& c : std::vector<Case>{{1440, 96}, {7, 0}, {8, 1}, {15, 1}, {0, 0},
                                         {-7, 0}, {-8, 0}, {-15, -1}, {-23, -1}, {-14, 0}, {-29, -1}, {-1440, -96}}) {
    EXPECT_EQ(doc.TwipsToScreenPixels(c.Twips), c.Pixels) << c.Twips;
    EXPECT_EQ(doc.TwipsToPixelsX(c.Twips), c.Pixels) << c.Twips;
    EXPECT_EQ(doc.TwipsToPixelsY(c.Twips), c.Pixels) << c.Twips;
  }
  EXPECT_EQ(doc.ScreenPixelsToTwips(96), 1440);
  EXPECT_EQ(doc.ScreenPixelsToTwips(1), 15);
  EXPECT_EQ(doc.PixelsToTwipsY(-1), -15);
  EXPECT_EQ(doc.ScaleByZoom(7), 7);
  // Sizes count half points, so the height is 24 * 96 / 144 = 16 with a minus sign.
  EXPECT_EQ(doc.FontSizeToHeight(24), -16);   // 12 pt at 96 dpi
  EXPECT_EQ(doc.FontSizeToHeight(21), -14);   // 13.99.. rounds to 14
  EXPECT_EQ(doc.ScaledTwipsToScreenPixels(1440, 50), 48);
  EXPECT_EQ(doc.ScaledTwipsToScreenPixels(15, 100), 1);  // 1440 * 100 / 144000 = 1 exactly
}

TEST(ViewStateTest, ZoomChangesTheDerivedMetrics) {
  TDoc doc(true);
  doc.SetZoom(150);
  EXPECT_EQ(doc.Zoom, 150);
  EXPECT_EQ(doc.ZoomY, 150);
  EXPECT_EQ(doc.ZoomedDpiX, 144);
  EXPECT_EQ(doc.ZoomedDpiY, 144);
  EXPECT_EQ(doc.TwipsToPixelsX(1440), 144);
  EXPECT_EQ(doc.TwipsToScreenPixels(1440), 96);
  EXPECT_EQ(doc.ScaleByZoom(3), 5);     // 4.5 rounds up
  EXPECT_EQ(doc.ScaleByZoom(-3), -4);   // -4.5 is cut toward zero
  EXPECT_EQ(doc.ScaleByZoomY(10), 15);
  EXPECT_EQ(doc.PixelsToTwipsY(144), 1440);
  // Screen metrics stay at 96 dpi while the zoomed ones follow the zoom: 12240 twips are 816 and
  // 1224 pixels. The text height is in screen pixels, 1056 - 2 * 96 = 864, and the text width in
  // twips, 12240 - 2 * 1800 = 8640.
  const TPageSetup& ps = doc.Sections[0]->PageSetup;
  EXPECT_EQ(ps.ScreenPageWidth, 816);
  EXPECT_EQ(ps.ScreenPageHeight, 1056);
  EXPECT_EQ(ps.ScreenMarginLeft, 120);
  EXPECT_EQ(ps.ScreenMarginTop, 96);
  EXPECT_EQ(ps.ZoomedPageWidth, 1224);
  EXPECT_EQ(ps.ZoomedPageHeight, 1584);
  EXPECT_EQ(ps.ZoomedMarginLeft, 180);
  EXPECT_EQ(ps.ZoomedMarginBottom, 144);
  EXPECT_EQ(ps.TextHeightPixels, 864);
  EXPECT_EQ(ps.TextWidth, 8640);
  EXPECT_EQ(doc.MaxPageExtent.WidthZoomed, 1224);
  // Zoom percentages are kept in 10..500.
  doc.SetZoom(3);
  EXPECT_EQ(doc.Zoom, 10);
  doc.SetZoom(9000);
  EXPECT_EQ(doc.Zoom, 500);
  // The zoom used for layout must follow the limited value, not the 9000 asked for.
  EXPECT_EQ(doc.LayoutZoom().ZoomX, 500);
}

TEST(ViewStateTest, ScaledConversionsDoNotOverflow) {
  TDoc doc(true);
  doc.SetZoom(500);  // 480 dpi
  // 31680 * 480 * 500 exceeds 32 bits.
  EXPECT_EQ(doc.ScaledTwipsToPixelsX(31680, 500), 52800);
  // The product is 7,603,200,000 before the division by 144000, so the intermediate value needs 64
  // bits although the result is small. The sign must survive as well.
  EXPECT_EQ(doc.ScaledTwipsToPixelsY(-31680, 500), -52800);
  // Screen pixels ignore the document's own zoom, so the result is a fifth of the one at 480 dpi.
  EXPECT_EQ(doc.ScaledTwipsToScreenPixels(31680, 500), 10560);
  EXPECT_EQ(doc.TwipsToPixelsY(31680 * 100), 1056000);
}

TEST(ViewStateTest, SmallZoomedFontHeightsBecomeMinusThree) {
  TDoc doc(true);
  // 96 dpi at 10 % is 9.6, cut to 9, which is the factor in the heights below.
  doc.SetZoom(10);
  EXPECT_EQ(doc.FontSizeToZoomedHeight(2), -3);
  EXPECT_EQ(doc.FontSizeToZoomedHeight(0), -3);
  EXPECT_EQ(doc.FontSizeToZoomedHeight(48), -3);  // 48 * 9 / 144 = 3 -> -3
  // 80 * 9 / 144 = 5 is beyond the minimum of 3, so it comes through as computed.
  EXPECT_EQ(doc.FontSizeToZoomedHeight(80), -5);
  doc.SetZoom(100);
  EXPECT_EQ(doc.FontSizeToZoomedHeight(24), -16);
}

// ---------------------------------------------------------------------------------------------
// Zoom modes

TEST_F(ViewFixture, ModeZoomStaysInItsLimits) {
  // A view size and the zoom it must give. The one-page cases leave 20 pixels beside the page and
  // the text width cases 40: 836 - 20 = 816 gives 100 %, and (904 - 40) / 576 gives 150 %. Whole
  // page takes the tighter direction: (500 - 20) / 1056 is 45.45 %, cut to 45.
  struct Case {
    std::uint8_t Mode;
    std::int32_t W;
    std::int32_t H;
    std::int32_t Zoom;
  };
  // Letter page: 816 x 1056 screen pixels, text width 576.
  const std::vector<Case> cases = {
      {zmPageWidth, 836, 800, 100},   {zmPageWidth, 5, 800, 10},
      {zmPageWidth, 100000, 800, 500}, {zmTextWidth, 616, 800, 100},
      {zmTextWidth, 904, 800, 150},   {zmWholePage, 2000, 500, 45},
      {zmWholePage, 428, 5000, 50},   {zmTwoPages, 1665, 2000, 100},
      {zmTwoPages, 1665, 548, 50},    {zmNone, 10, 10, 100},
  };
  for (const Case& c : cases) {
    Window.Width = c.W;
    Window.Height = c.H;
    // Reset for each case, because zmNone answers with the present zoom.
    Doc->Zoom = 100;
    Doc->ZoomMode = c.Mode;
    // Cleared first, so that the check below shows what this one call did: the modes that fit
    // whole pages ask for a scroll to the caret's page, the others do not.
    Doc->SetFlag(dsScrollToCaretPage, false);
    EXPECT_EQ(Doc->ComputeModeZoom(), c.Zoom) << int(c.Mode) << " " << c.W;
    EXPECT_EQ(Doc->Flag(dsScrollToCaretPage), c.Mode == zmWholePage || c.Mode == zmTwoPages);
  }
  EXPECT_GT(Window.ControlArranges, 0);
  const int arranges = Window.ControlArranges;
  Doc->ZoomMode = zmWholePage;
  // With this flag the computation must leave the window's controls alone, so the count may not
  // move.
  Doc->SetFlag(dsKeepClientArea, true);
  Doc->ComputeModeZoom();
  EXPECT_EQ(Window.ControlArranges, arranges);
}

TEST_F(ViewFixture, ModeZoomWithoutPageMetricsKeepsTheZoom) {
  Doc->ZoomMode = zmPageWidth;
  Doc->Zoom = 130;
  Doc->UpdateSectionIndex();
  // With an empty extent there is no width or height to fit, so all three modes must return the
  // present 130.
  Doc->MaxPageExtent = TMaxPageExtent{};  // no page sizes known yet
  EXPECT_EQ(Doc->ComputeModeZoom(), 130);
  Doc->ZoomMode = zmTwoPages;
  EXPECT_EQ(Doc->ComputeModeZoom(), 130);
  Doc->ZoomMode = zmTextWidth;
  EXPECT_EQ(Doc->ComputeModeZoom(), 130);
}

TEST_F(ViewFixture, DraftViewFitsOnlyTheTextWidth) {
  Doc->ViewMode = vmDraft;
  Doc->ZoomMode = zmTextWidth;
  // Draft view leaves 57 pixels beside the text, where print layout leaves 40.
  Window.Width = 576 + 57;
  EXPECT_EQ(Doc->ComputeModeZoom(), 100);
  Window.Width = 576 * 2 + 57;
  EXPECT_EQ(Doc->ComputeModeZoom(), 200);
  // Text wrapped to the window has no width of its own to fit. The answer is 100 and not 200
  // because ComputeModeZoom only returns its result and Zoom was never changed.
  Options()->View.Draft_WrapToWnd = true;
  EXPECT_EQ(Doc->ComputeModeZoom(), 100);  // the zoom stays
  Doc->ZoomMode = zmPageWidth;
  // Options are shared, so the setting is put back. Page width is then ignored in draft view;
  // fitting the page would give (1209 - 20) / 816, about 145 %.
  Options()->View.Draft_WrapToWnd = false;
  EXPECT_EQ(Doc->ComputeModeZoom(), 100);
}

TEST_F(ViewFixture, ZoomModeAppliesUnlessRenderingOrHidden) {
  // 836 pixels fit the page at exactly 100 %, so the mode overrules the 250 asked for. While
  // rendering, or in a document that is not displayed, the requested zoom counts.
  Window.Width = 836;
  Doc->ZoomMode = zmPageWidth;
  Doc->SetZoom(250);
  EXPECT_EQ(Doc->Zoom, 100);
  Doc->SetFlag(dsRendering, true);
  Doc->SetZoom(250);
  EXPECT_EQ(Doc->Zoom, 250);
  Doc->SetFlag(dsRendering, false);

  TDoc hidden(true);
  hidden.ZoomMode = zmPageWidth;
  hidden.SetZoom(250);
  EXPECT_EQ(hidden.Zoom, 250);
}

TEST_F(ViewFixture, ZoomKeepsTheAnchorUnderTheMouse) {
  Doc->SetZoom(100);
  Doc->ScrollTo(TPoint{0, 200});
  // The point (300, 500) of the document shows at (300, 300) of the window.
  TZoomAnchor anchor;
  anchor.WindowX = 300;
  anchor.WindowY = 300;
  // Without a page the point is scaled from the document's origin: 500 becomes 1000. Measured from
  // the top of page 0 it would be 10 + 490 * 2 = 990, since the gap does not scale.
  anchor.Page = NotSet;
  anchor.DocX = 300;
  anchor.DocY = 500;
  Doc->ChangeZoom(200, &anchor);
  EXPECT_EQ(Doc->Zoom, 200);
  EXPECT_EQ(Doc->ScrollOrigin.X, 300);  // 600 - 300
  EXPECT_EQ(Doc->ScrollOrigin.Y, 700);  // 1000 - 300
}

TEST_F(ViewFixture, ZoomWithoutAnchorKeepsTheVisibleArea) {
  Window.Width = 2000;  // whole page at 100 %: no horizontal scrolling
  Doc->SetZoom(100);
  const std::int32_t pageTop = Window.GetPageRect(*Doc, 0).top;
  // Page 0 starts at 10, so this scrolls to 110. After doubling the zoom the origin must be 10 +
  // 200 = 210; plain doubling would give 220 and drift by the unscaled gap.
  Doc->ScrollTo(TPoint{0, pageTop + 100});
  const int redraws = Window.Redraws;
  Doc->SetZoom(200);
  // The area's top, 100 pixels below the page's top at 100 %, is 200 below it at 200 %.
  EXPECT_EQ(Doc->ScrollOrigin.Y, Window.GetPageRect(*Doc, 0).top + 200);
  EXPECT_GT(Window.Redraws, redraws);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

TEST_F(ViewFixture, ScrollToScrollsOrRedrawsOnlyOnChanges) {
  Doc->DocExtent = TRect{0, 0, 3000, 5000};
  Doc->ScrollTo(TPoint{0, 0});
  EXPECT_EQ(Window.Scrolls, 0);
  EXPECT_EQ(Window.Redraws, 0);

  // A purely vertical move shifts the window's contents by the distance moved, without a redraw.
  Doc->ScrollTo(TPoint{0, 120});
  EXPECT_EQ(Window.Scrolls, 1);
  EXPECT_EQ(Window.LastScroll, (TPoint{0, 120}));
  EXPECT_EQ(Window.Redraws, 0);

  // A move along both axes is redrawn instead of shifted.
  Doc->ScrollTo(TPoint{50, 300});
  EXPECT_EQ(Window.Scrolls, 1);
  EXPECT_EQ(Window.Redraws, 1);
  EXPECT_EQ(Doc->ScrollOrigin.X, 50);

  {
    // While this flag is set the origin changes but the window is not told. The scope restores the
    // flag at the end of the block.
    TFlagScope quiet(*Doc, dsQuietScroll, true);
    Doc->ScrollTo(TPoint{60, 300});
  }
  EXPECT_EQ(Window.Scrolls, 1);
  EXPECT_EQ(Window.Redraws, 1);
  EXPECT_EQ(Doc->ScrollOrigin.X, 60);
}

TEST_F(ViewFixture, ScrollPositionIsClampedToTheDocument) {
  Doc->DocExtent = TRect{0, 0, 3000, 5000};
  // The largest position is the extent less the view: 5000 - 800 = 4200 down and 3000 - 1000 =
  // 2000 across.
  TPoint p{-5, 99999};
  Doc->ClampScrollPosition(p);
  EXPECT_EQ(p, (TPoint{0, 4200}));
  p = TPoint{99999, -1};
  Doc->ClampScrollPosition(p);
  EXPECT_EQ(p, (TPoint{2000, 0}));
  // A document smaller than the view does not scroll.
  Doc->DocExtent = TRect{0, 0, 500, 500};
  p = TPoint{30, 30};
  Doc->ClampScrollPosition(p);
  EXPECT_EQ(p, (TPoint{0, 0}));
  Doc->SetFlag(dsNoScrollClamp, true);
  p = TPoint{-30, 30};
  Doc->ClampScrollPosition(p);
  EXPECT_EQ(p, (TPoint{-30, 30}));
}

TEST_F(ViewFixture, TextWidthModePinsTheHorizontalPosition) {
  Doc->DocExtent = TRect{0, 0, 3000, 5000};
  Doc->ZoomMode = zmTextWidth;
  // 700 lies within the limit of 2000, so any change to it comes from the pinning.
  TPoint p{700, 100};
  Doc->ClampScrollPosition(p);
  EXPECT_EQ(p.x, 700);  // caret on no page: limited only
  Window.CaretPageIndex = 1;
  Doc->ClampScrollPosition(p);
  // The text's left edge at 130, less 20 pixels that stay visible beside it, whatever position was
  // asked for.
  EXPECT_EQ(p.x, 10 + 120 - 20);
  Doc->ViewMode = vmDraft;
  Doc->ClampScrollPosition(p);
  EXPECT_EQ(p.x, 0);
}

struct PairManager : IDocManagerServices {
  TDoc* A = nullptr;
  TDoc* B = nullptr;
  TDoc* Active = nullptr;
  TDoc* GetActiveDoc() override { return Active; }
  // The pairing works both ways; a document outside the pair has no partner.
  TDoc* SyncScrollPartner(TDoc* doc) override { return doc == A ? B : doc == B ? A : nullptr; }
};

TEST_F(ViewFixture, SideBySidePartnerFollowsTheActiveDocument) {
  TDoc other(false);
  PairManager pair;
  pair.A = Doc.get();
  pair.B = &other;
  platform::TScopedService scoped(DocManagerServicesSlot, pair);
  Doc->DocExtent = other.DocExtent = TRect{0, 0, 3000, 5000};
  // Opposite offsets keep the partner 40 pixels further down: 600 here is 640 there.
  Doc->ScrollOrigin.SyncOffset = 40;
  other.ScrollOrigin.SyncOffset = -40;
  // An odd value that must survive, since only the vertical position is passed on.
  other.ScrollOrigin.X = 77;

  Doc->ScrollTo(TPoint{0, 500});  // not active: the partner stays
  EXPECT_EQ(other.ScrollOrigin.Y, 0);
  pair.Active = Doc.get();
  Doc->ScrollTo(TPoint{0, 600});
  EXPECT_EQ(other.ScrollOrigin.Y, 640);
  EXPECT_EQ(other.ScrollOrigin.X, 77);
  pair.Active = nullptr;
  // Lets the partner follow although no document is active. It holds for one scroll: ScrollTo
  // clears it.
  Doc->SetFlag(dsScrollPartner, true);
  Doc->ScrollTo(TPoint{0, 700});
  EXPECT_EQ(other.ScrollOrigin.Y, 740);
  EXPECT_FALSE(Doc->Flag(dsScrollPartner));
}

// ---------------------------------------------------------------------------------------------
// View and preview modes

TEST_F(ViewFixture, PreviewRestoresZoomScrollAndViewMode) {
  Options()->Windows.Preview_ZoomFactor = 60;
  Options()->Windows.Preview_ZoomKind = zmNone;
  Doc->DocExtent = TRect{0, 0, 3000, 5000};
  // Assigned directly, because SetViewMode would add a relayout to the count checked below.
  Doc->ViewMode = vmDraft;
  Doc->SetZoom(120);
  Doc->ScrollTo(TPoint{30, 450});
  // Read back instead of assumed, since ScrollTo may limit the position to the extent.
  const TPoint before{Doc->ScrollOrigin.X, Doc->ScrollOrigin.Y};

  Doc->SetPreviewMode(true);
  EXPECT_EQ(Doc->PreviewMode, 1);
  EXPECT_EQ(Doc->Zoom, 60);
  EXPECT_EQ(Doc->ViewMode, vmPrintLayout);
  EXPECT_EQ(Doc->SavedViewMode, vmDraft);
  EXPECT_EQ(Doc->SavedViewZoom.Percent, 120);
  EXPECT_EQ(Window.Relayouts, 1);
  // A repeated call must not save again, or the preview's own state would replace the saved draft
  // view.
  Doc->SetPreviewMode(true);  // unchanged: nothing
  EXPECT_EQ(Window.Relayouts, 1);

  // Gives the document a large extent again, so that limiting does not alter the restored
  // position.
  Doc->DocExtent = TRect{0, 0, 3000, 5000};
  Doc->SetPreviewMode(false);
  EXPECT_EQ(Doc->PreviewMode, 0);
  EXPECT_EQ(Doc->Zoom, 120);
  EXPECT_EQ(Doc->ViewMode, vmDraft);
  EXPECT_EQ(Window.Relayouts, 2);
  EXPECT_EQ(Doc->ScrollOrigin.X, before.x);
  EXPECT_EQ(Doc->ScrollOrigin.Y, before.y);
  // Flags pushed during the switch must all be popped; a quiet flag left set would keep later
  // scrolls off the window.
  EXPECT_EQ(Doc->FlagStackDepth(), 0);
  EXPECT_FALSE(Doc->Flag(dsQuietScroll));
}

TEST_F(ViewFixture, SetViewModeStoresTheNewDocumentSetting) {
  // Starts from a known value, so that the draft mode found below must come from SetViewMode.
  Options()->ViewMode = 0;
  Doc->SetViewMode(vmPrintLayout);  // unchanged
  EXPECT_EQ(Window.Relayouts, 0);
  Doc->SetViewMode(vmDraft);
  EXPECT_EQ(Doc->ViewMode, vmDraft);
  EXPECT_EQ(Options()->ViewMode, vmDraft);
  EXPECT_EQ(Window.Relayouts, 1);
  EXPECT_EQ(Doc->FlagStackDepth(), 0);
}

}  // namespace
