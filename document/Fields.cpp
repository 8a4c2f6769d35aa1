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

TOwnedPtr<TField> MakeField(std::uint8_t kind) {
  auto field = MakeOwned(new TField);
  field->Kind = kind;
  return field;
}

namespace {

bool SameBookmarkName(const AnsiString& a, const AnsiString& b) {
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return LowerCaseChar(static_cast<unsigned char>(x)) == LowerCaseChar(static_cast<unsigned char>(y));
      }))
    return true;
  return platform::CompareWide(AnsiToWide(a), AnsiToWide(b), true) == 0;
}

bool SortBookmarksByName() {
  const TOptions* options = Options();
  return options != nullptr && options->Internal.BkmkSort == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Positions

TDoc& TDoc::UpdateFieldPositions() {
  if (!Flag(dsFieldPositionsStale)) return *this;
  const bool full = RescanFirst == NotSet;
  std::int32_t first = 0;
  std::int32_t last = ParCount() - 1;
  if (full) {
    BookmarkNames.clear();
  } else {
    first = std::max<std::int32_t>(0, RescanFirst);
    last = std::min(last, RescanLast == NotSet ? RescanFirst : RescanLast);
  }
  if (!Fields.empty()) {
    for (std::int32_t p = first; p <= last; ++p) {
      TPar& par = *Pars.At(p);
      par.NormalizeTags();
      std::int32_t counter = 0;
      std::int32_t open = 0;
      for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
        if (c.IsText()) {
          counter += c.RunLength();
          continue;
        }
        if (c.IsCharacterTag()) {
          ++counter;
          continue;
        }
        if (!c.IsExtentTag()) continue;
        TField* field = FieldHandles.Resolve(c.Value());
        if (field == nullptr) continue;
        if (c.Code() == tcExtentStart) {
          MakePosition(p, counter, field->Start);
          if (full) {
            field->StartsNested = open > 0 ? 1 : 0;
            ++open;
            if (field->Kind == fkBookmark) BookmarkNames.emplace_back(field->Instruction, field);
          }
        } else {
          MakePosition(p, counter, field->End);
          if (full) {
            --open;
            field->EndsNested = open > 0 ? 1 : 0;
          }
        }
      }
    }
  }
  if (full) {
    if (SortBookmarksByName())
      std::stable_sort(BookmarkNames.begin(), BookmarkNames.end(), [](const auto& a, const auto& b) {
        return platform::CompareWide(AnsiToWide(a.first), AnsiToWide(b.first), true) < 0;
      });
    SetFlag(dsFieldsUnsorted, true);
  }
  SetFlag(dsFieldPositionsStale, false);
  return *this;
}

void TDoc::GetFieldRange(const TField& field, TDocRange& range) {
  UpdateFieldPositions();
  range.Start = field.Start;
  range.End = field.End;
}

// ---------------------------------------------------------------------------------------------
// Lookup

void TDoc::FindFieldSpan(const TDocRange& range, std::int32_t& first, std::int32_t& last) {
  first = last = -1;
  if (Fields.empty()) return;
  UpdateFieldPositions();
  if (Flag(dsFieldsUnsorted)) {
    std::stable_sort(Fields.begin(), Fields.end(), [](const TOwnedPtr<TField>& a, const TOwnedPtr<TField>& b) {
      return PositionBefore(a->Start, b->Start);
    });
    SetFlag(dsFieldsUnsorted, false);
  }
  const auto count = static_cast<std::int32_t>(Fields.size());
  auto at = [&](std::int32_t i) -> const TField& { return *Fields[static_cast<std::size_t>(i)]; };
  auto overlaps = [&](const TField& f) {
    return !PositionBefore(range.End, f.Start) && PositionBefore(range.Start, f.End);
  };
  std::int32_t lo = 0;
  std::int32_t hi = count - 1;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (PositionBefore(range.End, at(mid).Start)) {
      hi = mid - 1;
      continue;
    }
    std::int32_t b = mid;
    while (PositionBefore(at(b).End, range.Start) && b > 0 &&
           (at(b).StartsNested != 0 || SamePosition(at(b - 1).Start, at(b).Start)))
      --b;
    if (!PositionBefore(at(b).End, range.Start)) {
      lo = hi = b;
      break;
    }
    lo = mid + 1;
  }
  lo = std::clamp<std::int32_t>(lo, 0, count - 1);
  hi = std::max(lo, std::min(hi, count - 1));
  while (lo > 0 && (at(lo - 1).EndsNested != 0 || overlaps(at(lo - 1)))) --lo;
  while (hi < count - 1 && (at(hi + 1).StartsNested != 0 || overlaps(at(hi + 1)))) ++hi;
  first = lo;
  last = hi;
}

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
    if (PositionBefore(position, f->Start) || !PositionBefore(position, f->End)) continue;
    if (result == nullptr || (!PositionBefore(f->Start, result->Start) && !PositionBefore(result->End, f->End)))
      result = f;
  }
  if (range != nullptr && result != nullptr) {
    range->Start = result->Start;
    range->End = result->End;
  }
  return result;
}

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

void TFieldOperationServices::RescanFieldPositionsOf(TDoc& doc, std::int32_t par) {
  // A full rescan that was due stays due: only this paragraph is brought up to date.
  const bool stale = doc.Flag(dsFieldPositionsStale);
  doc.RescanFirst = par;
  doc.RescanLast = par;
  doc.SetFlag(dsFieldPositionsStale, true);
  doc.UpdateFieldPositions();
  doc.RescanFirst = NotSet;
  doc.RescanLast = NotSet;
  if (stale) doc.SetFlag(dsFieldPositionsStale, true);
}

TField* TFieldOperationServices::FindFieldAt(TDoc& doc, const TDocPosition& position, TDocRange* range,
                                             std::uint8_t fieldType, std::uint8_t kind) {
  return doc.FindFieldAt(position, range, TFieldTypeSet{}, fieldType, kind);
}

bool TFieldOperationServices::GetFieldRange(TDoc& doc, TField* field, TDocRange& range) {
  if (field == nullptr) return false;
  const bool inDocument = std::any_of(doc.Fields.begin(), doc.Fields.end(),
                                      [&](const TOwnedPtr<TField>& f) { return f.get() == field; });
  if (!inDocument) return false;
  doc.GetFieldRange(*field, range);
  return true;
}

TField* TFieldOperationServices::NoteReferenceOf(TDoc& doc, TField* noteText) {
  if (noteText == nullptr || noteText->Kind != fkNoteText || noteText->NoteReference == nullptr) return nullptr;
  for (const auto& f : doc.Fields)
    if (f.get() == noteText->NoteReference) return f.get();
  return nullptr;
}

bool TFieldOperationServices::BookmarkExists(TDoc& doc, const AnsiString& name) {
  return doc.BookmarkExists(name, nullptr);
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
  return f != nullptr ? static_cast<int>(f->Kind) : static_cast<int>(fkField);
}

bool TFieldEditServices::IsSymbolField(const TDoc* doc, std::int32_t field) {
  const TField* f = FieldOf(doc, field);
  return f != nullptr && f->Kind == fkField && f->FieldType == ftSymbol;
}

bool TFieldEditServices::IsAutoNumberedNote(const TDoc* doc, std::int32_t field, bool& endnote) {
  const TField* f = FieldOf(doc, field);
  endnote = f != nullptr && f->NoteText != nullptr && f->NoteText->IsEndnote != 0;
  return f != nullptr && f->Kind == fkNoteReference && f->AutoNumbered != 0;
}

bool TFieldEditServices::SetNoteNumber(TDoc* doc, std::int32_t field, TSection* section, std::int32_t number) {
  TField* f = FieldOf(doc, field);
  if (f == nullptr || section == nullptr || f->Kind != fkNoteReference) return false;
  if (!f->SetNoteNumber(*section, number)) return false;
  if (f->NoteText != nullptr) {
    TDocRange range;
    doc->GetFieldRange(*f->NoteText, range);
    for (std::int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < doc->ParCount(); ++p)
      doc->Par(p)->MarkChanged();
  }
  return true;
}

bool TFieldEditServices::GetNoteNumberText(const TDoc* doc, std::int32_t field, AnsiString& text) {
  const TField* f = FieldOf(doc, field);
  text.clear();
  if (f == nullptr || (f->Kind != fkNoteReference && f->Kind != fkNoteNumberMark)) return false;
  text = f->NumberText;
  return true;
}

void TFieldEditServices::SetNoteNumberText(TDoc* doc, std::int32_t field, const AnsiString& text) {
  TField* f = FieldOf(doc, field);
  if (f != nullptr && f->Kind == fkNoteNumberMark) f->NumberText = text;
}

bool TFieldEditServices::GetListLevel(const TDoc* doc, std::int32_t list, std::int32_t level, TListLevelInfo& info) {
  return doc != nullptr && GetListLevelInfo(*doc, list, level, info);
}

TFieldEditServices& FieldEditServices() {
  static TFieldEditServices services;
  return services;
}

TFieldServicesScope::TFieldServicesScope()
    : operations_(OperationServicesSlot, FieldOperationServices()), edit_(EditServicesSlot, FieldEditServices()) {}

void TDoc::RefreshFields(const TCompoundFragment* fragment, const TDocRange* range) {
  ReformatServices().CompletePagination(*this);
  TUpdateFieldsParams params;
  params.Fragment = fragment;
  params.Range = range;
  for (int type = 0; type < 96; ++type)
    if (UpdatableFieldTypes.Contains(type)) params.Types.set(static_cast<std::size_t>(type));
  ExecuteOperation(ocUpdateFields, &params);
}
