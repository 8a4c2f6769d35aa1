/*
 * Checks small system helpers: the start of a program after exit, alert sounds, fills and copies
 * of 32-bit words, the shift state, font charsets and user rights. Desktop and keyboard are
 * replaced by local services held in their slots for one scope, so no program starts and no sound
 * plays. User name and rights are asked of the real system.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "foundation/FormatRecords.h"
#include "foundation/SystemHelpers.h"
#include "platform/Desktop.h"
#include "platform/Keyboard.h"

namespace {

class RecordingDesktop : public platform::IDesktopServices {
 public:
  struct Start {
    AnsiString Program;
    std::vector<AnsiString> Args;
    AnsiString Folder;
  };
  std::vector<Start> Started;
  std::vector<std::uint32_t> Beeps;
  bool StartDetached(const AnsiString& program, const std::vector<AnsiString>& args,
                     const AnsiString& folder) override {
    // Each start is kept as separate strings, so a test can see whether arguments were joined or
    // split. True reports a successful start.
    Started.push_back({program, args, folder});
    return true;
  }
  void Beep(std::uint32_t type) override { Beeps.push_back(type); }
};

TEST(SystemHelpersTest, StartProgramAfterExitPassesTheArgumentsAsTheyAre) {
  RecordingDesktop desktop;
  platform::TScopedService scoped(platform::DesktopServicesSlot, desktop);
  StartProgramAfterExit();  // nothing set
  EXPECT_TRUE(desktop.Started.empty());

  // A quote in the name or a parameter cannot add switches: each stays one argument.
  StartAfterExitProgram = "/opt/q/Quorvell\" -evil";
  StartAfterExitParameters = {"-lsi", "-sfn", "/home/me/my \"settings\".ini"};
  StartProgramAfterExit();
  ASSERT_EQ(desktop.Started.size(), 1u);
  EXPECT_EQ(desktop.Started[0].Program, "/opt/q/Quorvell\" -evil");
  EXPECT_EQ(desktop.Started[0].Args,
            (std::vector<AnsiString>{"-lsi", "-sfn", "/home/me/my \"settings\".ini"}));
  EXPECT_EQ(desktop.Started[0].Folder, "");
  EXPECT_TRUE(StartAfterExitProgram.empty());  // once only
}

TEST(SystemHelpersTest, EveryAlertTypeSounds) {
  RecordingDesktop desktop;
  platform::TScopedService scoped(platform::DesktopServicesSlot, desktop);
  for (std::uint32_t type : {MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK, 0u}) {
    BeepIfSoundAssigned(type);
  }
  // The type reaches the desktop unchanged, including 0, which has no icon.
  EXPECT_EQ(desktop.Beeps, (std::vector<std::uint32_t>{16, 32, 48, 64, 0}));
}

TEST(SystemHelpersTest, DWordFillsAndCopiesStayInTheirCount) {
  std::uint32_t words[6] = {1, 2, 3, 4, 5, 6};
  // The words on both sides of the filled ranges keep their values, which would expose a count
  // taken in bytes or one too large.
  FillNotSet(words + 1, 2);
  FillDWords(words + 3, 1, 0xABCD);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[1], static_cast<std::uint32_t>(NotSet));
  EXPECT_EQ(words[2], static_cast<std::uint32_t>(NotSet));
  EXPECT_EQ(words[3], 0xABCDu);
  EXPECT_EQ(words[4], 5u);
  // The source comes first and the destination second, the reverse of memcpy.
  CopyDWords(words, words + 4, 1);
  EXPECT_EQ(words[4], 1u);
  EXPECT_EQ(words[5], 6u);
}

TEST(SystemHelpersTest, ShiftStateLeavesOutAlt) {
  struct Keys : platform::IKeyboardDesktop {
    bool IsKeyDown(int vk) override {
      // Shift, Alt and the right mouse button are held down.
      return vk == platform::VK_SHIFT || vk == platform::VK_MENU || vk == platform::VK_RBUTTON;
    }
  } keys;
  {
    platform::TScopedService<platform::IKeyboardDesktop> scoped(platform::KeyboardDesktopSlot, keys);
    // Alt is down, as the check below proves, but is missing from the state, so a caller must ask
    // for it separately.
    EXPECT_EQ(GetAsyncShiftState(), ssShift | ssRight);
    EXPECT_TRUE(IsKeyDown(platform::VK_MENU));
    EXPECT_FALSE(IsKeyDown(platform::VK_CONTROL));
  }
  // The scope has ended and with it the keyboard service; without one, no key counts as pressed.
  EXPECT_EQ(GetAsyncShiftState(), 0);
}

TEST(SystemHelpersTest, FontCharsetOfALanguage) {
  platform::TLogFont font;
  SetFontLanguageCharset(font, 0x0419);  // Russian
  EXPECT_EQ(font.CharSet, 204);
  SetFontLanguageCharset(font, 0x0439);  // Hindi has no ANSI code page
  // The same font is used again, so the earlier 204 must be overwritten with 0, not left standing.
  EXPECT_EQ(font.CharSet, 0);
}

TEST(SystemHelpersTest, UserNameAndRights) {
  AnsiString name = "x";
  GetWindowsUserName(name);
  EXPECT_FALSE(name.empty());
  // Elevated means an effective user id of 0. Comparing both sides lets the test pass for root and
  // for ordinary users.
  EXPECT_EQ(IsProcessElevated(), geteuid() == 0);
}

}  // namespace
