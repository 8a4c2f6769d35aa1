// The document's undo history: its operations in the order they were committed. A typed
// character (an operation whose one sub-operation put a single stretch of text into one
// paragraph, with no selection before or after it) is kept as a compact record once the next
// operation comes in, and again, undone or redone, once an undo or redo walks on to the next;
// reaching it as an operation (TDoc::HistoryOperation) builds the operation again in its place.
// A pointer to an operation of the history therefore holds until the next commit, undo or
// redo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/Positions.h"

class TDoc;
class TOperation;

// What a typed character's operation holds, beside the parts every such operation shares.
struct TCompactTyping {
  std::int32_t Serial = 0;
  std::uint8_t TypedChar = 0;
  std::uint8_t TypedBlank = 0;
  std::uint8_t TypingGroup = 0;
  std::uint8_t UndoWithPrevious = 0;
  std::uint8_t UndoName = 0;
  std::uint8_t ScrollToCaret = 1;
  // The insertion.
  std::uint8_t Story = 0;
  std::uint8_t OwnsObjects = 1;
  // Undone: the text was taken out again and its bytes wait here for Redo.
  std::uint8_t Undone = 0;
  std::uint8_t UndoneSize = 0;
  std::uint8_t UndoneBytes[6] = {};
  std::int32_t KeptMarks = 0;
  std::int32_t StartPar = 0;
  std::int32_t StartOffset = 0;
  std::int32_t EndOffset = 0;
  std::int32_t CharCount = 0;
  TDocPosition CaretBefore;
  TDocPosition CaretAfter;
};

class TUndoHistory {
 public:
  explicit TUndoHistory(TDoc& doc) : doc_(&doc) {}
  ~TUndoHistory() { clear(); }
  TUndoHistory(const TUndoHistory&) = delete;
  TUndoHistory& operator=(const TUndoHistory&) = delete;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t count) { entries_.reserve(count); }
  // Frees every operation, last first.
  void clear() { Erase(0, entries_.size()); }

  // The operation at index (built again from its record when it was compacted).
  TOperation* At(std::size_t index) const;
  std::int32_t SerialAt(std::size_t index) const;
  void Push(TOperation* operation);  // takes it
  // Frees the entries [from, to), last first, and removes them.
  void Erase(std::size_t from, std::size_t to);
  // Keeps the operation at index as a record when it is a typed character's.
  void Compact(std::size_t index);
  // The same for such an operation once undone, while its text is no longer than a record holds.
  void CompactUndone(std::size_t index);

 private:
  struct TEntry {
    TOperation* Operation = nullptr;  // owned; nullptr: the record stands for it
    TCompactTyping Record;
  };
  TDoc* doc_;
  mutable std::vector<TEntry> entries_;
};
