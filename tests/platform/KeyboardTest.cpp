/*
 * Follows keyboard layouts from text to characters: comma lists and rules text become layout and
 * variant pairs, one of several sources supplies the installed list, and a loaded layout gives
 * characters by key code. The source test changes the process environment, so it clears both
 * variables before its first check and again at the end.
 */
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::TXkbLayoutName;
using Names = std::vector<TXkbLayoutName>;

TEST(KeyboardTest, LayoutListsAndRulesNames) {
  // Variants pair with layouts by position before empty layouts are dropped: x belongs to the
  // empty third layout and goes with it, so ru, the fourth, gets none.
  EXPECT_EQ(platform::SplitXkbLayoutNames("us,de,,ru", "intl,,x"),
            (Names{{"us", "intl"}, {"de", ""}, {"ru", ""}}));
  // A bad layout name drops its whole entry, while a bad variant is only blanked and us stays.
  EXPECT_EQ(platform::SplitXkbLayoutNames("us,../../etc/x,fr", "a b,,"), (Names{{"us", ""}, {"fr", ""}}));
  EXPECT_EQ(platform::SplitXkbLayoutNames("", ""), Names{});
  EXPECT_EQ(platform::SplitXkbLayoutNames(std::string(100, ','), ""), Names{});

  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs; a plain literal would end after evdev.
  EXPECT_EQ(platform::ParseXkbRulesNames("evdev\0pc105\0us,ru\0,phonetic\0grp:alt_shift_toggle\0"s),
            (Names{{"us", ""}, {"ru", "phonetic"}}));
  EXPECT_EQ(platform::ParseXkbRulesNames("evdev\0pc105\0de"s), (Names{{"de", ""}}));
  EXPECT_EQ(platform::ParseXkbRulesNames("evdev"), Names{});
}

class RecordingKeyboard : public platform::IKeyboardDesktop {
 public:
  Names Layouts;
  bool InstalledLayouts(Names& layouts) override {
    layouts = Layouts;
    return !Layouts.empty();
  }
};

TEST(KeyboardTest, InstalledLayoutsComeFromTheDesktopTheEnvironmentOrTheSetting) {
  unsetenv("XKB_DEFAULT_LAYOUT");
  unsetenv("XKB_DEFAULT_VARIANT");
  EXPECT_EQ(platform::InstalledXkbLayouts("", ""), (Names{{"us", ""}}));
  EXPECT_EQ(platform::InstalledXkbLayouts("fr,de", ",nodeadkeys"), (Names{{"fr", ""}, {"de", "nodeadkeys"}}));
  setenv("XKB_DEFAULT_LAYOUT", "gb,ru", 1);
  setenv("XKB_DEFAULT_VARIANT", "extd", 1);
  // The environment replaces the setting as a whole, and its single variant goes to gb alone.
  EXPECT_EQ(platform::InstalledXkbLayouts("fr", ""), (Names{{"gb", "extd"}, {"ru", ""}}));
  RecordingKeyboard desktop;
  desktop.Layouts = {{"ua", ""}};
  platform::TScopedService<platform::IKeyboardDesktop> scoped(platform::KeyboardDesktopSlot, desktop);
  // The desktop's list wins although the environment still says gb,ru.
  EXPECT_EQ(platform::InstalledXkbLayouts("fr", ""), (Names{{"ua", ""}}));
  unsetenv("XKB_DEFAULT_LAYOUT");
  unsetenv("XKB_DEFAULT_VARIANT");
}

TEST(KeyboardTest, KeyCharsOfALayout) {
  platform::TXkbKeyChars us, de;
  ASSERT_TRUE(platform::LoadXkbKeyChars({"us", ""}, us));
  ASSERT_TRUE(platform::LoadXkbKeyChars({"de", ""}, de));
  constexpr int keyQ = 24, keyY = 29, key1 = 10;  // XKB key codes (evdev + 8)
  EXPECT_EQ(us.Chars[keyQ][0], U'q');
  EXPECT_EQ(us.Chars[keyQ][1], U'Q');
  EXPECT_EQ(us.Chars[key1][1], U'!');
  EXPECT_EQ(de.Chars[keyY][0], U'z');
  EXPECT_FALSE(platform::LoadXkbKeyChars({"no-such-layout", ""}, us));
  EXPECT_FALSE(platform::LoadXkbKeyChars({"us", "(evil)"}, us));
}

TEST(KeyboardTest, LayoutLanguages) {
  EXPECT_EQ(platform::XkbLayoutLanguage({"us", ""}), 0x0409);
  EXPECT_EQ(platform::XkbLayoutLanguage({"gb", ""}), 0x0809);
  EXPECT_EQ(platform::XkbLayoutLanguage({"de", ""}), 0x0407);
  EXPECT_EQ(platform::XkbLayoutLanguage({"ru", ""}), 0x0419);
  EXPECT_EQ(platform::XkbLayoutLanguage({"ua", ""}), 0x0422);
  EXPECT_EQ(platform::XkbLayoutLanguage({"zz", ""}), 0x0409);
}

}  // namespace
