/*
 * Covers the binary form of menus: parsing it into a tree of entries, writing it back, and
 * stopping at damage. Small menus are joined from hand-made pieces, while the last test reads the
 * program's own menu resources. Parsing reports damage by returning false but leaves the entries
 * read so far in the list.
 */
#include "foundation/MenuData.h"

#include <gtest/gtest.h>

#include "foundation/Resources.h"
#include "resources/ProgramResources.h"

#include "tests/support/MenuDataSupport.h"

namespace {

using testsupport::Join;
const auto& Entry = testsupport::MenuEntry;

// 0xFE opens a sub-menu for the entry just read and 0xFF closes it, so neither can serve as the
// length byte that starts an entry.
const std::vector<std::uint8_t> kOpen{0xFE}, kClose{0xFF};

TEST(MenuData, SubMenusBelongToTheEntryBefore) {
  auto data = Join({Entry("Recent &Documents", 0), kOpen, Entry("?", 1300), kClose, Entry("E&xit", 360)});
  std::vector<TMenuEntry> entries;
  ASSERT_TRUE(ParseMenuData(data.data(), data.size(), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Caption, "Recent &Documents");
  ASSERT_EQ(entries[0].Children.size(), 1u);
  EXPECT_EQ(entries[0].Children[0].Command, 1300);
  EXPECT_EQ(entries[1].Command, 360);
  // Writing must give back the same bytes, markers included.
  EXPECT_EQ(WriteMenuData(entries), data);
  // Negative and large commands keep their bits.
  auto wide = Entry("x", -5);
  entries.clear();
  ASSERT_TRUE(ParseMenuData(wide.data(), wide.size(), entries));
  EXPECT_EQ(entries[0].Command, -5);
}

TEST(MenuData, DamageEndsTheReadingAndKeepsWhatWasRead) {
  // Each round opens one more level and none is closed. A parser that recursed without a limit
  // would run out of stack here.
  std::vector<std::uint8_t> deep = Entry("a", 1);
  for (int i = 0; i < 100000; ++i) {
    deep.push_back(0xFE);
    auto e = Entry("a", 1);
    deep.insert(deep.end(), e.begin(), e.end());
  }
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    // Counts only the top level. After the stray 0xFF the entry "y" is not read, so 1 remains; a
    // leading 0xFE has no entry to belong to, so 0.
    std::size_t topEntries;
  } cases[] = {
      {"cut in a caption", Join({Entry("File", 0), {9, 'a', 'b'}}), 1},
      {"cut in a command", Join({Entry("File", 0), {1, 'a', 1, 2}}), 1},
      {"0xFE first", Join({kOpen, Entry("x", 1)}), 0},
      {"stray 0xFF", Join({Entry("x", 1), kClose, Entry("y", 2)}), 1},
      {"unclosed sub-menu", Join({Entry("x", 1), kOpen, Entry("y", 2)}), 1},
      {"0xFE right after 0xFE", Join({Entry("x", 1), kOpen, kOpen, Entry("y", 2), kClose, kClose}), 1},
      {"100,000 levels", deep, 1},
  };
  for (const Case& c : cases) {
    std::vector<TMenuEntry> entries;
    EXPECT_FALSE(ParseMenuData(c.data.data(), c.data.size(), entries)) << c.name;
    EXPECT_EQ(entries.size(), c.topEntries) << c.name;
  }
  // The depth is capped a few dozen levels down.
  std::vector<TMenuEntry> entries;
  ParseMenuData(deep.data(), deep.size(), entries);
  int depth = 0;
  // Follows the first child down; the top entry counts as depth 0, so the deepest one kept sits at
  // exactly kMaxMenuDepth.
  for (const TMenuEntry* e = &entries[0]; !e->Children.empty(); e = &e->Children[0]) ++depth;
  EXPECT_EQ(depth, kMaxMenuDepth);
  // No data at all is a valid empty menu, and the pointer may then be null.
  EXPECT_TRUE(ParseMenuData(nullptr, 0, entries));
}

TEST(MenuData, ProgramMenusAreCompiledFromTheirText) {
  // The resources must be registered before they are looked up by name.
  resources::RegisterProgramResources();
  TResourceBlock main = GetResourceData("MAIN", "_MENU");
  std::vector<TMenuEntry> entries;
  ASSERT_TRUE(ParseMenuData(main.Data, main.Size, entries));
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0].Caption, "&File");
  EXPECT_EQ(entries[7].Caption, "&Help");
  const TMenuEntry& fileNew = entries[0].Children[0];
  EXPECT_EQ(fileNew.Caption, "&New");
  EXPECT_EQ(fileNew.Children.back().Caption, "Forma&ts && Templates...");
  EXPECT_EQ(fileNew.Children.back().Command, 643);
  // Three levels deep: Insert > Break > Section Break > Odd Page.
  const TMenuEntry& insert = entries[3];
  // The indexes count from 0 at each level: Break is 3, Section Break is 2 within it, Odd Page is
  // 3 within that.
  EXPECT_EQ(insert.Children[3].Children[2].Children[3].Command, 3083);
  // Windows-1252 captions.
  TResourceBlock symbol = GetResourceData("SYMBOL", "_MENU");
  // Clearing ends the life of the entries that fileNew and insert refer to; neither may be used
  // from here on.
  entries.clear();
  ASSERT_TRUE(ParseMenuData(symbol.Data, symbol.Size, entries));
  EXPECT_EQ(entries[8].Caption, "Copyright (\xA9)");
  // The data pointer is tested first, so a name that is not found fails the check instead of being
  // parsed.
  for (const char* name : {"CASE", "CLIPBRD", "DOCPROJECT", "TLBAR", "LIST", "MSPLTWRD", "OBJ", "TXTFMT", "VSCRLBAR"}) {
    TResourceBlock b = GetResourceData(name, "_MENU");
    std::vector<TMenuEntry> e;
    EXPECT_TRUE(b.Data && ParseMenuData(b.Data, b.Size, e) && !e.empty()) << name;
  }
}

}  // namespace
