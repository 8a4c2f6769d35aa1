/*
 * Keeps a set of document ranges and moves them along when text is replaced or moved, and holds
 * the layout and selection state an operation leaves behind. A single range sits in one_, while
 * two or more live in many_; Data() picks between them, so the other code reads both layouts
 * alike. The ordered_ cache drops to unknown when a range is handed out for writing, and IsOrdered
 * works it out again on demand. The adjusting methods shift the range ends first and then call
 * Normalize, because shifted ranges may collapse or meet.
 */
#include "document/Fragment.h"

#include <algorithm>

#include "foundation/FormatRecords.h"

TCompoundFragment::TCompoundFragment() = default;

void TCompoundFragment::SetCount(std::int32_t count) {
  QV_ASSERT(count >= 0);
  if (none_) one_ = TDocRange{};
  if (count <= 1) {
    // Shrinking to one range keeps the first and moves it from the array back into one_.
    if (count == 0) one_ = TDocRange{};
    else if (!many_.empty()) one_ = many_.front();
    many_.clear();
    many_.shrink_to_fit();
  } else {
    // The array has to take over the single range before it grows. Going from 1 to 3 gives the old
    // range followed by two zero ranges.
    if (many_.empty()) many_.assign(1, one_);
    many_.resize(static_cast<std::size_t>(count));
  }
  none_ = count <= 0;
  // Added zero ranges may lie before the ones already there, so the order has to be checked
  // afresh.
  ordered_ = -1;
}

TDocRange* TCompoundFragment::GetRange(std::int32_t index) {
  QV_ASSERT(index >= 0 && index < Count());
  ordered_ = -1;  // the caller may move the range
  return Data() + index;
}

const TDocRange* TCompoundFragment::GetRange(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < Count());
  return Data() + index;
}

void TCompoundFragment::ShrinkToOne() {
  if (many_.size() != 1) return;
  one_ = many_.front();
  many_.clear();
  many_.shrink_to_fit();
}

// The count is tested first because First() asserts while the fragment holds no range.
bool TCompoundFragment::IsCaretOnly() const { return Count() == 1 && IsRangeEmpty(First()); }

void TCompoundFragment::Clear() {
  one_ = TDocRange{};
  none_ = false;
  many_.clear();
  many_.shrink_to_fit();
  ordered_ = 1;
  BlockSelection = 0;
}

void TCompoundFragment::GetBounds(TDocRange& bounds) const {
  bounds.Start = First().Start;
  bounds.End = Last().End;
}

void TCompoundFragment::SetSingleRange(std::int32_t startPar, std::int32_t startOffset,
                                       std::int32_t endPar, std::int32_t endOffset) {
  if (none_) one_ = TDocRange{};
  none_ = false;
  if (!many_.empty()) {
    one_ = many_.front();
    many_.clear();
    many_.shrink_to_fit();
  }
  one_.Start.Par = startPar;
  one_.Start.Offset = startOffset;
  one_.End.Par = endPar;
  one_.End.Offset = endOffset;
  ordered_ = 1;
  BlockSelection = 0;
}

void TCompoundFragment::Assign(const TCompoundFragment& source) {
  if (&source == this) return;
  one_ = source.one_;
  many_ = source.many_;
  none_ = source.none_;
  ordered_ = source.ordered_;
  BlockSelection = source.BlockSelection;
}

// Ranges are compared pairwise by index; BlockSelection plays no part.
bool TCompoundFragment::Equals(const TCompoundFragment& other) const {
  if (Count() != other.Count()) return false;
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (!RangesEqual(*GetRange(i), *other.GetRange(i))) return false;
  }
  return true;
}

void TCompoundFragment::InsertRange(std::int32_t index, const TDocRange& range) {
  QV_ASSERT(index >= 0 && index <= Count());
  index = std::clamp(index, 0, Count());
  const TDocRange copy = range;  // range may lie in this fragment, which moves
  const TDocRange* ranges = Data();
  // An insertion can only break a known order, so states 0 and -1 stay as they are. With 0-5 and
  // 8-10 in one paragraph, inserting 5-8 between them keeps the order since touching is allowed,
  // while 4-8 clears it.
  if (ordered_ == 1) {
    const bool afterPrevious = index == 0 || !PositionBefore(copy.Start, ranges[index - 1].End);
    const bool beforeNext = index == Count() || !PositionBefore(ranges[index].Start, copy.End);
    if (!afterPrevious || !beforeNext || PositionBefore(copy.End, copy.Start)) ordered_ = 0;
  }
  if (none_) {
    one_ = copy;
    none_ = false;
    return;
  }
  if (many_.empty()) many_.assign(1, one_);
  many_.insert(many_.begin() + index, copy);
}

void TCompoundFragment::DeleteRange(std::int32_t index) {
  QV_ASSERT(index >= 0 && index < Count());
  if (index < 0 || index >= Count()) return;
  if (many_.empty()) {
    one_ = TDocRange{};  // the only range goes: the cleared state
    ordered_ = 1;
    return;
  }
  many_.erase(many_.begin() + index);
  // Removing a range from an ordered set leaves it ordered, so 1 needs no change.
  if (ordered_ == 0) ordered_ = -1;  // the range out of order may be the one that went
  ShrinkToOne();
}

bool TCompoundFragment::IsOrdered() const {
  if (ordered_ < 0) {
    ordered_ = 1;
    const TDocRange* ranges = Data();
    for (std::int32_t i = 0; i < Count() && ordered_ == 1; ++i) {
      if (PositionBefore(ranges[i].End, ranges[i].Start) || (i > 0 && PositionBefore(ranges[i].Start, ranges[i - 1].End)))
        ordered_ = 0;
    }
  }
  return ordered_ == 1;
}

void TCompoundFragment::Normalize() {
  // Runs backwards so that a deletion doesn't shift the indexes still to be visited, and so that a
  // merged range can merge again. 0-5, 3-8, 8-9 becomes 0-5, 3-9 and then 0-9. The references are
  // fetched anew on each pass because DeleteRange moves the storage.
  for (std::int32_t i = Count() - 1; i >= 1; --i) {
    TDocRange& later = *GetRange(i);
    TDocRange& earlier = *GetRange(i - 1);
    if (ComparePositions(later.Start, earlier.End) <= 0) {
      // A later range lying wholly inside the earlier one must not shorten it.
      if (ComparePositions(later.End, earlier.End) > 0) earlier.End = later.End;
      DeleteRange(i);
    }
  }
  // If all the ranges are empty, the first one survives.
  for (std::int32_t i = Count() - 1; i >= 0 && Count() > 1; --i) {
    if (IsRangeEmpty(*GetRange(i))) DeleteRange(i);
  }
}

void TCompoundFragment::AdjustForTextReplace(const TDocPosition& position, std::int32_t oldLength,
                                             std::int32_t newLength) {
  if (oldLength == newLength) return;
  // 64-bit sums keep large offsets from overflowing before the final clamp. Replacing 4 characters
  // at offset 10 by 2 gives replacedEnd 14, clampTo 11 and shift -2: an end at 13 goes to 11, one
  // at 14 to 12, and one at 10 stays.
  const std::int64_t replacedEnd = static_cast<std::int64_t>(position.Offset) + oldLength;
  const std::int64_t clampTo = static_cast<std::int64_t>(position.Offset) + std::max(0, newLength - 1);
  const std::int64_t shift = static_cast<std::int64_t>(newLength) - oldLength;
  auto adjust = [&](TDocPosition& end) {
    if (end.Par != position.Par || end.Offset <= position.Offset) return;
    std::int64_t offset = end.Offset;
    if (offset < replacedEnd) {
      offset = std::min(offset, clampTo);
    } else {
      offset += shift;
    }
    end.Offset = static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, 0, INT32_MAX));
  };
  for (std::int32_t i = 0; i < Count(); ++i) {
    TDocRange& range = *GetRange(i);
    adjust(range.Start);
    adjust(range.End);
  }
  Normalize();
}

void TCompoundFragment::AdjustForMove(const TDocRange& deleted, const TDocRange& inserted) {
  // Without this exit, ends inside the text would collapse to its start although nothing has
  // moved.
  if (RangesEqual(deleted, inserted)) return;
  const std::int32_t deletedPars = deleted.End.Par - deleted.Start.Par;
  const std::int32_t insertedPars = inserted.End.Par - inserted.Start.Par;
  // Ends inside the deleted text fall to its start. With 2:5 to 4:3 deleted (paragraph:offset),
  // 4:10 becomes 2:12 and 6:1 becomes 4:1.
  auto removeText = [&](TDocPosition& end) {
    if (ComparePositions(end, deleted.Start) >= 0 && ComparePositions(end, deleted.End) < 0) {
      end = deleted.Start;
    } else if (ComparePositions(end, deleted.End) >= 0) {
      if (end.Par == deleted.End.Par) end.Offset += deleted.Start.Offset - deleted.End.Offset;
      end.Par -= deletedPars;
    }
  };
  // Expects an end at or after the insertion point. With 1:4 to 3:2 inserted, 1:9 becomes 3:7 and
  // 5:0 becomes 7:0.
  auto insertText = [&](TDocPosition& end) {
    if (end.Par == inserted.Start.Par) {
      end.Par = inserted.End.Par;
      end.Offset += inserted.End.Offset - inserted.Start.Offset;
    } else {
      end.Par += insertedPars;
    }
  };
  for (std::int32_t i = Count() - 1; i >= 0; --i) {
    TDocRange& range = *GetRange(i);
    // Removal comes first, as inserted is compared with positions that already lack the deleted
    // text.
    removeText(range.Start);
    removeText(range.End);
    // A range starting exactly at the insertion point keeps its start and so takes in the
    // inserted text.
    if (ComparePositions(range.Start, inserted.Start) > 0) insertText(range.Start);
    if (ComparePositions(range.End, inserted.Start) >= 0) insertText(range.End);
  }
  Normalize();
}

bool IsPositionInFragment(const TDocPosition& position, const TCompoundFragment& fragment) {
  // Passing a pointer to the first range works because the ranges lie side by side in either
  // storage.
  return IsPositionInRanges(position, fragment.GetRange(0), fragment.Count());
}

// ---- post actions

TPostActions::TPostActions() : ReformatFromPar(NotSet), ReformatFromPage(NotSet) { Reset(); }

void TPostActions::Reset() {
  ReformatAll = 0;
  ReformatFromPar = NotSet;
  ReformatFromPage = NotSet;
  // Leaves one empty range rather than none, so First() and Last() stay usable.
  Selection.Clear();
}

void TPostActions::Assign(const TPostActions& source) {
  if (&source == this) return;
  ReformatAll = source.ReformatAll;
  ReformatFromPar = source.ReformatFromPar;
  ReformatFromPage = source.ReformatFromPage;
  Caret = source.Caret;
  Selection.Assign(source.Selection);
}
