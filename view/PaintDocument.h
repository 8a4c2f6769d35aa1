// The document window kept in step with its document: painting the visible pages (building the
// pages that do not exist yet, frames with a shadow in print layout, the background between
// them) and the full re-layout around the caret.
// The window calls these from its paint handler and its services; what belongs to the window
// itself (hiding the caret around painting, cancelling mouse modes) stays with the window.
#pragma once

#include <cstdint>

#include "document/DocumentFlags.h"
#include "platform/Canvas.h"
#include "platform/Core.h"

class TDoc;

namespace view {

class TPageArrangement;

// Paints the pages of the view that meet paintRegion onto dc: viewRect is the view area in
// the coordinates of dc, paintRegion the part to paint (clipped to). Pages not built yet are
// built up to the last visible one (the arrangement is brought up to date after each run),
// print layout frames each page with a 1-pixel rectangle and, unless white space is hidden or
// the document is previewed, a 4-pixel shadow right and below; what no page or shadow covers
// is filled with the background colour. Nothing while the document dispatcher suspends
// painting. True when the page count changed while painting.
bool PaintDocument(TDoc& doc, TPageArrangement& arrangement, platform::TCanvas& dc, const TRect& viewRect,
                   const TRect& paintRegion);

// The full re-layout around the caret: in-place header/footer editing ends, every paragraph's
// lines go (InvalidateAllParagraphs of document/FormatSubOperations.h) and every page, the
// caret is located and placed again (without ruler refresh) and the window is redrawn.
void Relayout(TDoc& doc);

}  // namespace view
