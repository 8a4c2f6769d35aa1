// Sub-operations: the primitive, undoable changes every editing operation is made of, and the
// three that change text.
//
// The swap discipline: a sub-operation keeps the values that are to be in force after its next
// run; Undo exchanges them with the document's current ones, so the same routine serves as
// redo. An operation body creates a sub-operation, fills it, runs Redo once to make the change
// and hands it to TDoc::AddSubOperation.
//
// Insertion streams: content travels into a document, and removed content is held, as the
// items of a paragraph content stream plus two raw markers: a paragraph break (byte 29) and,
// directly after a break, a paragraph-format record (byte 30 and the 76 bytes of the TParFormat
// of the paragraph that the break ended, 19 little-endian int32 fields in record order).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "platform/Core.h"

inline constexpr std::uint8_t StreamParBreak = 29;
inline constexpr std::uint8_t StreamParFormat = 30;
inline constexpr std::int32_t ParFormatRecordSize = 76;
inline constexpr std::int32_t StreamParFormatItemSize = 1 + ParFormatRecordSize;

// Appends a paragraph break, and the paragraph-format record when format is given.
void AppendStreamBreak(TMemory& stream, const TParFormat* format);
// The 76 bytes of a paragraph-format record, field by field.
void WriteParFormatRecord(std::uint8_t* dest, const TParFormat& format);
TParFormat ReadParFormatRecord(const std::uint8_t* source);

// One paragraph's share of an insertion stream: the content bytes [Begin, End) and the format
// record that follows the break that ends it (when there is one).
struct TStreamPart {
  std::int32_t Begin = 0;
  std::int32_t End = 0;
  bool HasFormat = false;
  TParFormat Format;
};
// Splits a stream at its paragraph breaks: breaks + 1 parts. A damaged item ends the stream
// (what follows it is dropped), so the parts are always well-formed content.
std::vector<TStreamPart> SplitInsertionStream(const TMemory& stream);

class TSubOperation {
 public:
  explicit TSubOperation(TDoc& doc) : Doc(&doc) {}
  virtual ~TSubOperation() = default;
  TSubOperation(const TSubOperation&) = delete;
  TSubOperation& operator=(const TSubOperation&) = delete;

  // Performs the change in one direction.
  virtual void Undo() = 0;
  // The other direction; for swap classes the same routine.
  virtual void Redo() { Undo(); }

  TDoc* Doc;
};

// Inserts or deletes content (the primitive behind typing, deleting, pasting and most
// structural edits). Every run toggles ContentPresent.
class TInsDelOperation : public TSubOperation {
 public:
  // contentPresent 1: the first run deletes the content between Start and End; 0: the first
  // run inserts Stream at Start.
  TInsDelOperation(TDoc& doc, std::uint8_t contentPresent);
  ~TInsDelOperation() override;

  void Undo() override;

  // Content inserted into one paragraph and in the document, holding nothing of its own: what
  // the history can keep as a record.
  bool IsPlainInsertion() const {
    return ContentPresent == 1 && BreakCount == 0 && EndPar == StartPar && Stream.Size() == 0 &&
           heldSections_.empty() && heldFields_.empty() && joinMarks_ < 0;
  }

  // Such an insertion undone: its text, taken out again, is the stream.
  bool IsUndonePlainInsertion() const {
    return ContentPresent == 0 && BreakCount == 0 && EndPar == StartPar && heldSections_.empty() &&
           heldFields_.empty() && joinMarks_ < 0;
  }

  // After an insertion (ContentPresent 1): End, where the caret goes; otherwise Start.
  void GetContentEnd(std::int32_t& par, std::int32_t& offset) const;

  // A body that hands over a stream naming sections or fields that are not in the document's
  // lists gives them to the sub-operation, which enters them on insertion.
  void HoldSection(std::unique_ptr<TSection> section);
  void HoldField(TOwnedPtr<TField> field);
  // Moves what this one holds to another sub-operation (used by text moves).
  void HandHeldObjectsTo(TInsDelOperation& other);
  // The extent marks the start paragraph kept where a deletion across paragraphs joined it
  // (-1 when no join was made). An insertion across paragraphs at that place leaves the marks
  // beyond that count with the text after the split; a text move hands the count from its
  // deletion to the insertion of its next run.
  std::int32_t JoinMarks() const { return joinMarks_; }
  void SetJoinMarks(std::int32_t marks) { joinMarks_ = marks; }

  std::int32_t KeptMarks = NotSet;
  std::uint8_t Story = stMain;
  std::uint8_t ContentPresent = 0;
  std::int32_t StartPar = 0;
  std::int32_t StartOffset = 0;
  std::int32_t EndPar = 0;
  std::int32_t EndOffset = 0;
  std::int32_t CharCount = 0;
  std::int32_t BreakCount = 0;
  std::uint8_t OwnsObjects = 1;
  TMemory Stream;

  // The formats of the first character of the last deleted range and of the character at its
  // end, recorded before the deletion.
  TCharFormat EdgeFormatStart;
  TCharFormat EdgeFormatEnd;

 private:
  void InsertInParagraph();
  void DeleteInParagraph();
  void InsertAcrossParagraphs();
  void DeleteAcrossParagraphs();
  void SaveRangeEdgeFormats(const TPar& first, std::int32_t startOffset, const TPar& last,
                            std::int32_t endOffset);
  // Enters (insertion) or takes out (deletion) the sections and fields the stream names.
  void RegisterStreamObjects(const TMemory& stream, bool inserting);
  void ApplyZoomModeAgain();

  std::vector<std::unique_ptr<TSection>> heldSections_;
  std::vector<TOwnedPtr<TField>> heldFields_;
  // Set by a deletion across paragraphs: the extent marks the start paragraph kept at the join.
  std::int32_t joinMarks_ = -1;
};

// Replaces characters by the same number of characters (field results refreshed in place).
// The span must be text bytes only and the text must have no zero byte; a run that finds this
// broken (or the span outside the paragraph) changes nothing and returns false from Apply.
class TFastReplaceTextOperation : public TSubOperation {
 public:
  TFastReplaceTextOperation(TDoc& doc, std::int32_t par, std::int32_t offset, AnsiString text);
  void Undo() override { Apply(); }
  // The span of length characters at (par, offset) can be replaced this way.
  static bool CanReplace(const TDoc& doc, std::int32_t par, std::int32_t offset, std::int32_t length);
  bool Apply();

  std::int32_t Par;
  std::int32_t Offset;
  AnsiString Text;
};

// Moves a block of text inside a document. After every run the six positions describe the
// reverse move. A target inside the block or directly behind it (source start <= target <=
// source end: the text would stay where it is) is refused: the run changes nothing and Apply
// returns false.
class TMoveTextOperation : public TSubOperation {
 public:
  explicit TMoveTextOperation(TDoc& doc) : TSubOperation(doc) {}
  // The move of the block from source start to end in front of target.
  TMoveTextOperation(TDoc& doc, const TDocPosition& sourceStart, const TDocPosition& sourceEnd,
                     const TDocPosition& target)
      : TSubOperation(doc), SourceStartPar(sourceStart.Par), SourceStartOffset(sourceStart.Offset),
        SourceEndPar(sourceEnd.Par), SourceEndOffset(sourceEnd.Offset), TargetPar(target.Par),
        TargetOffset(target.Offset) {}
  void Undo() override { Apply(); }
  // The move can be made: a non-empty block and a target outside it, all inside the document.
  static bool CanMove(const TDoc& doc, const TDocPosition& sourceStart, const TDocPosition& sourceEnd,
                      const TDocPosition& target);
  bool Apply();

  std::int32_t KeptMarks = NotSet;
  std::int32_t SourceStartPar = 0;
  std::int32_t SourceStartOffset = 0;
  std::int32_t SourceEndPar = 0;
  std::int32_t SourceEndOffset = 0;
  std::int32_t TargetPar = 0;
  std::int32_t TargetOffset = 0;

 private:
  // The join marks of the last run's deletion, for the insertion of the next run.
  std::int32_t joinMarks_ = -1;
};

// Content positions the sub-operations work at: the content offset of character n (the end of
// the content for n at or past the last character), and just after character n (that offset
// plus the character's own length).
std::int32_t CharOffset(const TPar& par, std::int32_t n);
std::int32_t JustAfterChar(const TPar& par, std::int32_t n);
// An extent tag (start or end of an anchored object) stands at the offset.
bool ExtentTagAt(const TMemory& content, std::int32_t offset);

// Resets a paragraph's spell-check bookkeeping: stamp and checked span. The list numbering
// fields beside them stay.
void ResetParagraphSpellState(TPar& par);
