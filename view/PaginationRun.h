// The state of one pagination run and the routines that share it: the page and column loops
// (Pagination.cpp), the placement of one paragraph (PaginationPlace.cpp), the notes
// (Notes.cpp) and the page setup, header and footer of each page (PageSetup.cpp). Nothing of
// a run survives the call of Paginate but the pages and the placement fields of the lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/Document.h"
#include "foundation/FormatRecords.h"
#include "view/Measuring.h"
#include "view/Page.h"

class TField;
class TSection;
struct TPageSetup;

namespace view {

inline constexpr std::int32_t NoLimit = 0x7FFFFFFF;
// Effective spacing: -20 twips is automatic, resolved to 0 or to this.
inline constexpr std::int32_t AutoSpacing = -20;
inline constexpr std::int32_t AutoSpacingValue = 280;
// The space above the first note line of a note area (the separator).
inline constexpr std::int32_t NoteSeparatorGap = 18;

inline bool IsOn(std::int32_t v) { return v != 0 && v != NotSet; }
// A stored spacing as pagination uses it: NotSet is 0, values stay within 0..31680 twips.
inline std::int32_t StoredSpacing(std::int32_t v) { return v == NotSet ? 0 : std::clamp(v, 0, 31680); }
// Both paragraphs stand in one story and belong to the same list.
bool ParagraphsInSameList(const TDoc& doc, std::int32_t a, std::int32_t b);

// Results of FillColumn and FillPage.
enum : int { fcFull = 0, fcSectionEnded = 1, fcTakeBack = 2, fcRebuild = 3, fcNothingLeft = 4 };
// Results of PlaceParagraph.
enum : int { ppNothing = 0, ppNotesOnly = 1, ppPart = 2, ppAll = 3 };

class TPaginator {
 public:
  explicit TPaginator(TDoc& doc);
  ~TPaginator();

  void Run(std::int32_t firstPage, std::int32_t wantedPage, std::int32_t pageCountBefore);

  // ---- the run state
  TDoc& Doc;
  bool PrintLayout = true;
  std::int32_t MainEnd = -1;  // last main-story paragraph
  std::int32_t NextPar = 0;
  std::vector<std::unique_ptr<TPage>> Columns;
  TPageSetup* PageSetup = nullptr;
  std::int32_t HeaderExtra = 0;
  std::int32_t FooterExtra = 0;
  TField* HeaderContainer = nullptr;
  TField* FooterContainer = nullptr;
  std::int32_t BlockTop = 0;
  std::int32_t ParLimit = NoLimit;
  std::int32_t LineLimit = NoLimit;
  TPar* KeepChain = nullptr;
  TPar* RetryPar = nullptr;
  std::int32_t RetryLine = -1;
  bool PageBreakHit = false;
  bool ColumnBreakHit = false;
  bool NoteTopRetryAllowed = true;
  bool ShowProgress = false;
  std::int32_t WantedPage = 0;
  std::int32_t PageCountBefore = 0;
  // The record FillColumn kept in Columns last (nullptr when it kept none).
  TPage* LastKept = nullptr;
  // The page before was taken back for a keep chain: the page built again ends before it.
  bool CutPageBeforeChain = false;
  // Set while FillColumn builds a record whose pending note kept its space before.
  bool TopRetryConsumed = false;

  // ---- page and column loops (Pagination.cpp)
  int FillPage(std::int32_t available, std::int32_t& used);
  int FillColumns(std::int32_t available);
  int FillColumn(std::int32_t columnIndex, std::int32_t width, std::int32_t available);
  void FinishPage();
  std::int32_t PageCount() const { return static_cast<std::int32_t>(view::Pages(Doc).size()); }
  TPage* LastPage() const;
  // The last column record, else the last page, else nullptr.
  TPage* PrevRecord() const;
  // The section that decides the page being filled.
  TSection* SectionOfPar(std::int32_t par);
  // Drops the column records from index on.
  void DropColumns(std::size_t from);
  // Resolves the automatic spacing of a main paragraph for the record.
  void ResolveSpacing(TPar& par, const TPage& record);

  // ---- paragraph placement (PaginationPlace.cpp)
  int PlaceParagraph(TPage& record, TPage* prev, std::int32_t width, std::int32_t available);

  // ---- notes (Notes.cpp)
  bool HasNotes() const;
  // The field is one of the document's (links of damaged documents may name others).
  bool Known(const TField* field);
  // Appends the paragraphs of a note text to a pending buffer; false for a damaged link.
  bool QueueNote(TField* noteText, TPendingNotes& pending);
  // The footnote texts referenced in a body line, in text order.
  std::vector<TField*> GetLineFootnotes(const TLine& line);
  std::vector<TField*> CollectFootnotes();
  std::vector<TField*> CollectEndnotes(std::int32_t lastPar);
  bool PlacePendingNotes(TPage& record, int kind, std::int32_t width, std::int32_t available);
  // The footnotes of a body line that fits: queued, their lines taken into noteLines as far
  // as they fit. False when the line cannot be placed with its notes.
  bool PlaceLineFootnotes(TPage& record, TLine& line, std::int32_t width, std::int32_t available,
                          std::int32_t& added, std::vector<TLine*>& noteLines);
  void NumberLineNotes(TPar& par, std::int32_t startLine, TPage& record, bool& changed);
  void PositionNotes(TPage& record, TPage& page);
  void EndOfSectionNotes(TPage& record, TPar& finished, std::int32_t width, std::int32_t available);
  // The paragraph of a note paragraph's reference (the last main paragraph when unknown).
  std::int32_t ReferenceParOf(std::int32_t notePar);
  // Effective spacing of a note paragraph; firstInArea: nothing stands above it in the area.
  void ResolveNoteSpacing(TPar& par, bool firstInArea, TPar* before);

  // ---- page setup, header and footer (PageSetup.cpp)
  void SelectPageSetup();
  void PrepareHeaderFooter();
  std::int32_t HeaderFooterExtent(TSection* section, int slot);

  // ---- shared helpers
  std::int32_t Px(std::int32_t twips) const { return Doc.TwipsToScreenPixels(twips); }
  std::int32_t TopMarginPx() const;
  std::int32_t TextHeightPx() const;
  bool InSameList(std::int32_t a, std::int32_t b) const;
  std::int32_t LineWidthOf(const TPar& par, std::int32_t columnWidth) const;

 private:
  // Bounds the loops of a run when a turn limit is set (PaginationTurnLimit).
  void CountTurn();
  std::unordered_set<const TField*> knownFields_;
  bool knownBuilt_ = false;
};

// Test builds bound the loop turns of a run (0: no bound); a run that exceeds it stops and
// counts the overrun in PaginationOverruns.
extern std::int64_t PaginationTurnLimit;
extern std::int64_t PaginationOverruns;

}  // namespace view
