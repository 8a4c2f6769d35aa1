// A laid-out page: the lines pagination placed on it (body, footnotes, endnotes), its size and
// margins, the header and footer containers that apply to it and the note paragraphs still
// waiting to be placed when it was finished. While a page is being built, each column (and
// each block between continuous section breaks) is built as a page object of its own, a
// column record; finishing the page merges them into the first.
//
// Pages do not own their lines (paragraphs do). A line knows its page (TLine::Page); a line
// that is freed while on a page leaves the page's lists (its slot in Lines becomes nullptr),
// and a page that is freed clears the page link of every line still on it. The pages built so
// far are the document's page list (view::Pages), which the document owns as its layout.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "document/LayoutServices.h"
#include "platform/Core.h"
#include "view/Line.h"

class TDoc;
class TField;
class TSection;

namespace view {

// A note paragraph still to place: characters Start .. End of paragraph Par.
struct TPendingNote {
  std::int32_t Par = 0;
  std::int32_t Start = 0;
  std::int32_t End = 0;
};
using TPendingNotes = std::vector<TPendingNote>;

}  // namespace view

class TPage : public TLayoutPage {
 public:
  TPage(TDoc& doc, std::int32_t index);
  ~TPage();
  TPage(const TPage&) = delete;
  TPage& operator=(const TPage&) = delete;

  std::int32_t ColumnIndex = -1;
  TDoc* Doc;
  std::vector<view::TLine*> Lines;  // painting order; nullptr where a line was freed
  std::vector<view::TLine*> BodyLines;
  std::vector<view::TLine*> FootnoteLines;
  std::vector<view::TLine*> EndnoteLines;
  std::int32_t Index;
  TRect Rect;  // view coordinates, zoomed pixels (page arrangement)
  std::int32_t Width = 0;  // twips
  std::int32_t Height = 0;
  std::int32_t LeftMargin = 0;
  std::int32_t BodyHeight = 0;  // screen pixels at zoom 100
  std::int32_t ContentHeight = 0;
  std::int32_t FootnoteHeight = 0;
  std::int32_t EndnoteHeight = 0;
  std::int32_t HeaderExtra = 0;
  std::int32_t FooterExtra = 0;
  TField* HeaderContainer = nullptr;
  TField* FooterContainer = nullptr;
  view::TPendingNotes PendingFootnotes;
  view::TPendingNotes PendingEndnotes;
  std::int32_t TopOffset = 0;

  // The section of the paragraph of the page's first line (the last section without lines).
  TSection* GetSection() const;
  bool HasAnyLines() const { return !BodyLines.empty() || !FootnoteLines.empty() || !EndnoteLines.empty(); }
  bool HasPendingNotes() const { return !PendingFootnotes.empty() || !PendingEndnotes.empty(); }
  // Lays the container out for this page and keeps its lines on the page (in-place editing):
  // the old lines of the edited container leave first.
  void LayOutHeaderFooter(TField* container);
  // Removes the lines of the header or footer being edited and clears their page links.
  void RemoveEditedHeaderFooterLines();
  // A freed line leaves the page: its slot in Lines becomes nullptr until CompactLines.
  void DetachLine(view::TLine& line);
  // Removes the empty slots of Lines and renumbers the lines' PageSlot.
  void CompactLines();
};

namespace view {

// One line's placement, taken before its paragraph is laid out again. The slots are the
// line's positions in the page's lists (-1 when it is not in that list; left 0 when the line
// is on no page).
class TLineOnPageInfo {
 public:
  explicit TLineOnPageInfo(const TLine& line);

  TPage* Page = nullptr;
  std::int32_t PageSlot = 0;
  std::int32_t BodySlot = 0;
  std::int32_t FootnoteSlot = 0;
  std::int32_t EndnoteSlot = 0;
  std::int32_t Top = 0;
  std::uint8_t Overhangs = 0;
  std::uint8_t HasFittedPicture = 0;
  std::int32_t Column = -1;
  std::int32_t Height = 0;
  std::int32_t CharCount = 0;
};

// The page's owning pointer for the document's page list.
TOwnedPtr<TPage> MakePage(TDoc& doc, std::int32_t index);

using TPageList = std::vector<TOwnedPtr<TPage>>;
// The document's pages built so far, in order. The list is made on first use; the const form
// gives an empty list for a document that has none yet.
TPageList& Pages(TDoc& doc);
const TPageList& Pages(const TDoc& doc);

// The page a laid-out line of the document model is placed on; nullptr when it is on none.
inline TPage* PlacedPage(const ::TLine& line) { return static_cast<TPage*>(line.PlacedPage()); }

// Header and footer lines laid out for a page: the container's paragraphs at the page setup's
// text width, with the effective spacing of a header (isHeader) or a footer, lines past 80 %
// of the page height given height 0, tops from the header distance downwards or, for a
// footer, upwards from the footer distance. Returns the lines in order (not yet on the page)
// and their content height.
std::vector<TLine*> LayOutHeaderFooterLines(TDoc& doc, const TPageSetup& setup, TField* container, bool isHeader,
                                            std::int32_t* contentHeight = nullptr);

}  // namespace view
