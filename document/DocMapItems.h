// The outline of a document as the document map shows it: one item per main-text heading (a
// paragraph whose outline level is not 9), kept by the document with its collapsed and selected
// states, and what the map works out on them without drawing: the visible lines, the current
// item, the selected items with their hidden sub-headings, their paragraph blocks and the moves
// of those blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/Positions.h"
#include "foundation/Memory.h"
#include "platform/Core.h"

class TCompoundFragment;
class TPar;

// The text shown for a heading without text.
extern const char* const TextlessHeadingText;  // "_textless heading_"

struct TDocMapItem {
  WideString Text;
  std::int32_t ParIndex = 0;
  const TPar* Par = nullptr;  // compared only, never read through
  TMemory PlainText;
  std::int32_t Level = 0;  // 0..8
  std::uint8_t Collapsed = 0;
  std::uint8_t Selected = 0;
  TRect HitRect{};
  std::int32_t BlockStart = 0;
  std::int32_t BlockCount = 0;
  std::int32_t PreviewLevel = 0;
};

class TDocMapItems {
 public:
  std::vector<TDocMapItem> Items;
  std::int32_t Current = -1;
  std::int32_t HScroll = 0;
  std::int32_t TopLine = 0;

  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
  TDocMapItem& operator[](std::int32_t i) { return Items[static_cast<std::size_t>(i)]; }
  const TDocMapItem& operator[](std::int32_t i) const { return Items[static_cast<std::size_t>(i)]; }
};

// The document's items (made empty on first need).
TDocMapItems& DocMapItemsOf(TDoc& doc);

// When the document's headings changed (flag 115) or it has no items yet: a new list, which
// replaces the old one unless it has the same paragraphs, levels and texts; items whose
// paragraph kept its plain text keep their collapsed and selected states, the list its scroll
// position and top line. True when the list changed.
bool BuildDocMapItems(TDoc& doc);

// The last item shown with the levels setting (0..8: levels up to it shown) whose paragraph is
// at most par; the first shown item when all lie after it; -1 without items shown.
std::int32_t FindDocMapItem(const TDocMapItems& items, std::int32_t par, std::int32_t shownLevels);

// The outermost collapsed ancestor of the item (or the item itself).
std::int32_t VisibleAncestor(const TDocMapItems& items, std::int32_t index);

// The indexes of the lines shown: items up to the levels setting, without the sub-headings of
// collapsed items.
std::vector<std::int32_t> VisibleDocMapLines(const TDocMapItems& items, std::int32_t shownLevels);

// The item has sub-headings shown after it (it draws an expander).
bool HasShownChildren(const TDocMapItems& items, std::int32_t index, std::int32_t shownLevels);

// Every selected item and, after a selected collapsed one, its hidden sub-headings.
std::vector<std::int32_t> SelectedDocMapItems(const TDocMapItems& items);

// The paragraph after a heading's block: the first main-text paragraph after it that has a
// built-in heading style of a level up to shownLevels, or an outline level below shownLevels
// (withStyleLevel false: any built-in heading style).
std::int32_t HeadingBlockEnd(TDoc& doc, std::int32_t heading, std::int32_t shownLevels, bool headingStylesUpToLevels);

// One range per selected item (SelectedDocMapItems) from the start of its paragraph to after
// its mark; with body up to its block's end.
TCompoundFragment DocMapSelectionFragment(TDoc& doc, const TDocMapItems& items, bool withBody,
                                          std::int32_t shownLevels);

// The selected items' blocks moved in front of the target paragraph (the main text's end when
// past the last line) as one undoable operation ("Drag & Drop"); a target inside a block
// leaves it where it is. True when something moved.
bool MoveDocMapBlocks(TDoc& doc, TDocMapItems& items, std::int32_t targetPar, std::int32_t shownLevels);

// The undo name of the map's moves and level drags.
inline constexpr std::uint8_t DocMapDragUndoName = 21;
inline constexpr std::uint8_t DocMapFormatUndoName = 5;
