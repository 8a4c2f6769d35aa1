/*
 * Checks how key codes with modifier flags become the texts shown for shortcuts, first without a
 * keyboard layout and then with a fake one installed through KeyNamesSlot. The order matters: the
 * fake has to be absent for the first part, and its scope ends with the test.
 */
#include "foundation/ShortCuts.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortCuts, KeyNamesAndModifiers) {
  struct Case {
    std::uint16_t shortCut;
    const char* text;
  } cases[] = {
      {scCtrl | scShift | 97, "Ctrl+Shift+1 (NumPad)"},
      {12, "5 (NumPad)"},
      {124, "F13"},
      {scCtrl | scShift | scAlt | 116, "Ctrl+Shift+Alt+F5"},
      {scCtrl | 'S', "Ctrl+S"},
      {8, "BkSp"},   {9, "Tab"},   {13, "Enter"}, {19, "Pause"}, {27, "Esc"},
      {32, "Space"}, {33, "PgUp"}, {34, "PgDn"},  {35, "End"},   {36, "Home"},
      {37, "Left"},  {38, "Up"},   {39, "Right"}, {40, "Down"},  {45, "Ins"},
      {46, "Del"},   {'0', "0"},   {106, "* (NumPad)"}, {107, "+ (NumPad)"}, {109, "- (NumPad)"},
      {111, "/ (NumPad)"}, {135, "F24"},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.shortCut;
  // Without a keyboard layout other keys are their own character.
  EXPECT_EQ(ShortCutToText(186), "\xBA");
  // With one, its names are used, except long names of the keypad keys.
  struct TLayoutNames : IKeyNames {
    // Returning false for 200 means the layout knows no such key, and the text falls back to the
    // character itself, 0xC8.
    bool KeyName(int key, AnsiString& name) override {
      name = key == 186 ? ";" : key == 110 ? "Num Del" : key == 108 ? "," : "";
      return key != 200;
    }
  } names;
  platform::TScopedService<IKeyNames> namesScope(KeyNamesSlot, names);
  EXPECT_EQ(ShortCutToText(186), ";");
  // The keypad name "Num Del" is dropped, while the single character for 108 is kept and marked.
  EXPECT_EQ(ShortCutToText(110), "");
  EXPECT_EQ(ShortCutToText(108), ", (NumPad)");
  EXPECT_EQ(ShortCutToText(200), "\xC8");
}

TEST(ShortCuts, HotKeyTexts) {
  AnsiString t;
  ModifiersToText(7, t);
  EXPECT_EQ(t, "Ctrl+Shift+Alt+");
  ModifiersToText(0, t);
  EXPECT_EQ(t, "");
  // Modifiers are in the low byte, the first key in the next and an optional second key above it.
  EXPECT_EQ(DefaultHotKeyText(0x04 | ('K' << 8) | ('C' << 16)), "Ctrl+K, C");
  EXPECT_EQ(DefaultHotKeyText(0x02 | (112 << 8)), "Alt+F1");
}

}  // namespace
