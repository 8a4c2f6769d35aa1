// Hit testing: a point of the document window turned into document terms (the page and area
// under it, the nearest character boundary and the character whose box holds it, selection,
// URL, object and resize handle, list label, note separator, page gap, fields) together with
// the Click&Type plan for the point. Qt-free; the window passes its client point, where its
// view area starts and what it is doing with the mouse. Hit testing never changes the
// document, the caret or the selection; it may build further pages.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/ClickAndTypePlacement.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "view/PaintPage.h"

class TDocObject;
class TField;
class TPage;

namespace view {

class TLine;

// What a point lies over.
inline constexpr std::uint8_t haText = 0;
inline constexpr std::uint8_t haHeader = 1;
inline constexpr std::uint8_t haFooter = 2;
inline constexpr std::uint8_t haTopMargin = 3;
inline constexpr std::uint8_t haLeftOfLine = 4;
inline constexpr std::uint8_t haBeyondLineEnd = 5;
inline constexpr std::uint8_t haBottomMargin = 6;
inline constexpr std::uint8_t haNone = 7;
using THitArea = std::uint8_t;

// The areas in which a press acts on text.
constexpr bool IsTextHitArea(THitArea a) {
  return a == haText || a == haTopMargin || a == haLeftOfLine || a == haBeyondLineEnd || a == haBottomMargin;
}

// PrevCharPos.Offset when the character left of the boundary is a space.
inline constexpr std::int32_t SpaceBeforeBoundary = static_cast<std::int32_t>(0x80000000u);

// Click&Type steps (document/ClickAndTypePlacement.h).
using ::TClickAndTypeStep;
using ::ClickAndTypeMaxSteps;
using ::ctsAddParagraphs;
using ::ctsSetAlignment;
using ::ctsSetFirstIndent;
using ::ctsInsertTab;
using ::ctsClearTabsFrom;
using ::ctsAddTabStop;
using ::ctsSetCaretTab;

// Click&Type pointer shapes.
inline constexpr std::int32_t crClickTypeLeft = 29;
inline constexpr std::int32_t crClickTypeFirstLine = 30;
inline constexpr std::int32_t crClickTypeCentre = 31;
inline constexpr std::int32_t crClickTypeRight = 32;

// The plan of a point: the placement the double click hands over, and whether and with which
// pointer it is offered.
struct TClickAndTypePlan : TClickAndTypePlacement {
  bool Available = false;
  std::int32_t Cursor = 0;

  // AddClickAndTypeStep: appends a step; a ninth is dropped.
  void AddStep(std::uint8_t kind, std::int32_t value, std::int32_t align = 0);
};

struct TDocHitInfo {
  THitArea Area = haText;
  TDocPosition Pos;
  std::int32_t X = 0;
  TDocPosition PrevCharPos;
  bool OverSelection = false;
  bool OverUrl = false;
  TDocSpan UrlSpan;
  bool OverObject = false;
  bool WithinLineY = false;
  bool WithinLineX = false;
  TDocObject* HitObject = nullptr;
  TDocPosition CharPos;
  TRect ObjectRect{};
  std::uint8_t Handle = 0;
  bool OnListLabel = false;
  bool OnNoteSeparator = false;
  bool OnPageGap = false;
  TLine* SeparatorLine = nullptr;
  TField* NoteRef = nullptr;
  TField* NoteMark = nullptr;
  TClickAndTypePlan ClickAndType;
  // The hit line (nullptr when none): the line Pos and CharPos lie on.
  TLine* Line = nullptr;
};

// The window's five hit lists, refilled by every hit test.
struct THitLists {
  std::vector<TField*> Fields;      // kind 0 other than TOC and HYPERLINK
  std::vector<TField*> Hyperlinks;  // HYPERLINK (type 88)
  std::vector<TField*> TocFields;   // TOC (type 13)
  std::vector<TField*> NoteRefs;    // note references
  std::vector<TField*> NoteTexts;   // note texts
  void Clear();
};

inline constexpr std::uint8_t ftToc = 13;
inline constexpr std::uint8_t ftHyperlink = 88;

// Where the pages stand in view coordinates (zoomed pixels). The plain answer reads the
// rectangle page arrangement keeps in each page.
class IPageArrangement {
 public:
  virtual ~IPageArrangement() = default;
  virtual TRect PageRect(const TDoc& doc, std::int32_t page) const;
  // A page index before which no page, nor the strip above it, reaches down to y: the page
  // search starts there. 0 is always right.
  virtual std::int32_t FirstPageNear(const TDoc& /*doc*/, std::int64_t /*y*/) const { return 0; }
};
// The rectangles kept in the pages, searched by their tops: arrangement places the rows of
// pages from the top down, so the tops never decrease with the page index, and no page is
// taller than the document's largest page.
class TStoredPageArrangement : public IPageArrangement {
 public:
  std::int32_t FirstPageNear(const TDoc& doc, std::int64_t y) const override;
};
const IPageArrangement& StoredPageArrangement();

// What the window tells the hit test.
struct THitContext {
  TPoint ViewOrigin{0, 0};        // where the view area starts in the window
  bool Selecting = false;         // a mouse selection is being made (the drag stays in the anchor's story)
  bool PointerTool = false;       // a pointer tool is active: no Click&Type
  bool BulletSelection = false;   // the document is in bullet-selection mode
};

// HitTest: fills the record (zeroed first) and the lists (emptied first) for a client point.
void HitTest(TDoc& doc, const IPageArrangement& pages, TPoint point, const THitContext& context, TDocHitInfo& out,
             THitLists* lists = nullptr);

// The line of the position's paragraph that holds its offset (the line that starts there at
// a boundary); nullptr for a paragraph without lines.
TLine* LineOfPosition(const TDoc& doc, const TDocPosition& position);
// The edges of a line at the document's zoom, relative to its text column: boundary i for
// 0 <= i <= CharCount (clamped outside).
std::int32_t ZoomedCharEdge(const TDoc& doc, const TLine& line, std::int32_t boundary);
// Where a line's text column starts on its page (zoomed pixels from the page's left edge).
std::int32_t LineColumnLeft(const TDoc& doc, const TLine& line, std::int32_t pageIndex);

}  // namespace view
