// What the paragraph asks of the editing code that owns fields, lists and notes: the kind and
// note number of a field named by a content tag, and the numbering of a list level. The owner
// registers its implementation at start-up; until then (and in tests that register none) the
// plain services answer: every field is a plain field, no list level is numbered.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TSection;

// What a paragraph needs to know of one level of a list.
struct TListLevelInfo {
  bool Numbered = false;  // the level has a numbering format
  // The character after the number: 0 tab, 1 space, 2 nothing.
  std::int32_t Follower = 0;
};

inline constexpr std::int32_t lfTab = 0;
inline constexpr std::int32_t lfSpace = 1;
inline constexpr std::int32_t lfNone = 2;

class IEditServices {
 public:
  virtual ~IEditServices() = default;

  // The kind of the field a tag names (TFieldKind); fkField (0) when unknown.
  virtual int FieldKind(const TDoc* /*doc*/, std::int32_t /*field*/) { return 0; }
  // The field is a SYMBOL field.
  virtual bool IsSymbolField(const TDoc* /*doc*/, std::int32_t /*field*/) { return false; }
  // The field is an automatically numbered note reference; endnote: its note text is an
  // endnote.
  virtual bool IsAutoNumberedNote(const TDoc* /*doc*/, std::int32_t /*field*/, bool& endnote) {
    endnote = false;
    return false;
  }
  // Gives a note reference its number, formatted in the note number format of the section
  // (endnote format for an endnote); when the number text changes, every paragraph of the
  // note's text is marked changed. True when the number text changed.
  virtual bool SetNoteNumber(TDoc* /*doc*/, std::int32_t /*field*/, TSection* /*section*/,
                             std::int32_t /*number*/) {
    return false;
  }
  // The number text of a note reference or note-number mark; false when the field is unknown.
  virtual bool GetNoteNumberText(const TDoc* /*doc*/, std::int32_t /*field*/, AnsiString& text) {
    text.clear();
    return false;
  }
  // Sets the number text of a note-number mark.
  virtual void SetNoteNumberText(TDoc* /*doc*/, std::int32_t /*field*/, const AnsiString& /*text*/) {}
  // The level of a list definition (list handle as in TParFormat.List) that a paragraph of
  // that ListLevel shows: the level itself in a multilevel list, level 0 in a single-level
  // list. False when the list is unknown.
  virtual bool GetListLevel(const TDoc* /*doc*/, std::int32_t /*list*/, std::int32_t /*level*/,
                            TListLevelInfo& /*info*/) {
    return false;
  }
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<IEditServices> EditServicesSlot{
    "edit services", platform::PlainService};
inline IEditServices& EditServices() { return EditServicesSlot.Get(); }
