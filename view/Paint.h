// What line painting needs of its surroundings, and the colour rule every painter shares.
//
// Line painting draws one laid-out line at a device origin (view::TLine::Draw). Where it needs
// the page the line sits on (its size and margins, its rectangle in the window, the lines next
// to it) or the document window (its client rectangle, its scroll position), it asks the
// painting services below. The plain answers serve documents that are not paginated: the page
// of the line's page-setup section without header or footer, the neighbours in paragraph order,
// the whole target as the client area.
#pragma once

#include <cstdint>

#include "document/DocumentFlags.h"
#include "platform/Canvas.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;

namespace view {

class TLine;

// The page of a line in zoomed device pixels.
struct TLinePage {
  std::int32_t Index = -1;  // -1: the line is on no page
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t MarginLeft = 0;  // after mirroring on even pages
  std::int32_t MarginRight = 0;
  std::int32_t MarginTop = 0;
  std::int32_t MarginBottom = 0;
  std::int32_t HeaderTop = 0;  // the header distance
  std::int32_t FooterBottom = 0;  // page height less the footer distance
  bool HasHeader = false;
  bool HasFooter = false;
  std::int32_t HeaderExtra = 0;  // zoomed pixels the header reaches below the top margin
  std::int32_t FooterExtra = 0;
  // The page in window coordinates; empty: unbounded (no page yet).
  TRect WindowRect;
};

class ILinePaintServices {
 public:
  virtual ~ILinePaintServices() = default;
  // The line's page (the plain answer: the page-setup section's page without header or
  // footer, unbounded in the window).
  virtual TLinePage PageOf(const TLine& line);
  // The document window's client rectangle in the coordinates of the target; the plain
  // answer: the whole target.
  virtual TRect ClientRect(TDoc& doc, const platform::TCanvas& target);
  // The document's scroll position (aligns the guides' patterns).
  virtual TPoint ScrollPosition(TDoc& doc);
  // The line before (offset -1) or after (+1, +2) on the same page, column and kind of story,
  // with its top relative to the line's top in device pixels; nullptr when there is none. The
  // plain answer walks the paragraphs of the same story, one box height at a time.
  virtual TLine* Neighbour(TLine& line, int offset, std::int32_t& relativeTop);
  // Misspelling marks are shown for the document (checking as you type, marks shown).
  virtual bool ShowsMisspellings(TDoc& doc);
  // The printer's unprintable edges of the page in zoomed pixels (left, top, right, bottom),
  // shown in preview mode; the plain answer: none.
  virtual TRect PrinterMinMargins(TDoc& /*doc*/) { return TRect{}; }
};
inline platform::TServiceSlot<ILinePaintServices> LinePaintServicesSlot{"line painting", platform::PlainService};
inline ILinePaintServices& LinePaintServices() { return LinePaintServicesSlot.Get(); }

// A document colour as painted: adapted to the active palette's background when smart colours
// are on, else unchanged.
TColorRef ApplySmartColor(TColorRef color);
// The active palette's colour of a slot (the system colours without a colour manager).
TColorRef PaletteColor(int slot);
// A colour of the document is automatic when its top byte holds anything: 0xFF000000 and
// damaged values alike.
inline bool IsAutomaticColor(std::int32_t color) { return (static_cast<std::uint32_t>(color) & 0xFF000000u) != 0; }

}  // namespace view
