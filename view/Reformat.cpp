#include "view/Reformat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace view {

namespace {

// A line's place on its page before the paragraph was laid out again.
struct TSavedPlacement {
  TLineOnPageInfo Info;
  std::int32_t SpacingOverlap = 0;
};

bool HoldsAnyOf(const TPar& par, std::int32_t from, std::initializer_list<std::uint8_t> codes) {
  const std::int32_t size = par.PlainText.Size();
  if (from < 0) from = 0;
  if (from >= size) return false;
  for (const std::uint8_t c : codes)
    if (std::memchr(par.PlainText.Data() + from, c, static_cast<std::size_t>(size - from)) != nullptr) return true;
  return false;
}

// Lines of differing available width (a paragraph beside a picture or across columns)
// cannot be laid out again at one width.
bool AllLinesEquallyWide(const TPar& par) {
  for (std::int32_t i = 1; i < par.LineCount(); ++i)
    if (par.Line(i)->Width != par.Line(0)->Width) return false;
  return true;
}

std::int32_t LayoutWidth(TDoc& doc, const TPar& par, const TLine* first) {
  TSection* section = doc.PageSetupSectionOf(par.Index());
  if (section == nullptr && !doc.Sections.empty()) section = doc.Sections.front().get();
  if (section == nullptr) return 0;
  const TPageSetup& setup = section->PageSetup;
  if (DraftWraps(doc)) return std::max(0, DraftWrapWidth(doc, setup) - setup.MarginLeft - setup.MarginRight);
  if (first != nullptr && first->Column >= 0) {
    TSection* own = doc.SectionOf(par.Index());
    TColumnExtent extent;
    (own != nullptr ? own : section)->GetColumnExtent(first->Column, extent);
    return extent.Width;
  }
  return setup.TextWidth;
}

void InsertAt(std::vector<TLine*>& list, std::int32_t slot, TLine* line) {
  if (slot < 0) return;
  const auto at = std::min<std::size_t>(static_cast<std::size_t>(slot), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), line);
}

// The new lines from the first on take the saved places: page, slot, top and column, in the
// page's line lists.
void PutIntoPages(const TPar& par, const std::vector<TSavedPlacement>& saved, std::int32_t first = 0) {
  for (std::size_t k = 0; k < saved.size(); ++k) {
    const TLineOnPageInfo& info = saved[k].Info;
    if (info.Page == nullptr) break;
    TLine* line = LayoutLine(par.Line(first + static_cast<std::int32_t>(k)));
    if (line == nullptr) break;
    TPage& page = *info.Page;
    line->Top = info.Top;
    line->Column = info.Column;
    line->SpacingOverlap = saved[k].SpacingOverlap;
    if (info.PageSlot >= 0 && info.PageSlot < static_cast<std::int32_t>(page.Lines.size()) &&
        page.Lines[static_cast<std::size_t>(info.PageSlot)] == nullptr) {
      page.Lines[static_cast<std::size_t>(info.PageSlot)] = line;
      line->PlaceOn(&page, info.PageSlot);
    } else {
      page.Lines.push_back(line);
      line->PlaceOn(&page, static_cast<std::int32_t>(page.Lines.size()) - 1);
    }
    InsertAt(page.BodyLines, info.BodySlot, line);
    InsertAt(page.FootnoteLines, info.FootnoteSlot, line);
    InsertAt(page.EndnoteLines, info.EndnoteSlot, line);
  }
}

// The pair pushed at the start is dropped without being restored: the current post actions,
// which hold the repagination request, stay in effect.
void DropPushedPostActions(TDoc& doc) {
  if (doc.PostActionStack.size() < 3) {
    doc.PostActionStack.clear();
    return;
  }
  doc.PostActionStack.pop_back();
  doc.PostActionStack.pop_back();
}

// Queues the lines from first on that show something else now: the changed line, the lines
// before it that changed their length, and the lines after it up to the last whose length
// changed (the lines behind that one that start after the edit's end, afterEdit in the new
// text, end where they ended and show what they showed). saved holds the old places of the
// lines from first on.
void QueueChangedLines(TDoc& doc, const TPar& par, const std::vector<TSavedPlacement>& saved, std::int32_t first,
                       std::int32_t changed, bool wholePar, std::int32_t afterEdit = 0) {
  auto oldLength = [&](std::int32_t i) { return saved[static_cast<std::size_t>(i - first)].Info.CharCount; };
  std::int32_t last = first + static_cast<std::int32_t>(saved.size()) - 1;
  if (!wholePar)
    while (last > changed && LayoutLine(par.Line(last))->CharCount == oldLength(last) &&
           LayoutLine(par.Line(last))->FirstChar >= afterEdit)
      --last;
  // A changed line that starts differently was reached by the line before it.
  std::int32_t from = std::max(changed, first);
  while (from > first && LayoutLine(par.Line(from - 1))->CharCount != oldLength(from - 1)) --from;
  for (std::int32_t i = from; i <= last; ++i)
    if (LayoutLine(par.Line(i))->Page != nullptr) QueueLineRedraw(doc, par.Index(), i);
}

bool SameHeights(const TPar& par, const std::vector<TSavedPlacement>& saved, std::int32_t first) {
  for (std::size_t k = 0; k < saved.size(); ++k) {
    const TLine* line = LayoutLine(par.Line(first + static_cast<std::int32_t>(k)));
    const TLineOnPageInfo& old = saved[k].Info;
    if (line == nullptr || line->Height != old.Height || (line->Overhangs ? 1 : 0) != old.Overhangs ||
        line->HasFittedPicture || old.HasFittedPicture != 0)
      return false;
  }
  return true;
}

const TLine* AsLayoutLine(const ::TLine* line) { return dynamic_cast<const TLine*>(line); }

// The index of the line holding the character: the last whose first character is not after
// it.
std::int32_t LineHolding(const TLineList& lines, std::int32_t charIndex) {
  auto it = std::upper_bound(lines.begin(), lines.end(), charIndex,
                             [](std::int32_t c, const std::unique_ptr<::TLine>& l) { return c < l->FirstChar; });
  return std::max<std::int32_t>(0, static_cast<std::int32_t>(it - lines.begin()) - 1);
}

// Line k of the kept lines (before the edit) starts a break that did not look behind it: the
// line before ends in a space and not at a hyphenation point, and line k holds a space of its
// own, so the word that overflowed the line before (and any hyphenation of it) lies in line k.
bool StartsCleanly(const TPar& par, std::int32_t k) {
  const TLine* line = LayoutLine(par.Line(k));
  const TLine* before = LayoutLine(par.Line(k - 1));
  if (line == nullptr || before == nullptr || before->Hyphenated || line->FirstChar < 1 ||
      line->FirstChar + line->CharCount > par.CharCount() || par.PlainText[line->FirstChar - 1] != ' ')
    return false;
  return std::memchr(par.PlainText.Data() + line->FirstChar, ' ', static_cast<std::size_t>(line->CharCount)) != nullptr;
}

// Every kept line is laid out at the width and the last one ends where the text ended
// before the edit.
bool KeptLinesFit(const TPar& par, const TKeptEdit& edit, std::int32_t lineWidth) {
  const TLine* first = LayoutLine(par.Line(0));
  const TLine* last = LayoutLine(par.Line(par.LineCount() - 1));
  const std::int64_t delta = static_cast<std::int64_t>(edit.Inserted) - edit.Removed;
  return first != nullptr && last != nullptr && first->Width == lineWidth && edit.Char >= 0 &&
         edit.Char + static_cast<std::int64_t>(edit.Removed) <= par.CharCount() - delta &&
         last->FirstChar + static_cast<std::int64_t>(last->CharCount) == par.CharCount() - delta &&
         last->ContentOffset + static_cast<std::int64_t>(last->ContentLength) == par.Content.Size() - delta;
}

void TakeOffPages(const TPar& par) {
  for (std::int32_t i = 0; i < par.LineCount(); ++i)
    if (TLine* line = LayoutLine(par.Line(i)); line != nullptr && line->Page != nullptr) line->Page->DetachLine(*line);
}

// After one edit inside a text run: the lines are broken again from a line before the edit
// whose start no break before it looked past, and once a new line starts after the edit where
// an old line started (moved by the edit) in the same state, the old lines from there on are
// kept as they are, on their pages. The new lines take the places of the old lines they
// replace when there are as many and they are as high; otherwise every line leaves its page
// for pagination.
bool RebreakAfterEdit(TDoc& doc, TPar& par, const TKeptEdit& edit, std::int32_t changed, std::int32_t lineWidth) {
  changed = std::min(changed, LineHolding(par.Lines(), edit.Char));
  std::int32_t start = std::max(0, changed - 1);
  // The first line may start left of the others (a hanging indent): the second line is broken
  // again from it.
  while (start > 0 && (start == 1 || !StartsCleanly(par, start))) --start;

  const std::int32_t delta = edit.Inserted - edit.Removed;
  const std::int32_t editEnd = edit.Char + edit.Inserted;  // in the new text
  auto rejoin = [&](const ::TLine& built, const TLineList& old) -> std::int32_t {
    const std::int32_t p = built.FirstChar;
    if (p <= editEnd || p > par.CharCount() || par.PlainText[p - 1] != ' ') return -1;
    const std::int32_t r = LineHolding(old, p - delta);
    if (r <= 0 || old[static_cast<std::size_t>(r)]->FirstChar != p - delta) return -1;
    const TLine* o = AsLayoutLine(old[static_cast<std::size_t>(r)].get());
    const TLine* b = AsLayoutLine(&built);
    const TLine* oldBefore = AsLayoutLine(old[static_cast<std::size_t>(r) - 1].get());
    const TLine* newBefore = LayoutLine(par.Line(built.Index - 1));
    const std::int32_t oldIndex = start + r;
    // Indices 0 and 1 lay out differently (first-line indent, space before, a lone break).
    if (o == nullptr || b == nullptr || oldBefore == nullptr || newBefore == nullptr ||
        (oldIndex != built.Index && (oldIndex < 2 || built.Index < 2)))
      return -1;
    if (o->ContentOffset != b->ContentOffset - delta || o->StartFormatIndex != b->StartFormatIndex ||
        o->CharCount != b->CharCount || o->ContentLength != b->ContentLength ||
        o->Hyphenated != b->Hyphenated || oldBefore->Hyphenated || newBefore->Hyphenated)
      return -1;
    return r;
  };

  const std::int32_t oldCount = par.LineCount();
  TLineList replaced = par.RebuildLinesFrom(start, lineWidth, rejoin);
  const std::int32_t taken = oldCount - start - static_cast<std::int32_t>(replaced.size());
  const std::int32_t built = par.LineCount() - start - taken;
  std::vector<TSavedPlacement> saved;
  saved.reserve(replaced.size());
  bool equallyWide = true;
  for (const auto& old : replaced) {
    const TLine& line = *LayoutLine(old.get());
    saved.push_back(TSavedPlacement{TLineOnPageInfo(line), line.SpacingOverlap});
    equallyWide = equallyWide && line.Width == lineWidth;
  }
  while (!replaced.empty()) replaced.pop_back();  // last first, off their pages
  par.ClearFlagBits(pflLinesKept);
  doc.SetFlag(dsPageFieldsStale, true);

  // Lines of another width (beside a picture, in another column) are left to pagination to
  // lay out.
  if (!equallyWide || (built != static_cast<std::int32_t>(saved.size()) && !AllLinesEquallyWide(par))) {
    par.Reformat(false, 0);
    return false;
  }
  if (built != static_cast<std::int32_t>(saved.size()) || !SameHeights(par, saved, start)) {
    TakeOffPages(par);
    return false;
  }
  PutIntoPages(par, saved, start);
  QueueChangedLines(doc, par, saved, start, changed, false, editEnd);
  return true;
}

bool ReformatInPlace(TDoc& doc, TPar& par, std::int32_t firstChangedLine) {
  const bool wholePar = firstChangedLine == NotSet;
  std::int32_t changed = std::clamp(wholePar ? 0 : firstChangedLine, 0, std::max(par.LineCount() - 1, 0));
  const TLine* changedLine = LayoutLine(par.Line(changed));
  const std::int32_t changedChar = changedLine != nullptr ? changedLine->FirstChar : 0;
  if (HoldsAnyOf(par, changedChar, {pcPageBreak, pcLineBreak, pcColumnBreak}) || HoldsAnyOf(par, 0, {pcNoteNumber}) ||
      doc.StoryOf(par.Index()) == stHeadersFooters) {
    par.Reformat(false, 0);
    return false;
  }
  const std::int32_t width = LayoutWidth(doc, par, LayoutLine(par.Line(0)));
  const TKeptEdit* edit = par.KeptEdit();
  // The lines broken again are checked for their width there (the old lines kept stay as
  // they were).
  if (!wholePar && edit != nullptr && !HasExactSpacing(par.Format) && doc.StateFlags[dsHyphenationInquiry] == 0 &&
      KeptLinesFit(par, *edit, par.LineWidthFor(width)))
    return RebreakAfterEdit(doc, par, *edit, changed, par.LineWidthFor(width));
  if (!AllLinesEquallyWide(par)) {
    par.Reformat(false, 0);
    return false;
  }

  std::vector<TSavedPlacement> saved;
  saved.reserve(static_cast<std::size_t>(par.LineCount()));
  for (std::int32_t i = 0; i < par.LineCount(); ++i) {
    const TLine& line = *LayoutLine(par.Line(i));
    saved.push_back(TSavedPlacement{TLineOnPageInfo(line), line.SpacingOverlap});
  }
  par.Reformat(true, width);
  doc.SetFlag(dsPageFieldsStale, true);

  if (par.LineCount() != static_cast<std::int32_t>(saved.size()) || !SameHeights(par, saved, 0)) return false;
  PutIntoPages(par, saved);
  QueueChangedLines(doc, par, saved, 0, changed, wholePar);
  return true;
}

}  // namespace

void QueueLineRedraw(TDoc& doc, std::int32_t par, std::int32_t line) {
  std::uint8_t pair[8];
  WriteTagValue(pair, par);
  WriteTagValue(pair + 4, line);
  doc.RepaintLines.AppendBlock(pair, 8);
}

bool ReformatParagraph(TDoc& doc, std::int32_t parIndex, std::int32_t firstChangedLine) {
  TPar* par = doc.Par(parIndex);
  if (par == nullptr) return false;
  doc.PushPostActions();
  doc.RequestReformatFrom(parIndex);
  bool done = false;
  if (!par->IsLaidOutOnPages()) {
    par->Reformat(false, 0);
  } else if (ReformatInPlace(doc, *par, firstChangedLine)) {
    doc.PopPostActions();  // the repagination request is dropped
    done = true;
  }
  if (!done) DropPushedPostActions(doc);
  return done;
}

}  // namespace view
