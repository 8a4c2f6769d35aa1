/*
 * Holds a menu tree in memory and edits it around one selected item. Items are addressed by paths
 * of child indexes from the top, and an edit first asks its Can... method, so a disallowed call
 * leaves the tree unchanged. Adding, dropping and deleting then share one sequence: change the
 * sibling list, restore the "(Empty)" rule, reselect and set Modified; an item added or dropped
 * also gets a free accelerator before it is selected. Paths go stale when siblings are inserted or
 * removed, so the order of these steps matters. Serialize writes a reduced copy of the tree, and
 * IsSoundBlock checks a stored block against the same depth limit.
 */
#include "shell/MenuCustomizer.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// Stands in for the contents of a submenu without items. It gives the selection a place to rest
// inside the submenu, which CanAdd needs, and it keeps Children non-empty, which CanDrop demands
// of a target.
TMenuEntry EmptyItem() {
  TMenuEntry e;
  e.Caption = "(Empty)";
  e.Command = TMenuCustomizer::EmptyItemTag;
  return e;
}

// The cast to unsigned char is needed because std::toupper and std::isalnum are undefined for
// negative values other than EOF, as bytes above 0x7F are where char is signed.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The caption's text before its first tab, and the rest (the tab included).
void SplitAtTab(const AnsiString& caption, AnsiString& text, AnsiString& rest) {
  const std::size_t tab = caption.find('\t');
  text = caption.substr(0, tab);
  rest = tab == AnsiString::npos ? AnsiString() : caption.substr(tab);
}

}  // namespace

void TMenuCustomizer::Load(std::vector<TMenuEntry> menu) {
  Menu = std::move(menu);
  Modified = false;
  Duplicates.clear();
  // Cleared before Select, because Select keeps the former selection when the path leads nowhere.
  // An empty menu thus ends with an empty path, for which Item returns null.
  Selected.clear();
  if (!Menu.empty()) Select({0});
}

TMenuEntry* TMenuCustomizer::Item(const TMenuPath& path) {
  return const_cast<TMenuEntry*>(static_cast<const TMenuCustomizer*>(this)->Item(path));
}

// The path {1, 2} means the third child of the second top-level menu. An empty path or an index
// out of range yields null, so a single test of Item(Selected) covers both no selection and a
// stale one.
const TMenuEntry* TMenuCustomizer::Item(const TMenuPath& path) const {
  const std::vector<TMenuEntry>* list = &Menu;
  const TMenuEntry* item = nullptr;
  for (const int i : path) {
    if (i < 0 || static_cast<std::size_t>(i) >= list->size()) return nullptr;
    item = &(*list)[static_cast<std::size_t>(i)];
    list = &item->Children;
  }
  return item;
}

// Returns the list that holds the item, which for a path of one index is the menu bar itself. Just
// the parent is checked, not the last index, so callers verify the item before they use that
// index.
std::vector<TMenuEntry>* TMenuCustomizer::Siblings(const TMenuPath& path) {
  if (path.empty()) return nullptr;
  if (path.size() == 1) return &Menu;
  TMenuEntry* parent = Item(TMenuPath(path.begin(), path.end() - 1));
  return parent != nullptr ? &parent->Children : nullptr;
}

// Counts the levels below an item: 0 for a plain command, 1 for a submenu of plain commands. An
// "(Empty)" child counts as a level too.
int TMenuCustomizer::SubtreeDepth(const TMenuEntry& e) {
  int depth = 0;
  for (const TMenuEntry& c : e.Children) depth = std::max(depth, 1 + SubtreeDepth(c));
  return depth;
}

int TMenuCustomizer::Depth() const {
  int depth = 0;
  for (const TMenuEntry& e : Menu) depth = std::max(depth, 1 + SubtreeDepth(e));
  return depth;
}

void TMenuCustomizer::Select(TMenuPath path) {
  Duplicates.clear();
  const TMenuEntry* item = Item(path);
  if (item == nullptr) return;
  // A top-level menu with children passes the selection on to its first child, because adding,
  // renaming, deleting and moving need a path of at least two indexes.
  if (path.size() == 1 && !item->Children.empty()) path.push_back(0);
  Selected = std::move(path);
}

// New items go into submenus, not onto the menu bar, hence the two-index minimum. An "(Empty)"
// child counts towards MaxSubmenuItems here.
bool TMenuCustomizer::CanAdd() const {
  const TMenuEntry* item = Item(Selected);
  if (item == nullptr || Selected.size() < 2) return false;
  const TMenuEntry* parent = Item(TMenuPath(Selected.begin(), Selected.end() - 1));
  return parent != nullptr && parent->Children.size() < static_cast<std::size_t>(MaxSubmenuItems);
}

bool TMenuCustomizer::CanNewSubmenu() const {
  // The new submenu becomes a sibling of the selected item, so the length of Selected is also its
  // level.
  return CanAdd() && static_cast<int>(Selected.size()) <= MaxNewSubmenuLevel;
}

bool TMenuCustomizer::CanRename() const {
  const TMenuEntry* item = Item(Selected);
  return item != nullptr && Selected.size() >= 2 && !IsSeparator(*item) && !IsEmptyItem(*item) &&
         !(IsPlaceholder && IsPlaceholder(item->Command));
}

// "(Empty)" cannot be deleted, as UpdateEmptyItems would put it straight back.
bool TMenuCustomizer::CanDelete() const {
  const TMenuEntry* item = Item(Selected);
  return item != nullptr && Selected.size() >= 2 && !IsEmptyItem(*item);
}

bool TMenuCustomizer::CanMoveUp() const { return Item(Selected) != nullptr && Selected.size() >= 2 && Selected.back() > 0; }

bool TMenuCustomizer::CanMoveDown() const {
  if (Item(Selected) == nullptr || Selected.size() < 2) return false;
  const TMenuEntry* parent = Item(TMenuPath(Selected.begin(), Selected.end() - 1));
  // The parent needs no null test: Item(Selected) succeeded with at least two indexes, so the
  // shorter path exists as well.
  return static_cast<std::size_t>(Selected.back()) + 1 < parent->Children.size();
}

// Keeps the rule that "(Empty)" stands alone or not at all. The removal must come first: two
// "(Empty)" entries both go, and the second step then puts one back.
void TMenuCustomizer::UpdateEmptyItems(TMenuEntry& submenu) {
  auto& c = submenu.Children;
  if (c.size() >= 2) c.erase(std::remove_if(c.begin(), c.end(), IsEmptyItem), c.end());
  if (c.empty()) c.push_back(EmptyItem());
}

// Returns the upper-case character after the first single "&", or 0 if there is none. "R&&D &x"
// gives X, since a doubled "&&" is skipped as literal text; an "&" at the very end marks nothing.
char TMenuCustomizer::AcceleratorOf(const AnsiString& caption) {
  AnsiString text, rest;
  SplitAtTab(caption, text, rest);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return Upper(text[i + 1]);
  }
  return 0;
}

// Changes a caption only when its accelerator clashes with a sibling's; one without an accelerator
// stays without. Beside "&Open", the caption "&Options" becomes "O&ptions", as O is taken and P is
// free.
void TMenuCustomizer::MakeAcceleratorUnique(std::vector<TMenuEntry>& siblings, std::size_t index) {
  if (index >= siblings.size()) return;
  std::set<char> used;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (i != index)
      if (const char c = AcceleratorOf(siblings[i].Caption)) used.insert(c);
  AnsiString& caption = siblings[index].Caption;
  const char own = AcceleratorOf(caption);
  if (own == 0 || used.count(own) == 0) return;
  AnsiString text, rest;
  SplitAtTab(caption, text, rest);
  AnsiString plain;
  // Drops the single accelerator marks and copies doubled ones as pairs, so "&R&&D" becomes "R&&D"
  // and still displays a literal ampersand.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        plain += "&&";
        ++i;
      }
      continue;
    }
    plain += text[i];
  }
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == '&') {  // a doubled "&&" stays as it is
      ++i;
      continue;
    }
    // If no letter or digit is free, the loop ends without inserting a mark and the item is left
    // with no accelerator.
    if (IsLetterOrDigit(plain[i]) && used.count(Upper(plain[i])) == 0) {
      plain.insert(i, 1, '&');
      break;
    }
  }
  caption = plain + rest;
}

void TMenuCustomizer::Normalize(TMenuPath parent) {
  // The empty path stands for the menu bar, which gets no "(Empty)" item.
  if (parent.empty()) return;
  if (TMenuEntry* p = Item(parent)) UpdateEmptyItems(*p);
}

namespace {

// The place of the item at index after the "(Empty)" items of list go (when it has others).
int IndexAfterEmptyItemsGo(const std::vector<TMenuEntry>& list, int index) {
  // With "(Empty)" at 0 and a new item at 1, one entry before the item will go, so its place
  // becomes 0. This has to be computed before UpdateEmptyItems runs, while the entries to be
  // counted are still there.
  if (list.size() < 2) return index;
  int removed = 0;
  for (int i = 0; i < index; ++i)
    if (TMenuCustomizer::IsEmptyItem(list[static_cast<std::size_t>(i)])) ++removed;
  return index - removed;
}

}  // namespace

// target and index describe the tree as it is before the item is taken out. An empty from means
// that newItem is inserted; otherwise newItem is ignored and the item at from is moved.
void TMenuCustomizer::Drop(const TMenuPath& from, const TMenuPath& target, int index, TMenuEntry newItem) {
  if (!CanDrop(from, target, index)) return;
  TMenuPath parent = target;
  TMenuEntry moving;
  if (from.empty()) {
    moving = std::move(newItem);
  } else {
    std::vector<TMenuEntry>& old = *Siblings(from);
    const TMenuPath oldParent(from.begin(), from.end() - 1);
    const int fromIndex = from.back();
    moving = std::move(old[static_cast<std::size_t>(fromIndex)]);
    // Removing the item shifts what follows it. Moving {0, 1} into the submenu at {0, 3} makes the
    // target {0, 2}; moving the first of two siblings to index 2 makes the index 1.
    old.erase(old.begin() + fromIndex);
    // A later sibling of the moved item, or a submenu below one, moves up by one place.
    if (parent.size() > oldParent.size() && std::equal(oldParent.begin(), oldParent.end(), parent.begin()) &&
        parent[oldParent.size()] > fromIndex)
      --parent[oldParent.size()];
    else if (parent == oldParent && index > fromIndex)
      --index;
    Normalize(oldParent);
  }
  // The parent is looked up after the removal, with the corrected path, because erasing shifts the
  // entries that a pointer taken earlier would refer to.
  TMenuEntry* p = Item(parent);
  if (p == nullptr) return;
  index = std::clamp(index, 0, static_cast<int>(p->Children.size()));
  p->Children.insert(p->Children.begin() + index, std::move(moving));
  index = IndexAfterEmptyItemsGo(p->Children, index);
  UpdateEmptyItems(*p);
  MakeAcceleratorUnique(p->Children, static_cast<std::size_t>(index));
  TMenuPath at = parent;
  at.push_back(index);
  Select(at);
  Modified = true;
}

// An index is a gap between children, so it may equal their number, which means the end. A target
// without children is refused, which excludes plain commands, while a submenu without items still
// has its "(Empty)" entry.
bool TMenuCustomizer::CanDrop(const TMenuPath& from, const TMenuPath& parent, int index) const {
  const TMenuEntry* p = Item(parent);
  if (p == nullptr || parent.empty() || p->Children.empty()) return false;
  if (p->Children.size() > static_cast<std::size_t>(MaxSubmenuItems - 1)) return false;
  if (index < 0 || static_cast<std::size_t>(index) > p->Children.size()) return false;
  if (from.empty()) return static_cast<int>(parent.size()) + 1 <= MaxItemLevel;
  const TMenuEntry* item = Item(from);
  if (item == nullptr || from.size() < 2 || IsEmptyItem(*item)) return false;
  // Not onto itself or into itself.
  if (parent.size() >= from.size() && std::equal(from.begin(), from.end(), parent.begin())) return false;
  const TMenuPath oldParent(from.begin(), from.end() - 1);
  // The gaps on both sides of an item leave it where it is: for an item at index 2 these are 2 and
  // 3.
  if (parent == oldParent && (index == from.back() || index == from.back() + 1)) return false;
  // The moved item lands one level below the parent and brings its own levels along. A parent path
  // of 2 indexes and a submenu of plain commands need 2 + 1 + 1 = 4 levels.
  return static_cast<int>(parent.size()) + 1 + SubtreeDepth(*item) <= MaxItemLevel;
}

void TMenuCustomizer::Add(TMenuEntry item) {
  if (!CanAdd()) return;
  TMenuPath parent(Selected.begin(), Selected.end() - 1);
  // Inserts after the selected item. If that is the lone "(Empty)" at 0, the new item goes in at 1
  // and ends at 0 once "(Empty)" has been removed, which is the index to select.
  const int index = Selected.back() + 1;
  TMenuEntry* p = Item(parent);
  p->Children.insert(p->Children.begin() + index, std::move(item));
  const int at = IndexAfterEmptyItemsGo(p->Children, index);
  UpdateEmptyItems(*p);
  MakeAcceleratorUnique(p->Children, static_cast<std::size_t>(at));
  parent.push_back(at);
  Select(parent);
  Modified = true;
}

void TMenuCustomizer::Delete() {
  if (!CanDelete()) return;
  TMenuPath parent(Selected.begin(), Selected.end() - 1);
  TMenuEntry* p = Item(parent);
  const int index = Selected.back();
  p->Children.erase(p->Children.begin() + index);
  UpdateEmptyItems(*p);
  // The selection goes to the item that moved into the gap, or to the new last one if the last was
  // deleted. UpdateEmptyItems has run by then, so the list has at least one entry and the index
  // cannot become -1.
  parent.push_back(std::min(index, static_cast<int>(p->Children.size()) - 1));
  Select(parent);
  Modified = true;
}

void TMenuCustomizer::MoveUp() {
  if (!CanMoveUp()) return;
  std::vector<TMenuEntry>& list = *Siblings(Selected);
  const auto i = static_cast<std::size_t>(Selected.back());
  std::swap(list[i], list[i - 1]);
  // The selection follows the moved item. A swap changes neither the set of siblings nor their
  // accelerators, so no further repair is needed.
  --Selected.back();
  Modified = true;
}

void TMenuCustomizer::MoveDown() {
  if (!CanMoveDown()) return;
  std::vector<TMenuEntry>& list = *Siblings(Selected);
  const auto i = static_cast<std::size_t>(Selected.back());
  std::swap(list[i], list[i + 1]);
  ++Selected.back();
  Modified = true;
}

bool TMenuCustomizer::Rename(const AnsiString& text) {
  if (!CanRename() || text.empty()) return false;
  TMenuEntry& item = *Item(Selected);
  AnsiString old, rest;
  SplitAtTab(item.Caption, old, rest);
  // Replaces just the text before the tab: renaming "Save", tab, "Ctrl+S" to "Store" keeps the tab
  // and "Ctrl+S". The new text may bring a clashing accelerator, which the next call resolves.
  item.Caption = text + rest;
  MakeAcceleratorUnique(*Siblings(Selected), static_cast<std::size_t>(Selected.back()));
  Modified = true;
  return true;
}

bool TMenuCustomizer::NewSubmenu(const AnsiString& text) {
  if (!CanNewSubmenu() || text.empty()) return false;
  TMenuEntry submenu;
  submenu.Caption = text;
  submenu.Children.push_back(EmptyItem());
  Add(std::move(submenu));
  // Add leaves the new submenu itself selected. Select descends on its own only from the top
  // level, so the step to the "(Empty)" child is made here, and a following Add fills the new
  // submenu.
  TMenuPath child = Selected;
  child.push_back(0);
  Select(child);
  return true;
}

void TMenuCustomizer::Key(TKey key) {
  if (Item(Selected) == nullptr || Selected.size() < 2) return;
  const std::vector<TMenuEntry>& list = *Siblings(Selected);
  const int count = static_cast<int>(list.size());
  TMenuPath path = Selected;
  switch (key) {
    case TKey::Home: path.back() = 0; break;
    case TKey::End: path.back() = count - 1; break;
    case TKey::Up:
      // Adding count before the modulo avoids a negative result: from 0 in a list of 4, (0 + 3) %
      // 4 gives 3, the last item.
      if (count >= 2) path.back() = (path.back() + count - 1) % count;
      break;
    case TKey::Down:
      if (count >= 2) path.back() = (path.back() + 1) % count;
      break;
    case TKey::Right:
      if (!Item(Selected)->Children.empty()) {
        path.push_back(0);
      } else {
        // An item without a submenu passes on to the next top-level menu, wrapping from the last
        // to the first; Select then moves into that menu's first child.
        path = {(Selected.front() + 1) % static_cast<int>(Menu.size())};
      }
      break;
    case TKey::Left:
      // From a nested submenu the key goes back to the parent item; from a menu's first level it
      // goes to the previous top-level menu.
      if (path.size() > 2) {
        path.pop_back();
      } else {
        const int n = static_cast<int>(Menu.size());
        path = {(Selected.front() + n - 1) % n};
      }
      break;
  }
  Select(path);
}

// Looks at the selected item's siblings, not at the whole menu. For commands 10, 20, 10 Duplicates
// receives the paths of the first and third items, while the result names 10 once.
std::vector<TCommandId> TMenuCustomizer::CheckDuplicates() {
  Duplicates.clear();
  std::vector<TCommandId> commands;
  if (Item(Selected) == nullptr || Selected.size() < 2) return commands;
  const std::vector<TMenuEntry>& list = *Siblings(Selected);
  const TMenuPath parent(Selected.begin(), Selected.end() - 1);
  // Submenus, separators, "(Empty)" and command 0 are left out, as several of them may share a tag
  // without being repeated commands.
  auto counts = [](const TMenuEntry& e) { return !IsSubmenu(e) && !IsSeparator(e) && !IsEmptyItem(e) && e.Command != 0; };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!counts(list[i])) continue;
    bool duplicated = false;
    for (std::size_t j = 0; j < list.size(); ++j)
      if (j != i && counts(list[j]) && list[j].Command == list[i].Command) duplicated = true;
    if (!duplicated) continue;
    TMenuPath p = parent;
    p.push_back(static_cast<int>(i));
    Duplicates.push_back(p);
    if (std::find(commands.begin(), commands.end(), list[i].Command) == commands.end())
      commands.push_back(list[i].Command);
  }
  return commands;
}

namespace {

// Builds the copy that is stored: hot keys are cut off at the tab, and markers are reduced to "?"
// without children. The tree being edited keeps its full captions.
std::vector<TMenuEntry> ForBlock(const std::vector<TMenuEntry>& entries, const std::function<bool(TCommandId)>& placeholder) {
  std::vector<TMenuEntry> out;
  for (const TMenuEntry& e : entries) {
    TMenuEntry w;
    w.Command = e.Command;
    // Without a placeholder function, "(Empty)" alone counts as a marker.
    const bool marker = TMenuCustomizer::IsEmptyItem(e) || (placeholder && placeholder(e.Command));
    if (marker) {
      w.Caption = "?";
    } else {
      w.Caption = e.Caption.substr(0, e.Caption.find('\t'));
      w.Children = ForBlock(e.Children, placeholder);
    }
    out.push_back(std::move(w));
  }
  return out;
}

int BlockDepth(const std::vector<TMenuEntry>& entries) {
  int depth = 0;
  for (const TMenuEntry& e : entries) depth = std::max(depth, 1 + BlockDepth(e.Children));
  return depth;
}

}  // namespace

std::vector<std::uint8_t> TMenuCustomizer::Serialize() const { return WriteMenuData(ForBlock(Menu, IsPlaceholder)); }

bool TMenuCustomizer::IsSoundBlock(const std::vector<std::uint8_t>& block) {
  std::vector<TMenuEntry> entries;
  // The depth is measured only after a successful parse. The limit is the one CanDrop enforces
  // while editing.
  return ParseMenuData(block.data(), block.size(), entries) && BlockDepth(entries) <= MaxItemLevel;
}
