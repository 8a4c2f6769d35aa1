// What the two rulers of a document window show, without the window: the snapshot of the
// document a ruler shows (paragraph formats of the selection and the caret, page setup and
// page of the caret, zoom, scroll position, unit, section and column), the rule of when a new
// snapshot must be painted, the geometry and scale a snapshot gives, and the painting of a
// ruler onto a canvas (margins, text area, scale, column gaps, indent markers, tab stops,
// default tab ticks and the tab selector box).
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/Section.h"
#include "foundation/FormatRecords.h"
#include "foundation/TabTables.h"
#include "platform/Canvas.h"

namespace view {

struct TRulerSnapshot {
  bool Taken = false;  // a zeroed snapshot (nothing painted yet) is never equal to a taken one
  TParFormat SelectionParFormat;
  TParFormat CaretParFormat;
  TTabTable Tabs;         // the selection's tab stops
  bool TabsSet = false;   // the selected paragraphs share one tab table
  TPageSetup PageSetup;   // margins swapped on mirrored odd pages
  TDocPosition CaretPos;
  std::int32_t CaretPage = -1;
  TRect PageRect;         // the caret page, view coordinates
  std::int32_t Zoom = 100;
  std::int32_t ZoomedDpiX = 96;
  std::int32_t ZoomedDpiY = 96;
  TPoint ScrollPos;
  TRect ViewRect;         // the view area in the window's client coordinates
  std::uint8_t UnitIndex = 0;  // 0 cm, 1 inch, 2 point, 3 pica, 4 mm
  std::int32_t DefaultTab = 720;
  std::uint8_t PreviewMode = 0;
  std::uint8_t HideWhiteSpace = 0;
  std::uint8_t Draft = 0;
  TSectionFormat SectionFormat;
  std::int32_t CaretColumn = -1;
  const TField* EditedHeaderFooter = nullptr;
  bool EditingHeader = false;  // the edited one is the caret page's header (else its footer)
  std::int32_t EditedContentHeight = 0;  // screen pixels at zoom 100
  std::int32_t HeaderExtra = 0;
  std::int32_t FooterExtra = 0;
};

// The snapshot of the document as it is now, for a window whose view area is viewRect.
TRulerSnapshot TakeRulerSnapshot(TDoc& doc, const TRect& viewRect);
// Whether a ruler must paint the new snapshot: the parts it shows differ.
bool RulerSnapshotChanged(const TRulerSnapshot& shown, const TRulerSnapshot& now, bool vertical);

// The numbered marks and the ticks between them.
struct TRulerScale {
  std::int32_t LabelStep = 100;  // hundredths of the unit between numbered marks
  double LabelSpacing = 0;       // zoomed pixels between them
  std::int32_t Subdivisions = 1; // ticks per label step
  double TickSpacing = 0;
};
TRulerScale ComputeRulerScale(std::uint8_t unit, std::int32_t zoomedDpi);

// Where a painted ruler shows its parts (ruler pixels).
struct TRulerGeometry {
  TRect PageBand;
  TRect LeadingMarginArea;   // left or top
  TRect TrailingMarginArea;  // right or bottom
  TRect TextArea;
  std::int32_t ZeroPoint = 0;  // where the scale counts from
  std::int32_t ColumnLeftOffset = 0;
  std::int32_t ColumnRightOffset = 0;
  std::int32_t ColumnWidthTwips = 0;
};
TRulerGeometry ComputeRulerGeometry(const TRulerSnapshot& s, bool vertical, int dpi);

// The glyph of a tab kind (0 left .. 4 bar) with its hot spot at x, standing on bottom.
void DrawTabGlyph(platform::TCanvas& canvas, int kind, int x, int bottom, TColorRef color);

// Paints a ruler of the given size; currentTabKind shows in the tab selector box of the
// horizontal ruler. The font is the ruler font (7 points at the screen resolution).
void PaintRuler(platform::TCanvas& canvas, const TRulerSnapshot& s, bool vertical, int width, int height, int dpi,
                int currentTabKind, const platform::TFont* font);

}  // namespace view
