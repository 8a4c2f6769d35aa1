#include "platform/KeyMap.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(KeyMapTest, KeyCodesAndVirtualKeysMeetAgain) {
  // Every key of the US layout has a key code that gives it back, keypad keys at the keypad.
  for (std::uint32_t code = 8; code < 256; ++code) {
    bool keypad = false;
    const int vk = VirtualKeyOfNativeKey(0, code, keypad);
    if (vk == 0) continue;
    SCOPED_TRACE(code);
    const std::uint32_t back = keypad ? KeypadKeyCodeOfVirtualKey(vk) : KeyCodeOfVirtualKey(vk);
    ASSERT_NE(back, 0u);
    bool backKeypad = false;
    EXPECT_EQ(VirtualKeyOfNativeKey(0, back, backKeypad), vk);
    std::uint8_t scan = 0;
    bool extended = false;
    EXPECT_TRUE(ScanCodeOfKeyCode(code, scan, extended));
  }
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_RSHIFT), 62u);
  EXPECT_EQ(KeyCodeOfVirtualKey(VK_HOME), 110u);       // the navigation block
  EXPECT_EQ(KeypadKeyCodeOfVirtualKey(VK_HOME), 79u);  // keypad 7
  EXPECT_EQ(KeyCodeOfVirtualKey(0), 0u);
  EXPECT_EQ(KeyCodeOfVirtualKey(1000), 0u);
  std::uint8_t scan = 0;
  bool extended = false;
  EXPECT_FALSE(ScanCodeOfKeyCode(0, scan, extended));
  EXPECT_FALSE(ScanCodeOfKeyCode(5000, scan, extended));
}

TEST(KeyMapTest, KeyStatesLikeGetKeyState) {
  TKeyStates states;
  states.Press(VK_CAPITAL);
  states.Press(VK_CAPITAL);  // a repeat does not flip it back
  EXPECT_EQ(states.State(VK_CAPITAL), std::int16_t(0x8001));
  states.Release(VK_CAPITAL);
  EXPECT_EQ(states.State(VK_CAPITAL), 1);
  states.Press(VK_CAPITAL);
  states.Release(VK_CAPITAL);
  EXPECT_EQ(states.State(VK_CAPITAL), 0);

  states.Press(VK_LCONTROL);
  EXPECT_TRUE(states.IsDown(VK_CONTROL));
  states.Release(VK_CONTROL);  // the common key releases both sides
  EXPECT_FALSE(states.IsDown(VK_LCONTROL));
  // Keys outside 1..255 are ignored, never out of the table.
  states.Press(0);
  states.Press(256);
  states.Press(-3);
  EXPECT_FALSE(states.IsDown(256));
  EXPECT_EQ(states.State(-3), 0);
}

TEST(KeyMapTest, KeyData) {
  TKeyStroke s;
  s.ScanCode = 0x1E;
  EXPECT_EQ(s.KeyData(), 0x001E0001u);
  s.Modifiers = kAltBit;
  s.AutoRepeat = true;
  EXPECT_EQ(s.KeyData(), 0x601E0001u);
  s.Release = true;
  s.Extended = true;
  EXPECT_EQ(s.KeyData(), 0xE11E0001u);
}

}  // namespace
