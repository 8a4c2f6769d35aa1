// The pagination driver: the page loop, the column loops, finishing pages, and the entry
// points that build pages on demand.
#include "view/Pagination.h"

#include <algorithm>
#include <exception>
#include <string>

#include "document/DocView.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "view/PaginationRun.h"

namespace view {

// Zero means no limit. Otherwise a run ends once its count of loop turns passes this value.
std::int64_t PaginationTurnLimit = 0;
// Counts runs that ended early, by the turn limit or after too many empty pages in a row.
std::int64_t PaginationOverruns = 0;

namespace {

// Thrown from inside the nested column loops and caught in Run, which keeps the pages finished so
// far.
struct TTurnLimitReached : std::exception {};

// Run sets this to zero at its start, so the limit applies to one run.
std::int64_t turns = 0;

const TOptions* ViewOptions() { return Options(); }

bool HideWhiteSpace(const TDoc& doc) {
  const TOptions* o = ViewOptions();
  return o != nullptr && o->View.HideWhiteSpace && doc.ViewMode == vmPrintLayout && doc.PreviewMode == 0;
}

}  // namespace

bool DraftWraps(const TDoc& doc) {
  const TOptions* o = ViewOptions();
  return o != nullptr && o->View.Draft_WrapToWnd && doc.ViewMode == vmDraft;
}

// The draft wrap width in twips: the window's width less two margins of 28 pixels, with the
// page margins around it.
std::int32_t DraftWrapWidth(TDoc& doc, const TPageSetup& setup) {
  const std::int32_t view = DocWindowServices().ViewWidth(doc);
  // At 96 dots per inch this is 56 pixels; it grows in proportion to the screen resolution.
  const std::int32_t margin = platform::MulDiv(2 * 28, doc.ScreenDpi, 96);
  // Without a window (hidden documents, printing) the text keeps the page's width.
  if (view <= margin) return setup.PageWidth;
  const std::int32_t twips = std::clamp(doc.ScreenPixelsToTwips(std::max(0, view - margin)), 0, 31680);
  // The page margins are added because FillColumn takes them off again to get the text width,
  // which leaves the window's width less its own margins.
  return Clamp32(static_cast<std::int64_t>(twips) + setup.MarginLeft + setup.MarginRight);
}

namespace {

// Note heights count along with the body, since they take room in the same column. The result is 0
// when no column lies at or after the start index.
std::int32_t TallestFrom(const std::vector<std::unique_ptr<TPage>>& columns, std::size_t from) {
  std::int64_t tallest = 0;
  for (std::size_t i = from; i < columns.size(); ++i) {
    const TPage& c = *columns[i];
    tallest = std::max<std::int64_t>(tallest, static_cast<std::int64_t>(c.BodyHeight) + c.FootnoteHeight + c.EndnoteHeight);
  }
  return Clamp32(tallest);
}

std::size_t LineTotal(const TPage& p) { return p.BodyLines.size() + p.FootnoteLines.size() + p.EndnoteLines.size(); }

// A finished page's lines without zoomed widths (nothing painted or hit them since they were
// built) outside the caret's paragraph give their character boundaries back: they are measured
// again when painting, hit testing or the caret needs them.
void DropUnusedPositions(const TPage& page) {
  const TPar* caretPar = page.Doc->Par(page.Doc->Caret.Par);
  for (TLine* line : page.Lines) {
    if (line == nullptr || line->Par == caretPar || line->ZoomKey != NoZoomKey) continue;
    line->DropPositions();
  }
}

// The page-setup section of a page from the pages themselves.
TSection* SetupSectionOfPage(TDoc& doc, std::int32_t index) {
  // The search goes backwards from the given page to one with a line outside the header and footer
  // story. Empty pages are passed over, and if nothing is found the last section decides.
  for (std::int32_t i = std::min<std::int32_t>(index, static_cast<std::int32_t>(view::Pages(doc).size()) - 1); i >= 0; --i) {
    const TPage& page = *view::Pages(doc)[static_cast<std::size_t>(i)];
    for (const TLine* line : page.Lines)
      if (line != nullptr && line->Par != nullptr && doc.StoryOf(line->Par->Index()) != stHeadersFooters)
        return doc.PageSetupSectionOf(line->Par->Index());
  }
  return doc.Sections.empty() ? nullptr : doc.PageSetupSectionOfSection(doc.Sections.back().get());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The run

TPaginator::TPaginator(TDoc& doc) : Doc(doc) {}
TPaginator::~TPaginator() { DropColumns(0); }

void TPaginator::CountTurn() {
  ++turns;
  if (PaginationTurnLimit > 0 && turns > PaginationTurnLimit) throw TTurnLimitReached();
}

TPage* TPaginator::LastPage() const { return view::Pages(Doc).empty() ? nullptr : view::Pages(Doc).back().get(); }

// The record just before the one being built: the latest column of the open page, or else the last
// finished page.
TPage* TPaginator::PrevRecord() const { return !Columns.empty() ? Columns.back().get() : LastPage(); }

void TPaginator::DropColumns(std::size_t from) {
  while (Columns.size() > from) Columns.pop_back();
}

// A note paragraph counts for the section of the paragraph that refers to it. The index is then
// held inside the main story, so a position past its end still gives the last section.
TSection* TPaginator::SectionOfPar(std::int32_t par) {
  const int story = Doc.StoryOf(par);
  if (story == stFootnotes || story == stEndnotes) par = ReferenceParOf(par);
  return Doc.SectionOf(std::clamp(par, 0, std::max(MainEnd, 0)));
}

std::int32_t TPaginator::TopMarginPx() const { return PageSetup != nullptr ? Px(PageSetup->MarginTop) : 0; }

std::int32_t TPaginator::TextHeightPx() const { return PageSetup != nullptr ? PageSetup->TextHeightPixels : 0; }

bool ParagraphsInSameList(const TDoc& doc, std::int32_t a, std::int32_t b) {
  const TPar* pa = doc.Par(a);
  const TPar* pb = doc.Par(b);
  if (pa == nullptr || pb == nullptr || doc.StoryOf(a) != doc.StoryOf(b)) return false;
  // Two paragraphs without a list do not count as being in the same one, although their values are
  // equal.
  return IsOn(pa->Format.List) && pa->Format.List == pb->Format.List;
}

bool TPaginator::InSameList(std::int32_t a, std::int32_t b) const { return ParagraphsInSameList(Doc, a, b); }

std::int32_t TPaginator::LineWidthOf(const TPar& par, std::int32_t columnWidth) const {
  // The sum is done in 64 bits and clamped afterwards, so that a large negative indent cannot
  // overflow.
  const std::int64_t twips = static_cast<std::int64_t>(columnWidth) - (par.Format.RightIndent == NotSet ? 0 : par.Format.RightIndent);
  return LayoutServices().TwipsToLineUnits(&Doc, Clamp32(twips));
}

// Rebuilds pages from firstPage on until wantedPage exists or the text ends. Each turn fills one
// block of columns through FillPage, and its result decides whether the page is finished, goes on
// with the next section or is built again. Finished pages live in the document; the columns of the
// open page stay in Columns until FinishPage joins them.
void TPaginator::Run(std::int32_t firstPage, std::int32_t wantedPage, std::int32_t pageCountBefore) {
  TDocChangeScope change(Doc);
  PrintLayout = Doc.ViewMode != vmDraft;
  MainEnd = Doc.StoryEnd(stMain);
  WantedPage = wantedPage;
  PageCountBefore = pageCountBefore;
  turns = 0;

  // An in-place header or footer edit is suspended: pages are built with the ordinary layout.
  TField* suspended = nullptr;
  TDocRange suspendedRange;
  std::vector<TParSnapshot> snapshots;
  if (Doc.EditedHeaderFooter != nullptr && !Doc.Flag(dsRequestedRelayout)) {
    Doc.GetEditedHeaderFooterRange(suspendedRange);
    suspendedRange.Start.Par = std::max(suspendedRange.Start.Par, Doc.StoryStart(stHeadersFooters));
    suspendedRange.End.Par = std::min(suspendedRange.End.Par, Doc.StoryEnd(stHeadersFooters));
    for (std::int32_t p = suspendedRange.Start.Par; p <= suspendedRange.End.Par; ++p) {
      snapshots.emplace_back();
      // Snapshots are stored in paragraph order, and the restore after the run counts through them
      // in the same order.
      Doc.Par(p)->SaveState(snapshots.back());
    }
    suspended = Doc.EditedHeaderFooter;
    Doc.EditedHeaderFooter = nullptr;
  }

  const std::int32_t count = PageCount();
  std::int32_t i = std::clamp(firstPage, 0, count);
  // A page with notes is no clean starting point, so the start moves back to a page without them.
  // If firstPage is 5 and pages 5 and 4 hold notes, rebuilding begins at page 3. When firstPage
  // equals the page count the loop is skipped and pages are simply added.
  while (i > 0 && i < count) {
    const TPage& p = *view::Pages(Doc)[static_cast<std::size_t>(i)];
    if (p.FootnoteLines.empty() && p.EndnoteLines.empty()) break;
    --i;
  }
  while (PageCount() > i) view::Pages(Doc).pop_back();
  if (i == 0) Doc.UpdatePixelMetrics();

  NextPar = 0;
  for (std::int32_t p = i - 1; p >= 0; --p) {
    const TPage& page = *view::Pages(Doc)[static_cast<std::size_t>(p)];
    if (page.BodyLines.empty()) continue;
    const TLine& last = *page.BodyLines.back();
    NextPar = last.Index >= last.Par->LineCount() - 1 ? last.Par->Index() + 1 : last.Par->Index();
    break;
  }

  IPaginationShellServices& shell = PaginationShellSlot.Get();
  // Progress is meant for long runs: the wanted page must lie at least 10 past the earlier page
  // count.
  ShowProgress = !Doc.Flag(dsPaginationFieldsBehind) &&
                 static_cast<std::int64_t>(wantedPage) - pageCountBefore >= 10 && suspended == nullptr && PrintLayout &&
                 !shell.BatchConverting();

  try {
    SelectPageSetup();
    PrepareHeaderFooter();
    BlockTop = 0;
    KeepChain = nullptr;
    RetryPar = nullptr;
    ParLimit = LineLimit = NoLimit;
    NoteTopRetryAllowed = true;
    // Pages that take nothing while the next paragraph stays where it is: a blank page before
    // an odd- or even-page section is one; more in a row mean no page can ever take it (its
    // lines could not be laid out), and the run ends instead of adding empty pages forever.
    int emptyPagesInARow = 0;
    for (;;) {
      CountTurn();
      std::int32_t used = 0;
      // The header and footer overlap and the blocks already on this page reduce the height. The
      // sum is in 64 bits because it may go below zero.
      const std::int64_t available = static_cast<std::int64_t>(TextHeightPx()) - HeaderExtra - FooterExtra - BlockTop;
      const std::int32_t parBefore = NextPar;
      const int r = FillPage(Clamp32(available), used);
      if (r == fcFull) {
        FinishPage();
        const TPage* made = LastPage();
        // A page that continues a long paragraph also leaves NextPar where it was, but it has
        // lines and so does not count as empty.
        const bool empty = made != nullptr && !made->HasAnyLines() && !made->HasPendingNotes() && NextPar == parBefore;
        emptyPagesInARow = empty ? emptyPagesInARow + 1 : 0;
        if (emptyPagesInARow > 2) {
          // The empty pages go again (a document keeps one page), so that asking once more adds
          // nothing.
          for (int k = 0; k < emptyPagesInARow && PageCount() > 1; ++k) view::Pages(Doc).pop_back();
          ++PaginationOverruns;
          break;
        }
        PrepareHeaderFooter();
      } else if (r == fcSectionEnded) {
        // NextPar already points past the section's last paragraph, so the paragraph before it
        // names the section that ended.
        const TSection* ended = Doc.SectionOf(std::clamp(NextPar - 1, 0, std::max(MainEnd, 0)));
        if (ended != nullptr && ended->Format.BreakKind == sbContinuous && NextPar <= MainEnd) {
          // After a continuous break the page stays open, and the next section's columns start
          // below the height just used. With BlockTop at 100 and 250 used, they begin at 350.
          BlockTop = Clamp32(static_cast<std::int64_t>(BlockTop) + used);
        } else {
          FinishPage();
          SelectPageSetup();
          PrepareHeaderFooter();
        }
      } else if (r == fcTakeBack || r == fcRebuild) {
        // NextPar has moved back and a finished page may be gone, so both the setup and the header
        // and footer choice are made again.
        SelectPageSetup();
        PrepareHeaderFooter();
      } else {
        FinishPage();
        break;
      }
      const TPage* last = LastPage();
      // wantedPage is an index, so the count must exceed it. The run does not stop with an open
      // chain, a retry or waiting notes, since the last page could still change or its notes would
      // be left over.
      if (PageCount() > wantedPage && KeepChain == nullptr && RetryPar == nullptr && last != nullptr &&
          last->HasAnyLines() && !last->HasPendingNotes())
        break;
    }
  } catch (const TTurnLimitReached&) {
    ++PaginationOverruns;
  }
  // Columns of a page that was not finished are thrown away; a later run builds them again from
  // the last finished page.
  DropColumns(0);

  if (suspended != nullptr) {
    for (std::int32_t p = suspendedRange.Start.Par, k = 0; p <= suspendedRange.End.Par; ++p, ++k)
      Doc.Par(p)->RestoreState(snapshots[static_cast<std::size_t>(k)]);
    Doc.EditedHeaderFooter = suspended;
    // The restored paragraphs hold their earlier content again, so the field positions have to
    // follow.
    Doc.UpdateFieldPositions();
  }

  const bool complete = IsPaginationComplete(Doc);
  Doc.SetFlag(dsPagesComplete, complete);
  if (complete) Doc.SetFlag(dsPagesChangedSinceComplete, false);
  if (Doc.Flag(dsDisplayEnabled)) ShellServices().RequestUIUpdate();
  DocWindowServices().ArrangePages(Doc);
  // i is the number of pages kept from before. If the count is higher now, pages were built and
  // the page-dependent fields are marked as out of date.
  if (complete) Doc.SetFlag(dsPageFieldsStale, i < PageCount());
}

// ---------------------------------------------------------------------------------------------
// FillPage

int TPaginator::FillPage(std::int32_t available, std::int32_t& used) {
  // Fills one block of columns, which is the whole page or the part of it that one section takes.
  // For a section that ends with a continuous break it also evens out the column heights. used
  // receives the block's height, unless the block has to be built again.
  TPage* last = LastPage();
  if (NextPar > MainEnd && (last == nullptr || !last->HasPendingNotes()) &&
      (Columns.empty() || !Columns.back()->HasPendingNotes()))
    return fcNothingLeft;
  TSection* section = SectionOfPar(std::min(NextPar, std::max(MainEnd, 0)));
  // On a fresh page, notes carried over from the last page are placed first, so their section
  // governs instead of that of the next paragraph.
  if (Columns.empty() && last != nullptr) {
    if (!last->PendingFootnotes.empty())
      section = SectionOfPar(last->PendingFootnotes.front().Par);
    else if (!last->PendingEndnotes.empty())
      section = SectionOfPar(last->PendingEndnotes.front().Par);
  }
  // The mark belongs to the section's earlier layout, so it is cleared when the section starts
  // again from its first paragraph.
  if (section != nullptr && NextPar == section->FirstPar) section->BottomFootnotesOnLastPage = 0;

  const std::size_t before = Columns.size();
  // Balancing fills the same text several times, and each attempt has to start from this paragraph
  // and this number of columns.
  const std::int32_t savedNext = NextPar;
  PageBreakHit = ColumnBreakHit = false;
  int r = FillColumns(available);

  const bool continuous = section != nullptr && section->Format.BreakKind == sbContinuous;
  bool bottomNotes = false;
  // Footnotes at the bottom of the page leave no room for another section below this block. The
  // result is turned into a full page further down, so the next section starts on a new one.
  if (r == fcSectionEnded && continuous && section->Footnotes.Position == npBottomOfPage) {
    for (std::size_t i = before; i < Columns.size(); ++i)
      if (!Columns[i]->FootnoteLines.empty()) bottomNotes = true;
    section->BottomFootnotesOnLastPage = bottomNotes ? 1 : 0;
  }
  // Balancing needs several columns and at least two lines in the first one. A column break set in
  // the text turns it off, because it fixes where the columns part.
  if (r == fcSectionEnded && PrintLayout && continuous && section->Format.ColumnCount > 1 && !ColumnBreakHit &&
      !bottomNotes && Columns.size() > before && LineTotal(*Columns[before]) >= 2) {
    // The search lowers the height by 5 pixels per attempt and keeps the one with the shortest
    // tallest column. It ends when the section no longer fits. If no attempt beats the first
    // filling, bestH remains the full height and gives that filling again.
    std::int32_t best = TallestFrom(Columns, before);
    std::int32_t bestH = available;
    const TPage& firstNew = *Columns[before];
    std::int64_t h = static_cast<std::int64_t>(firstNew.BodyHeight) + firstNew.FootnoteHeight + firstNew.EndnoteHeight;
    auto restart = [&] {
      DropColumns(before);
      NextPar = savedNext;
      PageBreakHit = ColumnBreakHit = false;
    };
    while (h > 0) {
      CountTurn();
      h -= 5;
      restart();
      r = FillColumns(Clamp32(h));
      if (r != fcSectionEnded) break;
      const std::int32_t tallest = TallestFrom(Columns, before);
      // Strictly less keeps the greater height among equal results. If the heights 395 and 390
      // both give a tallest column of 380, 395 stays.
      if (tallest < best) {
        best = tallest;
        bestH = Clamp32(h);
      }
    }
    // The columns now hold the last attempt, which may have failed, so the block is filled once
    // more at the best height.
    restart();
    r = FillColumns(bestH);
  } else if (r == fcSectionEnded && continuous && bottomNotes) {
    r = fcFull;
  }
  // After a take-back there may be fewer columns than before, and the block is not finished, so no
  // height is reported.
  if (r != fcTakeBack && r != fcRebuild) used = TallestFrom(Columns, before);
  return r;
}

// ---------------------------------------------------------------------------------------------
// FillColumns

int TPaginator::FillColumns(std::int32_t available) {
  // The column loop repeats as long as a column asks to be built again. FillColumn passes its
  // wishes on through NextPar, ParLimit and LineLimit, which the next turn reads. Draft view and
  // single-column sections use the simple loop; others go through the columns from left to right.
  TSection* section = SectionOfPar(std::min(NextPar, std::max(MainEnd, 0)));
  const std::int32_t columnCount = section != nullptr ? std::clamp(section->Format.ColumnCount, 1, MaxColumns) : 1;
  if (columnCount == 1 || !PrintLayout) {
    for (;;) {
      CountTurn();
      // FillColumn clears or replaces the limit, so the value it started with is remembered for
      // the checks below.
      const std::int32_t kept = ParLimit;
      const int r = FillColumn(-1, PageSetup != nullptr ? PageSetup->TextWidth : 0, available);
      if (r == fcSectionEnded) {
        if (kept != NoLimit) ParLimit = kept;
        // If the limit and the section end at the same paragraph, the limit wins. With a chain
        // starting at paragraph 12 the limit is 11; when 11 ends the section, NextPar is 12 and
        // the page is full there.
        if (ParLimit != NoLimit && NextPar == ParLimit + 1) {
          ParLimit = NoLimit;
          return fcFull;
        }
        ParLimit = NoLimit;
        return fcSectionEnded;
      }
      if (r == fcTakeBack) {
        if (!Columns.empty()) {
          Columns.pop_back();
          continue;
        }
        if (view::Pages(Doc).empty()) return fcTakeBack;
        const TSection* current = SectionOfPar(std::min(NextPar, std::max(MainEnd, 0)));
        const TSection* began = view::Pages(Doc).back()->GetSection();
        // With no open column, the chain began on the last finished page, which is removed and
        // filled again. If that page belongs to another section, the caller must choose the page
        // setup anew.
        view::Pages(Doc).pop_back();
        if (began == current) continue;
        return fcTakeBack;
      }
      if (r == fcRebuild) continue;
      return r;
    }
  }

  std::int32_t i = 0;
  for (;;) {
    CountTurn();
    TColumnExtent extent;
    section->GetColumnExtent(i, extent);
    const std::int32_t kept = ParLimit;
    const int r = FillColumn(i, std::max(0, extent.Width), available);
    if (r == fcFull) {
      // A limit that lies at or after the next paragraph has not been reached yet and still
      // applies to the following columns.
      if (kept != NoLimit && kept >= NextPar) ParLimit = kept;
      // A page built again because a keep chain left it ends before the chain, whatever
      // columns are left (a column built again leaves the chain to the next column).
      if (CutPageBeforeChain && kept != NoLimit && NextPar == kept + 1) {
        CutPageBeforeChain = false;
        return fcFull;
      }
      if (LastKept != nullptr && !LastKept->BodyLines.empty()) {
        const TLine& last = *LastKept->BodyLines.back();
        // The last character of the column's last line shows whether a break ended it. A column
        // break lets the loop go on to the next column, while a page break ends the page.
        const std::uint8_t c = last.CharCount > 0 ? last.CharAt(last.CharCount - 1) : 0;
        if (c == pcColumnBreak) ColumnBreakHit = true;
        if (c == pcPageBreak) {
          PageBreakHit = true;
          // Notes that still wait may use the columns left on the page, so the page ends at once
          // only without them.
          if (!LastKept->HasPendingNotes()) return fcFull;
        }
      }
    } else if (r == fcSectionEnded) {
      if (kept != NoLimit && kept >= NextPar) ParLimit = kept;
      if (ParLimit != NoLimit && NextPar == ParLimit + 1) {
        ParLimit = NoLimit;
        return fcFull;
      }
      ParLimit = NoLimit;
      return fcSectionEnded;
    } else if (r == fcTakeBack) {
      if (!Columns.empty()) {
        Columns.pop_back();
        // The column before is built again, so the index steps back with it. In column 2 with a
        // chain that began in column 1, the loop returns to column 1.
        if (i > 0) --i;
        continue;
      }
      // The chain began on the page before: that page is built again.
      if (view::Pages(Doc).empty()) return fcTakeBack;
      const TSection* current = SectionOfPar(std::min(NextPar, std::max(MainEnd, 0)));
      const TSection* began = view::Pages(Doc).back()->GetSection();
      view::Pages(Doc).pop_back();
      CutPageBeforeChain = true;
      i = 0;
      if (began == current) continue;
      return fcTakeBack;
    } else if (r == fcRebuild) {
      continue;
    }
    ++i;
    if (i >= columnCount || r == fcNothingLeft) return r;
    // A first column that took nothing below an earlier block is not kept, so the last record is
    // not a column 0. The page ends here rather than letting the text begin in the second column.
    if (i == 1 && r == fcFull && (Columns.empty() || Columns.back()->ColumnIndex != 0)) return r;
  }
}

// ---------------------------------------------------------------------------------------------
// FillColumn

void TPaginator::ResolveSpacing(TPar& par, const TPage& record) {
  // Automatic spacing depends on the neighbours and the place in the column, so it is settled when
  // the paragraph is about to be placed. It becomes 0 at the top of a record and between
  // paragraphs of one list; after the last main paragraph the space below is 0 too.
  const std::int32_t index = par.Index();
  std::int32_t before = par.Format.SpaceBefore;
  before = before == AutoSpacing ? (!record.HasAnyLines() || InSameList(index - 1, index) ? 0 : AutoSpacingValue)
                                 : StoredSpacing(before);
  std::int32_t after = par.Format.SpaceAfter;
  after = after == AutoSpacing ? (index >= MainEnd || InSameList(index, index + 1) ? 0 : AutoSpacingValue) : StoredSpacing(after);
  const bool valid = (par.Flags() & pflLinesValid) != 0 && par.LineCount() > 0;
  if (before == par.SpaceBeforeInEffect && valid) {
    if (after != par.SpaceAfterInEffect) {
      // Space after is part of the last line's height, so changing it needs no new line breaks.
      // Going from 16 to 0 pixels turns a height of 36 into 20.
      if (TLine* last = LayoutLine(par.Line(par.LineCount() - 1)))
        last->Height = std::max(0, last->Height + Px(after) - Px(par.SpaceAfterInEffect));
      par.SpaceAfterInEffect = after;
    }
    return;
  }
  par.SpaceBeforeInEffect = before;
  par.SpaceAfterInEffect = after;
  const TLine* first = valid ? LayoutLine(par.Line(0)) : nullptr;
  // A paragraph whose first line already has a page is being continued, and reformatting would
  // replace lines that were placed before. The others are laid out again with the new spacing.
  if (!(valid && first != nullptr && first->Page != nullptr)) par.Reformat(true, PageSetup->TextWidth);
}

// Builds one column record from NextPar on and returns why it ended. PlaceParagraph puts the lines
// in, and the code after it tracks the chain of paragraphs that must stay with the next one. When
// such a chain is torn apart, the record is discarded and NextPar and the limits are set so that
// the next call ends the column before the chain.
int TPaginator::FillColumn(std::int32_t columnIndex, std::int32_t width, std::int32_t available) {
  LastKept = nullptr;
  TopRetryConsumed = false;
  // Compared at the end of the column to tell whether an earlier rebuild had already withdrawn the
  // retry.
  const bool retryAllowedAtStart = NoteTopRetryAllowed;
  const std::int32_t savedWidth = PageSetup->TextWidth;
  if (DraftWraps(Doc)) width = std::max(0, DraftWrapWidth(Doc, *PageSetup) - PageSetup->MarginLeft - PageSetup->MarginRight);
  // ResolveSpacing reformats to the width in the page setup, so that must be the column's width
  // while the column is filled.
  PageSetup->TextWidth = width;

  TPage* prev = PrevRecord();
  auto record = std::make_unique<TPage>(Doc, PageCount());
  if (prev != nullptr) {
    // Notes that found no room in the previous record are handed on, so they are placed here ahead
    // of new ones.
    record->PendingFootnotes = prev->PendingFootnotes;
    record->PendingEndnotes = prev->PendingEndnotes;
  }
  record->ColumnIndex = columnIndex;
  TPage& rec = *record;
  int state = fcFull;

  auto startsNewSection = [this](std::int32_t par) {
    const TSection* s = Doc.SectionOf(par);
    if (s == nullptr || s->FirstPar != par) return false;
    // A section start inside the chain's own section does not separate the chain from this
    // paragraph.
    return KeepChain == nullptr || Doc.SectionOf(KeepChain->Index()) != s;
  };
  auto breaksAfter = [](const TPar& par) {
    for (std::int32_t l = 0; l < par.LineCount(); ++l)
      if (const TLine* line = LayoutLine(par.Line(l)); line != nullptr && line->EndsWithPageBreak()) return true;
    return false;
  };

  // The main text is used up, and the call is made for the notes that still wait.
  if (NextPar > MainEnd) {
    PlaceParagraph(rec, prev, width, available);
  } else {
    while (NextPar <= MainEnd && NextPar <= ParLimit) {
      CountTurn();
      TPar& par = *Doc.Par(NextPar);
      ResolveSpacing(par, rec);
      const int res = PlaceParagraph(rec, prev, width, available);

      // A chain that began before the record before this one can move nothing any more: it
      // is dropped before this paragraph may open one, so that a run gives the same pages
      // whether it began on an earlier page or here.
      if (KeepChain != nullptr) {
        const TLine* first = LayoutLine(KeepChain->Line(0));
        if (first == nullptr || (first->Page != &rec && first->Page != prev)) KeepChain = nullptr;
      }
      const TLine* chainFirst = KeepChain != nullptr ? LayoutLine(KeepChain->Line(0)) : nullptr;
      TPage* chainPage = chainFirst != nullptr ? chainFirst->Page : nullptr;
      if (KeepChain != nullptr && chainPage == nullptr) KeepChain = nullptr;

      // A chain takes back only this block's column before, or a page that holds nothing but
      // the chain's section: content of an earlier block on the same page is never rebuilt.
      auto canTakeBack = [&]() {
        if (prev == nullptr || KeepChain == nullptr) return false;
        // With columns open on this page, the chain may go back only to the neighbour directly to
        // the left.
        if (!Columns.empty()) return columnIndex > 0 && prev->ColumnIndex == columnIndex - 1;
        // Note lines count by their reference: the endnotes that close the section before
        // are a block of that section.
        const TSection* chainSection = Doc.SectionOf(KeepChain->Index());
        for (const auto* list : {&prev->BodyLines, &prev->FootnoteLines, &prev->EndnoteLines})
          for (const TLine* l : *list)
            if (SectionOfPar(l->Par->Index()) != chainSection) return false;
        return true;
      };
      // The paragraph found no room at all. An open chain then has to move along with it: back
      // into the record before if it began there, or by building this record again without it.
      if (res == ppNothing) {
        if (KeepChain != nullptr && chainPage == prev && !canTakeBack()) KeepChain = nullptr;
        if (KeepChain != nullptr) {
          // Moving the chain helps only when other lines stand before it. If it opens its page, it
          // would land at the top again and the rebuilding would not end.
          const bool keep = (chainPage == &rec || chainPage == prev) && !chainPage->BodyLines.empty() &&
                            chainPage->BodyLines.front() != chainFirst && !IsOn(par.Format.PageBreakBefore) &&
                            !startsNewSection(NextPar);
          if (!keep) KeepChain = nullptr;
        }
        if (KeepChain != nullptr && chainPage == prev)
          state = fcTakeBack;
        else if (KeepChain != nullptr || RetryPar != nullptr || !NoteTopRetryAllowed)
          state = fcRebuild;
        break;
      }
      if (res == ppNotesOnly) {
        KeepChain = nullptr;
        const TSection* s = Doc.SectionOf(NextPar);
        // When the waiting notes are done and the next paragraph opens a section, the previous
        // section is complete.
        if (!rec.HasPendingNotes() && s != nullptr && s->FirstPar == NextPar) state = fcSectionEnded;
        break;
      }
      if (KeepChain != nullptr && KeepChain != &par) {
        bool drop = false;
        if (chainPage != &rec && chainPage != prev) drop = true;
        // The chain began in the previous record and this paragraph landed here, so the two are
        // separated. They stay that way if a page break lies between them or if the chain already
        // fills the previous record from its top.
        if (chainPage == prev && prev != nullptr) {
          const TLine* prevLast = prev->BodyLines.empty() ? nullptr : prev->BodyLines.back();
          if ((prevLast != nullptr && prevLast->EndsWithPageBreak()) || IsOn(par.Format.PageBreakBefore) ||
              (!prev->BodyLines.empty() && prev->BodyLines.front() == chainFirst))
            drop = true;
        }
        // The chain and a paragraph that need not stay with its successor are together in this
        // record, so the chain has done its job.
        if (chainPage == &rec && !IsOn(par.Format.KeepNext)) drop = true;
        if (startsNewSection(par.Index())) drop = true;
        if (KeepChain != nullptr && chainPage == prev && !canTakeBack()) drop = true;
        if (drop) KeepChain = nullptr;
        if (KeepChain != nullptr && chainPage == prev) {
          state = fcTakeBack;
          break;
        }
      }
      // The paragraph opens a chain when none is open (an earlier chain that this paragraph
      // ended was dropped above, so a run gives the same chains wherever it began).
      if (KeepChain == nullptr && PrintLayout && IsOn(par.Format.KeepNext) && !par.EndsInSectionBreak()) {
        bool opensLater = false;
        // A paragraph continued from an earlier record cannot open a chain here, because its first
        // line is elsewhere and could not move with it.
        if (!rec.BodyLines.empty() && rec.BodyLines.front()->Par == &par && rec.BodyLines.front()->Index > 0) opensLater = true;
        if (!breaksAfter(par) && !opensLater) KeepChain = &par;
      }
      // NextPar stays on this paragraph, so the next record takes its remaining lines.
      if (res == ppPart) break;
      ++NextPar;
      EndOfSectionNotes(rec, par, width, available);
      if (par.EndsInSectionBreak()) {
        if (!rec.HasPendingNotes()) state = fcSectionEnded;
        break;
      }
    }
  }

  // A column that took nothing while notes wait (a rebuild whose limit stops before the next
  // paragraph) still takes the notes, so that every run makes progress.
  if (state == fcFull && !rec.HasAnyLines() && rec.HasPendingNotes()) {
    PlacePendingNotes(rec, 1, width, available);
    // Endnotes get their turn once no footnotes are waiting.
    if (rec.PendingFootnotes.empty()) PlacePendingNotes(rec, 2, width, available);
  }
  if (NextPar > MainEnd && !rec.HasPendingNotes()) state = fcNothingLeft;
  // The limits applied to this record. The branches below set new ones for a record that has to be
  // built again.
  ParLimit = LineLimit = NoLimit;
  if (state == fcTakeBack) {
    // If the previous record begins with paragraph 20 and the chain with 27, NextPar becomes 20
    // and the limit 26. The rebuilt record then ends before the chain, which moves on whole.
    ParLimit = KeepChain != nullptr ? KeepChain->Index() - 1 : NoLimit;
    if (const TPage* p = PrevRecord(); p != nullptr && !p->BodyLines.empty()) NextPar = p->BodyLines.front()->Par->Index();
  } else if (state == fcRebuild) {
    if (!rec.BodyLines.empty()) NextPar = rec.BodyLines.front()->Par->Index();
    if (RetryPar != nullptr) {
      // A retry line of -1 moves the whole paragraph to the next record. Another value lets the
      // paragraph begin here and limits its lines.
      if (RetryLine == -1) {
        ParLimit = RetryPar->Index() - 1;
      } else {
        ParLimit = RetryPar->Index();
        LineLimit = RetryLine;
      }
    }
    // A chain moves whole: the column ends before it, and a line limit of a retry within the
    // chain is no limit of the paragraph before it.
    if (KeepChain != nullptr) {
      ParLimit = KeepChain->Index() - 1;
      LineLimit = NoLimit;
    }
    // The note keeps its space before in the column built again. A column built again
    // without the note at its top could not use that: it is not asked for again, so that
    // rebuilding ends.
    if (TopRetryConsumed)
      NoteTopRetryAllowed = false;
    else if (!retryAllowedAtStart)
      NoteTopRetryAllowed = true;
  } else {
    // The retry belongs to the record just built; later records start without it.
    NoteTopRetryAllowed = true;
  }
  if (state == fcTakeBack || state == fcRebuild) {
    KeepChain = nullptr;
    RetryPar = nullptr;
    RetryLine = -1;
  } else if (rec.HasAnyLines() || (Columns.empty() && state != fcNothingLeft)) {
    // LastKept only points at the record; Columns owns it from the next line on. An empty record
    // is kept when it is the page's first, which is how a blank page comes about.
    LastKept = record.get();
    Columns.push_back(std::move(record));
  }
  record.reset();
  PageSetup->TextWidth = savedWidth;
  return state;
}

// ---------------------------------------------------------------------------------------------
// FinishPage

void TPaginator::FinishPage() {
  CutPageBeforeChain = false;
  // A limit of a column or page built again belongs to that page: the next page starts
  // without one, as a run that begins there does.
  ParLimit = LineLimit = NoLimit;
  // Without a record there is nothing to turn into a page, and the page count stays as it is.
  if (Columns.empty()) return;
  if (Columns.size() > 1) {
    // The first record becomes the page, but the notes still waiting are those left after the last
    // column, and the next page reads them from here.
    Columns.front()->PendingFootnotes = Columns.back()->PendingFootnotes;
    Columns.front()->PendingEndnotes = Columns.back()->PendingEndnotes;
  }
  std::unique_ptr<TPage> page = std::move(Columns.front());

  std::int64_t total = 0;
  std::int64_t blockTallest = 0;
  std::int64_t footnotes = 0;
  std::int64_t endnotes = 0;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    TPage& rec = i == 0 ? *page : *Columns[i];
    PositionNotes(rec, *page);
    footnotes += rec.FootnoteHeight;
    endnotes += rec.EndnoteHeight;
    // An index of -1 or 0 starts a new block. Heights of blocks add up, while columns side by side
    // count once with the tallest. A single column of 200 above two columns of 300 and 280 gives
    // 500.
    if (rec.ColumnIndex <= 0) {
      total += blockTallest;
      blockTallest = 0;
    }
    blockTallest = std::max<std::int64_t>(blockTallest, rec.BodyHeight);
    if (i == 0) continue;
    page->BodyLines.insert(page->BodyLines.end(), rec.BodyLines.begin(), rec.BodyLines.end());
    page->FootnoteLines.insert(page->FootnoteLines.end(), rec.FootnoteLines.begin(), rec.FootnoteLines.end());
    page->EndnoteLines.insert(page->EndnoteLines.end(), rec.EndnoteLines.begin(), rec.EndnoteLines.end());
    page->Lines.insert(page->Lines.end(), rec.Lines.begin(), rec.Lines.end());
  }
  total += blockTallest;
  page->BodyHeight = Clamp32(total);
  page->FootnoteHeight = Clamp32(footnotes);
  page->EndnoteHeight = Clamp32(endnotes);
  // The other records no longer own any line placement.
  for (std::size_t i = 1; i < Columns.size(); ++i) {
    TPage& rec = *Columns[i];
    for (auto* list : {&rec.Lines, &rec.BodyLines, &rec.FootnoteLines, &rec.EndnoteLines}) {
      // The lines must point at the joined page before Columns is cleared, since the records they
      // pointed at are destroyed there.
      for (TLine* line : *list)
        if (line != nullptr) line->Page = page.get();
      list->clear();
    }
  }
  Columns.clear();
  TPage& p = *page;
  // The page is not in the list yet, so the count is exactly the index it is about to get.
  p.Index = PageCount();
  view::Pages(Doc).push_back(MakeOwned(page.release()));

  if (!p.Lines.empty()) {
    p.HeaderExtra = HeaderExtra;
    p.FooterExtra = FooterExtra;
    p.HeaderContainer = HeaderContainer;
    p.FooterContainer = FooterContainer;
    // The slot is the line's place in the joined list, so it can be given only after the columns
    // are merged.
    for (std::size_t i = 0; i < p.Lines.size(); ++i) p.Lines[i]->PlaceOn(&p, static_cast<std::int32_t>(i));
    DropUnusedPositions(p);
    for (auto* list : {&p.Lines, &p.BodyLines, &p.FootnoteLines, &p.EndnoteLines}) list->shrink_to_fit();
    p.Width = DraftWraps(Doc) ? DraftWrapWidth(Doc, *PageSetup) : PageSetup->PageWidth;
    p.Height = PageSetup->PageHeight;
    p.LeftMargin = PageSetup->MarginLeft;
    if (HideWhiteSpace(Doc)) {
      std::int64_t largestBottom = INT32_MIN;
      std::int64_t smallestTop = INT32_MAX;
      for (const TLine* line : p.Lines) {
        largestBottom = std::max<std::int64_t>(largestBottom, static_cast<std::int64_t>(line->Top) + line->Height);
        smallestTop = std::min<std::int64_t>(smallestTop, line->Top);
      }
      // The lines move up so that the text begins 5 pixels below the top. With the first line and
      // the margin both at 96, the offset is 91 and the first line ends up at 5.
      p.TopOffset = Clamp32(std::max<std::int64_t>(p.Lines.front()->Top, TopMarginPx()) - 5);
      for (TLine* line : p.Lines) {
        line->Top = Clamp32(static_cast<std::int64_t>(line->Top) - p.TopOffset);
        // The line is placed again in the same slot now that its top has changed.
        line->PlaceOn(&p, line->PageSlot);
      }
      // Uses the extremes measured before the shift. A lowest bottom of 900, a highest top of 96
      // and an offset of 91 give 804, the span of the text.
      p.ContentHeight = Clamp32((largestBottom - p.TopOffset - 5) - std::max<std::int64_t>(0, smallestTop - p.TopOffset - 5));
    } else {
      p.TopOffset = 0;
    }
  } else {
    // This page is already in the list, so PageCount() - 2 is the page before it, and a blank page
    // takes its size from there. If it is the first page, the index is -1 and the last section's
    // setup is used.
    const TSection* s = SetupSectionOfPage(Doc, PageCount() - 2);
    const TPageSetup& setup = s != nullptr ? s->PageSetup : *PageSetup;
    p.Width = setup.PageWidth;
    p.Height = setup.PageHeight;
    p.LeftMargin = setup.MarginLeft;
  }
  BlockTop = 0;

  const std::int32_t pages = PageCount();
  // The text is refreshed on page numbers divisible by 7, once more than 10 pages have been added.
  if (ShowProgress && pages - PageCountBefore > 10 && pages % 7 == 0) {
    const std::string text = FormatPatternText("Creating pages: %d", {std::to_string(pages)});
    PaginationShellSlot.Get().ShowProgressText(text.c_str());
  }
}

// ---------------------------------------------------------------------------------------------
// Entry points

TPage* PageAt(const TDoc& doc, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(view::Pages(doc).size())) return nullptr;
  return view::Pages(doc)[static_cast<std::size_t>(index)].get();
}

std::int32_t PageCount(const TDoc& doc) { return static_cast<std::int32_t>(view::Pages(doc).size()); }

std::int32_t PageIndexOf(const TDoc& doc, const TPage* page) {
  // The index stored in the page counts only if the list holds this very page there. A column
  // record still being built is not in the list and gives -1. The pointer itself must still be
  // valid.
  if (page == nullptr || PageAt(doc, page->Index) != page) return -1;
  return page->Index;
}

void Paginate(TDoc& doc, std::int32_t firstPage, std::int32_t wantedPage, std::int32_t pageCountBefore) {
  // The run needs a section for its page setup and a main story to lay out. Without them the pages
  // stay as they are.
  if (doc.Sections.empty() || doc.StoryEnd(stMain) < 0) return;
  TPaginator run(doc);
  run.Run(firstPage, wantedPage, pageCountBefore);
}

void CompletePagination(TDoc& doc) {
  if (doc.Flag(dsPagesComplete)) return;
  IPaginationShellServices& shell = PaginationShellSlot.Get();
  shell.SaveStatusBarState();
  const std::int32_t count = PageCount(doc);
  // Starting at the current count keeps the finished pages and adds the missing ones.
  Paginate(doc, count, AllPages, count);
  shell.RestoreStatusBarState();
}

namespace {

// The next step of a doubling series, kept within the page range.
std::int32_t NextStep(std::int32_t step) { return step >= (1 << 29) ? step : step * 2; }

}  // namespace

// Builds pages in growing steps until the line has one, which saves a full pagination for lines
// near the front. Gives -1 when the paragraph does not exist or pagination is complete without a
// page for the line.
std::int32_t FindPageOfLine(TDoc& doc, std::int32_t par, std::int32_t lineIndex) {
  const TPar* p = doc.Par(par);
  if (p == nullptr) return -1;
  auto pageOf = [&]() -> std::int32_t {
    const TLine* line = LayoutLine(p->Line(lineIndex));
    return line != nullptr ? PageIndexOf(doc, line->Page) : -1;
  };
  std::int32_t step = 1;
  for (;;) {
    const std::int32_t found = pageOf();
    if (found >= 0) return found;
    if (doc.Flag(dsPagesComplete)) return -1;
    const std::int32_t count = PageCount(doc);
    Paginate(doc, count, Clamp32(static_cast<std::int64_t>(count) + step), count);
    step = NextStep(step);
    // The paragraph is looked up again after each run, and pageOf sees the new pointer because it
    // captures p by reference.
    p = doc.Par(par);
    if (p == nullptr) return -1;
    if (PageCount(doc) == count && !doc.Flag(dsPagesComplete)) return pageOf();  // no progress
  }
}

void LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) {
  // With display off, the runs below do not request a refresh of the user interface at each step.
  TFlagScope display(doc, dsDisplayEnabled, false);
  IPaginationShellServices& shell = PaginationShellSlot.Get();
  shell.SaveStatusBarState();
  std::int32_t step = 1;
  TPar* par = doc.Par(position.Par);
  // The step doubles from run to run: from 4 pages, the first asks for page index 5, and a later
  // one starts at the new count with a step of 2.
  while (par != nullptr && !par->IsLaidOutOnPages() && !doc.Flag(dsPagesComplete)) {
    const std::int32_t count = PageCount(doc);
    Paginate(doc, count, Clamp32(static_cast<std::int64_t>(count) + step), count);
    step = NextStep(step);
    par = doc.Par(position.Par);
    if (PageCount(doc) == count && !doc.Flag(dsPagesComplete)) break;  // no progress
  }
  shell.RestoreStatusBarState();
  if (par == nullptr) {
    position.Page = -1;
    return;
  }
  if ((par->Flags() & pflLinesValid) == 0 || par->LineCount() == 0) {
    position.Line = 0;
    position.Page = -1;
    return;
  }
  position.Line = par->LineOfOffset(position.Offset, position.Line, preferPreviousLine);
  const TLine* line = LayoutLine(par->Line(position.Line));
  position.Page = line != nullptr ? PageIndexOf(doc, line->Page) : -1;
  // The paragraph may have begun on a finished page while this line lies on one not built yet, so
  // more pages are built until it is found.
  if (position.Page < 0) position.Page = FindPageOfLine(doc, position.Par, position.Line);
}

void UpdateMaxPageExtent(TDoc& doc) { doc.ComputeMaxPageExtent(); }

void ResetPages(TDoc& doc) {
  doc.UpdatePixelMetrics();
  UpdateMaxPageExtent(doc);
  view::Pages(doc).clear();
  // Without this, CompletePagination would return at once and the document would stay without
  // pages.
  doc.SetFlag(dsPagesComplete, false);
}

void DiscardLayout(TDoc& doc) {
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    // Failures are caught per paragraph, so one that cannot be reset does not keep the rest from
    // being reset.
    try {
      if (TPar* par = doc.Par(i)) par->Reformat(false, 0);
    } catch (...) {
    }
  }
  try {
    view::Pages(doc).clear();
  } catch (...) {
  }
  doc.SetFlag(dsPagesComplete, false);
}

// Pagination is complete when the last main paragraph is laid out and the last page has no notes
// left to place. A document without pages is not complete.
bool IsPaginationComplete(TDoc& doc) {
  if (view::Pages(doc).empty()) return false;
  if (view::Pages(doc).back()->HasPendingNotes()) return false;
  const std::int32_t last = doc.StoryEnd(stMain);
  const TPar* par = doc.Par(last);
  return par != nullptr && par->IsLaidOutOnPages();
}

}  // namespace view
