// The editing rules of the Menus dialog on small menus: "(Empty)" items, unique accelerators,
// the duplicate check, the 64-item limit, the nesting limit, drops, the keyboard, the block
// with its "?" items, and 500 random actions that never give a block the reader refuses or a
// menu nested deeper than the limit.
#include "shell/MenuCustomizer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TMenuEntry Item(const char* caption, TCommandId command = 0, std::vector<TMenuEntry> children = {}) {
  TMenuEntry e;
  e.Caption = caption;
  e.Command = command;
  e.Children = std::move(children);
  return e;
}

std::vector<TMenuEntry> SmallMenu() {
  return {Item("&File", 0, {Item("&Open...", 120), Item("-"), Item("&Recent", 0, {Item("?", 1300)})}),
          Item("&Help", 0, {Item("&About...", 90500)})};
}

TEST(MenuCustomizerTest, EmptyItemsComeAndGo) {
  TMenuCustomizer m;
  m.Load(SmallMenu());
  EXPECT_EQ(m.Selected, (TMenuPath{0, 0}));  // a top-level item selects its first child
  m.Select({1, 0});
  EXPECT_FALSE(m.CanMoveUp());
  m.Delete();
  ASSERT_EQ(m.Menu[1].Children.size(), 1u);
  EXPECT_EQ(m.Menu[1].Children[0].Caption, "(Empty)");
  EXPECT_EQ(m.Menu[1].Children[0].Command, TMenuCustomizer::EmptyItemTag);
  EXPECT_FALSE(m.CanDelete());
  EXPECT_FALSE(m.CanRename());
  EXPECT_TRUE(m.Modified);
  m.Add(Item("&Contents", 90000));
  ASSERT_EQ(m.Menu[1].Children.size(), 1u);
  EXPECT_EQ(m.Menu[1].Children[0].Command, 90000);
  EXPECT_EQ(m.Selected, (TMenuPath{1, 0}));
  // Dragging the only item into another submenu leaves "(Empty)" behind.
  ASSERT_TRUE(m.CanDrop({1, 0}, {0}, 1));
  m.Drop({1, 0}, {0}, 1);
  EXPECT_EQ(m.Menu[0].Children[1].Command, 90000);
  EXPECT_EQ(m.Selected, (TMenuPath{0, 1}));
  EXPECT_EQ(m.Menu[1].Children[0].Command, TMenuCustomizer::EmptyItemTag);
  // A new submenu has its "(Empty)" child selected.
  ASSERT_TRUE(m.NewSubmenu("&Tools"));
  EXPECT_EQ(m.Selected, (TMenuPath{0, 2, 0}));
  EXPECT_EQ(m.Menu[0].Children[2].Caption, "&Tools");
  EXPECT_FALSE(m.NewSubmenu(""));
}

TEST(MenuCustomizerTest, AcceleratorsAreMadeUnique) {
  struct TCase {
    std::vector<const char*> Siblings;
    const char* Added;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {{"&About..."}, "Save &As...", "&Save As..."},
      {{"&About...", "&Save"}, "Save &As...", "Sa&ve As..."},
      {{"&Open"}, "Save &As...", "Save &As..."},                   // free: unchanged
      {{"&Open"}, "No accelerator", "No accelerator"},
      {{"&A", "&B"}, "&A&&B\tCtrl+A", "A&&B\tCtrl+A"},            // "&&" stays; no free letter
      {{"&About"}, "&Apply 2\tCtrl+2", "A&pply 2\tCtrl+2"},        // the tab part is kept
      {{"&A", "&P", "&L", "&Y"}, "&Apply 2", "Apply &2"},
  };
  for (const TCase& c : cases) {
    std::vector<TMenuEntry> list;
    for (const char* s : c.Siblings) list.push_back(Item(s, 1));
    list.push_back(Item(c.Added, 2));
    TMenuCustomizer::MakeAcceleratorUnique(list, list.size() - 1);
    EXPECT_EQ(list.back().Caption, c.Expected) << c.Added;
  }
  EXPECT_EQ(TMenuCustomizer::AcceleratorOf("Fish && &Chips"), 'C');
  EXPECT_EQ(TMenuCustomizer::AcceleratorOf("Plain\t&X"), 0);
}

TEST(MenuCustomizerTest, DuplicatesAndTheItemLimit) {
  TMenuCustomizer m;
  m.Load(SmallMenu());
  m.Add(Item("&Open...", 120));
  const std::vector<TCommandId> twice = m.CheckDuplicates();
  EXPECT_EQ(twice, std::vector<TCommandId>{120});
  EXPECT_EQ(m.Duplicates.size(), 2u);
  m.Select({0, 0});
  EXPECT_TRUE(m.Duplicates.empty());
  // 64 items: no more adding, no more drops.
  while (m.Menu[0].Children.size() < 64u) m.Add(Item("x", 200));
  EXPECT_FALSE(m.CanAdd());
  EXPECT_FALSE(m.CanNewSubmenu());
  EXPECT_FALSE(m.CanDrop({}, {0}, 0));
  EXPECT_FALSE(m.CanDrop({1, 0}, {0}, 0));
  m.Add(Item("y", 201));
  EXPECT_EQ(m.Menu[0].Children.size(), 64u);
}

TEST(MenuCustomizerTest, DropRulesAndTheNestingLimit) {
  TMenuCustomizer m;
  m.Load(SmallMenu());
  // Onto its own place or the one after it: refused; two places down moves it by one.
  EXPECT_FALSE(m.CanDrop({0, 0}, {0}, 0));
  EXPECT_FALSE(m.CanDrop({0, 0}, {0}, 1));
  ASSERT_TRUE(m.CanDrop({0, 0}, {0}, 2));
  m.Drop({0, 0}, {0}, 2);
  EXPECT_EQ(m.Menu[0].Children[1].Command, 120);
  // Not into itself, not at the top level, not an "(Empty)" item.
  EXPECT_FALSE(m.CanDrop({0, 2}, {0, 2}, 0));
  EXPECT_FALSE(m.CanDrop({0}, {1}, 0));
  EXPECT_FALSE(m.CanDrop({0, 0}, {}, 0));
  // New submenus stop 5 levels below the bar; a deep subtree cannot move deeper.
  m.Select({1, 0});
  int made = 0;
  while (m.CanNewSubmenu()) {
    ASSERT_TRUE(m.NewSubmenu("Sub"));
    ++made;
  }
  EXPECT_EQ(made, 4);
  EXPECT_EQ(m.Depth(), TMenuCustomizer::MaxItemLevel);
  EXPECT_FALSE(m.CanDrop({1, 1}, {0, 2}, 0));  // the chain under Help into Recent
  EXPECT_TRUE(m.CanDrop({1, 1, 0, 0, 0}, {0, 2}, 0));  // the last submenu of the chain fits
}

TEST(MenuCustomizerTest, KeyboardMovesWrap) {
  TMenuCustomizer m;
  m.Load(SmallMenu());
  using K = TMenuCustomizer::TKey;
  m.Key(K::Up);
  EXPECT_EQ(m.Selected, (TMenuPath{0, 2}));
  m.Key(K::Down);
  EXPECT_EQ(m.Selected, (TMenuPath{0, 0}));
  m.Key(K::End);
  m.Key(K::Right);  // into Recent
  EXPECT_EQ(m.Selected, (TMenuPath{0, 2, 0}));
  m.Key(K::Left);
  EXPECT_EQ(m.Selected, (TMenuPath{0, 2}));
  m.Key(K::Left);  // the previous top-level menu, wrapping
  EXPECT_EQ(m.Selected, (TMenuPath{1, 0}));
  m.Key(K::Right);  // no children: the next top-level menu
  EXPECT_EQ(m.Selected, (TMenuPath{0, 0}));
  m.Key(K::Home);
  EXPECT_EQ(m.Selected, (TMenuPath{0, 0}));
}

TEST(MenuCustomizerTest, TheBlockWritesPlaceholdersAndEmptyItemsAsQuestionMarks) {
  TMenuCustomizer m;
  m.IsPlaceholder = [](TCommandId c) { return c == 1300; };
  std::vector<TMenuEntry> menu = SmallMenu();
  menu[0].Children[2].Children[0] = Item("(list of recent documents)", 1300, {Item("stale", 1)});
  menu[0].Children[0].Caption = "&Open...\tCtrl+O";
  m.Load(menu);
  m.Select({1, 0});
  m.Delete();
  const std::vector<std::uint8_t> block = m.Serialize();
  std::vector<TMenuEntry> back;
  ASSERT_TRUE(ParseMenuData(block.data(), block.size(), back));
  EXPECT_EQ(back[0].Children[0].Caption, "&Open...");
  const TMenuEntry& recent = back[0].Children[2].Children[0];
  EXPECT_EQ(recent.Caption, "?");
  EXPECT_EQ(recent.Command, 1300);
  EXPECT_TRUE(recent.Children.empty());
  EXPECT_EQ(back[1].Children[0].Caption, "?");
  EXPECT_EQ(back[1].Children[0].Command, TMenuCustomizer::EmptyItemTag);
  EXPECT_TRUE(TMenuCustomizer::IsSoundBlock(block));
  EXPECT_FALSE(TMenuCustomizer::IsSoundBlock({1, 'x', 0, 0, 0}));
  EXPECT_FALSE(TMenuCustomizer::IsSoundBlock({1, 'x', 0, 0, 0, 0, 0xFE}));
}

// 500 random actions of the dialog on the copy: every block it writes reads back whole and
// nests no deeper than the limit, and no submenu holds more than 64 items.
TEST(MenuCustomizerTest, RandomActionsKeepTheBlockSound) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); };
    TMenuCustomizer m;
    m.IsPlaceholder = [](TCommandId c) { return c == 1300; };
    m.Load(SmallMenu());
    // A random path of the copy (any item).
    auto randomPath = [&]() {
      TMenuPath path;
      const std::vector<TMenuEntry>* list = &m.Menu;
      while (!list->empty()) {
        path.push_back(pick(static_cast<int>(list->size())));
        const TMenuEntry& e = (*list)[static_cast<std::size_t>(path.back())];
        if (e.Children.empty() || pick(3) == 0) break;
        list = &e.Children;
      }
      return path;
    };
    std::function<void(const std::vector<TMenuEntry>&)> checkSizes = [&](const std::vector<TMenuEntry>& list) {
      for (const TMenuEntry& e : list) {
        ASSERT_LE(e.Children.size(), 64u);
        checkSizes(e.Children);
      }
    };
    for (int step = 0; step < 500; ++step) {
      switch (pick(11)) {
        case 0: m.Add(Item(pick(2) ? "&New item" : "-", 100 + pick(5))); break;
        case 1: m.Delete(); break;
        case 2: m.MoveUp(); break;
        case 3: m.MoveDown(); break;
        case 4: m.Rename(pick(4) ? "Re&named" : ""); break;
        case 5: m.NewSubmenu("&Sub"); break;
        case 6: m.Select(randomPath()); break;
        case 7: m.Key(static_cast<TMenuCustomizer::TKey>(pick(6))); break;
        case 8: {
          const TMenuPath from = randomPath(), to = randomPath();
          const TMenuEntry* target = m.Item(to);
          const int index = target != nullptr ? pick(static_cast<int>(target->Children.size()) + 1) : 0;
          m.Drop(from, to, index);
          break;
        }
        case 9: {
          const TMenuPath to = randomPath();
          const TMenuEntry* target = m.Item(to);
          m.Drop({}, to, target != nullptr ? pick(static_cast<int>(target->Children.size()) + 1) : 0, Item("&Dropped", 7));
          break;
        }
        default: m.CheckDuplicates(); break;
      }
      ASSERT_NE(m.Item(m.Selected), nullptr) << "seed " << seed << " step " << step;
      ASSERT_LE(m.Depth(), TMenuCustomizer::MaxItemLevel) << "seed " << seed << " step " << step;
      checkSizes(m.Menu);
      const std::vector<std::uint8_t> block = m.Serialize();
      ASSERT_TRUE(TMenuCustomizer::IsSoundBlock(block)) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
