/*
 * Carries out the reversible steps on a document's paragraph order, pictures, sections, notes and
 * fields. An operation is filled with the wanted values, and its first run puts them into the
 * document and takes the former ones in exchange, so that the next run goes the other way. The
 * routines check their targets before they change anything, then ask for the reformatting and
 * refreshing that the change calls for. Operations on a range look its sections up again at each
 * run and pair them by index with the stored values. Sorting, paragraph moves and field marks keep
 * positions instead, which hold as long as operations are undone in the reverse order of their
 * doing.
 */
#include "document/StructSubOperations.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "document/SectionColumns.h"
#include "foundation/Content.h"
#include "platform/Locale.h"

namespace {

void RefreshSectionsPanel() { OperationServices().RefreshPanelsLater(rpSectionsPanel); }

// Shared by sorting and moving. List numbers follow from the order of the paragraphs and are
// updated at once, while the document map and the section index are just flagged as stale.
void AfterParagraphOrderChange(TDoc& doc) {
  OperationServices().UpdateListNumbers(doc);
  doc.SetFlag(dsDocMapStale, true);
  doc.SetFlag(dsSectionIndexStale, true);
}

void ReformatAllLater(TDoc& doc) {
  doc.PendingPostActions.ReformatAll = 1;
  doc.MergePostActions();
}

// Where the marks in front of character offset begin.
std::int32_t MarksStart(const TPar& par, std::int32_t offset) {
  // Marks in front of a character lie between it and the one before, so their start is the place
  // just behind the previous character: for offset 5, just after character 4. The result is a
  // position in Content, tags included, not a character offset.
  return offset <= 0 ? 0 : JustAfterChar(par, offset - 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSortParsOperation

TSortParsOperation::TSortParsOperation(TDoc& doc, std::uint8_t descending, std::int32_t lastPar, std::int32_t firstPar)
    : TSubOperation(doc), FirstPar(firstPar), LastPar(lastPar), Descending(descending) {}

// Gives 0 for two different paragraphs only when collation, length and bytes all agree, so the
// order of distinct texts does not depend on where they stood before the sort.
int TSortParsOperation::CompareParagraphs(TPar& a, TPar& b) {
  if (&a == &b) return 0;
  const int c = platform::CompareWide(a.WideText(), b.WideText(), false);
  if (c != 0) return c < 0 ? -1 : 1;
  // Texts the collation finds equal keep a fixed order: by length, then by their bytes.
  if (a.CharCount() != b.CharCount()) return a.CharCount() < b.CharCount() ? -1 : 1;
  // The lengths are known to be equal here, so the count of one paragraph serves for both.
  const int bytes = std::memcmp(a.PlainText.Data(), b.PlainText.Data(), static_cast<std::size_t>(a.CharCount()));
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

// Takes list positions, not offsets in the span: with FirstPar 10, position 12 reads texts_[2].
// The stored texts settle most comparisons, and the paragraphs themselves are fetched only on a
// tie.
int TSortParsOperation::Compare(std::int32_t a, std::int32_t b) const {
  if (a == b) return 0;
  TDoc& doc = *Doc;
  const WideString& ta = *texts_[static_cast<std::size_t>(a - FirstPar)];
  const WideString& tb = *texts_[static_cast<std::size_t>(b - FirstPar)];
  int c = platform::CompareWide(ta, tb, false);
  if (c == 0) {
    TPar& pa = *doc.Par(a);
    TPar& pb = *doc.Par(b);
    c = CompareParagraphs(pa, pb);
  }
  // Reduced to -1, 0 or 1 before the sign is turned, as QuickSort tests for >= 1. Turning the sign
  // covers the tie rules too, which makes the descending order the exact reverse of the ascending
  // one.
  c = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return Descending != 0 ? -c : c;
}

// Every exchange of the sort must go through here. The document and texts_ change together, since
// Compare reads texts by position and would otherwise judge a paragraph by another one's text. The
// recorded pair is what later runs replay.
void TSortParsOperation::Exchange(std::int32_t a, std::int32_t b) {
  Doc->ExchangePars(a, b);
  std::swap(texts_[static_cast<std::size_t>(a - FirstPar)], texts_[static_cast<std::size_t>(b - FirstPar)]);
  Exchanges.push_back(a);
  Exchanges.push_back(b);
  const std::int32_t lower = std::min(a, b);
  MovedFrom = MovedFrom == NotSet ? lower : std::min(MovedFrom, lower);
}

// Sorts positions l..r in place, both ends included. An empty or single-element span ends at once,
// which the recursive calls rely on.
void TSortParsOperation::QuickSort(std::int32_t l, std::int32_t r) {
  while (l < r) {
    if (r - l == 1) {
      if (Compare(l, r) >= 1) Exchange(l, r);
      return;
    }
    // The pivot is a position and not a copy of the text, so it has to be followed when its
    // paragraph is exchanged.
    std::int32_t pivot = l + (r - l) / 2;
    std::int32_t i = l;
    std::int32_t j = r;
    do {
      while (i < r && Compare(i, pivot) < 0) ++i;
      while (j > l && Compare(j, pivot) >= 1) --j;
      // With i equal to j nothing is exchanged, but both still step on; otherwise the loop would
      // not end.
      if (i <= j) {
        if (i != j) {
          Exchange(i, j);
          // Keeps pivot on the same paragraph. With i 2, j 5 and pivot 5, the exchange brings the
          // pivot paragraph to 2, so pivot becomes 2; left at 5, the rest of the pass would
          // compare with a different text.
          if (pivot == i)
            pivot = j;
          else if (pivot == j)
            pivot = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    // The smaller part first (recursively), the larger one in this loop.
    if (j - l < r - i) {
      // Recursing into the part that is at most half the span keeps the depth logarithmic: about
      // 10 levels for 1000 paragraphs, even if the pivots split badly.
      QuickSort(l, j);
      l = i;
    } else {
      QuickSort(i, r);
      r = j;
    }
  }
}

// Compare and Exchange need texts_ to be filled for the whole span, so QuickSort may be started
// only from here. The list is emptied afterwards and its memory given back, because the operation
// lives on after the sort.
void TSortParsOperation::Sort() {
  TDoc& doc = *Doc;
  texts_.clear();
  texts_.reserve(static_cast<std::size_t>(LastPar - FirstPar + 1));
  for (std::int32_t p = FirstPar; p <= LastPar; ++p) texts_.push_back(&doc.Par(p)->WideText());
  QuickSort(FirstPar, LastPar);
  texts_.clear();
  texts_.shrink_to_fit();
}

// The first run sorts and records; each later run replays the recorded exchanges without comparing
// anything. The order is therefore restored exactly, whatever the collation would say by then.
void TSortParsOperation::Undo() {
  TDoc& doc = *Doc;
  const bool spanOk = FirstPar >= 0 && FirstPar <= LastPar && LastPar < doc.ParCount();
  QV_ASSERT(spanOk);
  if (!spanOk) return;
  if (Applied != 0) {
    for (std::size_t k = 0; k + 1 < Exchanges.size(); k += 2) doc.ExchangePars(Exchanges[k], Exchanges[k + 1]);
  } else {
    MovedFrom = NotSet;
    Sort();
    Applied = 1;
  }
  // Prepares the next run, after the first sort as well as after a replay. Exchanges (2,5) and
  // (5,7) are stored as 2 5 5 7 and become 7 5 5 2, read as (7,5) and (5,2): last exchange first.
  // The swapped order inside a pair has no effect.
  std::reverse(Exchanges.begin(), Exchanges.end());
  // MovedFrom keeps its value from the first run, so a span that was already in order asks for no
  // reformatting in either direction.
  if (MovedFrom != NotSet) ReformatAllLater(doc);
  AfterParagraphOrderChange(doc);
  doc.RenumberPars(FirstPar);
}

// ---------------------------------------------------------------------------------------------
// TMoveParsOperation

bool TMoveParsOperation::CanMove(const TDoc& doc, std::int32_t firstPar, std::int32_t count, std::int32_t targetPar) {
  if (firstPar < 0 || count <= 0 || firstPar + count > doc.ParCount()) return false;
  // A target equal to the paragraph count is allowed and means behind the last paragraph.
  if (targetPar < 0 || targetPar > doc.ParCount()) return false;
  // In front of a paragraph of the block would copy the block into itself.
  return targetPar < firstPar || targetPar >= firstPar + count;
}

// Moves the block and then rewrites FirstPar and TargetPar, so that the same call made again moves
// it back. Nothing is changed before the checks have passed.
bool TMoveParsOperation::Apply() {
  TDoc& doc = *Doc;
  const bool ok = CanMove(doc, FirstPar, Count, TargetPar) && SourceStory < StoryCount && TargetStory < StoryCount;
  QV_ASSERT(ok);
  if (!ok) return false;
  // The lower of the two positions is the first paragraph affected, and it is the same before and
  // after the move.
  doc.RequestReformatFrom(std::min(FirstPar, TargetPar));
  // A block that already stands in front of the target stays put, but the story counts below may
  // still change: the last paragraphs of one story can become the first of the next without
  // moving.
  if (FirstPar + Count != TargetPar) {
    const std::int32_t first = FirstPar;
    const std::int32_t target = TargetPar;
    doc.MoveParBlock(first, Count, target);
    // Moving 2 paragraphs from 5 to 2 puts them at 2 and 3; the way back is from 2 to in front of
    // 7, which is first + Count.
    if (target < first) {
      FirstPar = target;
      TargetPar = first + Count;
    } else {
      // Target counts positions before the block was taken out. Moving 2 paragraphs from 2 to in
      // front of 7 leaves them at 5 and 6, so FirstPar becomes 7 - 2 and the way back leads to 2.
      FirstPar = target - Count;
      TargetPar = first;
    }
  }
  // The counts must follow the paragraphs that change stories. Exchanging the two stories lets the
  // next run give the same Count back.
  if (CrossesStories != 0) {
    doc.StoryCounts[SourceStory] -= Count;
    doc.StoryCounts[TargetStory] += Count;
    std::swap(SourceStory, TargetStory);
  }
  AfterParagraphOrderChange(doc);
  ReformatAllLater(doc);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TFormatObjOperation, TChangeObjImageOperation

TFormatObjOperation::TFormatObjOperation(TDoc& doc, std::int32_t par, TDocObject* object)
    : TSubOperation(doc), Object(object), Par(par) {
  QV_ASSERT(object != nullptr);
  if (object != nullptr) Geometry = GeometryOf(*object);
}

void TFormatObjOperation::Undo() {
  QV_ASSERT(Object != nullptr);
  if (Object == nullptr) return;
  // Read before the stored geometry is set, or the values needed for the way back would be lost.
  const TObjectGeometry now = GeometryOf(*Object);
  SetGeometry(*Object, Geometry);
  Geometry = now;
  ReformatServices().ReformatParagraph(*Doc, Par, NotSet);
}

TChangeObjImageOperation::TChangeObjImageOperation(TDoc& doc, std::int32_t par, std::unique_ptr<TDocObjectImage> image,
                                                   TDocObject* object)
    : TSubOperation(doc), Object(object), Image(std::move(image)), Par(par) {
  QV_ASSERT(object != nullptr && Image != nullptr);
}

void TChangeObjImageOperation::Undo() {
  QV_ASSERT(Object != nullptr && Image != nullptr);
  // An object left without an image could not be drawn: such a call changes nothing.
  if (Object == nullptr || Image == nullptr) return;
  TDoc& doc = *Doc;
  if (Object->Image != nullptr) Object->Image->SetPacked(true);
  std::swap(Object->Image, Image);
  // The image that comes in must point to its new object. The one that went out is now in Image
  // and belongs to this operation.
  Object->Image->Owner = Object;
  // The object goes to the end of the picture list and keeps its handle; one that the list does
  // not hold is not taken into it.
  const auto held = std::find_if(doc.Pictures.begin(), doc.Pictures.end(),
                                 [&](const TOwnedPtr<TDocObject>& p) { return p.get() == Object; });
  if (held != doc.Pictures.end()) {
    // The list entry owns the object, so it is released before the entry is erased; erasing first
    // would free the object that Object still points to.
    TDocObject* object = held->release();
    doc.Pictures.erase(held);
    AddDocObject(doc, std::unique_ptr<TDocObject>(object));
  }
  ReformatServices().ReformatParagraph(doc, Par, NotSet);
}

// ---------------------------------------------------------------------------------------------
// Sections


TFormatSectOperation::TFormatSectOperation(TDoc& doc, const TSectionFormat& request, const TDocRange& range)
    : TSubOperation(doc), Range(range) {
  // Works out the complete new format of each section in advance. The sections themselves stay
  // unchanged until the first Undo call.
  for (TSection* s : doc.GetSectionsOf(range)) {
    // A request that names a column count supplies the columns as a whole; otherwise the section's
    // own format is the base. The fields below are then settled one by one.
    TSectionFormat n = request.ColumnCount != NotSet ? request : s->Format;
    const bool sectionEqual = s->Format.EqualColumns == 1;
    const TPageSetup& setup = doc.PageSetupSectionOfSection(s)->PageSetup;
    if (request.EqualColumns == NotSet) {
      n.EqualColumns = s->Format.EqualColumns;
    } else if (request.EqualColumns == -1) {
      // For -1, a section with 3 equal columns stays equal, while one with a single column or with
      // unequal ones is set to 0 and gets explicit extents.
      if (s->Format.ColumnCount > 1 && sectionEqual) {
        n.EqualColumns = 1;
      } else {
        n.EqualColumns = 0;
        StoreEqualColumnExtents(n, setup);
      }
    } else {
      n.EqualColumns = request.EqualColumns;
      // A section that goes from equal to unequal columns without a new count gets its extents
      // written out, since the equal setting no longer determines them.
      if (request.ColumnCount == NotSet && request.EqualColumns == 0 && sectionEqual) StoreEqualColumnExtents(n, setup);
    }
    n.LineBetweenColumns = request.LineBetweenColumns != NotSet ? request.LineBetweenColumns : s->Format.LineBetweenColumns;
    n.BreakKind = request.BreakKind == 255 ? s->Format.BreakKind : request.BreakKind;
    Formats.push_back(n);
  }
}

void TFormatSectOperation::Undo() {
  TDoc& doc = *Doc;
  const std::vector<TSection*> sections = doc.GetSectionsOf(Range);
  QV_ASSERT(sections.size() == Formats.size());
  // Formats are matched to sections by index alone, so a range that now covers a different number
  // of sections is left untouched.
  if (sections.size() != Formats.size() || sections.empty()) return;
  doc.RequestReformatFrom(sections.front()->FirstPar);
  for (std::size_t k = 0; k < sections.size(); ++k) std::swap(sections[k]->Format, Formats[k]);
  RefreshSectionsPanel();
}

// Its own inverse, with nothing stored besides the two sections. The header and footer arrays hold
// pointers, so the containers change hands without their content being copied.
void TExchangeSectFormattingOperation::Undo() {
  QV_ASSERT(SectionA != nullptr && SectionB != nullptr);
  if (SectionA == nullptr || SectionB == nullptr) return;
  Doc->RequestReformatFrom(0);
  TSection& a = *SectionA;
  TSection& b = *SectionB;
  std::swap(a.Format, b.Format);
  std::swap(a.PageSetup, b.PageSetup);
  std::swap(a.HeaderFooters, b.HeaderFooters);
  std::swap(a.PageNumberFormat, b.PageNumberFormat);
  std::swap(a.PageNumberStart, b.PageNumberStart);
  std::swap(a.Footnotes, b.Footnotes);
  std::swap(a.Endnotes, b.Endnotes);
}

void TAssignSectOperation::Redo() {
  QV_ASSERT(Target != nullptr && Source != nullptr);
  if (Target == nullptr || Source == nullptr) return;
  Doc->RequestReformatFrom(std::min(Source->FirstPar, Target->FirstPar));
  TSection& t = *Target;
  // Target's settings are saved anew at each redo and before the assignment, so the undo returns
  // to the state right before it.
  SavedFormat = t.Format;
  SavedPageSetup = t.PageSetup;
  SavedHeaderFooters = t.HeaderFooters;
  SavedPageNumberFormat = t.PageNumberFormat;
  SavedPageNumberStart = t.PageNumberStart;
  SavedFootnotes = t.Footnotes;
  SavedEndnotes = t.Endnotes;
  t.AssignFormatting(*Source);
  // Copies pointers: from here until the undo both sections refer to the same header and footer
  // containers.
  t.HeaderFooters = Source->HeaderFooters;
}

// Needs a Redo before it, as the saved fields hold just their defaults until then.
void TAssignSectOperation::Undo() {
  QV_ASSERT(Target != nullptr && Source != nullptr);
  if (Target == nullptr || Source == nullptr) return;
  Doc->RequestReformatFrom(std::min(Source->FirstPar, Target->FirstPar));
  TSection& t = *Target;
  t.Format = SavedFormat;
  t.PageSetup = SavedPageSetup;
  t.HeaderFooters = SavedHeaderFooters;
  // The saved value came from this same field, so narrowing it loses nothing.
  t.PageNumberFormat = static_cast<std::uint8_t>(SavedPageNumberFormat);
  t.PageNumberStart = SavedPageNumberStart;
  t.Footnotes = SavedFootnotes;
  t.Endnotes = SavedEndnotes;
}

// Exchanges the stored containers with the section's. The section index is brought up to date
// before reformatting is requested.
void TChangeSectHeadersOperation::Undo() {
  QV_ASSERT(Section != nullptr);
  if (Section == nullptr) return;
  std::swap(Section->HeaderFooters, HeaderFooters);
  Doc->UpdateSectionIndex();
  Doc->RequestReformatFrom(Section->FirstPar);
  RefreshSectionsPanel();
}

void TChangeSectBreakOperation::Undo() {
  TDoc& doc = *Doc;
  TPar* par = doc.Par(Par);
  TSection* section = par != nullptr ? par->GetSectionBreak() : nullptr;
  QV_ASSERT(section != nullptr);
  if (section == nullptr) return;
  std::swap(section->Format.BreakKind, BreakKind);
  // After the swap BreakKind holds the former kind, so this tests both old and new. A change from
  // or to a continuous break takes the wider branch, whichever way the operation runs.
  if (section->Format.BreakKind != sbContinuous && BreakKind != sbContinuous) {
    doc.RequestReformatFrom(Par);
  } else {
    // The page-setup groups change: from the start of the section that holds the break.
    TSection* holder = doc.SectionOf(Par);
    doc.RequestReformatFrom(holder != nullptr ? holder->FirstPar : 0);
  }
  doc.SetFlag(dsSectionIndexStale, true);
  RefreshSectionsPanel();
}

TFormatPageNumberOperation::TFormatPageNumberOperation(TDoc& doc, const TPageNumbering& numbering,
                                                       const TDocRange& range)
    : TSubOperation(doc), Range(range) {
  // Each section starts with the same request. After the first run the entries hold the sections'
  // former numberings, which may differ from one another.
  Numbering.assign(doc.GetSectionsOf(range).size(), numbering);
}

void TFormatPageNumberOperation::Undo() {
  TDoc& doc = *Doc;
  const std::vector<TSection*> sections = doc.GetSectionsOf(Range);
  QV_ASSERT(sections.size() == Numbering.size());
  if (sections.size() != Numbering.size() || sections.empty()) return;
  doc.RequestReformatFrom(sections.front()->FirstPar);
  for (std::size_t k = 0; k < sections.size(); ++k) {
    TSection& s = *sections[k];
    TPageNumbering& n = Numbering[k];
    // Exchanged by hand because the section keeps the format in a narrower type than
    // TPageNumbering does.
    const std::int32_t format = s.PageNumberFormat;
    s.PageNumberFormat = static_cast<std::uint8_t>(n.Format);
    n.Format = format;
    std::swap(s.PageNumberStart, n.Start);
  }
  RefreshSectionsPanel();
}

bool SameNoteOptions(const TNoteOptions& a, const TNoteOptions& b) {
  return a.Position == b.Position && a.NumberFormat == b.NumberFormat && a.StartAt == b.StartAt &&
         a.Restart == b.Restart;
}

TFormatNotesOperation::TFormatNotesOperation(TDoc& doc, const TCharFormat& endnoteMarkFormat,
                                             const TCharFormat& footnoteMarkFormat, const TNoteOptions& endnoteOptions,
                                             const TNoteOptions& footnoteOptions, const TDocRange& range)
    : TSubOperation(doc), FootnoteMarkFormat(footnoteMarkFormat), EndnoteMarkFormat(endnoteMarkFormat), Range(range) {
  const std::size_t n = doc.GetSectionsOf(range).size();
  FootnoteOptions.assign(n, footnoteOptions);
  EndnoteOptions.assign(n, endnoteOptions);
}

void TFormatNotesOperation::Undo() {
  TDoc& doc = *Doc;
  const std::vector<TSection*> sections = doc.GetSectionsOf(Range);
  QV_ASSERT(sections.size() == FootnoteOptions.size() && sections.size() == EndnoteOptions.size());
  if (sections.size() != FootnoteOptions.size() || sections.size() != EndnoteOptions.size()) return;
  Changed = 0;
  std::int32_t position = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    TSection& s = *sections[k];
    // Sections that already have the wanted options are passed over, and if all do, Changed stays
    // 0 and no reformatting is requested.
    if (SameNoteOptions(FootnoteOptions[k], s.Footnotes) && SameNoteOptions(EndnoteOptions[k], s.Endnotes)) continue;
    std::swap(FootnoteOptions[k], s.Footnotes);
    std::swap(EndnoteOptions[k], s.Endnotes);
    // The last changed section decides the endnote position.
    position = s.Endnotes.Position;
    Changed = 1;
  }
  if (Changed != 0) {
    doc.RequestReformatFrom(0);
    // Carries the position to all sections of the document, those outside the range included: with
    // three sections and a range over the second, the first and third get it too.
    for (const auto& s : doc.Sections) s->Endnotes.Position = position;
  }
  // The mark formats belong to the document and are exchanged independently of Changed, so they
  // can change even where no section's options do.
  if (!CharFormatsEqual(FootnoteMarkFormat, doc.FootnoteMarkFormat)) std::swap(FootnoteMarkFormat, doc.FootnoteMarkFormat);
  if (!CharFormatsEqual(EndnoteMarkFormat, doc.EndnoteMarkFormat)) std::swap(EndnoteMarkFormat, doc.EndnoteMarkFormat);
  RefreshSectionsPanel();
}

// Needs no stored values: flipping the kind of each note twice gives back the first state.
void TConvertNotesOperation::Undo() {
  TDoc& doc = *Doc;
  for (std::size_t k = Notes.size(); k-- > 0;) {
    TField* note = Notes[k];
    if (note == nullptr) continue;
    note->IsEndnote = note->IsEndnote != 0 ? 0 : 1;
    // A note without a reference in the text changes its kind, but there is no paragraph to mark
    // as changed.
    if (note->NoteReference == nullptr) continue;
    TDocRange range;
    doc.GetFieldRange(*note->NoteReference, range);
    if (TPar* par = doc.Par(range.Start.Par)) par->MarkChanged();
  }
}

// ---------------------------------------------------------------------------------------------
// Fields

TInsDelFieldOperation::TInsDelFieldOperation(TDoc& doc, std::uint8_t present, TField* field)
    : TSubOperation(doc), Present(present), Field(field) {}

// Acts only if the field is out of the document at the end. A field that the link history still
// points to passes to the document, which keeps that pointer valid; another one has its handle
// withdrawn before held_ frees it. The document must therefore outlive the operation.
TInsDelFieldOperation::~TInsDelFieldOperation() {
  if (held_ == nullptr) return;
  TDoc& doc = *Doc;
  if (std::find(doc.LinkHistory.begin(), doc.LinkHistory.end(), held_.get()) != doc.LinkHistory.end()) {
    doc.RetainedFields.push_back(std::move(held_));
  } else {
    doc.FieldHandles.UnregisterObject(held_.get());
  }
}

void TInsDelFieldOperation::HoldField(TOwnedPtr<TField> field) {
  if (field == nullptr) return;
  // Field keeps pointing to the object after held_ has passed it on to the document, and later
  // runs find the marks through it.
  Field = field.get();
  held_ = std::move(field);
}

void TInsDelFieldOperation::InsertMark(std::int32_t parIndex, std::int32_t offset, std::int32_t before,
                                       std::uint8_t code) {
  TDoc& doc = *Doc;
  TPar& par = *doc.Par(parIndex);
  par.NormalizeTags();
  std::int32_t at = MarksStart(par, offset);
  // With before 1 and two marks at the position, the new one goes between them. The walk ends at
  // the first thing that is not an extent mark, so too large a count, such as AfterAllMarks, puts
  // it behind them all.
  for (std::int32_t passed = 0; passed < before && ExtentTagAt(par.Content, at); ++passed) at += ContentTagSize;
  InsertTag(par.Content, at, code, doc.FieldHandles.Register(Field));
  par.MarkChanged();
}

std::int32_t TInsDelFieldOperation::RemoveMark(std::int32_t parIndex, std::int32_t offset, std::uint8_t code) {
  TDoc& doc = *Doc;
  TPar& par = *doc.Par(parIndex);
  par.NormalizeTags();
  const std::int32_t handle = doc.FieldHandles.HandleOf(Field);
  std::int32_t at = MarksStart(par, offset);
  for (std::int32_t passed = 0; ExtentTagAt(par.Content, at); ++passed, at += ContentTagSize) {
    const std::uint8_t* p = par.Content.Data() + at;
    // A mark matches by its kind and its field's handle together, as start and end marks carry the
    // same handle. Handle 0 matches nothing.
    if (p[1] != code || ReadTagValue(p + 3) != handle || handle == 0) continue;
    par.Content.DeleteBlock(at, ContentTagSize);
    par.ClearFlagBits(pflNormalForm);
    par.MarkChanged();
    // The number of marks passed is the count InsertMark needs to put this one back in the same
    // place.
    return passed;
  }
  return NotSet;
}

void TInsDelFieldOperation::Undo() {
  TDoc& doc = *Doc;
  const bool start = (Marks & fmStartMark) != 0;
  const bool end = (Marks & fmEndMark) != 0;
  const auto parOk = [&](std::int32_t p) { return p >= 0 && p < doc.ParCount(); };
  const bool ok = Field != nullptr && (start || end) && (!start || parOk(StartPar)) && (!end || parOk(EndPar)) &&
                  (!start || !end || StartPar <= EndPar);
  QV_ASSERT(ok);
  if (!ok) return;
  doc.RequestReformatFrom(start ? StartPar : EndPar);
  if (Present == 0) {
    // Start before end, the reverse of the removal below. For an empty range without other marks,
    // removing the end first gives EndMarksBefore 1 and then StartMarksBefore 0; inserting the
    // start at 0 and the end behind 1 mark restores the pair.
    if (start) InsertMark(StartPar, StartOffset, StartMarksBefore, tcExtentStart);
    if (end) InsertMark(EndPar, EndOffset, EndMarksBefore, tcExtentEnd);
    // Ownership passes only when both marks are handled. An operation on a single mark leaves the
    // document's field list alone.
    if (start && end && held_ != nullptr) {
      // Back where it stood in the list (a new field at the end).
      const std::size_t at = fieldIndex_ < 0 ? doc.Fields.size()
                                             : std::min(static_cast<std::size_t>(fieldIndex_), doc.Fields.size());
      doc.Fields.insert(doc.Fields.begin() + static_cast<std::ptrdiff_t>(at), std::move(held_));
    }
    Present = 1;
  } else {
    // Each mark must be where the positions say; a missing one leaves everything unchanged.
    if (end) {
      const std::int32_t passed = RemoveMark(EndPar, EndOffset, tcExtentEnd);
      QV_ASSERT(passed != NotSet);
      if (passed == NotSet) return;
      EndMarksBefore = passed;
    }
    if (start) {
      const std::int32_t passed = RemoveMark(StartPar, StartOffset, tcExtentStart);
      QV_ASSERT(passed != NotSet);
      if (passed == NotSet) {
        // The end mark is already out here, so it goes back with the count just taken, and Present
        // stays 1.
        if (end) InsertMark(EndPar, EndOffset, EndMarksBefore, tcExtentEnd);
        return;
      }
      StartMarksBefore = passed;
    }
    if (start && end) {
      auto in = std::find_if(doc.Fields.begin(), doc.Fields.end(), [&](const auto& f) { return f.get() == Field; });
      if (in != doc.Fields.end()) {
        // Remembered for the reinsertion: a field taken from index 3 returns to 3, or to the end
        // if the list has become shorter than that.
        fieldIndex_ = static_cast<std::int32_t>(in - doc.Fields.begin());
        // Moved out before the entry is erased, because the entry owns the field.
        held_ = std::move(*in);
        doc.Fields.erase(in);
      }
    }
    Present = 0;
  }
  // With a single mark both ends of the span fall on its paragraph; with two, the paragraphs
  // between them are included.
  const std::int32_t first = start ? StartPar : EndPar;
  const std::int32_t last = end ? EndPar : StartPar;
  for (std::int32_t p = first; p <= last; ++p) doc.Par(p)->SpellStamp = 0;
  OperationServices().RestartBackgroundSpellcheck(doc);
}

// One swap serves both directions; the document is told afterwards, when the field already has its
// new instruction.
void TEditFieldOperation::Undo() {
  QV_ASSERT(Field != nullptr);
  if (Field == nullptr) return;
  std::swap(Field->Instruction, Instruction);
  Doc->NoteFieldChange();
}

void TChangeFieldPropsOperation::Undo() {
  QV_ASSERT(Field != nullptr);
  if (Field == nullptr) return;
  // Type and instruction are exchanged together, before the document is notified, so it does not
  // see one without the other.
  std::swap(Field->FieldType, FieldType);
  std::swap(Field->Instruction, Instruction);
  Doc->NoteFieldChange();
}
