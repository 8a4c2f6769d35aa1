// Field marks kept on the right side of edited text, and the operations on fields and
// bookmarks: adding and removing fields, changing their instructions, inserting a field over a
// placeholder, bookmarks with unique names, suggested names and the moves to bookmarks.
//
// The bookkeeping brackets every insertion and deletion of the editing primitives (through
// IEditingSeams): before the change the marks inside the range are lifted out of the text
// (whole fields inside a deleted range are removed), afterwards they are put back at the place
// where the text collapsed or ended. Each lift and placement is a sub-operation of the open
// operation that records the mark's place among the marks beside it, so undo puts every mark
// back in its nesting order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/EditingSeams.h"
#include "document/Positions.h"
#include "platform/Core.h"

class TDoc;
class TField;

class TFieldMarkSeams : public IEditingSeams {
 public:
  std::vector<std::string> OpenSeams() const override;
  void BeginMarkRelocation(TDoc& doc, const TDocPosition& start, const TDocPosition& end) override;
  void EndMarkRelocation(TDoc& doc, const TDocPosition& at) override;

 private:
  struct TPendingMark {
    TField* Field = nullptr;
    bool IsEnd = false;
    TDocPosition At;
  };
  struct TOpen {
    TDoc* Doc = nullptr;
    std::vector<TPendingMark> Marks;
  };
  // Open bookkeepings, innermost last (a move opens one at its source and one at its target).
  std::vector<TOpen> open_;
};
TFieldMarkSeams& FieldMarkSeams();

// One mark of a field lifted (present true) or placed behind `marksBefore` marks at its place;
// run and added to the open operation. A lift returns how many marks stood before the mark.
std::int32_t ChangeFieldMark(TDoc& doc, TField& field, bool isEnd, const TDocPosition& at, bool present,
                     std::int32_t marksBefore);
// A new field over the range: its start in front of all marks at its place, its end behind all
// marks at its place (the outermost extent at both ends).
TField* WrapRangeInField(TDoc& doc, TOwnedPtr<TField> field, const TDocRange& range);
// Both marks and the field out of the document (the text between stays).
void RemoveField(TDoc& doc, TField& field);
void SetFieldInstruction(TDoc& doc, TField& field, const AnsiString& instruction);
// A new field of the type over a placeholder ("a" for NUMWORDS, else "?") that replaces the
// selection: the innermost field at both ends. Its instruction is the type's name and the
// arguments.
TField* InsertField(TDoc& doc, std::uint8_t fieldType, const AnsiString* arguments);
// A bookmark over every selection range (the caret: an empty one); the first takes the name,
// the others the first free name + "_2", "_3", ...
void InsertBookmark(TDoc& doc, const AnsiString& name);
// The bookmark of that name (ignoring case) out of the document; false when there is none.
bool RemoveBookmark(TDoc& doc, const AnsiString& name);
// A name proposed for a bookmark over the range (an empty range: the sentence from the caret).
AnsiString MakeBookmarkName(TDoc& doc, const TDocRange& range);
// The name with word separators and quotation marks made "_", "_" before a leading digit and
// without trailing "_" (not yet made unique).
AnsiString CleanBookmarkName(const AnsiString& text);
// The caret to the bookmark (selecting it with select); false when there is none of that name.
bool GoToBookmark(TDoc& doc, const AnsiString& name, bool select);
// To the next (previous) bookmark in document order, round to the first (last).
bool GoToNextBookmark(TDoc& doc, bool next);
// The bookmark last reached by GoToBookmark (nullptr when none or gone).
TField* LastBookmark(const TDoc& doc);

// Registers the bodies of inserting and removing bookmarks, changing instructions, inserting
// fields, updating them and changing their types (off: removes them).
void RegisterFieldBodies(bool on = true);
// The bodies and the bookkeeping in the editing seams for the life of the object.
class TFieldBodiesScope {
 public:
  TFieldBodiesScope() : seams_(EditingSeamsSlot, FieldMarkSeams()) { RegisterFieldBodies(true); }
  ~TFieldBodiesScope() { RegisterFieldBodies(false); }
  TFieldBodiesScope(const TFieldBodiesScope&) = delete;
  TFieldBodiesScope& operator=(const TFieldBodiesScope&) = delete;

 private:
  platform::TScopedService<IEditingSeams> seams_;
};
