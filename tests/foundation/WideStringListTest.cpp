/*
 * Pins down how TWideStringList grows, edits, moves, clears and searches its items, each a string
 * with an optional object pointer. Several tests start from the same three items and turn the
 * pointers into small numbers, so that strings and numbers compared side by side show whether each
 * object stayed with its string. The index checks exist only in debug builds, where a bad index
 * ends the process.
 */
#include "foundation/WideStringList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<WideString> Strings(const TWideStringList& list) {
  std::vector<WideString> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetString(i));
  return out;
}

// Only the addresses matter. Element 0 is never handed out, because Tag returns 0 for an item
// without an object.
int objects[4];

// A, B, C with the objects 1, 2, 3.
void FillAbc(TWideStringList& list) {
  list.AddObject(u"A", &objects[1]);
  list.AddObject(u"B", &objects[2]);
  list.AddObject(u"C", &objects[3]);
}

// The number of an item's object (0 for none).
std::intptr_t Tag(const TWideStringList& list, int index) {
  void* object = list.GetObject(index);
  return object ? static_cast<int*>(object) - objects : 0;
}

TEST(WideStringList, GrowsInStepsOfFourThenSixteenThenAQuarter) {
  TWideStringList list;
  EXPECT_EQ(list.Capacity(), 0);
  std::vector<int> capacities;
  // Each new capacity is recorded once. Steps of 4 lead to 12, steps of 16 to 76, and then a
  // quarter is added: 76 + 19 = 95. The 77th item is the first to need that last step.
  for (int i = 0; i < 77; ++i) {
    list.Add(u"x");
    if (capacities.empty() || capacities.back() != list.Capacity())
      capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
  EXPECT_EQ(list.Count(), 77);
}

TEST(WideStringList, InsertDeleteAndObjectsKeepTheirItems) {
  TWideStringList list;
  FillAbc(list);
  list.Insert(3, u"D");  // at Count: appends
  list.Insert(1, u"X");
  EXPECT_EQ(Strings(list), (std::vector<WideString>{u"A", u"X", u"B", u"C", u"D"}));
  // Items inserted without an object must get null, not the pointer that stood in the slot before
  // the shift.
  EXPECT_EQ(list.GetObject(1), nullptr);
  EXPECT_EQ(list.GetObject(4), nullptr);
  EXPECT_EQ(Tag(list, 2), 2);

  list.Delete(0);
  EXPECT_EQ(Strings(list), (std::vector<WideString>{u"X", u"B", u"C", u"D"}));
  EXPECT_EQ(Tag(list, 1), 2);
  EXPECT_EQ(Tag(list, 2), 3);

  list.SetString(0, u"Y");
  list.SetObject(0, list.GetObject(2));
  EXPECT_EQ(list.GetString(0), u"Y");
  EXPECT_EQ(Tag(list, 0), 3);

  // An item's own string inserted before it survives the shift.
  list.Insert(0, list.GetString(2));
  EXPECT_EQ(Strings(list), (std::vector<WideString>{u"C", u"Y", u"B", u"C", u"D"}));
  // A deleted last item leaves no object behind for the next insertion.
  list.Delete(4);
  list.Add(u"E");
  EXPECT_EQ(list.GetObject(4), nullptr);
}

TEST(WideStringList, MoveCountsTheTargetAfterTheRemoval) {
  struct Case {
    int from, to;
    std::vector<WideString> strings;
    std::vector<std::intptr_t> tags;
  };
  const Case cases[] = {
      {0, 2, {u"B", u"C", u"A"}, {2, 3, 1}},
      {2, 0, {u"C", u"A", u"B"}, {3, 1, 2}},
      {0, 1, {u"B", u"A", u"C"}, {2, 1, 3}},
      {1, 1, {u"A", u"B", u"C"}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    TWideStringList list;
    FillAbc(list);
    // For 0 to 2, taking A out leaves B, C, and index 2 is then the end, giving B, C, A.
    list.Move(c.from, c.to);
    EXPECT_EQ(Strings(list), c.strings) << c.from << "->" << c.to;
    std::vector<std::intptr_t> tags;
    for (int i = 0; i < list.Count(); ++i) tags.push_back(Tag(list, i));
    EXPECT_EQ(tags, c.tags) << c.from << "->" << c.to;
  }
}

TEST(WideStringList, ClearFreesTheArrayOnlyWhenItemsAreHeld) {
  TWideStringList list;
  FillAbc(list);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);

  FillAbc(list);
  // Deleting lowers the count to 0 but leaves the capacity of 4 that three items had needed.
  for (int i = 0; i < 3; ++i) list.Delete(0);
  list.Clear();  // empty, but once held items: keeps its storage
  EXPECT_EQ(list.Capacity(), 4);
  list.Add(u"again");
  EXPECT_EQ(list.Capacity(), 4);
}

TEST(WideStringList, IndexOfComparesByLocaleIgnoringCaseUnlessCaseSensitive) {
  TWideStringList list;
  // Matching depends on the list's locale, so the test sets one instead of relying on the default.
  list.SetLocale(0x0409);
  EXPECT_EQ(list.IndexOf(u"a"), -1);
  list.Add(u"Alpha");
  list.Add(u"\u00c9t\u00e9");  // Été
  list.Add(u"alpha");
  list.Add(u"\u0416\u0443\u043a");  // Жук

  EXPECT_FALSE(list.CaseSensitive());
  EXPECT_EQ(list.IndexOf(u"ALPHA"), 0);  // the first of two matches
  EXPECT_EQ(list.IndexOf(u"\u00e9t\u00e9"), 1);
  EXPECT_EQ(list.IndexOf(u"\u0436\u0423\u041a"), 3);
  EXPECT_EQ(list.IndexOf(u"ete"), -1);  // accents still count
  EXPECT_EQ(list.IndexOf(u"Alph"), -1);

  // The same list now tells "Alpha" at 0 from "alpha" at 2; before, the earlier one won for either
  // spelling.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"alpha"), 2);
  EXPECT_EQ(list.IndexOf(u"ALPHA"), -1);
  EXPECT_EQ(list.IndexOf(u"\u00c9t\u00e9"), 1);
}

#ifndef NDEBUG
TEST(WideStringListDeathTest, BadIndexesAreCaughtInDebugBuilds) {
  // With one item, GetString accepts only 0, while Insert also accepts Count, so 2 is its first
  // bad index. Move refuses 1 because the target is counted after the removal, when only 0 is
  // left. The quoted text is matched against what the dying process prints.
  TWideStringList list;
  list.Add(u"only");
  EXPECT_DEATH(list.GetString(1), "assertion failed");
  EXPECT_DEATH(list.Insert(2, u"x"), "assertion failed");
  EXPECT_DEATH(list.Delete(-1), "assertion failed");
  EXPECT_DEATH(list.Move(0, 1), "assertion failed");
}
#endif

}  // namespace
