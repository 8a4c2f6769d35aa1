// Sub-operations that rearrange paragraphs and change what hangs off the text: sorting and
// moving paragraphs, the size and image of pictures and objects, sections and their breaks,
// header/footer assignments, page numbering, note settings, and the field, bookmark and note
// marks in the text. All but TAssignSectOperation exchange stored and current values in one
// routine for both directions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "document/SubOperation.h"
#include "foundation/FormatRecords.h"

class TField;

// ---------------------------------------------------------------------------------------------
// Sorts the paragraphs FirstPar..LastPar by their text in the collation of the user's locale
// (texts the collation finds equal by length, then by their bytes). The first run records every
// exchange; later runs replay them backwards.
class TSortParsOperation : public TSubOperation {
 public:
  TSortParsOperation(TDoc& doc, std::uint8_t descending, std::int32_t lastPar, std::int32_t firstPar);
  void Undo() override;

  // The comparison of two paragraphs: -1, 0 or 1 (0 for a paragraph with itself).
  static int CompareParagraphs(TPar& a, TPar& b);

  std::uint8_t Applied = 0;
  std::int32_t MovedFrom = NotSet;  // the lowest position an exchange touched; NotSet: none
  std::vector<std::int32_t> Exchanges;  // pairs of positions
  std::int32_t FirstPar;
  std::int32_t LastPar;
  std::uint8_t Descending;

 private:
  void Sort();
  void QuickSort(std::int32_t l, std::int32_t r);
  int Compare(std::int32_t a, std::int32_t b) const;
  void Exchange(std::int32_t a, std::int32_t b);
  // While sorting: the UTF-16 texts of the span by position.
  std::vector<const WideString*> texts_;
};

// Moves Count whole paragraphs from FirstPar in front of list position TargetPar and turns
// itself into the reverse move. A target inside the block is refused (Apply returns false and
// nothing changes); a target directly behind it leaves the paragraphs where they are.
class TMoveParsOperation : public TSubOperation {
 public:
  explicit TMoveParsOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override { Apply(); }
  static bool CanMove(const TDoc& doc, std::int32_t firstPar, std::int32_t count, std::int32_t targetPar);
  bool Apply();

  std::int32_t FirstPar = 0;
  std::int32_t Count = 0;
  std::int32_t TargetPar = 0;
  std::uint8_t CrossesStories = 0;
  std::uint8_t SourceStory = stMain;
  std::uint8_t TargetStory = stMain;
};

// ---------------------------------------------------------------------------------------------
// Pictures and embedded objects.

// An object's size and scale. Geometry starts as the object's own; the body puts the new values
// into it before the first run.
class TFormatObjOperation : public TSubOperation {
 public:
  TFormatObjOperation(TDoc& doc, std::int32_t par, TDocObject* object);
  void Undo() override;

  TDocObject* Object;
  TObjectGeometry Geometry;
  std::int32_t Par;  // the paragraph the object stands in
};

// An object's image. The image that is out of the object belongs to the sub-operation and is
// freed with it; the one that leaves the object is packed first. The object moves to the end of
// the document's picture list.
class TChangeObjImageOperation : public TSubOperation {
 public:
  TChangeObjImageOperation(TDoc& doc, std::int32_t par, std::unique_ptr<TDocObjectImage> image, TDocObject* object);
  void Undo() override;

  TDocObject* Object;
  std::unique_ptr<TDocObjectImage> Image;
  std::int32_t Par;
};

// ---------------------------------------------------------------------------------------------
// Sections.

// The column and break settings of the sections of a range. The request's NotSet fields (255
// for the break kind) keep each section's own; EqualColumns -1 keeps equal columns only where a
// section has several of them.
class TFormatSectOperation : public TSubOperation {
 public:
  TFormatSectOperation(TDoc& doc, const TSectionFormat& request, const TDocRange& range);
  void Undo() override;

  std::vector<TSectionFormat> Formats;
  TDocRange Range;
};

// Every setting of two sections.
class TExchangeSectFormattingOperation : public TSubOperation {
 public:
  TExchangeSectFormattingOperation(TDoc& doc, TSection* sectionB, TSection* sectionA)
      : TSubOperation(doc), SectionA(sectionA), SectionB(sectionB) {}
  void Undo() override;

  TSection* SectionA;
  TSection* SectionB;
};

// Gives Target all settings of Source, the header/footer containers by reference (redo), or
// puts Target's saved settings back (undo).
class TAssignSectOperation : public TSubOperation {
 public:
  explicit TAssignSectOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;
  void Redo() override;

  TSectionFormat SavedFormat;
  TPageSetup SavedPageSetup;
  std::array<TField*, HeaderFooterSlots> SavedHeaderFooters{};
  std::int32_t SavedPageNumberFormat = 0;
  std::int32_t SavedPageNumberStart = -1;
  TNoteOptions SavedFootnotes;
  TNoteOptions SavedEndnotes;
  TSection* Target = nullptr;
  TSection* Source = nullptr;
};

// A section's six header/footer containers.
class TChangeSectHeadersOperation : public TSubOperation {
 public:
  explicit TChangeSectHeadersOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  TSection* Section = nullptr;
  std::array<TField*, HeaderFooterSlots> HeaderFooters{};
};

// The kind of the section break that ends paragraph Par.
class TChangeSectBreakOperation : public TSubOperation {
 public:
  TChangeSectBreakOperation(TDoc& doc, std::uint8_t breakKind, std::int32_t par)
      : TSubOperation(doc), Par(par), BreakKind(breakKind) {}
  void Undo() override;

  std::int32_t Par;
  std::uint8_t BreakKind;
};

// The page numbering (format, first number) of the sections of a range.
struct TPageNumbering {
  std::int32_t Format = 0;
  std::int32_t Start = -1;
};
class TFormatPageNumberOperation : public TSubOperation {
 public:
  TFormatPageNumberOperation(TDoc& doc, const TPageNumbering& numbering, const TDocRange& range);
  void Undo() override;

  std::vector<TPageNumbering> Numbering;
  TDocRange Range;
};

// Note options of the sections of a range and the document's note mark formats. The endnote
// position is one setting for the whole document.
class TFormatNotesOperation : public TSubOperation {
 public:
  TFormatNotesOperation(TDoc& doc, const TCharFormat& endnoteMarkFormat, const TCharFormat& footnoteMarkFormat,
                        const TNoteOptions& endnoteOptions, const TNoteOptions& footnoteOptions,
                        const TDocRange& range);
  void Undo() override;

  std::uint8_t Changed = 0;
  std::vector<TNoteOptions> FootnoteOptions;
  std::vector<TNoteOptions> EndnoteOptions;
  TCharFormat FootnoteMarkFormat;
  TCharFormat EndnoteMarkFormat;
  TDocRange Range;
};

bool SameNoteOptions(const TNoteOptions& a, const TNoteOptions& b);

// Turns footnotes into endnotes and back (the note texts' IsEndnote).
class TConvertNotesOperation : public TSubOperation {
 public:
  explicit TConvertNotesOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  std::vector<TField*> Notes;
};

// ---------------------------------------------------------------------------------------------
// Fields.

inline constexpr std::uint8_t fmStartMark = 1;
inline constexpr std::uint8_t fmEndMark = 2;
inline constexpr std::uint8_t fmBothMarks = 3;
// A mark count that puts the mark behind every extent mark at its position.
inline constexpr std::int32_t AfterAllMarks = 0x7FFFFFFF;

// Inserts (Present 0) or removes (Present 1) the extent marks of an anchored object. The marks
// keep their place among other objects' marks at the same position through the counts of marks
// in front of them. With both marks out of the document the sub-operation owns the field.
class TInsDelFieldOperation : public TSubOperation {
 public:
  TInsDelFieldOperation(TDoc& doc, std::uint8_t present, TField* field);
  ~TInsDelFieldOperation() override;
  void Undo() override;

  // A new field that is not in the document's Fields yet: held until the marks go in.
  void HoldField(TOwnedPtr<TField> field);
  bool HoldsField() const { return held_ != nullptr; }

  std::uint8_t Present;
  TField* Field;
  std::uint8_t Marks = fmBothMarks;
  std::int32_t StartPar = 0;
  std::int32_t StartOffset = 0;
  std::int32_t StartMarksBefore = 0;
  std::int32_t EndPar = 0;
  std::int32_t EndOffset = 0;
  std::int32_t EndMarksBefore = 0;

 private:
  void InsertMark(std::int32_t par, std::int32_t offset, std::int32_t before, std::uint8_t code);
  // Returns the marks passed; NotSet when the mark is not there.
  std::int32_t RemoveMark(std::int32_t par, std::int32_t offset, std::uint8_t code);
  TOwnedPtr<TField> held_;
  // Where the field stood in the document's Fields when it was taken out (-1: never there).
  std::int32_t fieldIndex_ = -1;
};

// A field's instruction.
class TEditFieldOperation : public TSubOperation {
 public:
  explicit TEditFieldOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  TField* Field = nullptr;
  AnsiString Instruction;
};

// A field's type and instruction.
class TChangeFieldPropsOperation : public TSubOperation {
 public:
  explicit TChangeFieldPropsOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  TField* Field = nullptr;
  std::uint8_t FieldType = 0;
  AnsiString Instruction;
};
