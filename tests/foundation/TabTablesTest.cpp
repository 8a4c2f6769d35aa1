/*
 * Checks packed tab stops, the tables that hold them and the manager that shares tables and works
 * out a paragraph's stops. A stop packs position, kind and leader into one value, and tables
 * compare and drop stops by that value. The manager hands out table indices, and
 * PrepareParagraphTabs turns an index, a right indent and a default width into WorkTable, which it
 * reuses while these inputs stay the same.
 */
#include "foundation/TabTables.h"

#include <gtest/gtest.h>

#include "foundation/SharedManagers.h"

namespace {

std::vector<std::int32_t> Positions(const TTabTable& t) {
  std::vector<std::int32_t> r;
  for (TTabStop s : t.Tabs) r.push_back(TabPosition(s));
  return r;
}

std::vector<std::int32_t> Multiples(std::int32_t from, std::int32_t step, std::int32_t upTo) {
  std::vector<std::int32_t> r;
  for (std::int32_t p = from; p <= upTo; p += step) r.push_back(p);
  return r;
}

TTabTable TableOf(std::initializer_list<TTabStop> stops) {
  TTabTable t;
  // Goes through AddTab, so its rules apply here too: copies are dropped and small positions
  // raised. The given order is kept.
  for (TTabStop s : stops) t.AddTab(s);
  return t;
}

}  // namespace

TEST(TabTablesTest, PackingKeepsFieldsApart) {
  struct Case {
    std::int32_t position;
    int kind, leader;
    std::int32_t wantPosition;
  };
  // Positions are held to the range 0 to 0xFFFFFF. Merely cutting off the high bits would turn
  // 0x1000010 into 0x10 and could spill into kind and leader.
  for (const Case& c : {Case{1440, tkRight, 1, 1440}, Case{0xFFFFFF, tkBar, 15, 0xFFFFFF},
                        Case{2147483647, 0, 0, 0xFFFFFF}, Case{0x1000010, tkLeft, 0, 0xFFFFFF},
                        Case{-100, tkCenter, 2, 0}}) {
    std::int32_t p;
    int k, l;
    UnpackTabStop(MakeTabStop(c.position, c.kind, c.leader), p, k, l);
    EXPECT_EQ(p, c.wantPosition) << c.position;
    EXPECT_EQ(k, c.kind);
    EXPECT_EQ(l, c.leader);
  }
  // The value for no further stop carries the largest position, so it lies at or beyond any real
  // stop.
  EXPECT_EQ(TabPosition(NoNextTab), 0xFFFFFF);
}

TEST(TabTablesTest, AddTabRaisesSmallPositionsDropsCopiesAndKeepsTheLimit) {
  TTabTable t;
  t.AddTab(MakeTabStop(5, tkLeft, 0));
  EXPECT_EQ(Positions(t), std::vector<std::int32_t>{15});
  t.AddTab(MakeTabStop(15, tkLeft, 0));  // the same packed value
  // 0 is first raised to 15 and only then compared, so it counts as a copy of the stop already
  // there.
  t.AddTab(MakeTabStop(0, tkLeft, 0));
  EXPECT_EQ(t.Count(), 1);
  t.AddTab(MakeTabStop(15, tkRight, 0));  // same place, other kind: another stop
  EXPECT_EQ(t.Count(), 2);

  TTabTable full;
  for (int i = 1; i <= 51; ++i) full.AddTab(MakeTabStop(i * 100, tkLeft, 0));
  // The 51st stop is dropped without an error; the limit is 50.
  EXPECT_EQ(full.Count(), 50);
  EXPECT_FALSE(full.HasTabAt(5100));
  EXPECT_EQ(TabPosition(full.NextTab(5000, false)), 0xFFFFFF);
  // With true, a stop exactly at the given position counts too; with false it must lie beyond it.
  EXPECT_EQ(TabPosition(full.NextTab(5000, true)), 5000);
}

TEST(TabTablesTest, LookupDeleteSortAndNextTab) {
  TTabTable t = TableOf({MakeTabStop(3000, tkLeft, 0), MakeTabStop(1000, tkBar, 0),
                         MakeTabStop(2000, tkCenter, 1), MakeTabStop(1000, tkRight, 0)});
  EXPECT_EQ(t.IndexOfPosition(1000), 3);  // from the end
  EXPECT_EQ(t.IndexOfPosition(999), -1);
  // NextTab goes in table order and passes over bar tabs.
  EXPECT_EQ(t.NextTab(500, false), MakeTabStop(3000, tkLeft, 0));
  // 3000 is the largest position in the table, so nothing lies beyond it.
  EXPECT_EQ(t.NextTab(3000, false), NoNextTab);
  t.Sort();
  EXPECT_EQ(Positions(t), (std::vector<std::int32_t>{1000, 1000, 2000, 3000}));
  EXPECT_EQ(TabKind(t[0]), tkBar);  // equal positions keep their order
  // After sorting, the bar tab at 1000 comes first but is passed over for the right tab at the
  // same place.
  EXPECT_EQ(t.NextTab(500, false), MakeTabStop(1000, tkRight, 0));
  EXPECT_EQ(t.NextTab(1000, false), MakeTabStop(2000, tkCenter, 1));
  EXPECT_EQ(t.NextTab(1000, true), MakeTabStop(1000, tkRight, 0));
  // One stop is removed per call, the last one at that position, so the bar tab stays.
  t.DeleteTabAt(1000);
  EXPECT_EQ(Positions(t), (std::vector<std::int32_t>{1000, 2000, 3000}));
  EXPECT_EQ(TabKind(t[0]), tkBar);
  t.DeleteTabAt(1234);
  EXPECT_EQ(t.Count(), 3);
}

TEST(TabTablesTest, ManagerSharesEqualTables) {
  TTabManager m;
  // An empty table is not stored; -1 stands for having no table.
  EXPECT_EQ(m.AddTable(TTabTable()), -1);
  TTabTable a = TableOf({MakeTabStop(720, tkLeft, 0), MakeTabStop(1440, tkRight, 1)});
  TTabTable b = TableOf({MakeTabStop(720, tkLeft, 0), MakeTabStop(1440, tkRight, 1)});
  TTabTable reversed = TableOf({MakeTabStop(1440, tkRight, 1), MakeTabStop(720, tkLeft, 0)});
  std::int32_t ia = m.AddTable(a);
  EXPECT_EQ(ia, 0);
  EXPECT_EQ(m.AddTable(b), ia);
  // Tables are equal only if their stops match in the same order, so the reversed one gets its own
  // index.
  EXPECT_EQ(m.AddTable(reversed), 1);
  EXPECT_EQ(m.AddTable(TableOf({MakeTabStop(720, tkLeft, 0)})), 2);
  // The manager keeps copies.
  a.AddTab(MakeTabStop(5000, tkLeft, 0));
  EXPECT_EQ(m.Table(0)->Count(), 2);
  EXPECT_EQ(m.Table(-1), nullptr);
  EXPECT_EQ(m.Table(3), nullptr);
}

TEST(TabTablesTest, EffectiveStopsOfAParagraph) {
  TTabManager m;
  // No own stops, default 720: 720, 1440, ... up to the limit 31680.
  m.PrepareParagraphTabs(-1, 0, 720);
  // 31680 / 720 = 44, so the last default stop falls exactly on the limit and is included.
  EXPECT_EQ(Positions(m.WorkTable), Multiples(720, 720, 31680));
  EXPECT_EQ(m.WorkTable.Count(), 44);
  for (TTabStop s : m.WorkTable.Tabs) EXPECT_EQ(TabKind(s) | TabLeader(s), 0);
  // The right indent lowers the limit.
  m.PrepareParagraphTabs(-1, 1000, 720);
  // The limit becomes 31680 - 1000 = 30680, and the last multiple below it is 30240.
  EXPECT_EQ(Positions(m.WorkTable), Multiples(720, 720, 30680));

  // Own stops 1000 and 5000, then the defaults after the last.
  std::int32_t t = m.AddTable(TableOf({MakeTabStop(1000, tkLeft, 0), MakeTabStop(5000, tkRight, 1)}));
  m.PrepareParagraphTabs(t, 0, 720);
  std::vector<std::int32_t> want{1000, 5000};
  // Defaults stay on multiples of the width: after 5000 comes 7 * 720 = 5040, not 5000 + 720.
  for (std::int32_t p : Multiples(5040, 720, 31680)) want.push_back(p);
  EXPECT_EQ(Positions(m.WorkTable), want);
  EXPECT_EQ(m.WorkTable[1], MakeTabStop(5000, tkRight, 1));
  EXPECT_EQ(m.CachedTableIndex, t);
  EXPECT_EQ(m.CachedDefaultTab, 720);

  // Bar tabs are no stops; a stop reaching the limit ends the paragraph's own stops; at least
  // one stop is always given, also beyond the limit; more than MaxTabs stops fit.
  std::int32_t bar = m.AddTable(TableOf({MakeTabStop(100, tkBar, 0), MakeTabStop(200, tkLeft, 0),
                                         MakeTabStop(31700, tkLeft, 0), MakeTabStop(32000, tkLeft, 0)}));
  // 31700 is past the limit of 31680, so the stop after it is not taken.
  m.PrepareParagraphTabs(bar, 0, 10);
  EXPECT_EQ(m.WorkTable[0], MakeTabStop(200, tkLeft, 0));
  EXPECT_FALSE(m.WorkTable.HasTabAt(100));
  EXPECT_FALSE(m.WorkTable.HasTabAt(32000));
  m.PrepareParagraphTabs(-1, 0, 100);
  // 31680 / 100 gives 316 whole steps. The work table is not bound by the 50 stops that AddTab
  // allows.
  EXPECT_EQ(m.WorkTable.Count(), 316);
  EXPECT_EQ(MaxTabs, 50);
  std::int32_t high = m.AddTable(TableOf({MakeTabStop(40000, tkLeft, 0)}));
  m.PrepareParagraphTabs(high, 0, 720);
  EXPECT_EQ(Positions(m.WorkTable), (std::vector<std::int32_t>{40000}));
  m.PrepareParagraphTabs(-1, 40000, 720);
  // The right indent pushes the limit below 0, yet the first default stop is still given, so the
  // text has a stop to go to.
  EXPECT_EQ(Positions(m.WorkTable), (std::vector<std::int32_t>{720}));
  // A width of 0 or less is taken as 720 and the walk ends.
  m.PrepareParagraphTabs(-1, 0, 0);
  EXPECT_EQ(m.WorkTable.Count(), 44);
}

TEST(TabTablesTest, PreparationIsCachedByItsInputs) {
  TTabManager m;
  // The cache starts with NotSet, because -1 is a valid input and would look like a hit on the
  // first call.
  EXPECT_EQ(m.CachedTableIndex, NotSet);
  m.PrepareParagraphTabs(-1, 0, 720);
  // Emptying the result by hand makes a second computation visible: it would fill the table again.
  m.WorkTable.Clear();  // unchanged inputs: nothing is done
  m.PrepareParagraphTabs(-1, 0, 720);
  EXPECT_TRUE(m.WorkTable.IsEmpty());
  m.PrepareParagraphTabs(-1, 0, 1440);
  // A changed width is enough to compute anew: 31680 / 1440 = 22.
  EXPECT_EQ(m.WorkTable.Count(), 22);
}

TEST(TabTablesTest, ProgramWideManager) {
  TFormattingManagers managers;
  // The manager is created inside the current set, so a local one is put in place and the previous
  // one restored before it goes out of scope.
  TFormattingManagers* previous = SetCurrentFormattingManagers(&managers);
  TTabManager& m = CreateTabManager();
  EXPECT_EQ(TabManager(), &m);
  EXPECT_EQ(managers.Tabs.get(), &m);
  FreeTabManager();
  EXPECT_EQ(managers.Tabs, nullptr);
  SetCurrentFormattingManagers(previous);
}
