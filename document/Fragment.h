// Selection fragments (a set of ranges in document order, possibly a rectangular block) and
// the post actions an operation leaves for the document: where to lay out again and which
// caret and selection to restore.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "platform/Core.h"

// The ranges in document order, in storage of the fragment's own. It always holds at least
// one range; one empty range at paragraph 0, offset 0 is the cleared state. Ranges are
// addressed by index (a pointer or reference to one holds until the next insertion).
class TCompoundFragment {
 public:
  TCompoundFragment();  // one range, all fields 0
  TCompoundFragment(const TCompoundFragment& other) = default;
  TCompoundFragment& operator=(const TCompoundFragment& other) = default;

  std::uint8_t BlockSelection = 0;  // a rectangular (column) selection

  std::int32_t Count() const { return none_ ? 0 : many_.empty() ? 1 : static_cast<std::int32_t>(many_.size()); }
  // Resizes the array to count ranges (new ranges are all 0). A count of 0 is a passing state
  // for filling the fragment range by range.
  void SetCount(std::int32_t count);
  TDocRange* GetRange(std::int32_t index);  // QV_ASSERT: index in range
  const TDocRange* GetRange(std::int32_t index) const;
  TDocRange& First() { return *GetRange(0); }
  TDocRange& Last() { return *GetRange(Count() - 1); }
  const TDocRange& First() const { return *GetRange(0); }
  const TDocRange& Last() const { return *GetRange(Count() - 1); }

  // Exactly one range and it is empty.
  bool IsCaretOnly() const;
  // One range with all fields 0; BlockSelection off.
  void Clear();
  // Start of the first range, end of the last.
  void GetBounds(TDocRange& bounds) const;
  // One range with these Par and Offset values (Page and Line kept); BlockSelection off.
  void SetSingleRange(std::int32_t startPar, std::int32_t startOffset, std::int32_t endPar,
                      std::int32_t endOffset);
  // Copies the ranges and BlockSelection.
  void Assign(const TCompoundFragment& source);
  bool Equals(const TCompoundFragment& other) const;
  // Inserts a copy before the index (0..Count).
  void InsertRange(std::int32_t index, const TDocRange& range);
  void DeleteRange(std::int32_t index);

  // Overlapping and touching ranges merge; empty ranges go while more than one is left.
  void Normalize();
  // Text at position replaced: oldLength characters by newLength.
  void AdjustForTextReplace(const TDocPosition& position, std::int32_t oldLength, std::int32_t newLength);
  // Text of deleted moved to inserted.
  void AdjustForMove(const TDocRange& deleted, const TDocRange& inserted);

  // The ranges are sorted by start and none reaches past the start of the next (they may
  // touch): ranges near a position can be found by binary search. Kept as ranges are inserted
  // and deleted; looked at again (once) after the ranges were reached for writing.
  bool IsOrdered() const;

 private:
  TDocRange* Data() { return many_.empty() ? &one_ : many_.data(); }
  const TDocRange* Data() const { return many_.empty() ? &one_ : many_.data(); }
  // Back to the single range kept in place when the array holds one.
  void ShrinkToOne();

  // One range is kept in place (a caret or a single selection needs no heap block); more
  // ranges live in the array, which then holds all of them.
  TDocRange one_;
  std::vector<TDocRange> many_;
  bool none_ = false;  // SetCount(0) until the next range comes in
  // 1 ordered, 0 not, -1 not known.
  mutable std::int8_t ordered_ = 1;
};

// Some range of the fragment holds the position (tried from the last).
bool IsPositionInFragment(const TDocPosition& position, const TCompoundFragment& fragment);

class TPostActions {
 public:
  TPostActions();  // Selection cleared, reset

  std::uint8_t ReformatAll = 0;
  std::int32_t ReformatFromPar;   // NotSet: none
  std::int32_t ReformatFromPage;  // NotSet: unknown
  TDocPosition Caret;
  TCompoundFragment Selection;

  // ReformatAll off, both NotSet, Selection cleared; Caret kept.
  void Reset();
  // All five fields.
  void Assign(const TPostActions& source);
};
