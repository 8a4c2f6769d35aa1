// The document window's tracking operations while a button is held, without the window:
// placing the caret without touching the selection, extending the selection to the pointer
// (also word by word), building a column selection line by line, and the outline of an
// object being resized with its size text and the scales the release commits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Document.h"

class TDocObject;

namespace view {

// Selection units of a mouse selection.
inline constexpr std::uint8_t suCharacter = 0;
inline constexpr std::uint8_t suSentence = 1;
inline constexpr std::uint8_t suLine = 2;
inline constexpr std::uint8_t suParagraph = 3;
inline constexpr std::uint8_t suWord = 4;

// What a mouse selection remembers from its press.
struct TMouseSelection {
  std::uint8_t Unit = suCharacter;
  std::int32_t AnchorLinePar = 0;
  std::int32_t AnchorLineIndex = 0;
  std::int32_t AnchorParagraph = 0;
  TDocRange UnitRange;
  TDocPosition DragAnchorStart;
  TDocPosition DragAnchorEnd;
  TDocPosition PressPosition;
};

// A position of paragraph and offset (page and line 0).
TDocPosition PositionAt(std::int32_t par, std::int32_t offset);

// With caret scrolling off: the position located on its page and the caret placed there, the
// selection kept.
void SetCaretKeepSelection(TDoc& doc, const TDocPosition& position);

// Extends the selection from the anchor to the position; word by word with the Edit option
// SelWholeWords or the word unit. ctrl: the range is added to the selection.
void ExtendSelectionTo(TDoc& doc, const TMouseSelection& state, const TDocPosition& position, bool ctrl);

struct TColumnSelectionInfo {
  TDocPosition ColumnAnchor;
  TDocPosition ColumnCurrent;
  std::int32_t ColumnAnchorX = 0;   // zoomed pixels from the text column's left edge
  std::int32_t ColumnCurrentX = 0;
  TDocPosition ColumnTop;            // recomputed: the upper position moved to its line's start
  TDocPosition ColumnBottom;         // the lower one moved to its line's end
};

// The column selection's state kept by the window between moves.
struct TColumnSelection {
  TColumnSelectionInfo Info;
  bool Started = false;
  // For every line of the block without characters between the two x values: the index of
  // the selection range before it (-1 when none).
  std::vector<std::int32_t> EmptyRows;
};

// Builds the rectangular selection when the current position or x changed; false when
// nothing changed.
bool TrackColumnSelection(TDoc& doc, TColumnSelection& state, const TColumnSelectionInfo& info);

// Object resizing. Rectangles and points are document pixels at the current zoom.
struct TResizeState {
  TDocObject* Object = nullptr;
  TDocPosition ObjectPos;
  std::uint8_t Handle = 0;  // 1 top-left .. 8 bottom-right
  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
  std::int32_t MinWidth = 1;
  std::int32_t MinHeight = 1;
  std::int32_t MaxWidth = 1;
  std::int32_t MaxHeight = 1;
  TRect OriginalRect{};
  TRect TrackRect{};
  bool TrackDrawn = false;
};

// The resize start on a handle: limits of 5 % and 1000 % of the object's size, the offsets
// from the pointer to the edges the handle moves.
TResizeState StartObjectResize(const TDoc& doc, TDocObject& object, const TDocPosition& position, std::uint8_t handle,
                               const TRect& objectRect, TPoint pointer);
// Moves the outline to the pointer (document pixels); the proportions of an object that keeps
// them hold for the corner handles. An object of height, width or scale 0 keeps none.
void TrackObjectResize(TResizeState& state, TPoint pointer);
// "Picture size: %d%% on width, %d%% on height" for the outline.
std::string ResizeStatusText(const TDoc& doc, const TResizeState& state);
// The scales the release commits, each within 5..1000 %.
void ResizeScales(const TDoc& doc, const TResizeState& state, std::int32_t& scaleX, std::int32_t& scaleY);

inline constexpr std::int32_t MinResizePercent = 5;
inline constexpr std::int32_t MaxResizePercent = 1000;

}  // namespace view
