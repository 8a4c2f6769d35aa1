/*
 * Checks resource lookup by type and name over two small tables that the fixture registers before
 * each test and removes after it. Both tables point into one shared byte array, so the address an
 * entry returns tells which table answered.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace {

const std::uint8_t kBytes[] = {1, 2, 3, 4};
const platform::TResourceEntry kFirst[] = {
    {"MENU", "MAIN", kBytes, 4},
    {"Menu", "Popup", kBytes + 1, 2},
    {"TIPS", "TIPS", kBytes, 0},
};
const platform::TResourceEntry kSecond[] = {
    {"MENU", "MAIN", kBytes + 3, 1},  // shadowed by kFirst
    {"JPEG", "ABOUT", kBytes + 2, 2},
};

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegisterResources(kFirst, 3);
    platform::RegisterResources(kSecond, 2);
  }
  // The second test has already removed kFirst by the time this runs, so removing a table that is
  // no longer registered has to be harmless.
  void TearDown() override {
    platform::UnregisterResources(kFirst);
    platform::UnregisterResources(kSecond);
  }
};

TEST_F(Resources, FindsByTypeAndNameIgnoringAsciiCase) {
  const platform::TResourceEntry* e = platform::FindResource("popup", "MENU");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Data, kBytes + 1);
  EXPECT_EQ(e->Size, 2u);
  ASSERT_NE(platform::FindResource("About", "jpeg"), nullptr);
  // An entry with no bytes is still found; size 0 does not mean "missing".
  EXPECT_EQ(platform::FindResource("TIPS", "TIPS")->Size, 0u);

  EXPECT_EQ(platform::FindResource("MAIN", "JPEG"), nullptr);  // name of another type
  EXPECT_EQ(platform::FindResource("MAI", "MENU"), nullptr);
  EXPECT_EQ(platform::FindResource("MAINX", "MENU"), nullptr);
  EXPECT_EQ(platform::FindResource("", ""), nullptr);
}

TEST_F(Resources, EarlierTablesWinAndTablesCanBeRemoved) {
  EXPECT_EQ(platform::FindResource("MAIN", "MENU")->Data, kBytes);
  platform::RegisterResources(kFirst, 3);  // again: no second copy
  platform::UnregisterResources(kFirst);
  // One removal uncovers kSecond's entry; a second copy of kFirst would still answer with kBytes.
  EXPECT_EQ(platform::FindResource("MAIN", "MENU")->Data, kBytes + 3);
  EXPECT_EQ(platform::FindResource("POPUP", "MENU"), nullptr);
}

}  // namespace
