// View-state records of a document: zoom settings, the largest page extent over all
// page-setup groups, the scroll origin, and the rounding the view conversions use.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// Zoom modes.
inline constexpr std::uint8_t zmNone = 0;
inline constexpr std::uint8_t zmPageWidth = 1;
inline constexpr std::uint8_t zmTextWidth = 2;
inline constexpr std::uint8_t zmWholePage = 3;
inline constexpr std::uint8_t zmTwoPages = 4;

// View modes.
inline constexpr std::uint8_t vmPrintLayout = 0;
inline constexpr std::uint8_t vmDraft = 1;

inline constexpr std::int32_t MinZoom = 10;
inline constexpr std::int32_t MaxZoom = 500;

struct TZoomSettings {
  std::int32_t Percent = 100;
  std::uint8_t Mode = zmNone;
};

// The largest page over all page-setup groups.
struct TMaxPageExtent {
  std::int32_t WidthTwips = 0;
  std::int32_t HeightTwips = 0;
  std::int32_t WidthScreen = 0;   // screen pixels
  std::int32_t HeightScreen = 0;
  std::int32_t WidthZoomed = 0;   // zoomed pixels
  std::int32_t HeightZoomed = 0;
  std::int32_t TextWidthTwips = 0;
};

// Scroll position in zoomed pixels, with the side-by-side offset and the page columns.
struct TScrollOrigin {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t SyncOffset = 0;   // the partner's top is this document's top plus this
  std::int32_t PageColumns = 1;  // columns of pages in the view (set by page arrangement)
};

// An anchor for a zoom change: a point of the window and the document coordinates under it
// (zoomed pixels; relative to the page's top-left when Page is not NotSet).
struct TZoomAnchor {
  std::int32_t WindowX = 0;
  std::int32_t WindowY = 0;
  std::int32_t Page = 0;  // page index, or NotSet
  std::int32_t DocX = 0;
  std::int32_t DocY = 0;
};

// n / d, plus one when the remainder is at least half of d (d > 0): non-negative values round
// half up, negative ones are cut toward zero.
inline std::int32_t DivRoundUpHalf(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  const std::int64_t r = n % d;
  if (2 * r >= d) ++q;
  return static_cast<std::int32_t>(q);
}

class TDoc;

// A document's window as the document holds it: the window services create it for a document
// that is not hidden and release it with the document; what the document asks of its window
// goes through those services. The document window derives from it.
class TDocWindowLink {
 public:
  virtual ~TDocWindowLink() = default;
};

// What the document's view state asks of the document window and of page arrangement. The
// window code registers its implementation at start-up; until then (and for documents
// without a window) the plain services answer: no window is created, the view area is empty,
// nothing is painted or scrolled on screen.
class IDocWindowServices {
 public:
  virtual ~IDocWindowServices() = default;

  // Creates the document window of a document that is not hidden; nullptr: none.
  virtual TDocWindowLink* CreateWindow(TDoc& /*doc*/) { return nullptr; }
  // The document is freed: with destroy, the window goes with it (it is being destroyed, or
  // the application terminates); otherwise its document reference is cleared and it closes.
  virtual void ReleaseWindow(TDoc& /*doc*/, TDocWindowLink* /*window*/, bool /*destroy*/) {}

  // The view area of the window (client area less rulers and scroll bars), pixels.
  virtual std::int32_t ViewWidth(const TDoc& /*doc*/) { return 0; }
  virtual std::int32_t ViewHeight(const TDoc& /*doc*/) { return 0; }
  // The window rearranges its controls and recomputes its view area for its client area
  // (the window's ArrangeControls and SetViewArea).
  virtual void ArrangeControls(TDoc& /*doc*/) {}
  // The window's RefreshLayout: controls, view area, zoom again, caret.
  virtual void RefreshLayout(TDoc& /*doc*/) {}
  virtual void HideSystemCaret(TDoc& /*doc*/) {}
  virtual void RecreateCaret(TDoc& /*doc*/) {}
  // Keeps the caret drawn while another window of the program has the focus (a modeless
  // window that moves it, such as Go To), or lets it go with the focus again.
  virtual void KeepCaretShown(TDoc& /*doc*/, bool /*keep*/) {}

  // Pages: recomputes the page metrics and discards the pages (flag 21 on).
  virtual void ResetPages(TDoc& /*doc*/) {}
  // Full re-layout (lines, pages, caret and selection restored, redraw).
  virtual void Relayout(TDoc& /*doc*/) {}
  // Places the page rectangles in the view and sets DocExtent and the scroll bars.
  virtual void ArrangePages(TDoc& /*doc*/) {}
  // Discards all lines and pages and relocates the caret (a changed zoom with wrapping to
  // the window in draft view).
  virtual void DiscardLayout(TDoc& /*doc*/) {}
  // The page that best fills the view; 0 without pages.
  virtual std::int32_t GetBestVisiblePage(TDoc& /*doc*/) { return 0; }
  // A page's rectangle in view coordinates (zoomed pixels); empty without pages.
  virtual TRect GetPageRect(TDoc& /*doc*/, std::int32_t /*page*/) { return TRect{}; }
  // The page of the caret (located); -1 when the caret is on no page.
  virtual std::int32_t CaretPage(TDoc& /*doc*/) { return -1; }
  // The left edge of a page's text area, zoomed view pixels.
  virtual std::int32_t PageTextLeft(TDoc& /*doc*/, std::int32_t /*page*/) { return 0; }
  // The scroll origin that brings a rectangle into view by the minimal scroll.
  virtual TPoint GetScrollToShow(TDoc& doc, const TRect& /*target*/);
  // The caret area in document coordinates (zoomed pixels).
  virtual TRect GetCaretArea(TDoc& /*doc*/) { return TRect{}; }

  // Scrolls the window contents by dx, dy (one of them 0).
  virtual void ScrollContents(TDoc& /*doc*/, std::int32_t /*dx*/, std::int32_t /*dy*/) {}
  // Repaints the whole view (TDoc.Redraw).
  virtual void Redraw(TDoc& /*doc*/) {}
  // Paints at once what is invalid in the window (an edit, a selection change, a scroll), so
  // the window shows the document as it now is; nothing while painting is held.
  virtual void UpdateWindow(TDoc& /*doc*/) {}
  // The scroll bars take the scroll origin (without scrolling again) and the view updates.
  virtual void UpdateScrollBars(TDoc& /*doc*/) {}

  // Print preview: the window's preview zoom settings and the fields it refreshes.
  virtual void RefreshFieldsForPreview(TDoc& /*doc*/) {}
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<IDocWindowServices> DocWindowServicesSlot{
    "document window services", platform::PlainService};
inline IDocWindowServices& DocWindowServices() { return DocWindowServicesSlot.Get(); }
