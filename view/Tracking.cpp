// Tracking operations of the document window: caret placement keeping the selection,
// selection extension (word-wise or not), column selections and object resizing.
#include "view/Tracking.h"

#include <algorithm>
#include <cmath>

#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "foundation/CharClasses.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "view/HitTest.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Pagination.h"

namespace view {

namespace {

// A missing paragraph counts as length 0, so the length minus 1 can be -1; ExtendSelectionTo
// clamps it before making a position of it.
std::int32_t ParLength(const TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  return p != nullptr ? p->CharCount() : 0;
}

// Looks at the character just left of the position. A paragraph start, a missing paragraph and an
// offset past the end count as delimited too, so ExtendSelectionTo does not stretch the range's
// end to a word there.
bool IsDelimiterBefore(const TDoc& doc, const TDocPosition& p) {
  const TPar* par = doc.Par(p.Par);
  if (par == nullptr || p.Offset <= 0 || p.Offset > par->CharCount()) return true;
  return IsWordSeparator(par->PlainText.Data()[p.Offset - 1]);
}

TDocSpan WordAt(TDoc& doc, const TDocPosition& p) {
  TDocSpan span;
  doc.GetWordAt(p, span);
  return span;
}

}  // namespace

TDocPosition PositionAt(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  MakePosition(par, offset, p);
  return p;
}

void SetCaretKeepSelection(TDoc& doc, const TDocPosition& position) {
  // The flag has to be up before PlaceCaret runs and last until it returns, hence a scope object.
  TFlagScope noScroll(doc, dsNoCaretScroll, true);
  // Callers pass positions from PositionAt, whose page and line are 0, so a copy is located before
  // the caret is placed.
  TDocPosition located = position;
  LocatePosition(doc, located, false);
  doc.PlaceCaret(located, 0);
}

void ExtendSelectionTo(TDoc& doc, const TMouseSelection& state, const TDocPosition& position, bool ctrl) {
  const std::uint8_t addFlag = ctrl ? 4 : 0;
  const TOptions* options = Options();
  // Without an options object only the selection unit decides.
  const bool wordWise = (options != nullptr && options->Edit.SelWholeWords) || state.Unit == suWord;
  if (!wordWise) {
    // A copy, so the caret line below still has the anchor as it was before SetSelection ran.
    const TDocPosition anchor = doc.Anchor;
    doc.SetSelection(anchor.Par, anchor.Offset, position.Par, position.Offset, addFlag);
    // The caret goes to the moving end, or back to the anchor when the new selection came out
    // empty.
    SetCaretKeepSelection(doc, doc.HasSelection() ? position : anchor);
    return;
  }
  // 2. The press point and the new position in order; the double-clicked word kept whole.
  TDocPosition start = state.DragAnchorStart;
  TDocPosition end = position;
  // After the swap the drag direction is gone from start and end; step 5 works it out again from
  // the press point and the position.
  if (PositionBefore(end, start)) std::swap(start, end);
  if (state.Unit == suWord) {
    TDocPosition wordStart = state.DragAnchorStart;
    TDocPosition wordEnd = state.DragAnchorEnd;
    // Equal ends mean that no word was stored at the press, so it is looked up now.
    if (SamePosition(wordStart, wordEnd)) {
      const TDocSpan w = WordAt(doc, wordStart);
      wordStart = PositionAt(w.Start.Par, w.Start.Offset);
      wordEnd = PositionAt(w.Start.Par, w.Start.Offset + w.Length);
    }
    // Keeps the double-clicked word selected in both directions: with the word at 10..15, dragging
    // back to 4 gives 4..10 first, and the end then moves to 15.
    if (PositionBefore(wordStart, start)) start = wordStart;
    if (PositionBefore(end, wordEnd)) end = wordEnd;
  }
  // 3. Paragraph edges, then whole words when the two ends lie in different words.
  if (!SamePosition(start, end)) {
    // An end at offset 0 covers nothing of its paragraph, so it moves back before the last
    // character of the previous one: offset 11 when that has 12 characters. The clamp keeps an
    // empty paragraph at 0.
    if (end.Offset == 0 && end.Par > 0 && PositionBefore(start, end)) end = PositionAt(end.Par - 1, std::max(0, ParLength(doc, end.Par - 1) - 1));
    // A start at or after the last character moves on to the next paragraph, but not into another
    // story. The order is tested again because the line above may have moved the end back to the
    // start.
    if (start.Offset >= ParLength(doc, start.Par) - 1 && start.Par + 1 < doc.ParCount() && PositionBefore(start, end) &&
        doc.StoryOf(start.Par + 1) == doc.StoryOf(start.Par))
      start = PositionAt(start.Par + 1, 0);
    // The two paragraph steps can make the ends meet or cross; the word step is skipped then.
    if (PositionBefore(start, end)) {
      const TDocSpan ws = WordAt(doc, start);
      const TDocSpan we = WordAt(doc, end);
      TDocPosition s = start;
      TDocPosition e = end;
      // A start right at its word's end stays, so the word to its left is not pulled in.
      if (ws.Length > 0 && start.Offset != ws.Start.Offset + ws.Length) s = PositionAt(ws.Start.Par, ws.Start.Offset);
      // In the same way an end at its word's start, or just after a separator, does not take in
      // the word that follows.
      if (we.Length > 0 && !IsDelimiterBefore(doc, end) && end.Offset != we.Start.Offset) e = PositionAt(we.Start.Par, we.Start.Offset + we.Length);
      // Inside one word the selection stays by character. With words at 4..7 and 8..13, a drag
      // from 5 to 9 becomes 4..13, while 5 to 6 stays as it is.
      const bool differ = !(ws.Start.Par == we.Start.Par && ws.Start.Offset == we.Start.Offset && ws.Length == we.Length);
      if (differ) {
        start = s;
        end = e;
      }
    }
  }
  // 4. Nothing to do for the same single range.
  if (doc.Selection.Count() <= 1 && !ctrl) {
    TDocRange current = doc.Selection.First();
    TDocRange wanted;
    wanted.Start = start;
    wanted.End = end;
    if (RangesEqual(current, wanted)) return;
  }
  // 5. The selection, the anchor and the caret.
  doc.SetSelection(start.Par, start.Offset, end.Par, end.Offset, addFlag);
  TDocPosition target = state.DragAnchorStart;
  if (!SamePosition(start, end)) {
    // A backward drag, or a pointer on the press point, anchors at the end and puts the caret at
    // the start; a forward drag does the opposite. Anchor is written after SetSelection so that
    // the widened end, not the press point, is what stays.
    const bool anchorAtEnd = !PositionBefore(state.DragAnchorStart, position);
    doc.Anchor.Par = anchorAtEnd ? end.Par : start.Par;
    doc.Anchor.Offset = anchorAtEnd ? end.Offset : start.Offset;
    target = PositionBefore(start, doc.Anchor) ? start : end;
  }
  SetCaretKeepSelection(doc, target);
}

bool TrackColumnSelection(TDoc& doc, TColumnSelection& state, const TColumnSelectionInfo& info) {
  // The first call always builds the block; later ones return early unless a position or an x
  // value differs.
  if (state.Started && SamePosition(state.Info.ColumnCurrent, info.ColumnCurrent) &&
      state.Info.ColumnCurrentX == info.ColumnCurrentX && SamePosition(state.Info.ColumnAnchor, info.ColumnAnchor) &&
      state.Info.ColumnAnchorX == info.ColumnAnchorX)
    return false;
  // 1. The old block, for the repaint.
  TDocRange repaint;
  // Taken before state.Info is overwritten: rows that leave the block need repainting as well. A
  // first call has no old block and starts from an empty range at the current position.
  repaint.Start = state.Started ? state.Info.ColumnTop : info.ColumnCurrent;
  repaint.End = state.Started ? state.Info.ColumnBottom : info.ColumnCurrent;
  // 2. The block's top and bottom.
  state.Info = info;
  state.Started = true;
  const bool anchorFirst = !PositionBefore(info.ColumnCurrent, info.ColumnAnchor);
  const TDocPosition upper = anchorFirst ? info.ColumnAnchor : info.ColumnCurrent;
  const TDocPosition lower = anchorFirst ? info.ColumnCurrent : info.ColumnAnchor;
  const TLine* topLine = LineOfPosition(doc, upper);
  const TLine* bottomLine = LineOfPosition(doc, lower);
  state.Info.ColumnTop = PositionAt(upper.Par, topLine != nullptr ? topLine->FirstChar : upper.Offset);
  state.Info.ColumnTop.Line = topLine != nullptr ? topLine->Index : 0;
  state.Info.ColumnBottom = PositionAt(lower.Par, bottomLine != nullptr ? bottomLine->FirstChar + bottomLine->CharCount : lower.Offset);
  state.Info.ColumnBottom.Line = bottomLine != nullptr ? bottomLine->Index : 0;
  // Widens the old block's range to cover the new one too, so a single repaint serves both.
  if (PositionBefore(state.Info.ColumnTop, repaint.Start)) repaint.Start = state.Info.ColumnTop;
  if (PositionBefore(repaint.End, state.Info.ColumnBottom)) repaint.End = state.Info.ColumnBottom;

  // 3. The characters of every line between the two x values (at 100 %).
  const std::int32_t zoom = std::max(1, doc.Zoom);
  // Sorting the x values lets the drag go left or right of the anchor. At zoom 200, x values of
  // 300 and 120 become 60 and 150. The zoom is kept at 1 or more as it is the divisor.
  const std::int32_t x1 = platform::MulDiv(std::min(info.ColumnAnchorX, info.ColumnCurrentX), 100, zoom);
  const std::int32_t x2 = platform::MulDiv(std::max(info.ColumnAnchorX, info.ColumnCurrentX), 100, zoom);
  TCompoundFragment block;
  block.SetCount(0);
  state.EmptyRows.clear();
  const std::int32_t lastPar = std::min(lower.Par, doc.ParCount() - 1);
  for (std::int32_t p = std::max(0, upper.Par); p <= lastPar; ++p) {
    const TPar* par = doc.Par(p);
    if (par == nullptr) continue;
    for (std::int32_t i = 0; i < par->LineCount(); ++i) {
      const TLine* l = LayoutLine(par->Line(i));
      if (l == nullptr) continue;
      // Only the first and last paragraphs are cut to the block's lines; those between are taken
      // whole. When both are the same paragraph, both tests apply to it.
      if (p == upper.Par && topLine != nullptr && l->Index < topLine->Index) continue;
      if (p == lower.Par && bottomLine != nullptr && l->Index > bottomLine->Index) break;
      std::int32_t first = 0;
      std::int32_t last = 0;
      l->GetBlockSelectionRange(x1, x2, first, last);
      if (last > first) {
        TDocRange r;
        // GetBlockSelectionRange counts from the line's start, so FirstChar is added to get
        // paragraph offsets.
        r.Start = PositionAt(p, l->FirstChar + first);
        r.End = PositionAt(p, l->FirstChar + last);
        block.InsertRange(block.Count(), r);
      } else {
        // Lines that are empty, filled, empty in turn store -1 and then 0.
        state.EmptyRows.push_back(block.Count() - 1);
      }
    }
  }
  // 4. One range or none is a plain selection; more make a block.
  if (block.Count() == 0) {
    // No line has characters between the x values, so the selection collapses to the current
    // position.
    doc.SetSelection(info.ColumnCurrent.Par, info.ColumnCurrent.Offset, info.ColumnCurrent.Par,
                     info.ColumnCurrent.Offset, 2);
  } else if (block.Count() == 1) {
    const TDocRange r = block.First();
    doc.SetSelection(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, 2);
  } else {
    block.BlockSelection = 1;
    // SetSelection takes one range, so a block of several is assigned to the selection directly.
    doc.Selection.Assign(block);
  }
  // 5. Formats, then the changed lines repainted.
  doc.UpdateSelectionFormat();
  doc.RepaintRange(repaint);
  return true;
}

// ---- object resizing

TResizeState StartObjectResize(const TDoc& doc, TDocObject& object, const TDocPosition& position, std::uint8_t handle,
                               const TRect& objectRect, TPoint pointer) {
  TResizeState s;
  s.Object = &object;
  s.ObjectPos = position;
  s.Handle = handle;
  s.OriginalRect = s.TrackRect = objectRect;
  s.TrackDrawn = false;
  // 64 bits, because the size is multiplied by up to 1000 before the division by 100.
  const std::int64_t w = std::max(0, object.ObjWidth);
  const std::int64_t h = std::max(0, object.ObjHeight);
  // At least one pixel, and each maximum at least its minimum: TrackObjectResize passes them to
  // std::clamp, which requires ordered bounds. A width of 1440 twips gives limits of 72 and 14400
  // twips.
  s.MinWidth = std::max(1, doc.TwipsToPixelsX(Clamp32(w * MinResizePercent / 100)));
  s.MinHeight = std::max(1, doc.TwipsToPixelsY(Clamp32(h * MinResizePercent / 100)));
  s.MaxWidth = std::max(s.MinWidth, doc.TwipsToPixelsX(Clamp32(w * MaxResizePercent / 100)));
  s.MaxHeight = std::max(s.MinHeight, doc.TwipsToPixelsY(Clamp32(h * MaxResizePercent / 100)));
  // Handles run row by row: 1 to 3 on top, 4 and 5 at the sides, 6 to 8 at the bottom. So 2 and 7
  // change only the height, 4 and 5 only the width.
  const bool left = handle == 1 || handle == 4 || handle == 6;
  const bool right = handle == 3 || handle == 5 || handle == 8;
  const bool top = handle >= 1 && handle <= 3;
  const bool bottom = handle >= 6 && handle <= 8;
  // Keeps the edge from jumping to the pointer: an edge at 200 pressed at 203 gives -3, and a
  // pointer at 250 then puts it at 247.
  s.OffsetX = left ? objectRect.left - pointer.x : right ? objectRect.right - pointer.x : 0;
  s.OffsetY = top ? objectRect.top - pointer.y : bottom ? objectRect.bottom - pointer.y : 0;
  return s;
}

void TrackObjectResize(TResizeState& state, TPoint pointer) {
  const std::int64_t px = static_cast<std::int64_t>(pointer.x) + state.OffsetX;
  const std::int64_t py = static_cast<std::int64_t>(pointer.y) + state.OffsetY;
  const TRect& o = state.OriginalRect;
  // Every step starts from the original rectangle, so rounding does not add up over a drag.
  TRect r = o;
  const std::uint8_t h = state.Handle;
  const bool movesLeft = h == 1 || h == 4 || h == 6;
  const bool movesRight = h == 3 || h == 5 || h == 8;
  const bool movesTop = h >= 1 && h <= 3;
  const bool movesBottom = h >= 6 && h <= 8;
  // Limits are measured from the opposite, fixed edge. With right at 300 and widths of 10 to 2000,
  // left stays within -1700..290 and cannot cross over.
  if (movesLeft) r.left = Clamp32(std::clamp<std::int64_t>(px, static_cast<std::int64_t>(o.right) - state.MaxWidth, static_cast<std::int64_t>(o.right) - state.MinWidth));
  if (movesRight) r.right = Clamp32(std::clamp<std::int64_t>(px, static_cast<std::int64_t>(o.left) + state.MinWidth, static_cast<std::int64_t>(o.left) + state.MaxWidth));
  if (movesTop) r.top = Clamp32(std::clamp<std::int64_t>(py, static_cast<std::int64_t>(o.bottom) - state.MaxHeight, static_cast<std::int64_t>(o.bottom) - state.MinHeight));
  if (movesBottom) r.bottom = Clamp32(std::clamp<std::int64_t>(py, static_cast<std::int64_t>(o.top) + state.MinHeight, static_cast<std::int64_t>(o.top) + state.MaxHeight));
  const TDocObject* object = state.Object;
  const bool corner = h == 1 || h == 3 || h == 6 || h == 8;
  // A damaged object without height, width or scale has no ratio to keep.
  if (corner && object != nullptr && object->ObjectFlag != 0 && object->ObjWidth > 0 && object->ObjHeight > 0 &&
      object->ScaleX > 0 && object->ScaleY > 0) {
    // Width to height as scaled: a 2000 by 1000 object at scales 100 and 50 has ratio 4.
    const double ratio = (static_cast<double>(object->ObjWidth) * object->ScaleX) /
                         (static_cast<double>(object->ObjHeight) * object->ScaleY);
    const std::int64_t width = static_cast<std::int64_t>(r.right) - r.left;
    const std::int64_t height = static_cast<std::int64_t>(r.bottom) - r.top;
    // The side that is too short grows and the other stays. At ratio 2, an outline of 100 by 80
    // becomes 160 by 80, and 200 by 80 becomes 200 by 100.
    if (static_cast<double>(width) < ratio * static_cast<double>(height)) {
      // The cap keeps an extreme ratio within what llround can return.
      const std::int64_t w = std::llround(std::min(ratio * static_cast<double>(height), 1e9));
      if (movesLeft)
        r.left = Clamp32(static_cast<std::int64_t>(r.right) - w);
      else
        r.right = Clamp32(static_cast<std::int64_t>(r.left) + w);
    } else if (static_cast<double>(width) > ratio * static_cast<double>(height)) {
      const std::int64_t hh = std::llround(std::min(static_cast<double>(width) / ratio, 1e9));
      if (movesTop)
        r.top = Clamp32(static_cast<std::int64_t>(r.bottom) - hh);
      else
        r.bottom = Clamp32(static_cast<std::int64_t>(r.top) + hh);
    }
  }
  state.TrackRect = r;
}

namespace {

// A size of 0 or less gives 0 percent instead of a division by it; 3600 twips of 2880 give 125.
std::int32_t PercentOf(std::int64_t twips, std::int32_t whole) {
  if (whole <= 0) return 0;
  return platform::MulDiv(Clamp32(twips), 100, whole);
}

// The status text and the committed scales both start from this size, so they agree within the
// limits.
void TrackTwips(const TDoc& doc, const TResizeState& state, std::int32_t& w, std::int32_t& h) {
  const std::int64_t pw = std::max<std::int64_t>(0, static_cast<std::int64_t>(state.TrackRect.right) - state.TrackRect.left);
  const std::int64_t ph = std::max<std::int64_t>(0, static_cast<std::int64_t>(state.TrackRect.bottom) - state.TrackRect.top);
  // Dividing by the zoomed resolution takes the zoom out again: 100 pixels at 192 dpi are 750
  // twips.
  w = platform::MulDiv(Clamp32(pw), 1440, std::max(1, doc.ZoomedDpiX));
  h = doc.PixelsToTwipsY(Clamp32(ph));
}

}  // namespace

std::string ResizeStatusText(const TDoc& doc, const TResizeState& state) {
  static constexpr std::string_view kPattern = "Picture size: %d%% on width, %d%% on height";
  std::int32_t w = 0;
  std::int32_t h = 0;
  TrackTwips(doc, state, w, h);
  const std::int32_t ow = state.Object != nullptr ? state.Object->ObjWidth : 0;
  const std::int32_t oh = state.Object != nullptr ? state.Object->ObjHeight : 0;
  return FormatPatternText(kPattern, {std::to_string(PercentOf(w, ow)), std::to_string(PercentOf(h, oh))});
}

void ResizeScales(const TDoc& doc, const TResizeState& state, std::int32_t& scaleX, std::int32_t& scaleY) {
  std::int32_t w = 0;
  std::int32_t h = 0;
  TrackTwips(doc, state, w, h);
  const TDocObject* o = state.Object;
  // A missing object, or one of size 0, gets 0 from PercentOf and so ends at the lower limit.
  scaleX = std::clamp(PercentOf(w, o != nullptr ? o->ObjWidth : 0), MinResizePercent, MaxResizePercent);
  scaleY = std::clamp(PercentOf(h, o != nullptr ? o->ObjHeight : 0), MinResizePercent, MaxResizePercent);
}

}  // namespace view
