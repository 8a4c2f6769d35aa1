#include "document/Fragment.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/FormatRecords.h"

namespace {
constexpr std::int32_t RangeSize = static_cast<std::int32_t>(sizeof(TDocRange));
}  // namespace

TCompoundFragment::TCompoundFragment() { SetCount(1); }

TCompoundFragment::TCompoundFragment(const TCompoundFragment& other) : TMemory() { Assign(other); }

TCompoundFragment& TCompoundFragment::operator=(const TCompoundFragment& other) {
  Assign(other);
  return *this;
}

std::int32_t TCompoundFragment::Count() const { return Size() / RangeSize; }

void TCompoundFragment::SetCount(std::int32_t count) {
  QV_ASSERT(count >= 0 && count <= std::numeric_limits<std::int32_t>::max() / RangeSize);
  const std::int32_t old = Count();
  SetSize(count * RangeSize);
  if (count > old) {
    std::memset(Data() + old * RangeSize, 0, static_cast<std::size_t>(count - old) * RangeSize);
  }
}

TDocRange* TCompoundFragment::GetRange(std::int32_t index) {
  QV_ASSERT(index >= 0 && index < Count());
  return reinterpret_cast<TDocRange*>(Data()) + index;
}

const TDocRange* TCompoundFragment::GetRange(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < Count());
  return reinterpret_cast<const TDocRange*>(Data()) + index;
}

void TCompoundFragment::EnsureOneRange() {
  if (Count() == 0) SetCount(1);
}

bool TCompoundFragment::IsCaretOnly() const { return Count() == 1 && IsRangeEmpty(First()); }

void TCompoundFragment::Clear() {
  SetCount(0);
  SetCount(1);
  BlockSelection = 0;
}

void TCompoundFragment::GetBounds(TDocRange& bounds) const {
  bounds.Start = First().Start;
  bounds.End = Last().End;
}

void TCompoundFragment::SetSingleRange(std::int32_t startPar, std::int32_t startOffset,
                                       std::int32_t endPar, std::int32_t endOffset) {
  SetCount(1);
  TDocRange& range = First();
  range.Start.Par = startPar;
  range.Start.Offset = startOffset;
  range.End.Par = endPar;
  range.End.Offset = endOffset;
  BlockSelection = 0;
}

void TCompoundFragment::Assign(const TMemory& source) {
  if (&source == this) return;
  // Whole ranges only; a block that holds none becomes the cleared state.
  AssignBlock(source.Data(), source.Size() / RangeSize * RangeSize);
  EnsureOneRange();
  const auto* fragment = dynamic_cast<const TCompoundFragment*>(&source);
  BlockSelection = fragment != nullptr ? fragment->BlockSelection : 0;
}

bool TCompoundFragment::Equals(const TCompoundFragment& other) const {
  if (Count() != other.Count()) return false;
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (!RangesEqual(*GetRange(i), *other.GetRange(i))) return false;
  }
  return true;
}

void TCompoundFragment::InsertRange(std::int32_t index, const TDocRange& range) {
  QV_ASSERT(index >= 0 && index <= Count());
  const TDocRange copy = range;  // range may lie in this block, which moves
  InsertBlock(&copy, index * RangeSize, RangeSize);
}

void TCompoundFragment::DeleteRange(std::int32_t index) {
  QV_ASSERT(index >= 0 && index < Count());
  DeleteBlock(index * RangeSize, RangeSize);
  EnsureOneRange();
}

void TCompoundFragment::Normalize() {
  for (std::int32_t i = Count() - 1; i >= 1; --i) {
    TDocRange& later = *GetRange(i);
    TDocRange& earlier = *GetRange(i - 1);
    if (ComparePositions(later.Start, earlier.End) <= 0) {
      if (ComparePositions(later.End, earlier.End) > 0) earlier.End = later.End;
      DeleteRange(i);
    }
  }
  for (std::int32_t i = Count() - 1; i >= 0 && Count() > 1; --i) {
    if (IsRangeEmpty(*GetRange(i))) DeleteRange(i);
  }
}

void TCompoundFragment::AdjustForTextReplace(const TDocPosition& position, std::int32_t oldLength,
                                             std::int32_t newLength) {
  if (oldLength == newLength) return;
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
  if (RangesEqual(deleted, inserted)) return;
  const std::int32_t deletedPars = deleted.End.Par - deleted.Start.Par;
  const std::int32_t insertedPars = inserted.End.Par - inserted.Start.Par;
  auto removeText = [&](TDocPosition& end) {
    if (ComparePositions(end, deleted.Start) >= 0 && ComparePositions(end, deleted.End) < 0) {
      end = deleted.Start;
    } else if (ComparePositions(end, deleted.End) >= 0) {
      if (end.Par == deleted.End.Par) end.Offset += deleted.Start.Offset - deleted.End.Offset;
      end.Par -= deletedPars;
    }
  };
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
  return IsPositionInRanges(position, fragment.GetRange(0), fragment.Count());
}

// ---- post actions

TPostActions::TPostActions() : ReformatFromPar(NotSet), ReformatFromPage(NotSet) { Reset(); }

void TPostActions::Reset() {
  ReformatAll = 0;
  ReformatFromPar = NotSet;
  ReformatFromPage = NotSet;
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
