// The start-up upgrade of a customised main menu saved by an older version.
#include <gtest/gtest.h>

#include <set>

#include "foundation/Resources.h"
#include "resources/ProgramResources.h"
#include "shell/MenuBinding.h"

namespace {

// The commands the upgrade is expected to insert. OldMenu takes them out of the built-in menu, and
// the first test has one row for each of them. A command left out here would already be in the
// menu before the upgrade, so its row would no longer prove an insertion.
const std::set<TCommandId> kAdded{90400, 644, 1310, 3345, 890, 203, 1002, 231, 8100, 8101, 233, 660};

// Works at every depth. Matching entries go first, together with their whole subtree, and the
// recursion then visits just the survivors.
void Drop(std::vector<TMenuEntry>& entries, const std::set<TCommandId>& commands) {
  std::erase_if(entries, [&](const TMenuEntry& e) { return commands.count(e.Command) != 0; });
  for (TMenuEntry& e : entries) Drop(e.Children, commands);
}

// Where an entry was found. Level points into the searched menu itself, so a place is valid only
// until that menu is changed.
struct TPlace {
  const std::vector<TMenuEntry>* Level = nullptr;
  std::size_t Index = 0;
};
// Appends to found without clearing it, so duplicates stay visible and two searches can share one
// list. The children of a match are searched as well.
void FindAll(const std::vector<TMenuEntry>& entries, TCommandId command, std::vector<TPlace>& found) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Command == command) found.push_back({&entries, i});
    FindAll(entries[i].Children, command, found);
  }
}

// The caption source handed to the upgrade. The number in the text ties a caption to its command:
// 644 gives "New 644".
AnsiString Caption(TCommandId command) { return "New " + std::to_string(command); }

class MainMenuUpgradeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // The built-in menu as version 1.6.0 knew it, through the customiser's writer.
  std::vector<TMenuEntry> OldMenu() {
    TResourceBlock block = GetResourceData("MAIN", "_MENU");
    std::vector<TMenuEntry> entries;
    // EXPECT and not ASSERT, because the fatal gtest macros need a function that returns void.
    EXPECT_TRUE(ParseMenuData(block.Data, block.Size, entries));
    Drop(entries, kAdded);
    std::vector<std::uint8_t> saved = SerializeMenu(entries);
    std::vector<TMenuEntry> read;
    EXPECT_TRUE(ParseMenuData(saved.data(), saved.size(), read));
    return read;
  }
};

TEST_F(MainMenuUpgradeTest, CommandsLandNextToTheirAnchors) {
  std::vector<TMenuEntry> menu = OldMenu();
  ASSERT_TRUE(UpgradeMainMenu(menu, 10600000, Caption));
  // The sign of Anchor gives the side. {644, 642} wants 642 directly before 644, while {1310,
  // -140} wants 140 directly after 1310. An anchor can itself be an added command: 233 follows
  // 231, which follows 230.
  struct TRow {
    TCommandId Command, Anchor;
  } rows[] = {{90400, 90040}, {644, 642}, {1310, -140}, {3345, 3340}, {890, 870}, {203, 220},
              {1002, 1001},   {231, 230}, {8100, 6000}, {8101, -6020}, {233, 231}, {660, 650}};
  for (const TRow& r : rows) {
    std::vector<TPlace> found;
    FindAll(menu, r.Command, found);
    ASSERT_EQ(found.size(), 1u) << r.Command;  // 660 too: its old place went first
    const TPlace& p = found[0];
    // For a new entry at index 0 with a positive anchor the subtraction wraps to the largest
    // size_t, so the bound check below catches both ends of the level.
    const std::size_t neighbour = r.Anchor > 0 ? p.Index - 1 : p.Index + 1;
    ASSERT_LT(neighbour, p.Level->size()) << r.Command;
    EXPECT_EQ((*p.Level)[neighbour].Command, r.Anchor > 0 ? r.Anchor : -r.Anchor) << r.Command;
    EXPECT_EQ((*p.Level)[p.Index].Caption, Caption(r.Command));
  }
  // The rewritten block reads back into the same menu.
  std::vector<std::uint8_t> block = SerializeMenu(menu);
  std::vector<TMenuEntry> back;
  ASSERT_TRUE(ParseMenuData(block.data(), block.size(), back));
  EXPECT_EQ(back, menu);

  // The second start (LastRunVer now current) changes nothing; neither does a repeated
  // upgrade from the old version, which finds every command in its place already.
  std::vector<TMenuEntry> again = menu;
  EXPECT_FALSE(UpgradeMainMenu(again, 10605010, Caption));
  EXPECT_EQ(again, menu);
  UpgradeMainMenu(again, 10600000, Caption);
  EXPECT_EQ(again, menu);
}

TEST_F(MainMenuUpgradeTest, MissingAnchorAddsNothingAndRecentVersionsOnlyGetNewerRows) {
  std::vector<TMenuEntry> menu = OldMenu();
  // These are the anchors of 890 and 660. The other rows still find theirs, so the upgrade goes on
  // to report a change.
  Drop(menu, {870, 650});
  ASSERT_TRUE(UpgradeMainMenu(menu, 10600000, Caption));
  std::vector<TPlace> found;
  FindAll(menu, 890, found);
  FindAll(menu, 660, found);
  EXPECT_TRUE(found.empty());

  std::vector<TMenuEntry> recent = OldMenu();
  ASSERT_TRUE(UpgradeMainMenu(recent, 10605001, Caption));  // only the 660 row is newer
  for (TCommandId c : {90400, 233, 8100}) {
    std::vector<TPlace> none;
    FindAll(recent, c, none);
    EXPECT_TRUE(none.empty()) << c;
  }
  std::vector<TPlace> install;
  FindAll(recent, 660, install);
  EXPECT_EQ(install.size(), 1u);
}

TEST_F(MainMenuUpgradeTest, OldInstallItemsAreReplacedByOneAfterItsAnchor) {
  std::vector<TMenuEntry> menu = OldMenu();
  // One old item ends the first submenu and another starts the second, so the upgrade has to
  // search more than one level to leave a single 660.
  menu[0].Children.push_back({"?", 660, {}});
  menu[1].Children.insert(menu[1].Children.begin(), TMenuEntry{"?", 660, {}});
  ASSERT_TRUE(UpgradeMainMenu(menu, 10605005, Caption));
  std::vector<TPlace> found;
  FindAll(menu, 660, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ((*found[0].Level)[found[0].Index - 1].Command, 650);
  // From a version that already had the item, it stays where the user put it.
  std::vector<TMenuEntry> kept = OldMenu();
  // With 10605008 the result is false and the item remains last, whereas 10605005 above still
  // moved it.
  kept[0].Children.push_back({"?", 660, {}});
  EXPECT_FALSE(UpgradeMainMenu(kept, 10605008, Caption));
  EXPECT_EQ(kept[0].Children.back().Command, 660);
}

TEST_F(MainMenuUpgradeTest, PlaceholderSubMenusAreTrimmed) {
  // 1310 is a placeholder, so its "Stray" child must go. The first test gets false for this same
  // version, so the true result here comes from the trimming and not from an added row.
  std::vector<TMenuEntry> menu{{"&File", 0, {{"?", 1310, {{"Stray", 5, {}}}}, {"&Close", 140, {}}}}};
  EXPECT_TRUE(UpgradeMainMenu(menu, 10605010, Caption));
  EXPECT_TRUE(menu[0].Children[0].Children.empty());
}

}  // namespace
