// Selection units of the left button: starting and extending character, word, sentence,
// line and paragraph selections, the column start, the click slop and triple clicks.
#include "view/MouseSelection.h"

#include <algorithm>
#include <cstdlib>

#include "document/Paragraph.h"
#include "view/Line.h"

namespace view {

namespace {

void SetAnchor(TDoc& doc, const TDocPosition& p) {
  doc.Anchor.Par = p.Par;
  doc.Anchor.Offset = p.Offset;
}

// Selects start..end (flag 4 adds), the anchor at anchor and the caret at caret.
void SelectRange(TDoc& doc, const TDocPosition& start, const TDocPosition& end, const TDocPosition& anchor,
                 const TDocPosition& caret, bool add) {
  // Anchor and caret follow the range because their order is independent of it: a backward
  // selection has its anchor at end and its caret at start.
  doc.SetSelection(start.Par, start.Offset, end.Par, end.Offset, add ? 4 : 0);
  SetAnchor(doc, anchor);
  SetCaretKeepSelection(doc, caret);
}

std::int32_t ParEnd(const TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  // A missing paragraph counts as empty, so ranges built from this collapse to offset 0.
  return p != nullptr ? p->CharCount() : 0;
}

// The line of a paragraph by index, nullptr outside.
const TLine* LineAt(const TDoc& doc, std::int32_t par, std::int32_t index) {
  const TPar* p = doc.Par(par);
  return p != nullptr ? LayoutLine(p->Line(index)) : nullptr;
}

void ResetDragAnchors(TMouseSelection& state, const TDocPosition& p) {
  state.DragAnchorStart = p;
  state.DragAnchorEnd = p;
}

}  // namespace

bool MovedFromPress(TPoint pressScreen, TPoint nowScreen) {
  // Widened to 64 bits so that far apart coordinates cannot overflow. The axes are tested
  // separately: a move of (1, 1) is still a click, (2, 0) is not.
  return std::llabs(static_cast<std::int64_t>(nowScreen.x) - pressScreen.x) >= ClickSlop ||
         std::llabs(static_cast<std::int64_t>(nowScreen.y) - pressScreen.y) >= ClickSlop;
}

void TClickCounter::DoubleClicked(std::uint32_t now) {
  LastDoubleClickTick = now;
  TripleClickMoves = 3;
}

void TClickCounter::Moved() {
  if (TripleClickMoves <= 0) return;
  // The third move (3, 2, 1, 0) clears the tick, which IsTripleTime reads as no double click
  // pending.
  if (--TripleClickMoves == 0) LastDoubleClickTick = 0;
}

bool TClickCounter::IsTripleTime(std::uint32_t now, std::uint32_t doubleClickTime) const {
  if (LastDoubleClickTick == 0) return false;
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x100 is 0x200,
  // or 512 ticks.
  return now - LastDoubleClickTick <= doubleClickTime;
}

void StartCharacterSelection(TDoc& doc, TMouseSelection& state, const TDocPosition& position, bool add) {
  // Flag 4 clears the selection here, the opposite of SetSelection, where 4 adds a range.
  doc.PlaceCaret(position, add ? 0 : 4);
  state.Unit = suCharacter;
  // Anchor and drag anchors are read back from doc.Caret, so PlaceCaret must run first.
  // PressPosition keeps the position as hit, and TrackSelection compares against it.
  SetAnchor(doc, doc.Caret);
  ResetDragAnchors(state, doc.Caret);
  state.PressPosition = position;
}

void StartSentenceSelection(TDoc& doc, TMouseSelection& state, const TDocPosition& position) {
  TDocRange sentence;
  doc.GetSentenceAt(position, sentence);
  state.Unit = suSentence;
  // Remembered because TrackSelection joins this sentence with the one under the mouse on each
  // move.
  state.UnitRange = sentence;
  SelectRange(doc, sentence.Start, sentence.End, sentence.Start, sentence.End, false);
  ResetDragAnchors(state, sentence.Start);
}

void StartLineSelection(TDoc& doc, TMouseSelection& state, const TLine& line, bool add) {
  const std::int32_t par = line.Par->Index();
  const TDocPosition start = PositionAt(par, line.FirstChar);
  const TDocPosition end = PositionAt(par, line.FirstChar + line.CharCount);
  state.Unit = suLine;
  // The line is kept as paragraph and index, not as a pointer; TrackSelection looks it up again on
  // every move.
  state.AnchorLinePar = par;
  state.AnchorLineIndex = line.Index;
  SelectRange(doc, start, end, start, end, add);
  ResetDragAnchors(state, start);
}

void StartParagraphSelection(TDoc& doc, TMouseSelection& state, std::int32_t par, bool add) {
  const TDocPosition start = PositionAt(par, 0);
  const TDocPosition end = PositionAt(par, ParEnd(doc, par));
  state.Unit = suParagraph;
  state.AnchorParagraph = par;
  SelectRange(doc, start, end, start, end, add);
  ResetDragAnchors(state, start);
}

void StartWordSelection(TDoc& doc, TMouseSelection& state, const TDocHitInfo& hit, bool add) {
  TDocSpan word;
  doc.GetWordAt(hit.Pos, word);
  TDocPosition start = PositionAt(word.Start.Par, word.Start.Offset);
  TDocPosition end = PositionAt(word.Start.Par, word.Start.Offset + word.Length);
  const std::int32_t prev = hit.PrevCharPos.Offset;
  // True when the character left of the click is not part of the word. With a word at 5..9 and a
  // click at 5, prev is 4, so unless prev is the marker tested next, 4..5 is selected instead.
  const bool outside = word.Length == 0 || prev < word.Start.Offset || prev >= word.Start.Offset + word.Length;
  if (prev != SpaceBeforeBoundary && outside) {
    start = PositionAt(hit.PrevCharPos.Par, prev);
    end = PositionAt(hit.PrevCharPos.Par, std::min(prev + 1, ParEnd(doc, hit.PrevCharPos.Par)));
  }
  state.Unit = suWord;
  SelectRange(doc, start, end, start, end, add);
  // The drag anchors span both edges of the unit here; the other starts collapse them to one
  // point.
  state.DragAnchorStart = start;
  state.DragAnchorEnd = end;
}

bool StartColumnSelection(TDoc& doc, TColumnSelection& column, const TDocHitInfo& hit, std::uint32_t keyState,
                          bool altDown) {
  // The comparison is exact, so Shift or Ctrl held as well (keyState 5 or 9) refuses the column
  // selection before anything is changed.
  if (!altDown || keyState != mkLButton || doc.EditedHeaderFooter != nullptr) return false;
  doc.PlaceCaret(hit.Pos, 4);
  // Resets what an earlier column selection left; anchor and current corner then coincide, giving
  // a column of no width.
  column = TColumnSelection{};
  column.Info.ColumnAnchor = column.Info.ColumnCurrent = hit.Pos;
  column.Info.ColumnAnchorX = column.Info.ColumnCurrentX = hit.X;
  column.Info.ColumnTop = column.Info.ColumnBottom = hit.Pos;
  return true;
}

void TrackSelection(TDoc& doc, TMouseSelection& state, const TDocHitInfo& hit, bool ctrl) {
  // Must precede the switch: the line unit dereferences hit.Line, and a range must not run from
  // one story into another.
  if (hit.Line == nullptr || doc.StoryOf(hit.Pos.Par) != doc.StoryOf(doc.Anchor.Par)) return;
  TFlagScope noScroll(doc, dsNoCaretScroll, true);
  switch (state.Unit) {
    case suCharacter:
      // The caret may have settled before the pressed position. While the mouse is still there,
      // extending to the anchor avoids selecting the gap: with anchor 7 and press 8, character 7
      // stays unselected.
      if (SamePosition(hit.Pos, state.PressPosition) && PositionBefore(doc.Anchor, hit.Pos)) {
        ExtendSelectionTo(doc, state, doc.Anchor, ctrl);
      } else {
        ExtendSelectionTo(doc, state, hit.Pos, ctrl);
      }
      break;
    case suWord:
      ExtendSelectionTo(doc, state, hit.Pos, ctrl);
      break;
    case suSentence: {
      TDocRange s;
      doc.GetSentenceAt(hit.Pos, s);
      TDocRange wanted;
      TDocPosition anchor;
      TDocPosition caret;
      // The starting sentence stays whole in both directions. From 10..20, a hit in 30..45 gives
      // 10..45 with the caret at 45, and a hit in 0..10 gives 0..20 with the anchor at 20 and the
      // caret at 0.
      if (PositionBefore(state.UnitRange.Start, s.Start)) {
        wanted.Start = state.UnitRange.Start;
        wanted.End = s.End;
        anchor = wanted.Start;
        caret = wanted.End;
      } else {
        wanted.Start = s.Start;
        wanted.End = state.UnitRange.End;
        anchor = wanted.End;
        caret = wanted.Start;
      }
      // Moves within the same sentence end here, leaving selection, anchor and caret as they are.
      if (RangesEqual(wanted, doc.Selection.First())) break;
      SelectRange(doc, wanted.Start, wanted.End, anchor, caret, ctrl);
      break;
    }
    case suLine: {
      // The remembered index may no longer name a line; the selection then stays unchanged.
      const TLine* anchorLine = LineAt(doc, state.AnchorLinePar, state.AnchorLineIndex);
      if (anchorLine == nullptr) break;
      const TLine& hitLine = *hit.Line;
      const std::int32_t hitPar = hitLine.Par->Index();
      const bool after = hitPar > state.AnchorLinePar || (hitPar == state.AnchorLinePar && hitLine.Index > state.AnchorLineIndex);
      const TDocPosition anchorStart = PositionAt(state.AnchorLinePar, anchorLine->FirstChar);
      const TDocPosition anchorEnd = PositionAt(state.AnchorLinePar, anchorLine->FirstChar + anchorLine->CharCount);
      const TDocPosition hitStart = PositionAt(hitPar, hitLine.FirstChar);
      const TDocPosition hitEnd = PositionAt(hitPar, hitLine.FirstChar + hitLine.CharCount);
      if (after)
        SelectRange(doc, anchorStart, hitEnd, anchorStart, hitEnd, ctrl);
      else
        SelectRange(doc, hitStart, anchorEnd, anchorEnd, hitStart, ctrl);
      break;
    }
    case suParagraph: {
      const std::int32_t hitPar = hit.Pos.Par;
      const std::int32_t anchorPar = state.AnchorParagraph;
      // Dragging upward, or staying in the starting paragraph, puts the anchor at that paragraph's
      // end, so it remains fully selected while the caret moves to the start of the hit one.
      if (hitPar > anchorPar) {
        const TDocPosition s = PositionAt(anchorPar, 0);
        const TDocPosition e = PositionAt(hitPar, ParEnd(doc, hitPar));
        SelectRange(doc, s, e, s, e, ctrl);
      } else {
        const TDocPosition s = PositionAt(hitPar, 0);
        const TDocPosition e = PositionAt(anchorPar, ParEnd(doc, anchorPar));
        SelectRange(doc, s, e, e, s, ctrl);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace view
