/*
 * Sets, queries, inverts and repaints the document's selection, a fragment of ranges whose cleared
 * state is one empty range. SetSelection is the central path: it brings the ends into the
 * document, replaces or adds a range, repaints what changed, brings the merged paragraph and
 * character formats up to date and then notifies the services. ClearSelection and SelectAll go
 * through it. The queries read the ranges against plain text, stories and field extents, where an
 * end offset is exclusive. Formats are merged step by step where possible, so the old ranges have
 * to be read before the selection changes.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "document/Caret.h"
#include "document/CharFormatAt.h"
#include "document/Document.h"
#include "document/EditServices.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"

namespace {

constexpr std::int32_t MaxSelectionRangeCount = 32767;

// A missing paragraph has length 0, which lets the range functions below work on an empty document
// without a check of their own.
std::int32_t ParLength(const TDoc& doc, std::int32_t index) {
  const TPar* par = doc.Par(index);
  return par != nullptr ? par->CharCount() : 0;
}

// Paragraph index and offset brought inside the document.
void ClampPosition(const TDoc& doc, std::int32_t& par, std::int32_t& offset) {
  // The paragraph comes first because the offset's limit depends on it. The inner max keeps the
  // upper bound at 0 when there are no paragraphs, since std::clamp needs a lower bound that is
  // not above the upper one.
  par = std::clamp(par, 0, std::max(0, doc.ParCount() - 1));
  offset = std::clamp(offset, 0, ParLength(doc, par));
}

// The range-end rules of the selection: a start after its paragraph's mark moves to the next
// paragraph, an end at offset 0 back to the end of the previous one, and an end before the
// start becomes the start.
void NormalizeEnds(const TDoc& doc, TDocPosition& start, TDocPosition& end) {
  // With 5 characters in paragraph 2, a start at (2, 5) becomes (3, 0), and an end at (3, 0)
  // becomes (2, 5). An empty range at (3, 0) has its end moved back before its start, so the last
  // step collapses it to (3, 0) again.
  if (start.Offset >= ParLength(doc, start.Par) && start.Par < doc.ParCount() - 1) {
    start.Par += 1;
    start.Offset = 0;
  }
  if (end.Offset == 0 && end.Par > 0) {
    end.Par -= 1;
    end.Offset = ParLength(doc, end.Par);
  }
  if (PositionBefore(end, start)) end = start;
}

std::uint8_t PlainCharAt(const TDoc& doc, std::int32_t par, std::int32_t offset) {
  const TPar* p = doc.Par(par);
  if (p == nullptr || offset < 0 || offset >= p->CharCount()) return 0;
  return p->PlainText.Data()[offset];
}

TDocPosition At(std::int32_t par, std::int32_t offset) { return TDocPosition{par, offset, 0, 0}; }

bool InNoteStory(const TDoc& doc, std::int32_t par) {
  const int story = doc.StoryOf(par);
  return story == stFootnotes || story == stEndnotes;
}

bool StartsOrEndsInNotes(const TDoc& doc, const TDocRange& range) {
  return InNoteStory(doc, range.Start.Par) || InNoteStory(doc, range.End.Par);
}

// Of the paragraph's extents of one kind holding the character, the innermost (the latest
// start, then the earliest end); nullptr when none.
const TParExtent* InnermostOfKindAt(const std::vector<TParExtent>& extents, int kind, std::int32_t charIndex) {
  const TParExtent* best = nullptr;
  for (const TParExtent& e : extents) {
    // ExtentBefore and ExtentAfter compare as lying before and after every offset, so an extent
    // open on one side passes this test without a special case.
    if (e.Kind != kind || !(e.Start <= charIndex && charIndex < e.End)) continue;
    if (best == nullptr || e.Start > best->Start || (e.Start == best->Start && e.End < best->End)) best = &e;
  }
  return best;
}

// Where the extent of a field that goes on past paragraph from ends: the first end tag of
// the field in the paragraphs after it, up to paragraph last. False when none is there.
bool FindExtentEnd(const TDoc& doc, std::int32_t field, std::int32_t from, std::int32_t last, TDocPosition& end) {
  for (std::int32_t p = from + 1; p <= last; ++p) {
    for (const TParExtent& e : ListParExtents(doc, *doc.Par(p))) {
      if (e.Field == field && e.End != ExtentAfter) {
        end = At(p, e.End);
        return true;
      }
    }
  }
  return false;
}

// Where the extent of a field that began before paragraph from starts: the nearest start
// tag of the field in the paragraphs before it, down to paragraph first.
bool FindExtentStart(const TDoc& doc, std::int32_t field, std::int32_t from, std::int32_t first,
                     TDocPosition& start) {
  for (std::int32_t p = from - 1; p >= first; --p) {
    const std::vector<TParExtent> extents = ListParExtents(doc, *doc.Par(p));
    // The list is read backwards so that the last start listed in the nearest paragraph wins when
    // the field has several there.
    for (auto e = extents.rbegin(); e != extents.rend(); ++e) {
      if (e->Field == field && e->Start != ExtentBefore) {
        start = At(p, e->Start);
        return true;
      }
    }
  }
  return false;
}

// Some note text whose end tag lies in the range's paragraphs has its last character (the
// final paragraph mark) inside the range. Only paragraphs of the note stories are looked at.
bool NoteEndMarkInRange(const TDoc& doc, const TDocRange& range) {
  // One stretch from the first footnote paragraph to the last endnote paragraph covers both
  // stories. When the range lies outside it, first is greater than last and the loop does not run.
  const std::int32_t first = std::max({0, range.Start.Par, doc.StoryStart(stFootnotes)});
  const std::int32_t last = std::min({range.End.Par, doc.StoryEnd(stEndnotes), doc.ParCount() - 1});
  for (std::int32_t p = first; p <= last; ++p) {
    for (const TParExtent& e : ListParExtents(doc, *doc.Par(p))) {
      if (e.Kind != fkNoteText || e.End == ExtentAfter || e.End <= 0) continue;
      if (e.Start != ExtentBefore && e.Start >= e.End) continue;  // holds no character here
      // End is exclusive: for End 8 the mark is at offset 7, so a range ending at 7 leaves it out
      // and one ending at 8 includes it.
      const TDocPosition mark = At(p, e.End - 1);
      if (!PositionBefore(mark, range.Start) && PositionBefore(mark, range.End)) return true;
    }
  }
  return false;
}

}  // namespace

// ---- setting the selection

void TDoc::SetSelection(std::int32_t startPar, std::int32_t startOffset, std::int32_t endPar,
                        std::int32_t endOffset, std::uint8_t flags) {
  if (ParCount() == 0) return;
  // What the comparison with the old selection needs of it: its count and its two outer
  // ranges (one empty range at 0, 0 when it is not kept).
  struct {
    std::int32_t count = 1;
    TDocRange first;
    TDocRange last;
  } old;
  if ((flags & (2 | 8)) == 0) {
    old.count = Selection.Count();
    old.first = std::as_const(Selection).First();
    old.last = std::as_const(Selection).Last();
  }

  // Indices from callers are not trusted: both ends are brought into the document.
  ClampPosition(*this, startPar, startOffset);
  ClampPosition(*this, endPar, endOffset);
  TDocPosition start = At(startPar, startOffset);
  TDocPosition end = At(endPar, endOffset);
  // An anchor that already lies on one of the new ends stays, so extending a selection keeps its
  // fixed end. Otherwise the start as passed becomes the anchor, before the swap: a call from (5,
  // 3) to (2, 0) anchors at (5, 3) though the range then starts at (2, 0).
  if (!(HasSelection() && (SamePosition(Anchor, start) || SamePosition(Anchor, end)))) {
    Anchor.Par = start.Par;
    Anchor.Offset = start.Offset;
  }
  // The ends must be in order before NormalizeEnds, which would collapse a backward range to an
  // empty one.
  if (PositionBefore(end, start)) std::swap(start, end);
  NormalizeEnds(*this, start, end);

  Selection.BlockSelection = 0;
  TDocRange added;
  added.Start = start;
  added.Start.Line = LastLineHint;
  added.End = end;
  added.End.Line = 0;
  const bool addMode = (flags & 4) != 0 && (flags & 2) == 0;
  // Adding a range merges only its own formats into the selection formats, as long as the
  // selection had ranges and lost none.
  bool mergeAdded = false;
  if (addMode) {
    const TCompoundFragment& ranges = Selection;  // read without touching the order kept
    const bool emptyNew = IsRangeEmpty(added);
    const bool hadSelection = HasSelection();
    bool removed = false;
    if ((flags & 8) == 0) {
      // Sorted ranges that do not overlap: only those between the last one ending before the
      // new range and the first one starting after it can meet it.
      std::int32_t from = 0;
      std::int32_t to = ranges.Count();
      if (ranges.IsOrdered()) {
        // For ranges (1,0)-(1,4), (3,0)-(3,6) and (7,0)-(8,2) and a new range (3,6)-(5,4), from is
        // 1 and to is 2, so only the middle one is tested. Ranges that merely touch the new one
        // stay inside these bounds, which the test for an empty range needs.
        std::int32_t lo = 0, hi = ranges.Count();
        while (lo < hi) {  // first range whose end is not before the new start
          const std::int32_t mid = lo + (hi - lo) / 2;
          if (PositionBefore(ranges.GetRange(mid)->End, added.Start)) lo = mid + 1; else hi = mid;
        }
        from = lo;
        hi = ranges.Count();
        while (lo < hi) {  // first range that starts after the new end
          const std::int32_t mid = lo + (hi - lo) / 2;
          if (PositionBefore(added.End, ranges.GetRange(mid)->Start)) hi = mid; else lo = mid + 1;
        }
        to = lo;
      }
      // Going down keeps the indices still to be tested valid when DeleteRange closes the gap.
      for (std::int32_t i = to - 1; i >= from; --i) {
        const TDocRange& r = *ranges.GetRange(i);
        bool remove = IntersectRanges(nullptr, r, added);
        // An empty new range also removes a range it lies in or touches: (2, 4) removes (2, 1)-(2,
        // 4). As it is not inserted itself, this takes a range out of the selection.
        if (!remove && emptyNew)
          remove = !PositionBefore(added.Start, r.Start) && !PositionBefore(r.End, added.Start);
        if (remove) {
          removed = true;
          if (Selection.Count() == 1) {
            Selection.Clear();  // the last range goes: the cleared state
            break;
          }
          Selection.DeleteRange(i);
        }
      }
    }
    std::int32_t index = ranges.Count();
    // While the selection is only the empty placeholder, the new range must go behind it, because
    // the placeholder is dropped below only from index 0. Flag 16 has an effect only together with
    // flag 8, as the search that follows sets index anew.
    if ((flags & 16) != 0 && (ranges.Count() > 1 || !IsRangeEmpty(ranges.First()))) index = 0;
    if ((flags & 8) == 0) {
      // The first range that starts at or after the new range's end.
      index = ranges.Count();
      if (ranges.IsOrdered()) {
        std::int32_t lo = 0, hi = ranges.Count();
        while (lo < hi) {
          const std::int32_t mid = lo + (hi - lo) / 2;
          if (PositionBefore(ranges.GetRange(mid)->Start, added.End)) lo = mid + 1; else hi = mid;
        }
        index = lo;
      } else {
        for (std::int32_t i = 0; i < ranges.Count(); ++i) {
          if (!PositionBefore(ranges.GetRange(i)->Start, added.End)) {
            index = i;
            break;
          }
        }
      }
    }
    // At the limit the new range is not added, although ranges that met it have been removed by
    // then.
    const bool insert = ranges.Count() < MaxSelectionRangeCount && !emptyNew;
    if (insert) Selection.InsertRange(index, added);
    // Once a real range is present, the empty range of the cleared state has to go, or it would
    // count as a selected range.
    if (ranges.Count() > 1 && IsRangeEmpty(ranges.First())) Selection.DeleteRange(0);
    mergeAdded = insert && hadSelection && !removed && (flags & 8) == 0 && ranges.Count() > 1 &&
                 !selectionFormatsStale_;
  } else {
    Selection.SetCount(1);
    Selection.First() = added;
  }
  if (Selection.IsCaretOnly()) Selection.Clear();

  const TCompoundFragment& now = Selection;
  if (!Flag(dsQuietClearSelection)) {
    // With several ranges before or after, one span from the earliest start to the latest end is
    // repainted, including text between the ranges. With one on each side, only the difference is.
    if (old.count > 1 || now.Count() > 1) {
      TDocRange span;
      span.Start = PositionBefore(now.First().Start, old.first.Start) ? now.First().Start : old.first.Start;
      span.End = PositionBefore(old.last.End, now.Last().End) ? now.Last().End : old.last.End;
      RepaintRange(span);
    } else {
      TDocRange oldRange = old.first;
      const TDocRange& current = now.First();
      // An old selection of a single object inside the new range is treated as empty. Otherwise
      // the object would count as common to both selections and be left out of the repaint.
      if (!IsRangeEmpty(oldRange) && !IsRangeEmpty(current) && IsSingleObjectRange(oldRange) &&
          !PositionBefore(oldRange.Start, current.Start) && !PositionBefore(current.End, oldRange.End))
        oldRange = TDocRange{};
      RepaintSelectionChange(oldRange);
    }
  }

  // This path is for one range replaced by another, where the merged formats can often be
  // adjusted. If the ends are the same as before, none of it runs and the later branches decide.
  if (HasSelection() && old.count == 1 && now.Count() == 1 &&
      (IsRangeEmpty(old.first) || !SamePosition(old.first.Start, now.First().Start) ||
       !SamePosition(old.first.End, now.First().End))) {
    const TDocRange was = old.first;
    // Within this block now is a copy of the single new range and hides the fragment reference of
    // the same name.
    const TDocRange now = Selection.First();
    const bool startMoved = !SamePosition(was.Start, now.Start);
    const bool endMoved = !SamePosition(was.End, now.End);
    auto fresh = [&] {
      GetRangeParFormat(now, SelParFormat, false);
      GetRangeCharFormat(now, SelCharFormat, false);
    };
    // Growing keeps the merged formats and adds only the new part: from (2, 0)-(2, 5) to (2,
    // 0)-(2, 9), just (2, 5)-(2, 9) is read.
    auto mergeIn = [&](const TDocPosition& a, const TDocPosition& b) {
      const TDocRange part{a, b};
      GetRangeParFormat(part, SelParFormat, true);
      GetRangeCharFormat(part, SelCharFormat, true);
    };
    // Merged formats cannot have a part subtracted. Paragraph formats are therefore read again
    // over the whole range, and character formats only when the part given up may have influenced
    // them.
    auto shrink = [&](const TDocPosition& a, const TDocPosition& b) {
      GetRangeParFormat(now, SelParFormat, false);
      if (RangeChangesCharFormat(TDocRange{a, b}, SelCharFormat)) GetRangeCharFormat(now, SelCharFormat, false);
    };
    // Without an end in common with the old range there is nothing to build on, so everything is
    // read again.
    if (IsRangeEmpty(was) || (startMoved && endMoved)) {
      fresh();
    } else if (startMoved) {
      if (PositionBefore(now.Start, was.Start))
        mergeIn(now.Start, was.Start);
      else
        shrink(was.Start, now.Start);
    } else if (PositionBefore(now.End, was.End)) {
      shrink(now.End, was.End);
    } else {
      mergeIn(was.End, now.End);
    }
    // While dsFindSelecting is set, the search itself is selecting and its state has to survive
    // the change.
    if (!Flag(dsFindSelecting)) {
      FindInSelection = 0;
      SelectionIsMatch = 0;
    }
    OverusedWordMark = 0;
  } else if (mergeAdded) {
    GetRangeParFormat(added, SelParFormat, true);
    GetRangeCharFormat(added, SelCharFormat, true);
    if (!Flag(dsFindSelecting)) {
      FindInSelection = 0;
      SelectionIsMatch = 0;
    }
    OverusedWordMark = 0;
  } else if ((flags & 8) == 0) {
    UpdateSelectionFormat();
  } else {
    selectionFormatsStale_ = true;  // a later added range merges into nothing it can trust
  }

  if ((flags & 1) == 0) ShellServices().RequestUIUpdate();
  CaretServices().SelectionChanged(*this);
  if (!Flag(dsPanelNavigation)) {
    PanelBookmark = nullptr;
    PanelList = nullptr;
    PanelStyle = nullptr;
    PanelSection = nullptr;
  }
}

// Without a selection nothing happens, not even a notification. The flags are passed on, so flag 4
// without 2 would turn this into adding an empty range at 0, 0, which removes only ranges holding
// that position.
void TDoc::ClearSelection(std::uint8_t flags) {
  if (HasSelection()) SetSelection(0, 0, 0, 0, flags);
}

// While a header or footer is edited the range is that field's, otherwise it is the whole story
// the caret is in.
void TDoc::SelectAll() {
  TDocRange story;
  GetCaretStoryRange(story);
  SetSelection(story.Start.Par, story.Start.Offset, story.End.Par, story.End.Offset, 0);
}

// The anchor goes to the same place as the caret, so the two do not drift apart.
void TDoc::PutCaretAtSelectionStart() {
  const TDocPosition start = Selection.First().Start;
  Anchor.Par = start.Par;
  Anchor.Offset = start.Offset;
  SetCaret(start.Par, start.Offset, LastLineHint, 0);
}

// The caret goes to the end of the first hidden range that starts at or below the bottom of the
// view. If no hidden range does, it goes to the start of the first hidden one. When every range is
// visible the caret does not move. Pagination is completed first because the visibility and
// position checks depend on where the text lies.
void TDoc::GoToSelection() {
  ICaretServices& services = CaretServices();
  services.CompletePagination(*this);
  std::vector<TDocRange> hidden;
  for (std::int32_t i = 0; i < Selection.Count(); ++i)
    if (!services.IsRangeVisible(*this, *Selection.GetRange(i))) hidden.push_back(*Selection.GetRange(i));
  if (hidden.empty()) return;
  // Each hidden range's start is tried as a caret position: measured and located without
  // clamping the scroll position. The caret is put back before it is set for real, so the
  // only caret change is the SetCaret at the end.
  const TDocPosition savedCaret = Caret;
  // With the scroll origin at 1000 and a view height of 600 the bottom is 1600, and a caret at
  // 1600 already counts as below the view.
  const std::int32_t viewBottom = ScrollOrigin.Y + DocWindowServices().ViewHeight(*this);
  const TDocRange* target = nullptr;
  {
    TFlagScope noClamp(*this, dsNoScrollClamp, true);
    for (const TDocRange& r : hidden) {
      TDocPosition probe = r.Start;
      ClampPosition(*this, probe.Par, probe.Offset);
      // The position is located before it becomes the caret, since the shape and position updates
      // work from the caret's current values.
      services.LocatePosition(*this, probe, false);
      Caret = probe;
      services.UpdateCaretShape(*this);
      services.UpdateCaretPosition(*this);
      if (CaretY >= viewBottom) {
        target = &r;
        break;
      }
    }
  }
  Caret = savedCaret;
  if (target != nullptr)
    SetCaret(target->End.Par, target->End.Offset, LastLineHint, 0);
  else
    SetCaret(hidden.front().Start.Par, hidden.front().Start.Offset, 0, 0);
}

// ---- queries

bool TDoc::IsPositionSelected(const TDocPosition& position) const {
  return IsPositionInFragment(position, Selection);
}

// Ranges split at a paragraph boundary share no position, as NormalizeEnds puts one end behind the
// mark and the next start at offset 0. With 5 characters in paragraph 1, (1, 0)-(1, 5) and (2,
// 0)-(3, 4) become (1, 0)-(3, 4). Going from the back lets a whole chain fold into its first
// range. Ranges of different stories stay apart.
void TDoc::JoinAdjacentRanges(TCompoundFragment& fragment) const {
  for (std::int32_t i = fragment.Count() - 1; i >= 1; --i) {
    const TDocRange later = *fragment.GetRange(i);
    TDocRange& earlier = *fragment.GetRange(i - 1);
    if (later.Start.Offset == 0 && later.Start.Par == earlier.End.Par + 1 &&
        earlier.End.Offset >= ParLength(*this, earlier.End.Par) &&
        StoryOf(later.Start.Par) == StoryOf(earlier.Start.Par)) {
      earlier.End = later.End;
      fragment.DeleteRange(i);
    }
  }
}

bool TDoc::IsSelectionContiguous() const {
  // The joining is done on a copy, so the question does not change the ranges of the selection.
  TCompoundFragment copy(Selection);
  JoinAdjacentRanges(copy);
  return copy.Count() == 1;
}

bool TDoc::IsSingleObjectRange(const TDocRange& range) const {
  if (IsRangeEmpty(range) || range.Start.Par != range.End.Par || range.End.Offset - range.Start.Offset != 1)
    return false;
  const std::uint8_t c = PlainCharAt(*this, range.Start.Par, range.Start.Offset);
  return c == pcPicture || c == pcObject;
}

bool TDoc::IsSingleObjectSelected() const {
  return HasSingleRangeSelection() && IsSingleObjectRange(Selection.First());
}

// Gives 255 when the ranges start in different stories. Only the start of each range is looked at,
// and without a selection the caret's paragraph decides.
std::uint8_t TDoc::GetSelectionStory() const {
  if (!HasSelection()) return static_cast<std::uint8_t>(StoryOf(Caret.Par));
  const int story = StoryOf(Selection.First().Start.Par);
  for (std::int32_t i = 1; i < Selection.Count(); ++i)
    if (StoryOf(Selection.GetRange(i)->Start.Par) != story) return 255;
  return static_cast<std::uint8_t>(story);
}

bool TDoc::IsSelectionInNotes() const {
  auto inNotes = [this](std::int32_t par) {
    const int story = StoryOf(par);
    return story == stFootnotes || story == stEndnotes;
  };
  if (!HasSelection()) return inNotes(Caret.Par);
  for (std::int32_t i = 0; i < Selection.Count(); ++i)
    if (inNotes(Selection.GetRange(i)->Start.Par)) return true;
  return false;
}

TDocObject* TDoc::GetObjectAt(std::int32_t parIndex, std::int32_t offset) const {
  const TPar* par = Par(parIndex);
  if (par == nullptr || offset < 0 || offset >= par->CharCount()) return nullptr;
  // Offsets count characters while the content also holds tags, so the offset is converted before
  // the cursor is placed. The tag's value is a handle, and the result is whatever object it
  // resolves to.
  TContentCursor c(par->Content, par->ContentOffsetOf(offset));
  if (!c.IsTag() || (c.Code() != tcPicture && c.Code() != tcObject)) return nullptr;
  return ObjectHandles.Resolve(c.Value());
}

// The result tells whether a picture or object character was found, while the list takes only
// those whose object could be resolved, so it can be empty although the result is true. Without a
// list the search stops at the first hit.
bool TDoc::SelectionHasObjects(std::vector<std::pair<TDocObject*, std::int32_t>>* list) {
  if (list != nullptr) list->clear();
  bool found = false;
  for (std::int32_t i = 0; i < Selection.Count(); ++i) {
    const TDocRange r = *Selection.GetRange(i);
    for (std::int32_t p = std::max(0, r.Start.Par); p <= r.End.Par && p < ParCount(); ++p) {
      const TPar& par = *Par(p);
      const std::int32_t from = p == r.Start.Par ? std::max(0, r.Start.Offset) : 0;
      // Only the first and last paragraphs are cut to the range's offsets; the ones between are
      // read in full.
      const std::int32_t to = p == r.End.Par ? std::min(r.End.Offset, par.CharCount()) : par.CharCount();
      for (std::int32_t o = from; o < to; ++o) {
        const std::uint8_t c = par.PlainText.Data()[o];
        if (c != pcPicture && c != pcObject) continue;
        found = true;
        if (list == nullptr) return true;
        if (TDocObject* object = GetObjectAt(p, o)) list->emplace_back(object, p);
      }
    }
  }
  return found;
}

bool TDoc::SelectionHasHeading() {
  if (Styles == nullptr) return false;
  // The fragment stands in for the caret's paragraph when nothing is selected. A paragraph counts
  // even if the range covers only part of it, because the style belongs to the whole paragraph.
  const std::unique_ptr<TCompoundFragment> fragment = CreateSelectionFragment();
  for (std::int32_t i = 0; i < fragment->Count(); ++i) {
    const TDocRange& r = *fragment->GetRange(i);
    for (std::int32_t p = std::max(0, r.Start.Par); p <= r.End.Par && p < ParCount(); ++p) {
      const std::int32_t style = Par(p)->Format.ParStyle;
      if (Styles->ValidIndex(style) && (*Styles)[style].IsHeading()) return true;
    }
  }
  return false;
}

bool TDoc::IsWholeWordRange(const TDocRange& range) const {
  if (IsRangeEmpty(range) || IsSingleObjectRange(range)) return false;
  for (const TDocPosition& end : {range.Start, range.End}) {
    // A paragraph's start and end always bound a word. Elsewhere an end cuts a word when neither
    // neighbour is a separator: in "one two", the range 0 to 3 is whole, while 0 to 2 ends between
    // n and e and is not.
    if (end.Offset == 0 || end.Offset >= ParLength(*this, end.Par)) continue;
    if (!IsWordSeparator(PlainCharAt(*this, end.Par, end.Offset - 1)) &&
        !IsWordSeparator(PlainCharAt(*this, end.Par, end.Offset)))
      return false;
  }
  return true;
}

bool TDoc::IsWholeWordFragment(const TCompoundFragment& fragment) const {
  for (std::int32_t i = 0; i < fragment.Count(); ++i)
    if (!IsWholeWordRange(*fragment.GetRange(i))) return false;
  return true;
}

bool TDoc::RangeHasSpecialCharacters(const TDocRange& range) const {
  for (std::int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < ParCount(); ++p) {
    const TPar& par = *Par(p);
    const std::int32_t from = p == range.Start.Par ? std::max(0, range.Start.Offset) : 0;
    const std::int32_t to = p == range.End.Par ? std::min(range.End.Offset, par.CharCount()) : par.CharCount();
    // Codes below 32 count as special; a space, which is 32, does not.
    for (std::int32_t o = from; o < to; ++o)
      if (par.PlainText.Data()[o] < 32) return true;
  }
  return false;
}

// ---- notes and fields across paragraphs

bool TDoc::RangeIncludesNoteEndMark(const TDocRange& range) const {
  return StartsOrEndsInNotes(*this, range) && NoteEndMarkInRange(*this, range);
}

// One range that starts or ends in the notes is enough for every range to be checked. Without such
// a range, the field extents are not listed at all.
bool TDoc::SelectionIncludesNoteEndMark() const {
  bool inNotes = false;
  for (std::int32_t i = 0; i < Selection.Count() && !inNotes; ++i)
    inNotes = StartsOrEndsInNotes(*this, *Selection.GetRange(i));
  if (!inNotes) return false;
  for (std::int32_t i = 0; i < Selection.Count(); ++i)
    if (NoteEndMarkInRange(*this, *Selection.GetRange(i))) return true;
  return false;
}

bool TDoc::IsAtNoteTextEnd(const TDocRange& range) const {
  // A story without paragraphs has its end before its start, so this is false when neither kind of
  // note exists.
  const bool hasNotes = StoryEnd(stFootnotes) >= StoryStart(stFootnotes) ||
                        StoryEnd(stEndnotes) >= StoryStart(stEndnotes);
  const TPar* par = Par(range.Start.Par);
  if (!hasNotes || par == nullptr) return false;
  const std::int32_t offset = std::clamp(range.Start.Offset, 0, par->CharCount());
  // A note text that goes on past this paragraph does not end here; one that holds the
  // whole paragraph without a tag in it is never the innermost of those listed here.
  const std::vector<TParExtent> extents = ListParExtents(*this, *par);
  const TParExtent* note = InnermostOfKindAt(extents, fkNoteText, offset);
  // The range must start directly before the note's final mark: for End 8 that is offset 7.
  return note != nullptr && note->End != ExtentAfter && note->End == offset + 1;
}

// Walks the story one note text at a time, jumping from the end of each to the paragraph after it.
// As the end paragraph is never before p, every step moves forward and the loop ends.
void TDoc::ListNoteTexts(std::vector<TNoteTextExtent>& list, int story) const {
  list.clear();
  if (story != stFootnotes && story != stEndnotes) return;
  const std::int32_t first = StoryStart(story);
  const std::int32_t last = std::min(StoryEnd(story), ParCount() - 1);
  std::int32_t p = first;
  while (p <= last) {
    const std::vector<TParExtent> extents = ListParExtents(*this, *Par(p));
    const TParExtent* note = InnermostOfKindAt(extents, fkNoteText, 0);
    if (note == nullptr) break;  // a paragraph outside every note text ends the list
    TNoteTextExtent entry;
    entry.Field = note->Field;
    entry.Range.Start = At(p, note->Start);
    // If no start tag is found in the story, the note text is taken to begin with the story's
    // first paragraph.
    if (note->Start == ExtentBefore && !FindExtentStart(*this, note->Field, p, first, entry.Range.Start))
      entry.Range.Start = At(first, 0);
    std::int32_t endPar = p;
    if (note->End != ExtentAfter) {
      entry.Range.End = At(p, note->End);
    } else if (FindExtentEnd(*this, note->Field, p, last, entry.Range.End)) {
      endPar = entry.Range.End.Par;
    } else {
      endPar = last;  // no end tag in the story: the note text runs to its end
      entry.Range.End = At(last, ParLength(*this, last));
    }
    list.push_back(entry);
    p = endPar + 1;
  }
}

// True when the range overlaps a field that spans paragraphs, in a paragraph holding one of the
// field's tags. A range that encloses the whole field counts as well.
bool TDoc::RangeCutsComplexExtent(const TDocRange& range) const {
  if (ParCount() == 0) return false;
  TDocPosition start = range.Start;
  TDocPosition end = range.End;
  ClampPosition(*this, start.Par, start.Offset);
  ClampPosition(*this, end.Par, end.Offset);
  if (PositionBefore(end, start)) std::swap(start, end);
  const bool empty = SamePosition(start, end);
  for (std::int32_t p = start.Par; p <= end.Par; ++p) {
    for (const TParExtent& e : ListParExtents(*this, *Par(p))) {
      // Only extents with a tag in this paragraph and the other end in another one; the
      // far end only has to be known as "before" or "after" this paragraph.
      if (e.Start != ExtentBefore && e.End != ExtentAfter) continue;
      const TDocPosition fieldStart = At(p, e.Start);  // ExtentBefore: before every offset
      const TDocPosition fieldEnd = At(p, e.End);      // ExtentAfter: after every offset
      // Two stretches overlap when the later start is before the earlier end. For (2, 3)-(4, 0)
      // and a field going on from (2, 5), the later start is (2, 5) and the earlier end lies
      // behind paragraph 2, so they do. An empty range overlaps from the field's start up to, but
      // not at, its end.
      const bool overlaps =
          empty ? !PositionBefore(start, fieldStart) && PositionBefore(start, fieldEnd)
                : PositionBefore(PositionBefore(start, fieldStart) ? fieldStart : start,
                                 PositionBefore(fieldEnd, end) ? fieldEnd : end);
      if (overlaps) return true;
    }
  }
  return false;
}

// Without a selection the result is one empty range at the start of the caret's paragraph, so
// loops over paragraphs need no case for the caret.
std::unique_ptr<TCompoundFragment> TDoc::CreateSelectionFragment() const {
  auto fragment = std::make_unique<TCompoundFragment>();
  if (HasSelection())
    fragment->Assign(Selection);
  else
    fragment->SetSingleRange(Caret.Par, 0, Caret.Par, 0);
  return fragment;
}

// ---- standard ranges

void TDoc::GetDocumentRange(TDocRange& out) const {
  out = TDocRange{};
  out.End.Par = std::max(0, ParCount() - 1);
  out.End.Offset = ParLength(*this, out.End.Par);
}

void TDoc::GetMainTextRange(TDocRange& out) const {
  out = TDocRange{};
  out.End.Par = std::max(0, StoryEnd(stMain));
  out.End.Offset = ParLength(*this, out.End.Par);
}

// The range stays empty at 0, 0 when no header or footer is being edited.
void TDoc::GetEditedHeaderFooterRange(TDocRange& out) const {
  out = TDocRange{};
  if (EditedHeaderFooter != nullptr)
    CaretServices().GetFieldRange(const_cast<TDoc&>(*this), EditedHeaderFooter, out);
}

void TDoc::GetCaretStoryRange(TDocRange& out) const {
  if (EditedHeaderFooter != nullptr) {
    GetEditedHeaderFooterRange(out);
    return;
  }
  const int story = StoryOf(Caret.Par);
  out = TDocRange{};
  out.Start.Par = std::max(0, StoryStart(story));
  // The max keeps the end from falling before the start when the story has no paragraphs.
  out.End.Par = std::max(out.Start.Par, StoryEnd(story));
  out.End.Offset = ParLength(*this, out.End.Par);
}

void TDoc::GetTextAndNotesRange(TDocRange& out) const {
  if (EditedHeaderFooter != nullptr) {
    GetEditedHeaderFooterRange(out);
    return;
  }
  out = TDocRange{};
  out.End.Par = std::max(0, StoryEnd(stEndnotes));
  out.End.Offset = ParLength(*this, out.End.Par);
}

// The result is the text before, between and after the ranges, which therefore have to be in
// order. With 5 characters in paragraph 3, inverting (2, 0)-(3, 5) gives one range from the start
// to the end of paragraph 1 and one from (4, 0) to the end of the text.
void TDoc::InvertFragment(TCompoundFragment& fragment) {
  TDocRange all;
  GetTextAndNotesRange(all);
  TCompoundFragment gaps;
  // A new fragment is emptied first, so that no initial range mixes with the gaps.
  gaps.SetCount(0);
  TDocPosition from = all.Start;
  auto addGap = [&](TDocPosition a, TDocPosition b) {
    ClampPosition(*this, a.Par, a.Offset);
    ClampPosition(*this, b.Par, b.Offset);
    NormalizeEnds(*this, a, b);
    gaps.InsertRange(gaps.Count(), TDocRange{At(a.Par, a.Offset), At(b.Par, b.Offset)});
  };
  for (std::int32_t i = 0; i < fragment.Count(); ++i) {
    addGap(from, fragment.GetRange(i)->Start);
    from = fragment.GetRange(i)->End;
  }
  addGap(from, all.End);
  // Ranges at the very start or end of the text, or next to each other, leave empty gaps, which go
  // here. One range always remains, so inverting a selection of everything gives a single empty
  // range.
  for (std::int32_t i = gaps.Count() - 1; i >= 0 && gaps.Count() > 1; --i)
    if (IsRangeEmpty(*gaps.GetRange(i))) gaps.DeleteRange(i);
  fragment.Assign(gaps);
}

// ---- repainting

void TDoc::RepaintRange(const TDocRange& range) {
  TDocRange r = range;
  // A start behind its paragraph's mark would repaint that paragraph's last line although nothing
  // on it changed.
  if (r.Start.Offset >= ParLength(*this, r.Start.Par) && r.Start.Par < StoryEnd(stMain)) {
    r.Start.Par += 1;
    r.Start.Offset = 0;
  }
  if (!PositionBefore(r.Start, r.End)) return;
  ICaretServices& services = CaretServices();
  services.BeginPaint(*this);
  const std::int32_t firstPage = services.FirstVisiblePage(*this);
  const std::int32_t lastPage = services.LastVisiblePage(*this);
  bool caretHidden = false;
  for (std::int32_t p = std::max(0, r.Start.Par); p <= r.End.Par && p < ParCount(); ++p) {
    TPar& par = *Par(p);
    // Without valid lines there is nothing to draw from, and the loop stops here. It is left with
    // break because EndPaint must still follow BeginPaint.
    if ((par.Flags() & pflLinesValid) == 0) break;
    std::int32_t firstLine = 0;
    std::int32_t lastLine = par.LineCount() - 1;
    if (p == r.Start.Par) firstLine = par.LineOfOffset(r.Start.Offset, LastLineHint, false);
    if (p == r.End.Par) lastLine = par.LineOfOffset(r.End.Offset, 0, true);
    for (std::int32_t l = firstLine; l <= lastLine; ++l) {
      const TLine* line = par.Line(l);
      if (line == nullptr) continue;
      TDocPosition at = At(p, line->FirstChar);
      at.Line = l;
      services.LocatePosition(*this, at, false);
      // The line is set again so that drawing uses line l whatever LocatePosition made of it.
      at.Line = l;
      if (at.Page < firstPage || at.Page > lastPage) continue;
      bool hidden = false;
      services.DrawLine(*this, at, hidden);
      caretHidden = caretHidden || hidden;
    }
  }
  services.EndPaint(*this);
  // The caret is requested back only after painting has ended, and only if drawing some line has
  // hidden it.
  if (caretHidden && Flag(dsDisplayEnabled)) services.RequestCaretShow(*this);
  SetFlag(dsLinesRepainted, true);
}

// Text selected both before and after is not drawn again: from (1, 0)-(1, 9) to (1, 3)-(1, 12),
// the parts are (1, 0)-(1, 3) and (1, 9)-(1, 12). The selection must already hold its new ranges.
void TDoc::RepaintSelectionChange(const TDocRange& oldRange) {
  TDocRange bounds;
  Selection.GetBounds(bounds);
  TDocRange a;
  TDocRange b;
  const int n = RangeSymmetricDifference(oldRange, bounds, a, b);
  if (n >= 1) RepaintRange(a);
  if (n >= 2) RepaintRange(b);
}

bool TDoc::IsMouseTracking() {
  ICaretServices& services = CaretServices();
  return (services.TrackingState(*this) & TrackingModes) != 0 || services.IsRulerDragged(*this);
}

// A dragged ruler counts here whatever the tracking state is.
bool TDoc::IsMouseDragHidingCaret() {
  ICaretServices& services = CaretServices();
  return (services.TrackingState(*this) & CaretHidingTrackingModes) != 0 || services.IsRulerDragged(*this);
}
