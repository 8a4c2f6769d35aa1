/*
 * Keeps an outline of the main story's headings and carries out block moves made through it.
 * BuildDocMapItems rescans the paragraphs when the list is new or marked stale, and carries the
 * collapsed and selected states over to the new list. The lookup functions then work on that flat
 * list, where an item's descendants are the run of deeper levels directly after it.
 * MoveDocMapBlocks turns the selected items into paragraph blocks and moves them as one recorded
 * operation, relying on the paragraph indexes stored by the last build.
 */
#include "document/DocMapItems.h"

#include <algorithm>
#include <cstring>

#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Fragment.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/StructSubOperations.h"
#include "document/TableOfContents.h"
#include "foundation/Styles.h"

const char* const TextlessHeadingText = "_textless heading_";

namespace {

constexpr std::size_t MaxShownChars = 127;

WideString Trimmed(WideString text) {
  const auto blank = [](WideChar c) { return c == u' '; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t from = 0;
  while (from < text.size() && blank(text[from])) ++from;
  return text.substr(from);
}

// The sizes are compared first, so memcmp gets equal lengths and is not called for two empty
// texts.
bool SamePlainText(const TMemory& a, const TMemory& b) {
  return a.Size() == b.Size() &&
         (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Size())) == 0);
}

// Outline levels 0 to 8 are headings; any other value, such as -1, becomes 9, which
// BuildDocMapItems takes as body text.
std::int32_t HeadingLevelOf(const TPar& par) {
  const std::int32_t level = par.Format.OutlineLevel;
  return level >= 0 && level <= 8 ? level : 9;
}

bool Shown(const TDocMapItem& item, std::int32_t shownLevels) { return item.Level <= shownLevels; }

TDocPosition Pos(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  MakePosition(par, offset, p);
  return p;
}

}  // namespace

TDocMapItems& DocMapItemsOf(TDoc& doc) {
  if (doc.MapItems == nullptr) doc.MapItems = MakeOwned(new TDocMapItems);
  return *doc.MapItems;
}

// Returns true when the item list was replaced, and false when it was current or the rescan found
// the same headings.
bool BuildDocMapItems(TDoc& doc) {
  // Read before DocMapItemsOf, which creates the list and would make this test false.
  const bool fresh = doc.MapItems == nullptr;
  if (!fresh && !doc.Flag(dsDocMapStale)) return false;
  TDocMapItems& old = DocMapItemsOf(doc);
  std::vector<TDocMapItem> items;
  const std::int32_t end = doc.StoryEnd(stMain);
  for (std::int32_t p = doc.StoryStart(stMain); p <= end; ++p) {
    const TPar& par = *doc.Par(p);
    const std::int32_t level = HeadingLevelOf(par);
    if (level == 9) continue;
    TDocMapItem item;
    item.ParIndex = p;
    // The paragraph's address serves as its identity when the next build compares old and new
    // items.
    item.Par = &par;
    item.Level = level;
    item.PreviewLevel = level;
    item.PlainText.Assign(par.PlainText);
    doc.GetParagraphDisplayText(p, item.Text);
    if (item.Text.size() > MaxShownChars) item.Text = Trimmed(item.Text.substr(0, MaxShownChars + 1));
    if (item.Text.empty()) item.Text = u"_textless heading_";
    items.push_back(std::move(item));
  }
  doc.SetFlag(dsDocMapStale, false);

  bool same = !fresh && items.size() == old.Items.size();
  for (std::size_t i = 0; same && i < items.size(); ++i)
    same = items[i].Par == old.Items[i].Par && items[i].Level == old.Items[i].Level && items[i].Text == old.Items[i].Text;
  // Levels, texts and paragraphs agree, so the old items stay with their states and take new
  // indexes, as when text inserted above shifts a heading from 12 to 14.
  if (same) {
    // The paragraphs may have moved up or down as a whole.
    for (std::size_t i = 0; i < items.size(); ++i) old.Items[i].ParIndex = items[i].ParIndex;
    return false;
  }
  // States go with the paragraphs whose text stayed.
  std::size_t from = 0;
  // Both lists are in document order, so the search resumes after the last match and no old item
  // is used twice. An item without a match leaves the starting point alone and keeps its default
  // states.
  for (TDocMapItem& item : items) {
    for (std::size_t k = from; k < old.Items.size(); ++k) {
      const TDocMapItem& was = old.Items[k];
      if (was.Par != item.Par || !SamePlainText(was.PlainText, item.PlainText)) continue;
      item.Collapsed = was.Collapsed;
      item.Selected = was.Selected;
      from = k + 1;
      break;
    }
  }
  old.Items = std::move(items);
  // The current item is pulled back inside a shorter list; an empty list gives -1.
  old.Current = std::min(old.Current, old.Count() - 1);
  return true;
}

// Finds the last shown heading at or before the paragraph, or the first shown one when the
// paragraph lies above them all. With headings at 4, 9 and 15, paragraph 11 gives the one at 9 and
// paragraph 2 the one at 4; -1 means none is shown.
std::int32_t FindDocMapItem(const TDocMapItems& items, std::int32_t par, std::int32_t shownLevels) {
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    if (!Shown(items[i], shownLevels)) continue;
    if (found >= 0 && items[i].ParIndex > par) break;
    found = i;
    if (items[i].ParIndex > par) break;
  }
  return found;
}

// Climbs to ever lower levels and remembers the outermost collapsed ancestor. For levels 0, 1, 2
// with the first item collapsed, index 2 gives 0; without a collapsed ancestor the index comes
// back unchanged.
std::int32_t VisibleAncestor(const TDocMapItems& items, std::int32_t index) {
  if (index < 0 || index >= items.Count()) return index;
  std::int32_t result = index;
  std::int32_t level = items[index].Level;
  for (std::int32_t i = index - 1; i >= 0 && level > 0; --i) {
    if (items[i].Level >= level) continue;
    level = items[i].Level;
    if (items[i].Collapsed != 0) result = i;
  }
  return result;
}

std::vector<std::int32_t> VisibleDocMapLines(const TDocMapItems& items, std::int32_t shownLevels) {
  std::vector<std::int32_t> lines;
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    if (!Shown(items[i], shownLevels)) continue;
    lines.push_back(i);
    // Under a collapsed item the index runs on over the deeper items, so the outer loop resumes at
    // the next item of the same or a higher rank.
    if (items[i].Collapsed == 0) continue;
    const std::int32_t level = items[i].Level;
    while (i + 1 < items.Count() && items[i + 1].Level > level) ++i;
  }
  return lines;
}

bool HasShownChildren(const TDocMapItems& items, std::int32_t index, std::int32_t shownLevels) {
  for (std::int32_t i = index + 1; i < items.Count(); ++i) {
    if (items[i].Level <= items[index].Level) return false;
    if (Shown(items[i], shownLevels)) return true;
  }
  return false;
}

std::vector<std::int32_t> SelectedDocMapItems(const TDocMapItems& items) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    if (items[i].Selected == 0) continue;
    out.push_back(i);
    // A collapsed item stands for its hidden descendants too. Advancing the shared index while
    // adding them keeps a descendant that is itself selected from being listed twice.
    if (items[i].Collapsed == 0) continue;
    const std::int32_t level = items[i].Level;
    while (i + 1 < items.Count() && items[i + 1].Level > level) out.push_back(++i);
  }
  return out;
}

// Returns the paragraph after the block, so the block's length is the result minus the heading; if
// nothing stops the scan, that is one past the story's end.
std::int32_t HeadingBlockEnd(TDoc& doc, std::int32_t heading, std::int32_t shownLevels, bool headingStylesUpToLevels) {
  const std::int32_t end = doc.StoryEnd(stMain);
  std::int32_t p = heading + 1;
  for (; p <= end; ++p) {
    const TPar& par = *doc.Par(p);
    std::int32_t builtIn = -1;
    if (doc.Styles != nullptr && doc.Styles->ValidIndex(par.Format.ParStyle))
      builtIn = (*doc.Styles)[par.Format.ParStyle].BuiltInIndex;
    const bool headingStyle = builtIn >= bsHeading1 && builtIn < bsHeading1 + 9 &&
                              (!headingStylesUpToLevels || builtIn - bsHeading1 <= shownLevels);
    if (headingStyle || HeadingLevelOf(par) < shownLevels) break;
  }
  return p;
}

TCompoundFragment DocMapSelectionFragment(TDoc& doc, const TDocMapItems& items, bool withBody,
                                          std::int32_t shownLevels) {
  TCompoundFragment fragment;
  fragment.SetCount(0);
  for (const std::int32_t i : SelectedDocMapItems(items)) {
    const std::int32_t p = items[i].ParIndex;
    if (doc.Par(p) == nullptr) continue;
    std::int32_t last = withBody ? HeadingBlockEnd(doc, p, shownLevels, true) - 1 : p;
    last = std::max(last, p);
    TDocRange r;
    r.Start = Pos(p, 0);
    r.End = Pos(last, doc.Par(last)->CharCount());
    fragment.InsertRange(fragment.Count(), r);
  }
  return fragment;
}

bool MoveDocMapBlocks(TDoc& doc, TDocMapItems& items, std::int32_t targetPar, std::int32_t shownLevels) {
  std::vector<std::int32_t> selected;
  for (std::int32_t i = 0; i < items.Count(); ++i)
    if (items[i].Selected != 0) selected.push_back(i);
  if (selected.empty()) return false;
  // The blocks are measured before anything moves, because the stored paragraph indexes no longer
  // hold after the first move.
  for (const std::int32_t i : selected) {
    TDocMapItem& item = items[i];
    item.BlockStart = item.ParIndex;
    item.BlockCount = HeadingBlockEnd(doc, item.ParIndex, shownLevels, false) - item.ParIndex;
  }
  std::int32_t firstMoved = -1;
  const bool moved = RunRecordedOperation(
      doc, DocMapDragUndoName,
      [&] {
        std::int32_t target = targetPar;
        for (std::size_t k = 0; k < selected.size(); ++k) {
          TDocMapItem& item = items[selected[k]];
          const std::int32_t start = item.BlockStart, count = item.BlockCount;
          if (target >= start && target <= start + count) {
            // A target inside the block (or at its end): the block stays, and the next one
            // follows it.
            target = start + count;
            continue;
          }
          if (!TMoveParsOperation::CanMove(doc, start, count, target)) continue;
          auto op = std::make_unique<TMoveParsOperation>(doc);
          op->FirstPar = start;
          op->Count = count;
          op->TargetPar = target;
          if (!op->Apply()) continue;
          doc.AddSubOperation(std::move(op));
          // Taking the block out shifts a later target up by its length: a block of 3 at 5 with
          // target 12 lands at 9.
          const std::int32_t newStart = target > start ? target - count : target;
          if (firstMoved < 0) firstMoved = newStart;
          // Waiting blocks are renumbered in two steps, for the removal and then the insertion. In
          // that example a block at 10 drops to 7 and stays there, as 7 lies before 9.
          for (std::size_t j = k + 1; j < selected.size(); ++j) {
            TDocMapItem& next = items[selected[j]];
            if (next.BlockStart > start) next.BlockStart -= count;
            if (next.BlockStart >= newStart) next.BlockStart += count;
          }
          // The next block goes directly behind this one, which keeps the selected blocks in their
          // order.
          target = newStart + count;
        }
        // The text never ends with a section break.
        const std::int32_t last = doc.StoryEnd(stMain);
        // If a move left a section break last, a paragraph mark is inserted before it, and the
        // break's paragraph, now at last + 1, is moved in front of the new empty one.
        if (firstMoved >= 0 && doc.Par(last) != nullptr && doc.Par(last)->EndsInSectionBreak()) {
          TFlagScope language(doc, dsKeepTypingLanguage, true);
          TMemory mark;
          mark.AppendByte(13);
          doc.InsertText(mark, Pos(last, 0), 0);
          if (TMoveParsOperation::CanMove(doc, last + 1, 1, last)) {
            auto op = std::make_unique<TMoveParsOperation>(doc);
            op->FirstPar = last + 1;
            op->Count = 1;
            op->TargetPar = last;
            if (op->Apply()) doc.AddSubOperation(std::move(op));
          }
        }
        doc.RequestReformatFrom(std::max(0, std::min(targetPar, firstMoved < 0 ? targetPar : firstMoved) - 1));
      },
      [&](TPostActions& post) {
        post.Selection.Clear();
        post.Caret = Pos(std::max(firstMoved, 0), 0);
      },
      true);
  // The operation may run with all blocks staying put, so success also needs a block that really
  // moved.
  return moved && firstMoved >= 0;
}
