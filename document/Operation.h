// Operations: one undoable user action each, the ordered list of sub-operations it recorded,
// with the selection and caret before and after it and the name the Undo and Redo commands
// show. The document's history (TDoc::UndoHistory, UndoIndex) and the markers of the saved,
// safe-copied and backed-up states are kept by TDoc (Operation.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/SubOperation.h"
#include "foundation/WideStringList.h"

// More sub-operations than this show progress while undone or redone.
inline constexpr std::int32_t LargeOperationLimit = 49;

class TOperation {
 public:
  // Serial from the program-wide counter; selection and caret before taken from the document.
  TOperation(TDoc& doc, std::uint8_t undoName);
  // An operation of the history built again from its record: the serial it had, cleared
  // selections, the rest for the caller to fill.
  TOperation(TDoc& doc, std::uint8_t undoName, std::int32_t serial);
  ~TOperation();
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

  bool IsEmpty() const { return SubOperations.empty(); }
  bool IsLarge() const { return static_cast<std::int32_t>(SubOperations.size()) > LargeOperationLimit; }
  // While a header or footer is edited: the container and its updatable field texts now.
  void CaptureHeaderFooterAfter();
  void Undo();
  void Redo();
  // Takes back an operation that failed before its commit: its sub-operations undone from the
  // last to the first and freed, the selection and caret as they were at its creation. The
  // reformat the undone changes asked for stays in the document's post actions.
  void Revert();
  // Links two operations of different documents (each side's destructor clears the other's).
  static void Link(TOperation& a, TOperation& b);

  std::unique_ptr<TWideStringList> FieldTextsBefore;
  std::unique_ptr<TWideStringList> FieldTextsAfter;
  TField* HeaderFooterBefore = nullptr;
  TField* HeaderFooterAfter = nullptr;
  std::int32_t Serial = 0;
  std::uint8_t TypedChar = 0;
  std::uint8_t TypedBlank = 0;
  std::uint8_t TypingGroup = 0;  // 0 typing, 1 deleting single characters
  std::uint8_t UndoWithPrevious = 0;
  std::vector<std::unique_ptr<TSubOperation>> SubOperations;
  TDoc* Doc;
  std::uint8_t UndoName;
  TCompoundFragment SelectionBefore;
  TCompoundFragment SelectionAfter;
  TDocPosition CaretBefore;
  TDocPosition CaretAfter;
  std::uint8_t ScrollToCaret = 1;
  TOperation* Linked = nullptr;
  TDoc* ActivateAfterUndo = nullptr;
  TDoc* ActivateAfterRedo = nullptr;

 private:
  void RestoreFieldTexts(const std::unique_ptr<TWideStringList>& texts, TField* container);
  void Run(bool undo);
};

// An operation recorded by a block of code of its own: opened on creation, closed by Close,
// which hands it over for TDoc::CommitOperation. Left without Close (an exception from the
// block), it is closed and taken back (TOperation::Revert), so nothing half-done stays.
class TRecordedOperation {
 public:
  TRecordedOperation(TDoc& doc, std::uint8_t undoName);
  ~TRecordedOperation();
  TRecordedOperation(const TRecordedOperation&) = delete;
  TRecordedOperation& operator=(const TRecordedOperation&) = delete;

  TOperation& Operation() { return *operation_; }
  std::unique_ptr<TOperation> Close();

 private:
  TDoc& doc_;
  std::unique_ptr<TOperation> operation_;
};

// Runs changes as one recorded operation (TRecordedOperation) in a change scope. When they
// changed something in a shown document, place sets the pending post actions' selection and
// caret (after the changes), the post actions run (without scrolling to the caret unless
// scroll) and the operation is committed: true. False when it was dropped (nothing changed, or
// the document is hidden).
bool RunRecordedOperation(TDoc& doc, std::uint8_t undoName, const std::function<void()>& changes,
                          const std::function<void(TPostActions&)>& place, bool scroll);

// The program-wide serial of the last operation created (0 before the first).
std::int32_t LastOperationSerial();
