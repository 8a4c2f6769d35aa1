// Objects anchored in paragraph text: fields, bookmarks, note texts and references, note-number
// marks and header/footer containers. Each is a TField held by the document's Fields and named
// by its handle in a start tag (30) and an end tag (31) of the content stream.
//
// Field positions are kept where the tags stand as the document changes (TDoc keeps them:
// paragraphs that come and go shift them, changed paragraphs are rescanned); flag 83 asks for
// a full rescan. An update keeps Fields in the order of the starts, which lookups search by
// binary search (TDoc::FindFieldSpan), and rebuilds the bookmark names when they changed.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "document/Document.h"
#include "document/EditServices.h"
#include "document/OperationBodies.h"
#include "document/Positions.h"
#include "foundation/Content.h"
#include "platform/Core.h"

class TDoc;
class TSection;

// Field type numbers the model itself looks at (the index of the name in FieldNames).
inline constexpr std::uint8_t ftStyleRef = 10;
inline constexpr std::uint8_t ftNumWords = 27;
inline constexpr std::uint8_t ftDate = 31;
inline constexpr std::uint8_t ftTime = 32;
inline constexpr std::uint8_t ftSymbol = 57;
inline constexpr std::uint8_t ftNoteRef = 72;
// Any field type / the kinds other than bookmark, note text and header/footer container.
inline constexpr std::uint8_t ftAny = 255;
inline constexpr std::uint8_t fkAnyText = 255;

// A set of field types 0..95.
class TFieldTypeSet {
 public:
  constexpr TFieldTypeSet() = default;
  constexpr TFieldTypeSet(std::initializer_list<int> types) {
    for (int t : types) Include(t);
  }
  constexpr void Include(int type) {
    if (type >= 0 && type < 96) bits_[type / 32] |= 1u << (type % 32);
  }
  constexpr void Exclude(int type) {
    if (type >= 0 && type < 96) bits_[type / 32] &= ~(1u << (type % 32));
  }
  constexpr bool Contains(int type) const {
    return type >= 0 && type < 96 && (bits_[type / 32] & (1u << (type % 32))) != 0;
  }
  constexpr bool Empty() const { return (bits_[0] | bits_[1] | bits_[2]) == 0; }

 private:
  std::uint32_t bits_[3] = {0, 0, 0};
};

// The types whose results the program computes itself, as a set and as the mask an update of
// fields takes.
extern const TFieldTypeSet UpdatableFieldTypes;
std::bitset<256> UpdatableFieldTypeMask();  // a TFieldTypeMask

class TField {
 public:
  TField() = default;
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  std::uint8_t Kind = fkField;  // TFieldKind
  TDocPosition Start;           // of the start tag, kept by TDoc::UpdateFieldPositions
  TDocPosition End;             // of the end tag
  std::int32_t StartTag = -1;    // the start tag's place among the paragraph's extent tags;
                                // -1 while it stands in no paragraph
  std::uint8_t StartsNested = 0;
  std::uint8_t EndsNested = 0;
  WideString Result;            // the result as last computed
  std::uint8_t FieldType = 0;   // index in FieldNames
  AnsiString Instruction;       // kind 0: the instruction; kind 1: the bookmark's name
  std::uint8_t IsEndnote = 0;   // kind 2
  TField* NoteReference = nullptr;  // kind 2
  std::int32_t Number = 0;          // kind 3
  TField* NoteText = nullptr;       // kind 3
  std::uint8_t AutoNumbered = 0;    // kind 3
  AnsiString NumberText;            // kinds 3 and 4

  // PAGEREF and NOTEREF: the instruction carries "\h".
  bool HasHyperlinkSwitch() const;
  // NOTEREF: the note reference its bookmark points to, nullptr when none.
  TField* FindNoteReference(TDoc& doc) const;
  // Note reference: Number := number and the number text in the section's footnote (endnote)
  // number format; true when the number text changed.
  bool SetNoteNumber(const TSection& section, std::int32_t number);
};

// The document's owning pointer for a new field.
TOwnedPtr<TField> MakeField(std::uint8_t kind);

// Fields through the services of the editing code: the field queries of TDoc behind the
// IOperationServices slot. Register it at start-up (tests register it for their lifetime).
class TFieldOperationServices : public IOperationServices {
 public:
  void UpdateFieldPositions(TDoc& doc) override;
  TField* FindFieldAt(TDoc& doc, const TDocPosition& position, TDocRange* range, std::uint8_t fieldType,
                      std::uint8_t kind) override;
  bool GetFieldRange(TDoc& doc, TField* field, TDocRange& range) override;
  TField* NoteReferenceOf(TDoc& doc, TField* noteText) override;
  bool BookmarkExists(TDoc& doc, const AnsiString& name) override;
  // Renumbers the lists (UpdateListNumbers) and lays the paragraphs whose label changed out
  // again.
  void UpdateListNumbers(TDoc& doc) override;
  void UpdateListNumbersFrom(TDoc& doc, std::int32_t firstPar) override;
  // The bookmarks of the table of contents opcode 38 removes (TableOfContents.cpp).
  std::vector<AnsiString> CollectTableOfContentsBookmarks(TDoc& doc) override;
  // The texts the updatable fields of a header or footer show, and putting them back when an
  // edit of it is undone or redone (FieldResults.cpp).
  void CollectFieldTexts(TDoc& doc, TField* container, TWideStringList& texts) override;
  void RestoreFieldTexts(TDoc& doc, TField* container, const TWideStringList& texts) override;
};
TFieldOperationServices& FieldOperationServices();

// What paragraphs, formats and writers ask of the fields a tag names, answered from the
// document's TField objects (and list levels from its lists).
class TFieldEditServices : public IEditServices {
 public:
  int FieldKind(const TDoc* doc, std::int32_t field) override;
  bool IsSymbolField(const TDoc* doc, std::int32_t field) override;
  bool IsAutoNumberedNote(const TDoc* doc, std::int32_t field, bool& endnote) override;
  bool SetNoteNumber(TDoc* doc, std::int32_t field, TSection* section, std::int32_t number) override;
  bool GetNoteNumberText(const TDoc* doc, std::int32_t field, AnsiString& text) override;
  void SetNoteNumberText(TDoc* doc, std::int32_t field, const AnsiString& text) override;
  bool GetListLevel(const TDoc* doc, std::int32_t list, std::int32_t level, TListLevelInfo& info) override;
};
TFieldEditServices& FieldEditServices();

// Registers FieldOperationServices and FieldEditServices for the life of the object and puts
// back what was there.
class TFieldServicesScope {
 public:
  TFieldServicesScope();
  TFieldServicesScope(const TFieldServicesScope&) = delete;
  TFieldServicesScope& operator=(const TFieldServicesScope&) = delete;

 private:
  platform::TScopedService<IOperationServices> operations_;
  platform::TScopedService<IEditServices> edit_;
};
