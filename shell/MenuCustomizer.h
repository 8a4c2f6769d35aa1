// The editing rules of the Menus dialog, without widgets: a copy of the main menu as a tree of
// entries, the selected item as a path of indices, and the operations the dialog offers (add,
// delete, up, down, move by drag, rename, new submenu, keyboard moves) with their limits: 64
// items a submenu, new submenus no more than 5 levels below the menu bar (and no move that
// would nest items deeper), "(Empty)" items in submenus without children, unique accelerators
// among siblings and the duplicate check. The copy is written in the compact menu form of the
// menu resources, with "?" for placeholders and "(Empty)" items.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/MenuData.h"
#include "platform/Core.h"

using TMenuPath = std::vector<int>;

class TMenuCustomizer {
 public:
  static constexpr TCommandId EmptyItemTag = 1000002000;
  static constexpr int MaxSubmenuItems = 64;
  // An item may lie at most this many levels below the menu bar (top-level items are 1).
  static constexpr int MaxItemLevel = 6;
  static constexpr int MaxNewSubmenuLevel = 5;

  // The menu becomes the copy; the first item of the first top-level menu is selected.
  void Load(std::vector<TMenuEntry> menu);
  std::vector<TMenuEntry> Menu;
  TMenuPath Selected;
  bool Modified = false;
  // The items marked by the last duplicate check.
  std::vector<TMenuPath> Duplicates;

  // ---- items
  TMenuEntry* Item(const TMenuPath& path);
  const TMenuEntry* Item(const TMenuPath& path) const;
  // The list the item at path lies in (the top level for a path of one index).
  std::vector<TMenuEntry>* Siblings(const TMenuPath& path);
  static bool IsSeparator(const TMenuEntry& e) { return e.Caption == "-"; }
  static bool IsEmptyItem(const TMenuEntry& e) { return e.Command == EmptyItemTag; }
  static bool IsSubmenu(const TMenuEntry& e) { return !e.Children.empty(); }
  // The deepest level below the item (0 without children).
  static int SubtreeDepth(const TMenuEntry& e);

  // ---- selection: a top-level item selects its first child
  void Select(TMenuPath path);

  // ---- what the buttons may do now
  bool CanAdd() const;
  bool CanNewSubmenu() const;
  bool CanRename() const;
  bool CanDelete() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;

  // ---- operations (each sets Modified)
  // A separator (command ToolbarSeparator-like "-" entry) or a command item; after the selection.
  void Add(TMenuEntry item);
  void Delete();
  void MoveUp();
  void MoveDown();
  // The caption up to its first tab becomes text (the tab part stays); false for an empty text.
  bool Rename(const AnsiString& text);
  // A new submenu named text after the selection, with its "(Empty)" child selected.
  bool NewSubmenu(const AnsiString& text);

  // ---- dragging: a drop before index of parent's children (parent: a path of at least one)
  // of the item at from (empty: a new item from the command list).
  bool CanDrop(const TMenuPath& from, const TMenuPath& parent, int index) const;
  void Drop(const TMenuPath& from, const TMenuPath& parent, int index, TMenuEntry newItem = {});

  // ---- keyboard: Home, End, Up, Down, Left, Right
  enum class TKey : std::uint8_t { Home, End, Up, Down, Left, Right };
  void Key(TKey key);

  // ---- rules
  // A submenu without children gets an "(Empty)" item; with two or more it loses them.
  static void UpdateEmptyItems(TMenuEntry& submenu);
  // The accelerator of siblings[index] is made unique among its siblings.
  static void MakeAcceleratorUnique(std::vector<TMenuEntry>& siblings, std::size_t index);
  // The character after the first single "&" (upper case), 0 none.
  static char AcceleratorOf(const AnsiString& caption);
  // Marks the items of the selection's submenu that carry the same command; the commands
  // that do, each once.
  std::vector<TCommandId> CheckDuplicates();

  // ---- the stored block
  std::vector<std::uint8_t> Serialize() const;
  // Whether a block is one the menu reader takes whole and nests no deeper than the limit.
  static bool IsSoundBlock(const std::vector<std::uint8_t>& block);
  // The deepest level of the copy (top-level items 1).
  int Depth() const;

  // Whether the command is a list placeholder or a computed item (written as "?").
  std::function<bool(TCommandId)> IsPlaceholder;

 private:
  int LevelOf(const TMenuPath& path) const { return static_cast<int>(path.size()); }
  void Normalize(TMenuPath parent);
};
