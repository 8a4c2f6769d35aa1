// Placing one paragraph into the column record being built: page break before, blank pages
// before even- and odd-page sections, spacing at column tops and between paragraphs,
// keep-together, widow and orphan control, pictures fitted to the page, and room for the
// footnotes of each placed line.
#include <algorithm>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "view/PaginationRun.h"

namespace view {

namespace {

// The last line of the nearest record before rec that holds any (body, else footnote, else
// endnote), searching the column records and then the pages backwards.
const TLine* LastLineBefore(const TPaginator& run) {
  auto lastOf = [](const TPage& p) -> const TLine* {
    if (!p.BodyLines.empty()) return p.BodyLines.back();
    if (!p.FootnoteLines.empty()) return p.FootnoteLines.back();
    if (!p.EndnoteLines.empty()) return p.EndnoteLines.back();
    return nullptr;
  };
  // Column records belong to the page still being built, so they are nearer than any page in the
  // list.
  for (auto it = run.Columns.rbegin(); it != run.Columns.rend(); ++it)
    if (const TLine* l = lastOf(**it)) return l;
  for (auto it = view::Pages(run.Doc).rbegin(); it != view::Pages(run.Doc).rend(); ++it)
    if (const TLine* l = lastOf(**it)) return l;
  return nullptr;
}

// The record with the last body lines, searching the column records and then the pages.
const TPage* LastBodyRecord(const TPaginator& run) {
  for (auto it = run.Columns.rbegin(); it != run.Columns.rend(); ++it)
    if (!(*it)->BodyLines.empty()) return it->get();
  for (auto it = view::Pages(run.Doc).rbegin(); it != view::Pages(run.Doc).rend(); ++it)
    if (!(*it)->BodyLines.empty()) return it->get();
  return nullptr;
}

}  // namespace

// Measures first and commits last: the paragraph's lines join rec only in step 11, so until then
// giving up means little more than restoring BodyHeight. ppAll and ppPart tell whether the
// paragraph's last line was reached. NextPar is read here but not advanced.
int TPaginator::PlaceParagraph(TPage& rec, TPage* prev, std::int32_t width, std::int32_t available) {
  // 1. Only notes.
  if (NextPar > MainEnd || !rec.PendingEndnotes.empty()) {
    bool placed = PlacePendingNotes(rec, 1, width, available);
    // The call stands left of the || so that it runs even when the first one placed something.
    if (rec.PendingFootnotes.empty()) placed = PlacePendingNotes(rec, 2, width, available) || placed;
    return placed ? ppNotesOnly : ppNothing;
  }
  TPar& par = *Doc.Par(NextPar);
  TSection* section = Doc.SectionOf(NextPar);

  // 2. A blank page before an even- or odd-page section.
  if (!rec.HasAnyLines() && !rec.HasPendingNotes() && prev != nullptr && PrintLayout) {
    if (const TLine* before = LastLineBefore(*this); before != nullptr && before->Par != nullptr) {
      const TSection* previous = SectionOfPar(before->Par->Index());
      if (previous != nullptr && previous != section) {
        const std::uint8_t kind = previous->Format.BreakKind;
        // Indices count from 0, so an even index is an odd page number. With sbEvenPage and index
        // 2 (the third page) the record stays empty, and the paragraph can start at index 3, the
        // fourth page.
        if ((kind == sbEvenPage && rec.Index % 2 == 0) || (kind == sbOddPage && rec.Index % 2 == 1)) return ppNothing;
      }
    }
  }

  // 3. The first line still to place.
  std::int32_t startLine = 0;
  // A paragraph split earlier resumes after its last placed line: if that has Index 3, startLine
  // becomes 4.
  if (const TPage* last = LastBodyRecord(*this)) {
    const TLine* l = last->BodyLines.back();
    if (l->Par == &par) startLine = l->Index + 1;
  }
  // Reformatting can leave fewer lines than were placed before; the paragraph then starts over at
  // 0.
  if (startLine >= par.LineCount()) startLine = 0;

  // 4. Page break before.
  if (startLine == 0 && IsOn(par.Format.PageBreakBefore) && PrintLayout && (rec.HasAnyLines() || !Columns.empty()))
    return ppNothing;

  // 5. Pending notes first.
  PlacePendingNotes(rec, 1, width, available);
  // The second kind waits until no footnote is pending, so it cannot take room that footnotes
  // still need.
  if (rec.PendingFootnotes.empty()) PlacePendingNotes(rec, 2, width, available);
  if (PageBreakHit) return ppNothing;

  // 6. Notes of another section stay apart.
  if (!rec.FootnoteLines.empty() &&
      (!rec.PendingFootnotes.empty() || SectionOfPar(rec.FootnoteLines.back()->Par->Index()) != section))
    return ppNothing;
  if (!rec.EndnoteLines.empty() &&
      (!rec.PendingEndnotes.empty() || SectionOfPar(rec.EndnoteLines.back()->Par->Index()) != section))
    return ppNothing;

  // 7. Note numbers and the line width.
  bool renumbered = false;
  // A changed note number can change the width of its text, so the lines from startLine on are
  // rebuilt even if their width still matches.
  NumberLineNotes(par, startLine, rec, renumbered);
  const std::int32_t lineWidth = LineWidthOf(par, width);
  if (renumbered) {
    par.FormatLines(startLine, lineWidth);
  } else {
    for (std::int32_t i = startLine; i < par.LineCount(); ++i) {
      const TLine* l = LayoutLine(par.Line(i));
      // Lines are reused up to the first one that does not match, and everything from there on is
      // rebuilt. A fitted picture forces this at an equal width too, because it was sized for an
      // earlier placement.
      if (l == nullptr || l->Width != lineWidth || l->HasFittedPicture) {
        par.FormatLines(i, lineWidth);
        break;
      }
    }
  }
  // Read only now, as FormatLines may have changed the number of lines.
  const std::int32_t lineCount = par.LineCount();
  if (startLine >= lineCount) startLine = 0;

  // 8. The lines.
  std::int32_t lastPlaced = -1;
  const std::int32_t savedBody = rec.BodyHeight;
  // Footnote height claimed by the lines of this call; it enters rec.FootnoteHeight only at the
  // commit.
  std::int32_t added = 0;
  std::vector<TLine*> noteLines;
  const std::size_t pendingBefore = rec.PendingFootnotes.size();
  const std::int32_t topBase = (PrintLayout ? TopMarginPx() : 0) + HeaderExtra + BlockTop;
  const std::int32_t index = par.Index();
  auto noteHeight = [&] {
    return static_cast<std::int64_t>(rec.FootnoteHeight) + added + rec.EndnoteHeight;
  };
  // Places a line without a fit test; the loop must end after it.
  auto placeAtBottom = [&](TLine& line, std::int32_t i) {
    lastPlaced = i;
    line.Top = Clamp32(static_cast<std::int64_t>(topBase) + rec.BodyHeight - line.SpacingOverlap);
    rec.BodyHeight = Clamp32(static_cast<std::int64_t>(rec.BodyHeight) + line.Height);
  };
  for (std::int32_t i = startLine; i < lineCount; ++i) {
    TLine* line = LayoutLine(par.Line(i));
    if (line == nullptr) break;
    // A limit never keeps an empty record empty: it takes its first line.
    if (index == ParLimit && LineLimit != NoLimit && i > LineLimit && (i > startLine || rec.HasAnyLines())) break;
    // A fitted picture shares its record with no other body line. This test sees lines already
    // committed, the next one those of this call, which are not in BodyLines yet.
    if (!rec.BodyLines.empty() && rec.BodyLines.back()->HasFittedPicture) break;
    if (i > startLine) {
      const TLine* above = LayoutLine(par.Line(i - 1));
      if (above != nullptr && above->HasFittedPicture) break;
    }
    if (line->HasFittedPicture && (rec.HasAnyLines() || i > startLine)) break;

    line->Column = rec.ColumnIndex;
    line->SpacingOverlap = 0;
    const std::int64_t notes = noteHeight();
    // Without notes below, only the text has to fit and the space under it may hang over. With
    // available 900, BodyHeight 880, line height 24 and text bottom 18, the line fits (898); with
    // notes 10 high it does not (914).
    const std::int64_t lineH = notes > 0 ? line->Height : line->GetTextBottom();
    const std::int64_t sum = static_cast<std::int64_t>(rec.BodyHeight) + notes;
    bool fits = sum + lineH <= available;
    // A line taller than the whole column is still accepted into an empty one, otherwise it would
    // never find a place. A record at column 0 or below gets no such exemption while Columns holds
    // others.
    if (!fits && sum == 0 && !(!Columns.empty() && rec.ColumnIndex <= 0)) fits = true;
    if (!fits) {
      // A line that is nothing but a page break goes in past the bottom, so that it does not need
      // another page for itself.
      if (line->IsLonePageBreak() && notes == 0) placeAtBottom(*line, i);
      break;
    }
    if (PrintLayout && line->LastFootnoteRef() != nullptr) {
      if (!PlaceLineFootnotes(rec, *line, width, available, added, noteLines)) {
        // Drops the pending footnotes appended since the loop began; min keeps resize from
        // lengthening the list.
        rec.PendingFootnotes.resize(std::min(rec.PendingFootnotes.size(), pendingBefore));
        if (line->IsLonePageBreak() && noteHeight() == 0) placeAtBottom(*line, i);
        break;
      }
    }
    // Spacing.
    const TPar* previous = NextPar > 0 ? Doc.Par(NextPar - 1) : nullptr;
    if (PrintLayout) {
      const TLine* previousLast = previous != nullptr && previous->LineCount() > 0 ? LayoutLine(previous->Line(previous->LineCount() - 1)) : nullptr;
      const bool columnTop = rec.BodyHeight == 0 &&
                             ((rec.Index > 0 && Columns.empty()) ||
                              rec.ColumnIndex == static_cast<std::int32_t>(Columns.size()));
      if (columnTop && i == 0 && !IsOn(par.Format.PageBreakBefore) && NextPar > 0 &&
          !(previousLast != nullptr && previousLast->EndsWithPageBreak())) {
        line->SpacingOverlap = line->GetSpaceAbove();
      } else if (i == 0 && par.SpaceBeforeInEffect > 0 && previous != nullptr && previousLast != nullptr &&
                 Doc.SectionOf(NextPar - 1) == section && previousLast->Page == &rec &&
                 previousLast->Column == rec.ColumnIndex) {
        // Adjoining spaces collapse to the larger one: 10 after and 6 before overlap by 6, leaving
        // 10. This needs both paragraphs in the same section, record and column.
        line->SpacingOverlap = Px(std::min(previous->SpaceAfterInEffect, par.SpaceBeforeInEffect));
      }
    } else if (i == 0 && par.SpaceBeforeInEffect > 0 && previous != nullptr) {
      line->SpacingOverlap = Px(std::min(previous->SpaceAfterInEffect, par.SpaceBeforeInEffect));
    }
    lastPlaced = i;
    line->Top = Clamp32(static_cast<std::int64_t>(topBase) + rec.BodyHeight - line->SpacingOverlap);
    rec.BodyHeight = Clamp32(static_cast<std::int64_t>(rec.BodyHeight) + line->Height - line->SpacingOverlap);
    if (line->EndsWithPageBreak()) break;
  }

  // With footnotes in the column, restoring the height is not enough, since their room was worked
  // out with the lines now given up. RetryPar and RetryLine therefore note the paragraph, with -1
  // for no line kept.
  auto takeBack = [&] {
    rec.BodyHeight = savedBody;
    if (lastPlaced >= 0 && rec.FootnoteHeight + added > 0) {
      RetryPar = &par;
      RetryLine = -1;
    }
    return ppNothing;
  };
  const TLine* lastLine = lastPlaced >= 0 ? LayoutLine(par.Line(lastPlaced)) : nullptr;
  // A page break splits the paragraph on purpose, so keep-together and widow control both give way
  // to it.
  const bool endsWithBreak = lastLine != nullptr && lastLine->EndsWithPageBreak();

  // 9. Keep-together.
  if (lastPlaced == -1 || (IsOn(par.Format.KeepIntact) && rec.HasAnyLines() && startLine == 0 && !endsWithBreak &&
                           lastPlaced < lineCount - 1))
    return takeBack();

  // 10. Widows and orphans.
  if (index != ParLimit && IsOn(par.Format.WidowControl) && lastPlaced < lineCount - 1 && !endsWithBreak) {
    // Orphan: a lone first line below other content moves on with the rest.
    if (startLine == 0 && lastPlaced == 0 && rec.HasAnyLines()) return takeBack();
    if (lastPlaced == lineCount - 2) {
      // Three lines with two placed: giving one back would only turn the widow into an orphan, so
      // all three move.
      if (startLine == 0 && lastPlaced == 1 && rec.HasAnyLines()) return takeBack();
      if (lastPlaced - startLine >= 2) {
        const TLine* back = LayoutLine(par.Line(lastPlaced));
        rec.BodyHeight = Clamp32(static_cast<std::int64_t>(rec.BodyHeight) - back->Height + back->SpacingOverlap);
        --lastPlaced;
        // Footnotes may belong to the line given back, so nothing is committed; the shortened last
        // line is noted for a retry. The ParLimit test above keeps a limited paragraph from being
        // cut again.
        if (rec.FootnoteHeight + added > 0) {
          RetryPar = &par;
          RetryLine = lastPlaced;
          rec.BodyHeight = savedBody;
          return ppNothing;
        }
      }
    }
  }

  // 11. Commit.
  for (std::int32_t i = startLine; i <= lastPlaced; ++i) {
    TLine* line = LayoutLine(par.Line(i));
    // The position is the current size of rec.Lines, so this must come before the push_back.
    line->PlaceOn(&rec, static_cast<std::int32_t>(rec.Lines.size()));
    rec.Lines.push_back(line);
    rec.BodyLines.push_back(line);
  }
  rec.FootnoteHeight = Clamp32(static_cast<std::int64_t>(rec.FootnoteHeight) + added);
  for (TLine* line : noteLines) {
    line->PlaceOn(&rec, -1);
    rec.FootnoteLines.push_back(line);
  }
  int result = lastPlaced == lineCount - 1 ? ppAll : ppPart;
  if (!rec.BodyLines.empty() && !rec.FootnoteLines.empty() && rec.FootnoteLines.front()->SpacingOverlap > 0 &&
      NoteTopRetryAllowed) {
    // Clearing the flag lets this happen once only. The lines are already committed here, so
    // ppNothing does not mean that rec is unchanged.
    NoteTopRetryAllowed = false;
    result = ppNothing;
  }
  return result;
}

}  // namespace view
