/*
 * Checks how the layout manager turns the desktop's keyboard layouts into key tables, converts
 * characters between them and picks the active one. A fake desktop is put in the service slot, and
 * the fixture fills it with four layouts and refreshes the manager before each test. Tests then
 * change the fake's fields; ActiveIndex follows only after another Refresh.
 */
#include "foundation/KeyboardLayouts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/SharedManagers.h"

namespace {

class FixedKeyboard : public platform::IKeyboardDesktop {
 public:
  std::vector<platform::TXkbLayoutName> Layouts;
  int Active = -1;
  platform::LangId Input = 0;
  bool InstalledLayouts(std::vector<platform::TXkbLayoutName>& layouts) override {
    layouts = Layouts;
    return true;
  }
  bool ActiveLayoutIndex(int& index) override {
    index = Active;
    return Active >= 0;
  }
  platform::LangId InputLanguage() override { return Input; }
};

class KeyboardLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousManagers = SetCurrentFormattingManagers(&managers);  // the language manager's
    // Layouts 0 and 3 share the language 0x0409, so a search by language has two candidates and
    // its direction shows in the result.
    keyboard.Layouts = {{"us", ""}, {"de", ""}, {"ru", ""}, {"us", "dvorak"}};
    manager.Refresh();
    ASSERT_EQ(manager.Layouts.size(), 4u);
  }
  void TearDown() override { SetCurrentFormattingManagers(previousManagers); }
  const TLayout& L(int i) { return *manager.Layouts[static_cast<size_t>(i)]; }
  TFormattingManagers managers;
  TFormattingManagers* previousManagers = nullptr;
  FixedKeyboard keyboard;
  // Members are destroyed in reverse order, so the slot is given back before the keyboard it
  // points to goes away.
  platform::TScopedService<platform::IKeyboardDesktop> keyboardScope{platform::KeyboardDesktopSlot, keyboard};
  TLayoutManager manager;
};

TEST_F(KeyboardLayoutsTest, LayoutsKnowTheirLanguageAndKeys) {
  EXPECT_EQ(L(0).Language(), 0x0409);
  EXPECT_EQ(L(2).Language(), 0x0419);
  EXPECT_EQ(L(2).Charset, 204);  // Cyrillic
  EXPECT_EQ(L(1).Name, "German (Germany)");
  EXPECT_NE(L(0).Handle, L(3).Handle);
  EXPECT_EQ(L(0).Keys['q'], 24);
  EXPECT_EQ(L(0).Keys['Q'], 24 | LayoutKeyShift);
  EXPECT_EQ(L(0).Keys[0xE9], NoLayoutKey);  // e acute: not on the US keys
  EXPECT_EQ(L(2).Keys[0xE9], 24);           // short i of Windows-1251
}

TEST_F(KeyboardLayoutsTest, ConvertsThroughThePhysicalKey) {
  // A character is traced to its key and read again there: 'q' is key 24 on layout 0, and key 24
  // on layout 2 types 0xE9.
  struct {
    int From, To;
    std::uint8_t Char, Expected;
  } const cases[] = {
      {0, 2, 'q', 0xE9},  // short i
      {0, 2, 'Q', 0xC9},  // capital short i
      {0, 1, 'y', 'z'},   {0, 1, 'z', 'y'}, {1, 0, 'Z', 'Y'},
      {0, 1, ';', 0xF6},  // o umlaut
      {0, 0, 'a', 'a'},   {2, 2, 0xE9, 0xE9},
      {0, 2, 0xE9, 0xE9},  // the source cannot type it
      {0, 2, '\t', ' '},  {0, 3, 'q', '\''},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLayoutManager::ConvertChar(c.Char, L(c.From), L(c.To)), c.Expected)
        << c.From << " to " << c.To << ": " << int(c.Char);
  }
}

TEST_F(KeyboardLayoutsTest, ActiveLayoutAndLanguages) {
  EXPECT_EQ(manager.ActiveIndex, 0);
  keyboard.Active = 2;
  // This asks the desktop directly, so it is already right while ActiveIndex still holds 0.
  EXPECT_EQ(manager.GetActiveLayout(), L(2).Handle);
  manager.Refresh();
  EXPECT_EQ(manager.ActiveIndex, 2);
  // Without the desktop's state the input method's language decides, searched from the end.
  keyboard.Active = -1;
  keyboard.Input = 0x0409;
  manager.Refresh();
  EXPECT_EQ(manager.ActiveIndex, 3);
  keyboard.Input = 0x0411;  // no such layout: unchanged
  manager.Refresh();
  EXPECT_EQ(manager.ActiveIndex, 3);

  EXPECT_EQ(manager.IndexOfLanguage(0x0407), 1);
  EXPECT_EQ(manager.IndexOfLanguage(0x0409), 3);
  // An unknown language falls back to the active index, here 3, rather than to -1.
  EXPECT_EQ(manager.IndexOfLanguage(0x040C), manager.ActiveIndex);
}

}  // namespace
