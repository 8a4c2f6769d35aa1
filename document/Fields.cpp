/*
 * Keeps the places of a document's fields in step with the extent tags in its paragraphs and
 * answers lookups from them. Edits only note changed paragraphs, shift stored positions or mark
 * everything stale; the next UpdateFieldPositions rescans what is needed, then puts Fields, the
 * bookmark names and the running latest ends in order again. FindFieldSpan narrows a range to a
 * run of candidates by binary search, and FindFieldAt and GetFieldsOverlapping test each
 * candidate. Code that reads Start or End directly needs UpdateFieldPositions to have run since
 * the last change. The service classes at the end offer lookups, note numbers and list numbering
 * to callers holding pointers or handles.
 */
#include "document/Fields.h"

#include <algorithm>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "foundation/CharClasses.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"

const TFieldTypeSet UpdatableFieldTypes{10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26,
                                        27, 28, 29, 31, 32, 33, 37, 65, 66, 69, 72};

TFieldTypeMask UpdatableFieldTypeMask() {
  TFieldTypeMask types;
  // The bound must stay above the largest type in UpdatableFieldTypes, now 72, or that type would
  // drop out of the mask.
  for (int type = 0; type < 96; ++type)
    if (UpdatableFieldTypes.Contains(type)) types.set(static_cast<std::size_t>(type));
  return types;
}

TOwnedPtr<TField> MakeField(std::uint8_t kind) {
  auto field = MakeOwned(new TField);
  field->Kind = kind;
  return field;
}

namespace {

// Names of equal length are first compared character by character with case folded; only when that
// fails are both widened and compared by the platform. The casts keep characters above 127 from
// being passed on as negative numbers.
bool SameBookmarkName(const AnsiString& a, const AnsiString& b) {
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return LowerCaseChar(static_cast<unsigned char>(x)) == LowerCaseChar(static_cast<unsigned char>(y));
      }))
    return true;
  return platform::CompareWide(AnsiToWide(a), AnsiToWide(b), true) == 0;
}

// Without options the bookmarks stay in document order; a BkmkSort of 0 asks for order by name.
bool SortBookmarksByName() {
  const TOptions* options = Options();
  return options != nullptr && options->Internal.BkmkSort == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Positions

namespace {

// Calls fn(field, start, position, tag, nested) for every extent tag of the paragraph that names a
// registered field: tag is its place among the paragraph's extent tags, nested whether another
// field of the paragraph is open around it.
template <typename Fn>
void ForEachFieldTag(TDoc& doc, std::int32_t parIndex, Fn fn) {
  TPar& par = *doc.Par(parIndex);
  // Normalizing comes before the count, since offsets and tag places are taken from the content as
  // it stands afterwards.
  par.NormalizeTags();
  if (!par.MayHoldExtents()) return;
  std::int32_t counter = 0;
  // Counts only fields opened in this paragraph, so a field reaching in from an earlier paragraph
  // does not make the tags here nested.
  std::int32_t open = 0;
  std::int32_t tag = 0;
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      counter += c.RunLength();
      continue;
    }
    // A character tag takes up one position, an extent tag none: after five characters of text and
    // one character tag, an extent tag stands at offset 6, and so does another directly behind it.
    if (c.IsCharacterTag()) {
      ++counter;
      continue;
    }
    if (!c.IsExtentTag()) continue;
    // Counted before the handle is resolved, so the tag of an unregistered field uses up a number
    // too: if such a tag comes first, the next one is reported as 1.
    ++tag;
    TField* field = doc.FieldHandles.Resolve(c.Value());
    if (field == nullptr) continue;
    TDocPosition at;
    MakePosition(parIndex, counter, at);
    // The start is reported before the count goes up and the end after it goes down, so a field
    // never counts as open around itself. For A start, B start, B end, A end, nested is false,
    // true, true, false.
    if (c.Code() == tcExtentStart) {
      fn(*field, true, at, tag - 1, open > 0);
      ++open;
    } else {
      --open;
      fn(*field, false, at, tag - 1, open > 0);
    }
  }
}

// Takes the same arguments ForEachFieldTag passes on, so ScanFieldTags can hand it over as the
// callback. A StartTag of 0 or more means the start was found in the text; no tag place is kept
// for the end.
void PlaceFieldTag(TField& field, bool start, const TDocPosition& at, std::int32_t tag, bool nested) {
  if (start) {
    MakePosition(at.Par, at.Offset, field.Start);
    field.StartTag = tag;
    field.StartsNested = nested ? 1 : 0;
  } else {
    MakePosition(at.Par, at.Offset, field.End);
    field.EndsNested = nested ? 1 : 0;
  }
}

// A start found again where it was before it was looked for.
constexpr std::int32_t StartSought = -2;

// Positions as one number in their order.
std::int64_t PositionKey(const TDocPosition& at) {
  // The paragraph fills the upper 32 bits, so it outweighs any offset: paragraph 2, offset 5 gives
  // 8589934597, above every position in paragraph 1. The cast to unsigned keeps the offset from
  // borrowing from the paragraph.
  return static_cast<std::int64_t>(at.Par) * 0x100000000LL + static_cast<std::uint32_t>(at.Offset);
}

// The latest end of the fields up to each one.
void BuildLatestEnds(const std::vector<TOwnedPtr<TField>>& fields, std::vector<std::int64_t>& out) {
  // Ends of 10, 4 and 12 give 10, 10 and 12. The result never falls, which is what lets
  // FindFieldSpan search it by halves although the ends themselves are in no order.
  out.resize(fields.size());
  std::int64_t latest = INT64_MIN;
  for (std::size_t i = 0; i < fields.size(); ++i) out[i] = latest = std::max(latest, PositionKey(fields[i]->End));
}

}  // namespace

// Does nothing when no change was noted. Otherwise it scans every paragraph (positions stale),
// only the noted ones, or none when positions were merely shifted, and rebuilds the derived orders
// just where a start or end turned out to have moved.
TDoc& TDoc::UpdateFieldPositions() {
  const bool full = Flag(dsFieldPositionsStale);
  if (!full && pendingFieldPars_.empty() && !fieldsChanged_) return *this;
  // Whether the order of the starts (or the bookmarks) and the ends may have changed; the last
  // update left Fields in order and the latest ends made for as many fields.
  bool moved = full || fieldsChanged_ || fieldEndsUpTo_.size() != Fields.size();
  bool endsMoved = moved;
  if (full) {
    // Set to -1 first, so that a field whose start tag the scan does not meet is left marked as
    // not in the text.
    for (const auto& f : Fields) f->StartTag = -1;
    if (FieldHandles.Count() > 0)
      for (std::int32_t p = 0; p < ParCount(); ++p) ScanFieldTags(p);
  } else if (!pendingFieldPars_.empty()) {
    std::vector<std::int32_t> changed;
    changed.reserve(pendingFieldPars_.size());
    for (const TPar* par : pendingFieldPars_) changed.push_back(IndexOfPar(*par));
    // The binary search over these indexes below needs them in order.
    std::sort(changed.begin(), changed.end());
    // The starts that stood in a changed paragraph are sought there again: found where they
    // were, elsewhere, or gone.
    struct TSought {
      TField* Field;
      TDocPosition Start;
      std::int32_t Tag;
    };
    std::vector<TSought> sought;
    auto seek = [&](TField& f) {
      // Fields without a start in the text have nothing to be compared with later; if the scan
      // meets one, its -1 shows that it is new.
      if (f.StartTag < 0) return;
      sought.push_back({&f, f.Start, f.StartTag});
      f.StartTag = StartSought;
    };
    // While the order still holds, the fields starting in a changed paragraph form one run that
    // can be found by halves. After a shift or another change of the fields the order can't be
    // relied on, so all fields are tested.
    if (!moved) {
      for (std::int32_t p : changed) {
        auto from = std::partition_point(Fields.begin(), Fields.end(),
                                         [&](const TOwnedPtr<TField>& f) { return f->Start.Par < p; });
        for (; from != Fields.end() && (*from)->Start.Par == p; ++from) seek(**from);
      }
    } else {
      for (const auto& f : Fields)
        if (std::binary_search(changed.begin(), changed.end(), f->Start.Par)) seek(*f);
    }
    for (std::int32_t p : changed) {
      ForEachFieldTag(*this, p, [&](TField& f, bool start, const TDocPosition& at, std::int32_t tag, bool nested) {
        if (start) {
          // A sought start is not judged here, as its StartTag is -2; the loop over sought
          // compares it with its old place. Here -1 means a field that has newly appeared, and 0
          // or more a start last seen in an unchanged paragraph or already placed by this scan.
          if (f.StartTag == -1 || (f.StartTag >= 0 && (!SamePosition(f.Start, at) || f.StartTag != tag))) moved = true;
        } else if (!SamePosition(f.End, at)) {
          endsMoved = true;
        }
        PlaceFieldTag(f, start, at, tag, nested);
      });
    }
    for (const TSought& s : sought) {
      // No scanned paragraph held the start any more, so the field leaves the text and the
      // bookmark names must be made again.
      if (s.Field->StartTag == StartSought) {
        s.Field->StartTag = -1;
        moved = true;
      } else if (!SamePosition(s.Field->Start, s.Start) || s.Field->StartTag != s.Tag) {
        moved = true;
      }
    }
  }
  // The marks stay set until the scan is over, so a change noted for one of these paragraphs
  // meanwhile adds no second entry to the list.
  for (TPar* par : pendingFieldPars_) par->fieldsPending_ = false;
  pendingFieldPars_.clear();
  fieldsChanged_ = false;
  SetFlag(dsFieldPositionsStale, false);
  if (moved) {
    // SortFields returns at once unless this flag is set.
    SetFlag(dsFieldsUnsorted, true);
    SortFields();
    UpdateBookmarkNames(full);
  }
  // Needed for moved as well, since sorting may have emptied the latest ends. If only ends moved,
  // the order of the starts and the names still hold and just this table is remade.
  if (moved || endsMoved) BuildLatestEnds(Fields, fieldEndsUpTo_);
  return *this;
}

void TDoc::NoteFieldParChange(TPar& par) {
  // A paragraph is listed once at most, and not at all when a full scan is due anyway, when it is
  // outside the document's list or when no field is registered.
  if (par.fieldsPending_ || !par.inList_ || Flag(dsFieldPositionsStale) || FieldHandles.Count() == 0) return;
  par.fieldsPending_ = true;
  pendingFieldPars_.push_back(&par);
}

void TDoc::ShiftFieldPositions(std::initializer_list<TParShift> shifts, std::int32_t goneFrom, std::int32_t goneTo) {
  if (Flag(dsFieldPositionsStale) || FieldHandles.Count() == 0) return;
  // Makes the next update sort the fields again even if no paragraph is noted.
  fieldsChanged_ = true;
  auto move = [&](TDocPosition& at) {
    for (const TParShift& shift : shifts) {
      // Only the first matching shift applies, so a position already moved is not caught by
      // another one. From is included and To is not: with From 5, To 10 and Delta 2, paragraph 5
      // becomes 7 and paragraph 10 stays.
      if (at.Par >= shift.From && at.Par < shift.To) {
        at.Par += shift.Delta;
        return;
      }
    }
  };
  // Fields held out of the document move too: the tags of theirs that stayed keep their places.
  FieldHandles.ForEach([&](TField* f) {
    // Tested before the move, because goneFrom and goneTo are in the old numbering. The -1 lets a
    // later scan recognize the start as new if its tag turns up elsewhere.
    if (f->Start.Par >= goneFrom && f->Start.Par < goneTo) f->StartTag = -1;
    move(f->Start);
    move(f->End);
  });
}

void TDoc::ScanFieldTags(std::int32_t parIndex) { ForEachFieldTag(*this, parIndex, PlaceFieldTag); }

void TDoc::SortFields() {
  if (!Flag(dsFieldsUnsorted)) return;
  SetFlag(dsFieldsUnsorted, false);
  // Fields that start together stand in the order of their tags.
  auto before = [](const TOwnedPtr<TField>& a, const TOwnedPtr<TField>& b) {
    if (a->Start.Par != b->Start.Par) return a->Start.Par < b->Start.Par;
    if (a->Start.Offset != b->Start.Offset) return a->Start.Offset < b->Start.Offset;
    return a->StartTag < b->StartTag;
  };
  // Leaving early when the order already holds also keeps the latest ends, which are cleared only
  // when fields really change places.
  if (std::is_sorted(Fields.begin(), Fields.end(), before)) return;
  std::stable_sort(Fields.begin(), Fields.end(), before);
  fieldEndsUpTo_.clear();
}

void TDoc::UpdateBookmarkNames(bool rebuild) {
  const bool byName = SortBookmarksByName();
  // The present bookmarks are compared one by one with those of the last build, so that
  // BookmarkNames is left alone when no name, field or order has changed.
  bool same = !rebuild && byName == bookmarksByName_;
  std::size_t n = 0;
  for (const auto& f : Fields) {
    if (!same) break;
    if (f->Kind != fkBookmark || f->StartTag < 0) continue;
    same = n < bookmarkOrder_.size() && bookmarkOrder_[n].second == f.get() && bookmarkOrder_[n].first == f->Instruction;
    ++n;
  }
  // The count is compared as well, because bookmarks missing from the end of the list would not
  // show in the loop.
  if (same && n == bookmarkOrder_.size()) return;
  bookmarkOrder_.clear();
  for (const auto& f : Fields)
    if (f->Kind == fkBookmark && f->StartTag >= 0) bookmarkOrder_.emplace_back(f->Instruction, f.get());
  // bookmarkOrder_ keeps document order for the next comparison, while BookmarkNames is the copy
  // that may be sorted by name. The stable sort leaves equal names in document order.
  BookmarkNames = bookmarkOrder_;
  bookmarksByName_ = byName;
  if (byName)
    std::stable_sort(BookmarkNames.begin(), BookmarkNames.end(), [](const auto& a, const auto& b) {
      return platform::CompareWide(AnsiToWide(a.first), AnsiToWide(b.first), true) < 0;
    });
}

void TDoc::GetFieldRange(const TField& field, TDocRange& range) {
  UpdateFieldPositions();
  range.Start = field.Start;
  range.End = field.End;
}

// ---------------------------------------------------------------------------------------------
// Lookup

void TDoc::FindFieldSpan(const TDocRange& range, std::int32_t& first, std::int32_t& last) {
  // Both stay -1 when no field qualifies; callers test first before they index Fields.
  first = last = -1;
  if (Fields.empty()) return;
  UpdateFieldPositions();
  SortFields();
  if (fieldEndsUpTo_.size() != Fields.size()) BuildLatestEnds(Fields, fieldEndsUpTo_);
  // The fields in front of the first whose end (or an earlier one's) passes the range's start
  // end before it; those behind the last that starts at or before its end start after it. So a
  // field across paragraphs is found beside the fields of the paragraphs inside it.
  const std::int64_t from = PositionKey(range.Start);
  const std::int64_t to = PositionKey(range.End);
  // The run may hold fields that miss the range. With fields 0–20, 2–4 and 30–35 in one paragraph
  // and the range 10–12, the latest ends are 20, 20, 35, so the run is the first two, though the
  // second ends at 4. Callers therefore test each end again.
  const auto lo = std::upper_bound(fieldEndsUpTo_.begin(), fieldEndsUpTo_.end(), from) - fieldEndsUpTo_.begin();
  const auto hi = std::partition_point(Fields.begin(), Fields.end(),
                                       [&](const TOwnedPtr<TField>& f) { return PositionKey(f->Start) <= to; }) -
                  Fields.begin();
  if (lo >= hi) return;
  first = static_cast<std::int32_t>(lo);
  last = static_cast<std::int32_t>(hi - 1);
}

void TDoc::GetFieldsOverlapping(const TDocRange& range, std::vector<TField*>& out) {
  out.clear();
  std::int32_t first = 0;
  std::int32_t last = -1;
  FindFieldSpan(range, first, last);
  const std::int64_t from = PositionKey(range.Start);
  for (std::int32_t i = first; first >= 0 && i <= last; ++i) {
    TField* f = Fields[static_cast<std::size_t>(i)].get();
    // A field that ends exactly where the range starts is left out, while one that starts exactly
    // at the range's end is included.
    if (PositionKey(f->End) > from) out.push_back(f);
  }
}

// Finds the innermost field around the position that passes the filters, or nullptr. The filters
// come before the choice, so an inner field of another type or kind does not hide a matching outer
// one.
TField* TDoc::FindFieldAt(const TDocPosition& position, TDocRange* range, const TFieldTypeSet& excluded,
                          std::uint8_t fieldType, std::uint8_t kind) {
  TDocRange probe{position, position};
  std::int32_t first = 0;
  std::int32_t last = -1;
  FindFieldSpan(probe, first, last);
  TField* result = nullptr;
  for (std::int32_t i = first; first >= 0 && i <= last; ++i) {
    TField* f = Fields[static_cast<std::size_t>(i)].get();
    if (kind == fkAnyText) {
      if (f->Kind == fkBookmark || f->Kind == fkNoteText || f->Kind == fkHeaderFooter) continue;
    } else if (f->Kind != kind) {
      continue;
    }
    if (fieldType != ftAny && f->FieldType != fieldType) continue;
    if (excluded.Contains(f->FieldType)) continue;
    // The start belongs to the field and the end does not, so an empty field is never found.
    if (PositionBefore(position, f->Start) || !PositionBefore(position, f->End)) continue;
    // A later candidate wins when it lies within the present result: at offset 7, a field 5–9
    // replaces one of 3–20. Of two with the same range, the later in Fields wins.
    if (result == nullptr || (!PositionBefore(f->Start, result->Start) && !PositionBefore(result->End, f->End)))
      result = f;
  }
  // The caller's range is left untouched when nothing is found.
  if (range != nullptr && result != nullptr) {
    range->Start = result->Start;
    range->End = result->End;
  }
  return result;
}

// The note text is looked up at the paragraph's first position. The result is -1 if there is none,
// or if its reference is unusable or outside the main text.
std::int32_t TDoc::NoteReferenceParOf(std::int32_t notePar) {
  TDocPosition at;
  MakePosition(notePar, 0, at);
  const TField* note = FindFieldAt(at, nullptr, TFieldTypeSet{}, ftAny, fkNoteText);
  TField* ref = note != nullptr ? note->NoteReference : nullptr;
  // A damaged link may name a field that is gone or no longer in the document: only a
  // registered field that is found at its own start counts.
  if (ref == nullptr || FieldHandles.HandleOf(ref) == 0) return -1;
  TDocRange range;
  GetFieldRange(*ref, range);
  if (StoryOf(range.Start.Par) != stMain) return -1;
  if (FindFieldAt(range.Start, nullptr, TFieldTypeSet{}, ftAny, fkNoteReference) != ref) return -1;
  return range.Start.Par;
}

// A bookmark's name is its Instruction. Unlike BookmarkNames, this also counts bookmarks in Fields
// whose start is not in the text; extra adds fields to be checked beside them and may hold null
// entries.
bool TDoc::BookmarkExists(const AnsiString& name, const std::vector<TField*>* extra) {
  for (const auto& f : Fields)
    if (f->Kind == fkBookmark && SameBookmarkName(f->Instruction, name)) return true;
  if (extra != nullptr)
    for (const TField* f : *extra)
      if (f != nullptr && f->Kind == fkBookmark && SameBookmarkName(f->Instruction, name)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Notes

bool TField::SetNoteNumber(const TSection& section, std::int32_t number) {
  // Number is stored in any case; the result tells only whether the shown text changed. A
  // reference without a linked note text takes the footnote format.
  Number = number;
  const bool endnote = NoteText != nullptr && NoteText->IsEndnote != 0;
  AnsiString text;
  FormatListNumber(number, endnote ? section.Endnotes.NumberFormat : section.Footnotes.NumberFormat, text);
  if (text == NumberText) return false;
  NumberText = text;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Services

void TFieldOperationServices::UpdateFieldPositions(TDoc& doc) { doc.UpdateFieldPositions(); }

TField* TFieldOperationServices::FindFieldAt(TDoc& doc, const TDocPosition& position, TDocRange* range,
                                             std::uint8_t fieldType, std::uint8_t kind) {
  return doc.FindFieldAt(position, range, TFieldTypeSet{}, fieldType, kind);
}

bool TFieldOperationServices::GetFieldRange(TDoc& doc, TField* field, TDocRange& range) {
  if (field == nullptr) return false;
  // The pointer is only compared until it is found among the document's fields, so a field that
  // has been removed gives false without being read.
  const bool inDocument = std::any_of(doc.Fields.begin(), doc.Fields.end(),
                                      [&](const TOwnedPtr<TField>& f) { return f.get() == field; });
  if (!inDocument) return false;
  doc.GetFieldRange(*field, range);
  return true;
}

TField* TFieldOperationServices::NoteReferenceOf(TDoc& doc, TField* noteText) {
  if (noteText == nullptr || noteText->Kind != fkNoteText || noteText->NoteReference == nullptr) return nullptr;
  // The link is returned only if it is still one of the document's fields; until then it is
  // compared, not followed.
  for (const auto& f : doc.Fields)
    if (f.get() == noteText->NoteReference) return f.get();
  return nullptr;
}

bool TFieldOperationServices::BookmarkExists(TDoc& doc, const AnsiString& name) {
  return doc.BookmarkExists(name, nullptr);
}

void TFieldOperationServices::UpdateListNumbers(TDoc& doc) { UpdateListNumbersFrom(doc, 0); }

void TFieldOperationServices::UpdateListNumbersFrom(TDoc& doc, std::int32_t firstPar) {
  if (doc.Lists.empty()) return;
  std::vector<std::int32_t> changed;
  ::UpdateListNumbers(doc, &changed, firstPar);
  // No paragraph is marked and no reformat requested when all numbers stayed the same; otherwise
  // the reformat starts at the first paragraph listed.
  if (changed.empty()) return;
  for (const std::int32_t p : changed)
    if (TPar* par = doc.Par(p)) par->MarkChanged();
  doc.RequestReformatFrom(changed.front());
}

TFieldOperationServices& FieldOperationServices() {
  static TFieldOperationServices services;
  return services;
}

namespace {
TField* FieldOf(const TDoc* doc, std::int32_t handle) {
  return doc != nullptr ? doc->FieldHandles.Resolve(handle) : nullptr;
}
}  // namespace

int TFieldEditServices::FieldKind(const TDoc* doc, std::int32_t field) {
  const TField* f = FieldOf(doc, field);
  // A handle that resolves to nothing, or a null document, is reported as an ordinary field.
  return f != nullptr ? static_cast<int>(f->Kind) : static_cast<int>(fkField);
}

bool TFieldEditServices::IsSymbolField(const TDoc* doc, std::int32_t field) {
  const TField* f = FieldOf(doc, field);
  return f != nullptr && f->Kind == fkField && f->FieldType == ftSymbol;
}

bool TFieldEditServices::IsAutoNumberedNote(const TDoc* doc, std::int32_t field, bool& endnote) {
  const TField* f = FieldOf(doc, field);
  // Set before the result is known, so endnote is always given a value, false if the handle names
  // no field.
  endnote = f != nullptr && f->NoteText != nullptr && f->NoteText->IsEndnote != 0;
  return f != nullptr && f->Kind == fkNoteReference && f->AutoNumbered != 0;
}

bool TFieldEditServices::SetNoteNumber(TDoc* doc, std::int32_t field, TSection* section, std::int32_t number) {
  TField* f = FieldOf(doc, field);
  if (f == nullptr || section == nullptr || f->Kind != fkNoteReference) return false;
  // With the shown text unchanged, the paragraphs of the note text are not marked.
  if (!f->SetNoteNumber(*section, number)) return false;
  if (f->NoteText != nullptr) {
    TDocRange range;
    doc->GetFieldRange(*f->NoteText, range);
    // Clipped to the paragraphs that exist. The document can be used without a test here, since a
    // null one would have resolved no field.
    for (std::int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < doc->ParCount(); ++p)
      doc->Par(p)->MarkChanged();
  }
  return true;
}

bool TFieldEditServices::GetNoteNumberText(const TDoc* doc, std::int32_t field, AnsiString& text) {
  const TField* f = FieldOf(doc, field);
  // Cleared first, so a false result leaves an empty text and not the caller's old one.
  text.clear();
  if (f == nullptr || (f->Kind != fkNoteReference && f->Kind != fkNoteNumberMark)) return false;
  text = f->NumberText;
  return true;
}

void TFieldEditServices::SetNoteNumberText(TDoc* doc, std::int32_t field, const AnsiString& text) {
  TField* f = FieldOf(doc, field);
  // Only number marks take a text directly; references get theirs through SetNoteNumber, which
  // formats the number.
  if (f != nullptr && f->Kind == fkNoteNumberMark) f->NumberText = text;
}

bool TFieldEditServices::GetListLevel(const TDoc* doc, std::int32_t list, std::int32_t level, TListLevelInfo& info) {
  return doc != nullptr && GetListLevelInfo(*doc, list, level, info);
}

TFieldEditServices& FieldEditServices() {
  static TFieldEditServices services;
  return services;
}

// Both services go into their slots together. The instances are function statics made on first use
// and shared, so they do not belong to the scope.
TFieldServicesScope::TFieldServicesScope()
    : operations_(OperationServicesSlot, FieldOperationServices()), edit_(EditServicesSlot, FieldEditServices()) {}

void TDoc::RefreshFields(const TCompoundFragment* fragment, const TDocRange* range) {
  // Pagination is finished first because some results, such as page numbers, are read from the
  // pages.
  ReformatServices().CompletePagination(*this);
  TUpdateFieldsParams params;
  params.Fragment = fragment;
  params.Range = range;
  params.Types = UpdatableFieldTypeMask();
  ExecuteOperation(ocUpdateFields, &params);
  // New results may have moved text to other pages.
  ReformatServices().CompletePagination(*this);
}
