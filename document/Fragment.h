// Selection fragments (a set of ranges in document order, possibly a rectangular block) and
// the post actions an operation leaves for the document: where to lay out again and which
// caret and selection to restore.
#pragma once

#include <cstdint>

#include "document/Positions.h"
#include "foundation/Memory.h"

// The byte block is the array of TDocRange records. It always holds at least one range; one
// empty range at paragraph 0, offset 0 is the cleared state. The first and last range are
// found by index, never kept as pointers (the block moves when it grows).
class TCompoundFragment : public TMemory {
 public:
  TCompoundFragment();  // one range, all fields 0
  TCompoundFragment(const TCompoundFragment& other);
  TCompoundFragment& operator=(const TCompoundFragment& other);

  std::uint8_t BlockSelection = 0;  // a rectangular (column) selection

  std::int32_t Count() const;
  // Resizes the array to count ranges (new ranges are all 0).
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
  // Copies the ranges and, from a fragment, BlockSelection.
  void Assign(const TMemory& source) override;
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

 private:
  // An empty block is never left behind: the array goes back to one zero range.
  void EnsureOneRange();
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
