// Pagination: the main story's lines distributed over pages, page by page and column by
// column, incrementally and on demand. A run rebuilds pages from a given page on and stops as
// soon as a wanted page exists; later runs continue where the last one stopped.
//
// Heights and vertical positions are screen pixels at zoom 100; widths handed to line
// building are twips.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Positions.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TPage;
class TSection;
struct TPageSetup;

namespace view {

// Flag 21, set while the pages are complete, as pagination's callers name it.
using ::dsPagesComplete;

inline constexpr std::int32_t AllPages = 0x7FFFFFFF;

// Rebuilds pages from firstPage on until page wantedPage exists (AllPages: to the end).
// pageCountBefore is the page count the caller saw; it only decides the progress text.
void Paginate(TDoc& doc, std::int32_t firstPage, std::int32_t wantedPage, std::int32_t pageCountBefore);
// Paginates to the end unless the pages are complete.
void CompletePagination(TDoc& doc);
// Fills the line and page of the position, building pages in doubling steps until its
// paragraph is placed. A position pagination cannot place (a header or footer paragraph, a
// note text whose reference is not in the main text) ends with page -1 once the pages are
// complete.
void LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine);
// The page of a paragraph's line, building pages in doubling steps; -1 when the pages are
// complete and no page holds it.
std::int32_t FindPageOfLine(TDoc& doc, std::int32_t par, std::int32_t lineIndex);
// Page metrics recomputed, all pages discarded, flag 21 cleared.
void ResetPages(TDoc& doc);
// The largest page and text extent over all page-setup groups.
void UpdateMaxPageExtent(TDoc& doc);
// Frees every paragraph's lines and every page; each step on its own, so that a failure of
// one does not stop the rest.
void DiscardLayout(TDoc& doc);
// No notes pending on the last page, and some page holds the last line of the main text.
bool IsPaginationComplete(TDoc& doc);
// Draft view wraps its text to the window (the view option).
bool DraftWraps(const TDoc& doc);
// The draft wrap width in twips, the page margins included.
std::int32_t DraftWrapWidth(TDoc& doc, const TPageSetup& setup);
// The page of index, nullptr outside.
TPage* PageAt(const TDoc& doc, std::int32_t index);
std::int32_t PageCount(const TDoc& doc);
// The index of a finished page of the document, -1 for any other.
std::int32_t PageIndexOf(const TDoc& doc, const TPage* page);

// Progress of long runs ("Creating pages: %d") and the batch-conversion state; the shell
// registers the status bar.
class IPaginationShellServices {
 public:
  virtual ~IPaginationShellServices() = default;
  virtual void ShowProgressText(const char* /*text*/) {}
  virtual void SaveStatusBarState() {}
  virtual void RestoreStatusBarState() {}
  // The program is converting documents in batch: no progress text.
  virtual bool BatchConverting() { return false; }
  // The print job runs (pages are being printed).
  virtual bool PrintingInProgress() { return false; }
  // The printer's minimum margins (twips) for a paper; 0 until the print job exists.
  virtual void GetPrinterMinMargins(std::int32_t /*width*/, std::int32_t /*height*/, bool /*landscape*/,
                                    std::int32_t& left, std::int32_t& top, std::int32_t& right,
                                    std::int32_t& bottom) {
    left = top = right = bottom = 0;
  }
};

inline platform::TServiceSlot<IPaginationShellServices> PaginationShellSlot{"pagination shell services",
                                                                          platform::PlainService};

}  // namespace view
