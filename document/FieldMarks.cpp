/*
 * Changes the marks and fields of a document through sub-operations: each change is built as an
 * operation object, carried out by its Redo, then handed to the document's open operation.
 * BeginMarkRelocation and EndMarkRelocation bracket a text change and must be called in pairs for
 * the same document; the marks wait between them on a stack of open entries. Bookmark functions
 * build on the same wrapping and removing helpers, and refresh the field positions before they
 * look names up. A map from document to bookmark remembers the last jump. RegisterFieldBodies
 * connects all this to the operation codes.
 */
#include "document/FieldMarks.h"

#include <algorithm>
#include <map>

#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldResults.h"
#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/StructSubOperations.h"
#include "foundation/CharClasses.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

namespace {

bool Same(const TDocPosition& a, const TDocPosition& b) { return a.Par == b.Par && a.Offset == b.Offset; }

TDocPosition At(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  MakePosition(par, offset, p);
  return p;
}

// Bookmarks, note texts and headers or footers keep their start mark in place when text is
// inserted there, so the new text falls inside them; other kinds start behind it.
bool LiftsWithText(const TField& f) { return f.Kind != fkBookmark && f.Kind != fkNoteText && f.Kind != fkHeaderFooter; }

// Calls fn(field, isEnd, offset) for the marks of the paragraph whose character offset lies in
// [from, to], in content order.
template <typename Fn>
void ForEachMark(TDoc& doc, std::int32_t parIndex, std::int32_t from, std::int32_t to, Fn fn) {
  // Marks have no width, so several can share one offset, and from = to = 0 visits just those in
  // front of the first character. The callback must not change the paragraph, because the cursor
  // is still walking its content; BeginMarkRelocation therefore collects first and lifts
  // afterwards.
  TPar* par = doc.Par(parIndex);
  if (par == nullptr) return;
  par->NormalizeTags();
  if (!par->MayHoldExtents()) return;
  std::int32_t counter = 0;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      counter += c.RunLength();
    } else if (c.IsCharacterTag()) {
      ++counter;
    } else if (c.IsExtentTag()) {
      if (counter > to) break;
      if (counter < from) continue;
      // A handle that resolves to no field is passed over.
      if (TField* f = doc.FieldHandles.Resolve(c.Value())) fn(*f, c.Code() == tcExtentEnd, counter);
    }
  }
}

// The field's start mark stands among the tags in front of the paragraph's first character.
bool StartsAtParagraphStart(TDoc& doc, std::int32_t parIndex, const TField& field) {
  bool found = false;
  ForEachMark(doc, parIndex, 0, 0, [&](TField& f, bool isEnd, std::int32_t) { found |= &f == &field && !isEnd; });
  return found;
}

std::map<const TDoc*, TField*>& LastBookmarks() {
  static std::map<const TDoc*, TField*> last;
  return last;
}

bool IsQuotationChar(unsigned char c) {
  switch (c) {
    case '"': case '\'': case '`': case 0x84: case 0x91: case 0x92: case 0x93: case 0x94: case 0xAB: case 0xBB:
      return true;
    default: return false;
  }
}

// The first of base + "_" + n (n from `from`) that no bookmark has.
AnsiString FirstFreeName(TDoc& doc, const AnsiString& base, int from) {
  // Has no upper limit: it ends at the first unused number. With "Part_2" taken, base "Part" and
  // from 2 give "Part_3".
  for (int n = from;; ++n) {
    AnsiString name = base + "_" + std::to_string(n);
    if (!doc.BookmarkExists(name, nullptr)) return name;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Single marks and whole fields

std::int32_t ChangeFieldMark(TDoc& doc, TField& field, bool isEnd, const TDocPosition& at, bool present,
                             std::int32_t marksBefore) {
  // The number is the field's state before Redo: 1 makes Redo take the mark out, 0 makes it put
  // the mark in.
  auto op = std::make_unique<TInsDelFieldOperation>(doc, present ? 1 : 0, &field);
  op->Marks = isEnd ? fmEndMark : fmStartMark;
  if (isEnd) {
    op->EndPar = at.Par;
    op->EndOffset = at.Offset;
    op->EndMarksBefore = marksBefore;
  } else {
    op->StartPar = at.Par;
    op->StartOffset = at.Offset;
    op->StartMarksBefore = marksBefore;
  }
  op->Redo();
  // Read after Redo, which fills in the count for a lift, and before the operation is moved away.
  const std::int32_t before = isEnd ? op->EndMarksBefore : op->StartMarksBefore;
  doc.AddSubOperation(std::move(op));
  return before;
}

namespace {

void RemoveBothMarks(TDoc& doc, TField& field) {
  TDocRange range;
  doc.GetFieldRange(field, range);
  auto op = std::make_unique<TInsDelFieldOperation>(doc, 1, &field);
  op->StartPar = range.Start.Par;
  op->StartOffset = range.Start.Offset;
  op->EndPar = range.End.Par;
  op->EndOffset = range.End.Offset;
  op->Redo();
  doc.AddSubOperation(std::move(op));
  if (LastBookmark(doc) == &field) LastBookmarks().erase(&doc);
}

// A new field with both marks: the start behind startBefore marks at its place, the end behind
// endBefore marks at its place.
TField* AddField(TDoc& doc, TOwnedPtr<TField> owned, const TDocPosition& start, std::int32_t startBefore,
                 const TDocPosition& end, std::int32_t endBefore) {
  // Taken before HoldField, because the move leaves the owning pointer empty.
  TField* field = owned.get();
  auto op = std::make_unique<TInsDelFieldOperation>(doc, 0, field);
  op->HoldField(std::move(owned));
  op->StartPar = start.Par;
  op->StartOffset = start.Offset;
  op->StartMarksBefore = startBefore;
  op->EndPar = end.Par;
  op->EndOffset = end.Offset;
  op->EndMarksBefore = endBefore;
  op->Redo();
  doc.AddSubOperation(std::move(op));
  return field;
}

}  // namespace

TField* WrapRangeInField(TDoc& doc, TOwnedPtr<TField> field, const TDocRange& range) {
  return AddField(doc, std::move(field), range.Start, 0, range.End, AfterAllMarks);
}

void RemoveField(TDoc& doc, TField& field) {
  // Copied before the marks go, so that the post actions get the selection as it stood before the
  // removal.
  const TCompoundFragment selection = doc.Selection;
  RemoveBothMarks(doc, field);
  doc.PendingPostActions.Selection = selection;
}

// Asks for no new result: the text between the marks stays until UpdateFields runs for the field.
void SetFieldInstruction(TDoc& doc, TField& field, const AnsiString& instruction) {
  auto op = std::make_unique<TEditFieldOperation>(doc);
  op->Field = &field;
  op->Instruction = instruction;
  op->Redo();
  doc.AddSubOperation(std::move(op));
}

TField* InsertField(TDoc& doc, std::uint8_t fieldType, const AnsiString* arguments) {
  TMemory placeholder;
  placeholder.AppendByte(fieldType == ftNumWords ? 'a' : '?');
  doc.ReplaceSelectionWithText(placeholder, 0);
  doc.ClearSelection(0);
  TOwnedPtr<TField> owned = MakeField(fkField);
  owned->FieldType = fieldType;
  // The check keeps a type beyond the table from indexing past the end of FieldNames.
  owned->Instruction = fieldType < FieldTypeCount ? FieldNames[fieldType] : AnsiString("?");
  if (arguments != nullptr) owned->Instruction += " " + *arguments;
  const TDocPosition end = doc.Caret;
  // The placeholder is one character and the caret stands behind it: a caret at offset 5 gives a
  // field from 4 to 5.
  const TDocPosition start = At(end.Par, std::max(end.Offset - 1, 0));
  // The mirror image of WrapRangeInField: the start goes behind the marks at its place and the end
  // in front of them, so fields that already meet here enclose the new one.
  TField* field = AddField(doc, std::move(owned), start, AfterAllMarks, end, 0);
  doc.PendingPostActions.Caret = end;
  doc.MergePostActions();
  return field;
}

// ---------------------------------------------------------------------------------------------
// The bookkeeping

std::vector<std::string> TFieldMarkSeams::OpenSeams() const {
  // The base class's list without the one seam that this class fills.
  std::vector<std::string> seams = IEditingSeams::OpenSeams();
  seams.erase(std::remove(seams.begin(), seams.end(), "mark relocation"), seams.end());
  return seams;
}

void TFieldMarkSeams::BeginMarkRelocation(TDoc& doc, const TDocPosition& start, const TDocPosition& endIn) {
  // Pushed even when the document has no fields: EndMarkRelocation closes the innermost entry of
  // the document and would otherwise close that of an enclosing bookkeeping.
  open_.push_back(TOpen{&doc, {}});
  if (doc.Fields.empty()) return;
  std::vector<TPendingMark>& list = open_.back().Marks;
  // Compared with the end as passed in, since the adjustment below can move the end of a plain
  // insertion into the next paragraph.
  const bool insertion = Same(start, endIn);
  TDocPosition end = endIn;
  // An end behind a paragraph's last character is the same place as the start of the next one:
  // with 10 characters in paragraph 3, (3, 10) becomes (4, 0). The last paragraph has no successor
  // and keeps its end.
  if (end.Par < doc.ParCount() - 1 && doc.Par(end.Par) != nullptr && end.Offset >= doc.Par(end.Par)->CharCount())
    end = At(end.Par + 1, 0);

  auto collect = [&](std::int32_t par, std::int32_t from, std::int32_t to) {
    ForEachMark(doc, par, from, to, [&](TField& f, bool isEnd, std::int32_t offset) {
      if (insertion) {
        // A field that starts here moves behind the new text; an empty one with its end.
        if (!isEnd && !LiftsWithText(f)) return;
        // The walk meets a start before its end, so an end whose field is not listed yet belongs
        // to a field that began earlier, or to a kind whose start stays; that end mark stays too.
        if (isEnd && std::none_of(list.begin(), list.end(), [&](const TPendingMark& m) { return m.Field == &f; })) return;
      }
      list.push_back(TPendingMark{&f, isEnd, At(par, offset)});
    });
  };
  if (start.Par == end.Par) {
    collect(start.Par, start.Offset, end.Offset);
  } else {
    // The largest 32-bit offset means up to the paragraph's end.
    collect(start.Par, start.Offset, 0x7FFFFFFF);
    for (std::int32_t p = start.Par + 1; p < end.Par; ++p) collect(p, 0, 0x7FFFFFFF);
    if (end.Par < doc.ParCount()) collect(end.Par, 0, end.Offset);
  }

  const bool withText = doc.Flag(dsMarksGoWithText);
  const bool keepSpanning = doc.Flag(dsKeepSpanningField);
  TDocRange story;
  doc.GetCaretStoryRange(story);
  std::vector<bool> drop(list.size(), false);
  // Decides the fate of each field that has both marks in the list: left in the text, removed as a
  // whole, or kept for lifting. A start at the very end of the range belongs to a field beyond it
  // and is just lifted.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TPendingMark& s = list[i];
    if (s.IsEnd || drop[i] || Same(s.At, end)) continue;
    std::size_t e = i + 1;
    while (e < list.size() && !(list[e].IsEnd && list[e].Field == s.Field)) ++e;
    if (e == list.size()) continue;  // the field will start where the text collapses
    const TPendingMark& m = list[e];
    // Out of the list but not removed: both marks stay in the text and share its fate.
    if (withText || s.Field->Kind == fkNoteReference) {
      drop[i] = drop[e] = true;
      continue;
    }
    // A field that covers exactly the range is kept on request: its marks are lifted and come back
    // around the place where the text collapsed.
    if (keepSpanning && Same(s.At, start) && Same(m.At, end)) continue;
    // Here the field is empty and stands at the start of the range. It survives unless the story
    // was empty or the range reaches the paragraph after the caret's story: with a story ending in
    // paragraph 7, an end of (8, 0) removes it.
    if (Same(m.At, start) && !doc.Flag(dsStoryWasEmpty) && (end.Offset != 0 || end.Par != story.End.Par + 1)) continue;
    // Has to come before the lifting below, because RemoveBothMarks asks the document for the
    // field's range and needs both marks in the text.
    RemoveBothMarks(doc, *s.Field);
    drop[i] = drop[e] = true;
  }
  std::vector<TPendingMark> kept;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!drop[i]) kept.push_back(list[i]);
  list = std::move(kept);
  // From last to first, so that each lift counts the earlier marks still standing beside it. Two
  // marks alone at one offset record 1 and then 0; undo, running backwards, puts the first back
  // and then the second behind it.
  for (std::size_t i = list.size(); i-- > 0;) ChangeFieldMark(doc, *list[i].Field, list[i].IsEnd, list[i].At, true, 0);
}

void TFieldMarkSeams::EndMarkRelocation(TDoc& doc, const TDocPosition& at) {
  // Searched from the innermost entry, since bookkeepings of other documents may be open above it.
  auto open = std::find_if(open_.rbegin(), open_.rend(), [&](const TOpen& o) { return o.Doc == &doc; });
  if (open == open_.rend()) return;
  std::vector<TPendingMark> marks = std::move(open->Marks);
  // The base of a reverse iterator points one element further on, so the step by one yields the
  // entry that was found.
  open_.erase(std::next(open).base());
  // In the order collected, each behind the marks already at its place, which restores the
  // nesting. A start is thus back in the text before its own end is checked against it.
  for (const TPendingMark& mark : marks) {
    TDocPosition target = at;
    // A place beyond the last paragraph becomes the one before that paragraph's last character.
    if (target.Par >= doc.ParCount()) target = At(doc.ParCount() - 1, doc.Par(doc.ParCount() - 1)->CharCount() - 1);
    // An end at a paragraph's start closes the paragraph before, unless the field starts there
    // too (an empty one).
    if (mark.IsEnd && target.Offset == 0 && target.Par > 0 && !StartsAtParagraphStart(doc, target.Par, *mark.Field))
      target = At(target.Par - 1, doc.Par(target.Par - 1)->CharCount());
    ChangeFieldMark(doc, *mark.Field, mark.IsEnd, target, false, AfterAllMarks);
  }
  // The note texts are sorted once, when the document's outermost bookkeeping closes; in between,
  // marks of an enclosing one may still be out of the text.
  const bool outermost = std::none_of(open_.begin(), open_.end(), [&](const TOpen& o) { return o.Doc == &doc; });
  if (outermost && !marks.empty()) SortNoteTexts(doc);
}

TFieldMarkSeams& FieldMarkSeams() {
  static TFieldMarkSeams seams;
  return seams;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

void InsertBookmark(TDoc& doc, const AnsiString& name) {
  const TCompoundFragment selection = doc.Selection;
  std::vector<TDocRange> ranges;
  if (selection.Count() == 0 || selection.IsCaretOnly()) {
    // Without a selection the bookmark stands at the caret (the selection's empty range does
    // not follow the caret).
    ranges.push_back(TDocRange{doc.Caret, doc.Caret});
  } else {
    // The ranges stay valid while bookmarks are added one after another, because marks take up no
    // character offsets.
    for (std::int32_t i = 0; i < selection.Count(); ++i) ranges.push_back(*selection.GetRange(i));
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    TOwnedPtr<TField> bookmark = MakeField(fkBookmark);
    if (i == 0) {
      bookmark->Instruction = name;
    } else {
      // Refreshed in each round so that the search for a free name takes in the bookmarks this
      // loop has just added.
      doc.UpdateFieldPositions();
      bookmark->Instruction = FirstFreeName(doc, name, 2);
    }
    WrapRangeInField(doc, std::move(bookmark), ranges[i]);
  }
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection = selection;
  doc.MergePostActions();
}

bool RemoveBookmark(TDoc& doc, const AnsiString& name) {
  doc.UpdateFieldPositions();
  for (const auto& [bookmark, field] : doc.BookmarkNames) {
    if (field != nullptr && SameTextIgnoreCase(bookmark, name)) {
      // Returns straight after the removal: the loop must not go on over a name list whose field
      // was taken out.
      RemoveField(doc, *field);
      return true;
    }
  }
  return false;
}

// The order of the steps matters: replacing, then the digit check, then trimming the end. The text
// 7' becomes "7_", "_7_" and finally "_7". Leading underscores stay, and a text made up of
// separators and quotation marks ends up empty, which MakeBookmarkName checks for.
AnsiString CleanBookmarkName(const AnsiString& text) {
  AnsiString name = text;
  for (char& ch : name) {
    // With a signed char, bytes above 127 would be negative and miss the cases of IsQuotationChar.
    const auto c = static_cast<unsigned char>(ch);
    if (IsWordSeparator(c) || IsQuotationChar(c)) ch = '_';
  }
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(name.begin(), '_');
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// Tries the text of the range, then the list number of its first paragraph, and falls back to
// "Bookmark_1" and onwards when cleaning leaves nothing.
AnsiString MakeBookmarkName(TDoc& doc, const TDocRange& rangeIn) {
  TDocRange range = rangeIn;
  if (IsRangeEmpty(range)) {
    doc.GetSentenceAt(doc.Caret, range);
    // A caret strictly inside the sentence cuts off what stands before it; at the sentence's start
    // the whole sentence is used.
    if (PositionBefore(range.Start, doc.Caret) && PositionBefore(doc.Caret, range.End)) range.Start = doc.Caret;
  }
  AnsiString text;
  doc.GetParagraphRangeText(range, text);
  // The limit applies before cleaning and numbering, so the final name can be longer: 40 letters
  // that are already taken give 42 characters with "_1".
  if (text.size() > 40) text.resize(40);
  if (text.empty()) {
    if (TPar* par = doc.Par(range.Start.Par)) {
      WideString number;
      par->GetListNumberText(number);
      text = WideToAnsi(number);
      if (text.size() > 40) text.resize(40);
    }
  }
  AnsiString name = CleanBookmarkName(text);
  if (name.empty()) return FirstFreeName(doc, "Bookmark", 1);
  if (doc.BookmarkExists(name, nullptr)) return FirstFreeName(doc, name, 1);
  return name;
}

TField* LastBookmark(const TDoc& doc) {
  auto it = LastBookmarks().find(&doc);
  if (it == LastBookmarks().end()) return nullptr;
  // Only a bookmark of this document (another may live where a freed one was).
  TField* field = it->second;
  // Compares addresses without reading through the remembered pointer, which may be stale.
  const bool present = std::any_of(doc.Fields.begin(), doc.Fields.end(), [&](const auto& f) { return f.get() == field; });
  return present ? field : nullptr;
}

bool GoToBookmark(TDoc& doc, const AnsiString& name, bool select) {
  doc.UpdateFieldPositions();
  TField* bookmark = nullptr;
  for (const auto& [text, field] : doc.BookmarkNames)
    if (field != nullptr && SameTextIgnoreCase(text, name)) {
      bookmark = field;
      break;
    }
  if (bookmark == nullptr) return false;
  // Copied before the caret moves, so both ends come from the same state of the document.
  const TDocRange range{bookmark->Start, bookmark->End};
  {
    // Scrolling is held back while the caret goes to the end and the selection is made. The end is
    // then scrolled into view once, and the caret goes to the start last, so it finishes there.
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.SetCaret(range.End.Par, range.End.Offset, LastLineHint, 4);
    if (select) doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
  }
  CaretServices().ScrollCaretIntoView(doc, 1);
  doc.SetCaret(range.Start.Par, range.Start.Offset, LastLineHint, 0);
  LastBookmarks()[&doc] = bookmark;
  return true;
}

bool GoToNextBookmark(TDoc& doc, bool next) {
  if (doc.Fields.empty()) return false;
  // Document order whatever order the names are listed in.
  doc.UpdateFieldPositions();
  std::vector<TField*> order;
  for (const auto& f : doc.Fields)
    if (f->Kind == fkBookmark && f->StartTag >= 0) order.push_back(f.get());
  if (order.empty()) return false;
  TDocPosition reference = doc.Caret;
  // With a selection the search starts at the edge that faces the direction of travel, so a
  // selected bookmark is not found again.
  if (doc.HasSelection()) reference = next ? doc.Selection.First().End : doc.Selection.First().Start;
  TField* target = nullptr;
  // Both comparisons are strict, which passes over the bookmark the caret stands in. With
  // bookmarks at 2 to 4 and 10 to 12 and the caret at 10, the next one wraps round to the first,
  // and the previous one is also the first, as its end 4 lies before 10.
  if (next) {
    for (TField* f : order)
      if (PositionBefore(reference, f->Start)) {
        target = f;
        break;
      }
    if (target == nullptr) target = order.front();
  } else {
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (PositionBefore((*it)->End, reference)) {
        target = *it;
        break;
      }
    if (target == nullptr) target = order.back();
  }
  return GoToBookmark(doc, target->Instruction, false);
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

// An unchecked cast: the parameters must not be null and must have the type that belongs to the
// operation code.
template <typename T>
const T& As(const TOpParams* params) {
  return static_cast<const T&>(*params);
}

}  // namespace

void RegisterFieldBodies(bool on) {
  // Switching off goes through the same list with an empty body, so both directions cover the same
  // codes.
  auto reg = [on](TOperationCode code, TOperationBody body) { RegisterOperationBody(code, on ? std::move(body) : nullptr); };
  reg(ocInsertBookmark, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    InsertBookmark(doc, As<TInsertBookmarkParams>(p).Name);
  });
  reg(ocRemoveBookmark, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    RemoveBookmark(doc, As<TRemoveBookmarkParams>(p).Name);
  });
  reg(ocSetFieldInstruction, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TSetFieldInstructionParams>(p);
    if (params.Field != nullptr) SetFieldInstruction(doc, *params.Field, params.Instruction);
  });
  reg(ocInsertField, [](TDoc& doc, const TOpParams* p, TOperationBodyResult& result) {
    const auto& params = As<TInsertFieldParams>(p);
    // Hands the new field back to whoever ran the operation.
    result.NewField = InsertField(doc, params.FieldType, params.Arguments);
  });
  reg(ocUpdateFields, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TUpdateFieldsParams>(p);
    UpdateFields(doc, params.Fragment, params.Range, params.Types);
  });
  reg(ocChangeFieldTypes, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TChangeFieldTypesParams>(p);
    if (params.Fields != nullptr) ChangeFieldTypes(doc, *params.Fields, params.FieldType, params.Arguments);
  });
}
