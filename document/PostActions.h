// Reformat after an operation: where layout restarts (TDoc::RequestReformatFrom) and how the
// accumulated post actions become the new layout, caret, selection and repaint
// (TDoc::ApplyPostActions), and the layout services they use. Layout registers its
// implementation of IReformatServices at start-up; the plain services lay nothing out and
// paint nothing.
#pragma once

#include <cstdint>

#include "document/Positions.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TField;
class TSection;

class IReformatServices {
 public:
  virtual ~IReformatServices() = default;

  // Lays one changed paragraph out again at once, keeping its page placement (firstChangedLine
  // may be NotSet). After an edit inside a text run the paragraph still holds its old lines
  // (TPar flag 0x04) to compare with; the caller drops them when the services leave them. The
  // plain services leave it marked for layout.
  virtual void ReformatParagraph(TDoc& /*doc*/, std::int32_t /*par*/, std::int32_t /*firstChangedLine*/) {}
  virtual void SetZoomMode(TDoc& /*doc*/, std::uint8_t /*mode*/) {}
  // Drops the pages from firstPage on and builds pages until page wanted exists (0x7FFFFFFF all).
  virtual void Paginate(TDoc& /*doc*/, std::int32_t /*firstPage*/, std::int32_t /*wanted*/,
                        std::int32_t /*countBefore*/) {}
  virtual void CompletePagination(TDoc& /*doc*/) {}
  virtual std::int32_t PageCount(TDoc& doc);
  virtual std::int32_t FirstVisiblePage(TDoc& /*doc*/) { return 0; }
  virtual std::int32_t LastVisiblePage(TDoc& /*doc*/) { return -1; }
  virtual TRect PageRect(TDoc& doc, std::int32_t page);
  // The page of a paragraph's first line; NotSet when it is not placed.
  virtual std::int32_t PageOfParagraph(TDoc& /*doc*/, std::int32_t /*par*/) { return NotSet; }
  // The section of a page's first line; nullptr when the page does not exist.
  virtual TSection* SectionOfPage(TDoc& /*doc*/, std::int32_t /*page*/) { return nullptr; }
  virtual void LocatePosition(TDoc& /*doc*/, TDocPosition& /*position*/, bool /*preferPreviousLine*/) {}
  virtual bool IsRangeVisible(TDoc& /*doc*/, const TDocRange& /*range*/) { return true; }
  virtual void ScrollCaretIntoView(TDoc& /*doc*/, int /*mode*/) {}
  virtual void UpdateCaretShape(TDoc& /*doc*/) {}
  virtual void UpdateCaretPosition(TDoc& /*doc*/) {}
  virtual void HideSystemCaret(TDoc& doc);
  virtual void RequestCaretShow(TDoc& /*doc*/) {}
  virtual void DrawLine(TDoc& /*doc*/, std::int32_t /*par*/, std::int32_t /*line*/) {}
  virtual void RepaintRange(TDoc& /*doc*/, const TDocRange& /*range*/) {}
  virtual void RepaintSelectionChange(TDoc& /*doc*/, const TDocRange& /*range*/) {}
  virtual void Redraw(TDoc& doc);
  // Draws one page into the window, from a paragraph on (NotSet: the whole page).
  virtual void DrawPage(TDoc& /*doc*/, std::int32_t /*page*/, std::int32_t /*fromPar*/) {}
  // In-place header/footer editing on a page.
  virtual void LayOutHeaderFooter(TDoc& /*doc*/, std::int32_t /*page*/, TField* /*container*/) {}
  virtual void RemoveEditedHeaderFooterLines(TDoc& /*doc*/, std::int32_t /*page*/) {}
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<IReformatServices> ReformatServicesSlot{
    "reformat services", platform::PlainService};
inline IReformatServices& ReformatServices() { return ReformatServicesSlot.Get(); }

class TCompoundFragment;

// Caret and selection changes the operation machinery makes (restoring them after an
// operation, the last-edit command, the follow-ups). They go through these so that the one
// place decides how the caret and the selection are set.
void PlaceCaretAfterOperation(TDoc& doc, const TDocPosition& position, std::uint8_t flags);
void SetSelectionAfterOperation(TDoc& doc, const TCompoundFragment& selection);
// The range of the story that holds the caret.
void GetCaretStoryRangeForOperation(TDoc& doc, TDocRange& out);
