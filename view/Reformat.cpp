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

// The new lines take the saved places: page, slot, top and column, in the page's line lists.
void PutIntoPages(const TPar& par, const std::vector<TSavedPlacement>& saved) {
  for (std::int32_t i = 0; i < par.LineCount(); ++i) {
    const TLineOnPageInfo& info = saved[static_cast<std::size_t>(i)].Info;
    if (info.Page == nullptr) break;
    TLine* line = LayoutLine(par.Line(i));
    if (line == nullptr) break;
    TPage& page = *info.Page;
    line->Top = info.Top;
    line->Column = info.Column;
    line->SpacingOverlap = saved[static_cast<std::size_t>(i)].SpacingOverlap;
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

bool ReformatInPlace(TDoc& doc, TPar& par, std::int32_t firstChangedLine) {
  const bool wholePar = firstChangedLine == NotSet;
  std::int32_t changed = std::clamp(wholePar ? 0 : firstChangedLine, 0, std::max(par.LineCount() - 1, 0));
  const TLine* changedLine = LayoutLine(par.Line(changed));
  const std::int32_t changedChar = changedLine != nullptr ? changedLine->FirstChar : 0;
  if (HoldsAnyOf(par, changedChar, {pcPageBreak, pcLineBreak, pcColumnBreak}) || !AllLinesEquallyWide(par) ||
      HoldsAnyOf(par, 0, {pcNoteNumber}) || doc.StoryOf(par.Index()) == stHeadersFooters) {
    par.Reformat(false, 0);
    return false;
  }

  std::vector<TSavedPlacement> saved;
  saved.reserve(static_cast<std::size_t>(par.LineCount()));
  for (std::int32_t i = 0; i < par.LineCount(); ++i) {
    const TLine& line = *LayoutLine(par.Line(i));
    saved.push_back(TSavedPlacement{TLineOnPageInfo(line), line.SpacingOverlap});
  }
  const std::int32_t width = LayoutWidth(doc, par, LayoutLine(par.Line(0)));
  par.Reformat(true, width);
  doc.SetFlag(dsPageFieldsStale, true);

  if (par.LineCount() != static_cast<std::int32_t>(saved.size())) return false;
  for (std::int32_t i = 0; i < par.LineCount(); ++i) {
    const TLine* line = LayoutLine(par.Line(i));
    const TLineOnPageInfo& old = saved[static_cast<std::size_t>(i)].Info;
    if (line == nullptr || line->Height != old.Height || (line->Overhangs ? 1 : 0) != old.Overhangs ||
        line->HasFittedPicture || old.HasFittedPicture != 0)
      return false;
  }
  PutIntoPages(par, saved);

  // Lines after the changed one that kept their length show what they showed.
  std::int32_t last = par.LineCount() - 1;
  if (!wholePar)
    while (last > changed && LayoutLine(par.Line(last))->CharCount == saved[static_cast<std::size_t>(last)].Info.CharCount)
      --last;
  // A changed line that starts differently was reached by the line before it.
  std::int32_t first = changed;
  if (first > 0 && LayoutLine(par.Line(first - 1))->CharCount != saved[static_cast<std::size_t>(first - 1)].Info.CharCount)
    --first;
  for (std::int32_t i = first; i <= last; ++i)
    if (LayoutLine(par.Line(i))->Page != nullptr) QueueLineRedraw(doc, par.Index(), i);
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
