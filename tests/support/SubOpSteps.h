// Random formatting and structural sub-operations, each as one operation of a document's
// history, for the tests that undo and redo them all: on the sub-operation fixture and on
// loaded documents. The steps keep what must stay document-wide (mirror margins, facing pages
// and the endnote position are set alike in every section) and leave the main text's last
// paragraph in place.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/FormatSubOperations.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/Pictures.h"
#include "document/StructSubOperations.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"

namespace testsupport {

// What the steps use of the document: two fonts, a header/footer container, note texts and a
// field whose instruction changes (each may be missing).
struct TStepTargets {
  // Written to NewFormat.Font by CharacterFormat without a check, like ArialCyrillic, so a target
  // left at 0 is still used as a font value.
  std::int32_t Times = 0;
  std::int32_t ArialCyrillic = 0;
  // Headers() puts this into the header/footer slots it picks; a null one sets those slots to
  // null.
  TField* Header = nullptr;
  // A null note text, here or in EndText, is left out of the conversion in ConvertNotes().
  TField* FootText = nullptr;
  TField* EndText = nullptr;
  // Null turns the Instruction() step into one that changes nothing.
  TField* Page = nullptr;
};

// Each step draws its kind and its values from one generator, so within one build the same seed on
// the same starting document repeats the same history. An extra draw anywhere shifts all that
// follow it. A step method either returns before touching the document, which leaves the open
// operation empty, or makes its change inside the operation that Step() has begun.
class SubOperationSteps {
 public:
  // The document is kept by reference and the targets hold bare pointers, so both must stay valid
  // for as long as steps are made.
  SubOperationSteps(TDoc& doc, const TStepTargets& targets, unsigned seed) : f_(targets), doc_(doc), rng_(seed) {}

  // Both bounds are inclusive and lo must not exceed hi. Callers therefore check for an empty
  // collection before they draw an index up to size - 1.
  int Next(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // One random step as one operation; false when the step found nothing to do.
  bool Step() {
    // The document gets only a bare pointer at BeginOperation; ownership stays here until the
    // commit, so the object has to live through the whole change.
    auto operation = std::make_unique<TOperation>(doc_, 1);
    doc_.BeginOperation(operation.get());
    MakeChange();
    doc_.EndOperation();
    // Read before the commit, which moves the operation away. An empty operation is committed too.
    const bool made = !operation->IsEmpty();
    doc_.CommitOperation(std::move(operation));
    return made;
  }

 private:
  // The first execution goes through Redo, the same path a later redo takes. Only then does the
  // document receive the sub-operation and its ownership.
  void Add(std::unique_ptr<TSubOperation> op) {
    op->Redo();
    doc_.AddSubOperation(std::move(op));
  }

  // An inclusive paragraph index, asked for anew on each use because moves between stories change
  // it.
  std::int32_t MainLast() const { return doc_.StoryEnd(stMain); }

  // A position in the main text before its last paragraph's end mark.
  TDocPosition Position(std::int32_t firstPar, std::int32_t lastPar) {
    // Both paragraph bounds are inclusive. A paragraph with a CharCount of 6 gives offsets 0 to 5;
    // one with a count of 1 or 0 gives only 0.
    TDocPosition p;
    p.Par = Next(firstPar, lastPar);
    p.Offset = Next(0, std::max(doc_.Par(p.Par)->CharCount() - 1, 0));
    return p;
  }
  // The end lies at most three paragraphs after the start and not past the main text. With a last
  // paragraph 6, a start in 5 and a draw of 3, the bound is min(6, 8) = 6, so the end falls in 5
  // or 6. The range may be empty.
  TDocRange Range() {
    TDocRange r;
    r.Start = Position(0, MainLast());
    r.End = Position(r.Start.Par, std::min(MainLast(), r.Start.Par + Next(0, 3)));
    // The end paragraph is never before the start paragraph, so only offsets within one paragraph
    // can be the wrong way round.
    if (r.End.Par == r.Start.Par && r.End.Offset < r.Start.Offset) std::swap(r.Start, r.End);
    return r;
  }

  void MakeChange() {
    // The 24 values give character formats, moves and field marks two chances each and the other
    // steps one; only 23 reaches the default. A further case needs a higher upper bound here.
    switch (Next(0, 23)) {
      case 0: ParagraphFormat(); break;
      case 1:
      case 2: CharacterFormat(); break;
      case 3: Tabs(); break;
      case 4: StyleSheet(); break;
      case 5: ListLevel(); break;
      case 6: ListDefinition(); break;
      case 7: PageSetup(); break;
      case 8: Language(); break;
      case 9: Hyphenation(); break;
      case 10: Sort(); break;
      case 11:
      case 12: Move(); break;
      case 13: SectionFormat(); break;
      case 14: ExchangeOrAssign(); break;
      case 15: Headers(); break;
      case 16: Break(); break;
      case 17: PageNumbers(); break;
      case 18: Notes(); break;
      case 19: ConvertNotes(); break;
      case 20:
      case 21: FieldMarks(); break;
      case 22: Instruction(); break;
      default: Picture(); break;
    }
  }

  // Unlike most steps this one does not go through Add(): the document's own FormatParagraphs runs
  // inside the open operation. The request is cleared first and at most one property is then
  // filled in; kind 3 without any styles fills in none.
  void ParagraphFormat() {
    TParFormat f;
    ClearParFormat(f);
    const int kind = Next(0, 5);
    if (kind == 0) f.LeftIndent = 180 * Next(0, 4);
    if (kind == 1) f.Alignment = Next(0, 3);
    if (kind == 2) f.SpaceBefore = 60 * Next(0, 4);
    if (kind == 3 && doc_.Styles != nullptr && doc_.Styles->Count() > 0) f.ParStyle = Next(0, doc_.Styles->Count() - 1);
    if (kind == 4) f.ListLevel = Next(0, 8);
    if (kind == 5) f.List = Next(0, 2) == 0 || doc_.Lists.empty() ? 0 : doc_.ListHandles.HandleOf(SomeList());
    // The condition covers both tests: 0 in a third of the draws or when there are no lists,
    // otherwise the handle of a random list.
    const TDocRange r = Range();
    doc_.FormatParagraphs(nullptr, &r, f);
  }

  void CharacterFormat() {
    const TDocRange r = Range();
    if (r.Start.Par == r.End.Par && r.Start.Offset == r.End.Offset) return;
    auto op = std::make_unique<TFormatFontOperation>(doc_);
    op->StartPar = r.Start.Par;
    op->StartOffset = r.Start.Offset;
    op->EndPar = r.End.Par;
    op->EndOffset = r.End.Offset;
    const int fields = Next(1, 3);
    // The same property can be drawn twice, and the later value then wins, so three rounds may set
    // fewer than three properties.
    for (int i = 0; i < fields; ++i) {
      const int field = Next(0, 6);
      if (field == 0) op->NewFormat.Font = Next(0, 1) == 0 ? f_.Times : f_.ArialCyrillic;
      if (field == 1) op->NewFormat.FontSize = 2 * Next(8, 14);
      if (field == 2) op->NewFormat.Bold = Next(0, 1);
      if (field == 3) op->NewFormat.Italic = Next(0, 1);
      if (field == 4) op->NewFormat.Underline = Next(0, 2);
      if (field == 5) op->NewFormat.TextColor = Next(0, 0xFFFFFF);
      if (field == 6) op->NewFormat.Language = Next(0, 1) == 0 ? 0x0409 : 0x0419;
    }
    Add(std::move(op));
  }

  void Tabs() {
    TCompoundFragment fragment;
    const TDocRange r = Range();
    fragment.SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
    const std::int32_t table = Next(0, 1) == 0 ? NotSet : Next(-1, 3);
    Add(std::make_unique<TFormatTabsOperation>(doc_, 360 * Next(1, 3), table, fragment));
  }

  // Builds a whole replacement sheet: first chooses the styles to drop and to alter, then copies
  // the survivors, translates their BasedOn indices, and perhaps appends a new style.
  void StyleSheet() {
    if (doc_.Styles == nullptr || doc_.Styles->Count() == 0) return;
    const TStyleList& now = *doc_.Styles;
    auto info = std::make_unique<TFormatStyleListInfo>();
    std::vector<std::int32_t> removed;
    std::vector<std::int32_t> changed;
    // Style 0 is neither removed nor changed, so it keeps index 0 and can stand in for a removed
    // base style.
    for (std::int32_t s = 1; s < now.Count(); ++s) {
      const int what = Next(0, 5);
      // At least three styles survive: from five, two may go, and then 5 - 2 > 3 is false.
      if (what == 0 && now.Count() - static_cast<std::int32_t>(removed.size()) > 3) removed.push_back(s);
      if (what == 1) changed.push_back(s);
    }
    auto sheet = MakeOwned(new TStyleList(&doc_));
    // Maps old indices to new ones, with -1 for a removed style. Removing style 2 of four gives 0,
    // 1, -1, 2.
    std::vector<std::int32_t> newIndex(static_cast<std::size_t>(now.Count()), -1);
    for (std::int32_t s = 0; s < now.Count(); ++s) {
      if (std::find(removed.begin(), removed.end(), s) != removed.end()) continue;
      newIndex[static_cast<std::size_t>(s)] = sheet->Count();
      TStyle& copy = sheet->AddNew();
      copy.Assign(now[s]);
      if (std::find(changed.begin(), changed.end(), s) != changed.end()) copy.ParFormat.SpaceAfter = 60 * Next(1, 4);
    }
    // With that map a style based on 3 is now based on 2, and one based on the removed 2 falls
    // back to 0; a style without a base keeps -1. This has to run before a style is appended,
    // because it reads each BasedOn as an index into the old sheet.
    for (auto& s : sheet->Items)
      s->BasedOn = s->BasedOn < 0 ? -1 : std::max(newIndex[static_cast<std::size_t>(s->BasedOn)], 0);
    if (Next(0, 2) == 0) sheet->AddNew().DisplayName = "Added " + std::to_string(Next(0, 9));
    info->OtherStyles = std::move(sheet);
    // Both lists hold indices of the old sheet, not of the replacement.
    info->RemovedStyles = removed;
    info->ChangedStyles = changed;
    info->KeepDirectFormatting = static_cast<std::uint8_t>(Next(0, 1));
    Add(std::make_unique<TFormatStyleListOperation>(doc_, std::move(info)));
  }

  // Null when the document has no lists; the callers test for that first.
  TAutoList* SomeList() {
    if (doc_.Lists.empty()) return nullptr;
    return doc_.Lists[static_cast<std::size_t>(Next(0, static_cast<int>(doc_.Lists.size()) - 1))].get();
  }

  void ListLevel() {
    if (doc_.Lists.empty()) return;
    auto op = std::make_unique<TFormatListLevelOperation>(doc_);
    op->List = SomeList();
    op->Level = Next(0, 8);
    // Cleared first so that the request carries only the bold and colour values set below.
    ClearCharFormat(op->LevelCharFormat);
    op->LevelCharFormat.Bold = Next(0, 1);
    op->LevelCharFormat.TextColor = Next(0, 255);
    Add(std::move(op));
  }

  void ListDefinition() {
    if (doc_.Lists.empty()) return;
    auto op = std::make_unique<TFormatAutoListOperation>(doc_);
    op->DocList = SomeList();
    op->OtherDefinition = std::make_unique<TAutoList>();
    // Starting from the current definition keeps whatever the next lines do not alter, and the
    // edits go to the copy, not to the list in the document.
    op->OtherDefinition->Assign(*op->DocList);
    op->OtherDefinition->Simple = Next(0, 1) == 0;
    op->OtherDefinition->Levels[static_cast<std::size_t>(Next(0, 8))].Start = Next(1, 9);
    op->OtherDefinition->Levels[0].NumberFormat = Next(0, 4);
    Add(std::move(op));
  }

  void PageSetup() {
    auto op = std::make_unique<TChangePageParamsOperation>(doc_);
    op->Range = Range();
    op->ChangeKind = static_cast<std::uint8_t>(Next(0, 7));
    // An orientation change gets no setups; the other kinds get one for each section of the range.
    if (op->ChangeKind != pkOrientation) {
      // Drawn once, outside the loop, so that the sections of the range agree on mirrored margins
      // and facing pages.
      const std::uint8_t mirror = static_cast<std::uint8_t>(Next(0, 1));
      for (TSection* s : doc_.GetSectionsOf(op->Range)) {
        TPageSetup setup = s->PageSetup;
        // Drawn per section, so sections may get different measures. Only the field that matches
        // the kind takes it; the others keep the section's own value. A whole-setup change uses it
        // for the left margin.
        const std::int32_t v = 360 * Next(1, 5);
        setup.MarginLeft = op->ChangeKind == pkMarginLeft || op->ChangeKind == pkWholeSetup ? v : setup.MarginLeft;
        setup.MarginRight = op->ChangeKind == pkMarginRight ? v : setup.MarginRight;
        setup.MarginTop = op->ChangeKind == pkMarginTop ? v : setup.MarginTop;
        setup.MarginBottom = op->ChangeKind == pkMarginBottom ? v : setup.MarginBottom;
        setup.HeaderDistance = op->ChangeKind == pkHeaderDistance ? v : setup.HeaderDistance;
        setup.FooterDistance = op->ChangeKind == pkFooterDistance ? v : setup.FooterDistance;
        if (op->ChangeKind == pkWholeSetup) {
          setup.PageHeight = 14000 + 100 * Next(0, 40);
          setup.MirrorMargins = mirror;
          setup.FacingPages = mirror;
        }
        // The entries follow the order in which GetSectionsOf returns the sections.
        op->SavedSetups.push_back(setup);
      }
    }
    Add(std::move(op));
  }

  void Language() {
    auto op = std::make_unique<TChangeDefLangOperation>(doc_);
    op->Language = Next(0, 1) == 0 ? 0x0407 : 0x040C;
    Add(std::move(op));
  }

  void Hyphenation() {
    auto op = std::make_unique<TChangeHyphOptionsOperation>(doc_);
    op->AutoHyphenate = static_cast<std::uint8_t>(Next(0, 1));
    op->HyphenateCaps = static_cast<std::uint8_t>(Next(0, 1));
    op->HyphenationZone = 36 * Next(1, 20);
    op->HyphenationLimit = Next(0, 5);
    Add(std::move(op));
  }

  void Sort() {
    // A span of the main text before its last paragraph, or all of a story.
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (Next(0, 3) != 0) {
      // A main text of one paragraph has nothing before its last one to sort.
      if (MainLast() < 1) return;
      // With a last paragraph 4, first is 0 to 3 and last is first to 3, so paragraph 4 keeps its
      // place.
      first = Next(0, MainLast() - 1);
      last = Next(first, MainLast() - 1);
    } else {
      const int story = Next(1, 3);
      // A story without paragraphs has no range to sort.
      if (doc_.StoryCounts[static_cast<std::size_t>(story)] == 0) return;
      first = doc_.StoryStart(story);
      last = doc_.StoryEnd(story);
    }
    Add(std::make_unique<TSortParsOperation>(doc_, static_cast<std::uint8_t>(Next(0, 1)), last, first));
  }

  // Looks at count paragraphs from first on. Move() uses it to keep section breaks from being
  // carried into another story.
  bool EndsInBreak(std::int32_t first, std::int32_t count) {
    for (std::int32_t p = first; p < first + count; ++p)
      if (doc_.Par(p)->EndsInSectionBreak()) return true;
    return false;
  }

  // Two draws in three move paragraphs within the main text, the rest from one story to another.
  // Either way CanMove has the last word, and a refused move is dropped before anything is
  // changed.
  void Move() {
    auto op = std::make_unique<TMoveParsOperation>(doc_);
    if (Next(0, 2) != 0) {
      // Inside the main text, never taking or passing its last paragraph.
      if (MainLast() < 1) return;
      op->FirstPar = Next(0, MainLast() - 1);
      // With a last paragraph 5 and FirstPar 3 the count is 1 or 2, so at most paragraphs 3 and 4
      // move.
      op->Count = Next(1, std::min(3, MainLast() - op->FirstPar));
      op->TargetPar = Next(0, MainLast());
    } else {
      const int from = Next(0, 3);
      const int to = Next(0, 3);
      if (from == to) return;
      const std::int32_t count = doc_.StoryCounts[static_cast<std::size_t>(from)];
      // The main text has to hold back its last paragraph; another story may be emptied.
      const std::int32_t keep = from == stMain ? 1 : 0;
      if (count <= keep) return;
      op->Count = Next(1, std::min(2, count - keep));
      // For a main text starting at 0 with five paragraphs and a Count of 2, FirstPar is 0 to 2,
      // so the block ends at paragraph 3 at the latest.
      op->FirstPar = doc_.StoryStart(from) + Next(0, count - keep - op->Count);
      if (EndsInBreak(op->FirstPar, op->Count)) return;
      // The upper bound is one past the story's last paragraph, which allows appending and gives
      // an empty story a target. For the main text the next line pulls the target back to its last
      // paragraph.
      std::int32_t target = doc_.StoryStart(to) + Next(0, doc_.StoryCounts[static_cast<std::size_t>(to)]);
      if (to == stMain) target = std::min(target, MainLast());
      op->TargetPar = target;
      op->CrossesStories = 1;
      op->SourceStory = static_cast<std::uint8_t>(from);
      op->TargetStory = static_cast<std::uint8_t>(to);
    }
    if (!TMoveParsOperation::CanMove(doc_, op->FirstPar, op->Count, op->TargetPar)) return;
    Add(std::move(op));
  }

  void SectionFormat() {
    TSectionFormat request;
    request.BreakKind = Next(0, 1) == 0 ? 255 : static_cast<std::uint8_t>(Next(0, 3));
    request.ColumnCount = Next(0, 1) == 0 ? NotSet : Next(1, 4);
    // Equal columns are requested only together with a column count.
    request.EqualColumns = request.ColumnCount == NotSet ? NotSet : 1;
    request.ColumnSpacing = 360 * Next(1, 3);
    request.LineBetweenColumns = Next(0, 1) == 0 ? NotSet : Next(0, 1);
    Add(std::make_unique<TFormatSectOperation>(doc_, request, Range()));
  }

  // Needs a document with at least one section.
  TSection* SomeSection() { return doc_.Sections[static_cast<std::size_t>(Next(0, doc_.SectionCount() - 1))].get(); }

  void ExchangeOrAssign() {
    TSection* a = SomeSection();
    TSection* b = SomeSection();
    // In a document with a single section both draws give the same one, so this step never changes
    // anything there.
    if (a == b) return;
    if (Next(0, 1) == 0) {
      Add(std::make_unique<TExchangeSectFormattingOperation>(doc_, b, a));
      return;
    }
    auto op = std::make_unique<TAssignSectOperation>(doc_);
    op->Target = a;
    op->Source = b;
    Add(std::move(op));
  }

  void Headers() {
    auto op = std::make_unique<TChangeSectHeadersOperation>(doc_);
    op->Section = SomeSection();
    // Each slot gets the target container in a third of the draws and otherwise keeps what the
    // section has, so one container can end up in several slots.
    for (std::size_t k = 0; k < op->HeaderFooters.size(); ++k)
      op->HeaderFooters[k] = Next(0, 2) == 0 ? f_.Header : op->Section->HeaderFooters[k];
    Add(std::move(op));
  }

  void Break() {
    // Collected afresh each time because earlier sorts and moves shift paragraph indices.
    std::vector<std::int32_t> breaks;
    for (std::int32_t p = 0; p <= MainLast(); ++p)
      if (doc_.Par(p)->GetSectionBreak() != nullptr) breaks.push_back(p);
    if (breaks.empty()) return;
    const std::int32_t par = breaks[static_cast<std::size_t>(Next(0, static_cast<int>(breaks.size()) - 1))];
    Add(std::make_unique<TChangeSectBreakOperation>(doc_, static_cast<std::uint8_t>(Next(0, 3)), par));
  }

  void PageNumbers() {
    TPageNumbering n;
    n.Format = Next(0, 4);
    n.Start = Next(0, 1) == 0 ? -1 : Next(1, 20);
    Add(std::make_unique<TFormatPageNumberOperation>(doc_, n, Range()));
  }

  void Notes() {
    // The note options start from the defaults, so what is not drawn here is requested as the
    // default. The mark formats below start from the document's current ones instead.
    TNoteOptions foot = DefaultFootnoteOptions();
    foot.NumberFormat = Next(0, 4);
    foot.Restart = static_cast<std::uint8_t>(Next(0, 2));
    TNoteOptions end = DefaultEndnoteOptions();
    end.Position = Next(0, 1) == 0 ? npEndOfDocument : npEndOfSection;
    end.StartAt = Next(1, 5);
    TCharFormat footMark = doc_.FootnoteMarkFormat;
    footMark.SuperSub = Next(0, 2);
    TCharFormat endMark = doc_.EndnoteMarkFormat;
    endMark.Bold = Next(0, 1);
    Add(std::make_unique<TFormatNotesOperation>(doc_, endMark, footMark, end, foot, Range()));
  }

  // The sub-operation is added even when no note was picked, with an empty list.
  void ConvertNotes() {
    auto op = std::make_unique<TConvertNotesOperation>(doc_);
    if (f_.FootText != nullptr && Next(0, 1) == 0) op->Notes.push_back(f_.FootText);
    if (f_.EndText != nullptr && Next(0, 1) == 0) op->Notes.push_back(f_.EndText);
    Add(std::move(op));
  }

  void FieldMarks() {
    // Only bookmarks and fields of kind fkField can be picked; other kinds keep their marks.
    std::vector<TField*> removable;
    for (const auto& field : doc_.Fields)
      if (field->Kind == fkBookmark || field->Kind == fkField) removable.push_back(field.get());
    if (!removable.empty() && Next(0, 1) == 0) {
      TField* field = removable[static_cast<std::size_t>(Next(0, static_cast<int>(removable.size()) - 1))];
      TDocRange r;
      doc_.GetFieldRange(*field, r);
      if (ComparePositions(r.Start, r.End) > 0) return;
      // Here the document keeps owning the field and the operation gets a bare pointer. The
      // insertion below passes 0 and no field, then hands over a new one.
      auto op = std::make_unique<TInsDelFieldOperation>(doc_, 1, field);
      op->StartPar = r.Start.Par;
      op->StartOffset = r.Start.Offset;
      op->EndPar = r.End.Par;
      op->EndOffset = r.End.Offset;
      Add(std::move(op));
      return;
    }
    TOwnedPtr<TField> field = MakeField(fkBookmark);
    field->Instruction = "Mark" + std::to_string(Next(0, 999));
    const TDocRange r = Range();
    auto op = std::make_unique<TInsDelFieldOperation>(doc_, 0, nullptr);
    // The new field is not in the document yet, so the operation has to own it.
    op->HoldField(std::move(field));
    op->StartPar = r.Start.Par;
    op->StartOffset = r.Start.Offset;
    op->StartMarksBefore = Next(0, 1) == 0 ? AfterAllMarks : Next(0, 1);
    op->EndPar = r.End.Par;
    op->EndOffset = r.End.Offset;
    op->EndMarksBefore = AfterAllMarks;
    Add(std::move(op));
  }

  // One half of the draws edits only the instruction, the other changes the field type along with
  // it.
  void Instruction() {
    if (f_.Page == nullptr) return;
    if (Next(0, 1) == 0) {
      auto op = std::make_unique<TEditFieldOperation>(doc_);
      op->Field = f_.Page;
      op->Instruction = "PAGE \\* " + std::to_string(Next(0, 9));
      Add(std::move(op));
      return;
    }
    auto op = std::make_unique<TChangeFieldPropsOperation>(doc_);
    op->Field = f_.Page;
    op->FieldType = static_cast<std::uint8_t>(Next(30, 40));
    op->Instruction = "NUMPAGES";
    Add(std::move(op));
  }

  // The size and scale or the image of a picture or object that stands in the text.
  void Picture() {
    // The paragraph is kept beside the object because both sub-operations below need it. The scan
    // covers all paragraphs of the document, not just the main text.
    std::vector<std::pair<std::int32_t, TDocObject*>> found;
    for (std::int32_t p = 0; p < doc_.ParCount(); ++p) {
      for (TContentCursor c(doc_.Par(p)->Content); !c.AtEnd(); c.Next()) {
        if (!c.IsTag() || (c.Code() != tcPicture && c.Code() != tcObject)) continue;
        // A tag whose handle resolves to no object is passed over.
        if (TDocObject* object = doc_.ObjectHandles.Resolve(c.Value())) found.emplace_back(p, object);
      }
    }
    if (found.empty()) return;
    const auto [par, object] = found[static_cast<std::size_t>(Next(0, static_cast<int>(found.size()) - 1))];
    if (Next(0, 1) == 0) {
      auto op = std::make_unique<TFormatObjOperation>(doc_, par, object);
      // A reference, so that the edits land in the operation that is added.
      TObjectGeometry& g = op->Geometry;
      const int kind = Next(0, 3);
      if (kind == 0) {
        g.ObjWidth = 15 * Next(1, 400);
        g.ObjHeight = 15 * Next(1, 400);
      }
      if (kind == 1) {
        g.ScaleX = Next(10, 400);
        g.ScaleY = Next(10, 400);
      }
      if (kind == 2) {
        g.FitToPage = static_cast<std::uint8_t>(Next(0, 1));
        g.FitScale = Next(10, 100);
      }
      if (kind == 3) g.ObjectFlag = static_cast<std::uint8_t>(Next(0, 1));
      Add(std::move(op));
      return;
    }
    // Each side is at least 1, so the pixel at 0, 0 set next exists.
    TBitmap pixels(Next(1, 4), Next(1, 4), 24);
    pixels.SetPixelColor(0, 0, static_cast<std::uint32_t>(Next(0, 0xFFFFFF)));
    auto image = std::make_unique<TDocObjectImage>(object);
    image->ImageKind = ikBitmap;
    // The pixels are packed as PNG bytes although the kind is ikBitmap.
    image->PackedData = TPNGImage(pixels).SaveToMemory();
    Add(std::make_unique<TChangeObjImageOperation>(doc_, par, std::move(image), object));
  }

  TStepTargets f_;
  TDoc& doc_;
  // Seeded once in the constructor and advanced by each draw, so steps continue one sequence.
  std::mt19937 rng_;
};

}  // namespace testsupport
