// Reformatting one paragraph after an edit. When the paragraph keeps its lines (same count,
// same heights) the new lines take the old lines' places on their pages and only the lines
// that changed are queued for redrawing; otherwise the lines are left for pagination, which
// the post actions run from the paragraph's page.
#pragma once

#include <cstdint>

class TDoc;

namespace view {

// Lays the paragraph out again after an edit from firstChangedLine on (NotSet: the whole
// paragraph may have changed). True when its new lines were put into the pages in place.
bool ReformatParagraph(TDoc& doc, std::int32_t parIndex, std::int32_t firstChangedLine);

// Queues one line of a paragraph for the post actions' line redraw.
void QueueLineRedraw(TDoc& doc, std::int32_t par, std::int32_t line);

}  // namespace view
