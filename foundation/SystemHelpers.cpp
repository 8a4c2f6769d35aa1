#include "foundation/SystemHelpers.h"

#include <cstring>

#include "foundation/FormatRecords.h"
#include "foundation/Unicode.h"
#include "platform/Desktop.h"
#include "platform/Keyboard.h"
#include "platform/Shell.h"

AnsiString StartAfterExitProgram;
AnsiString StartedAfterExitProgram;
std::vector<AnsiString> StartAfterExitParameters;

void GetWindowsUserName(AnsiString& name) { name = platform::UserName(); }

bool IsProcessElevated() { return platform::IsSuperuser(); }

void StartProgramAfterExit() {
  if (StartAfterExitProgram.empty()) return;
  platform::DesktopServices().StartDetached(StartAfterExitProgram, StartAfterExitParameters, AnsiString());
  StartedAfterExitProgram = StartAfterExitProgram;
  StartAfterExitProgram.clear();
  StartAfterExitParameters.clear();
}

bool GetDesktopWorkArea(TRect& rect) { return platform::DesktopServices().WorkArea(rect); }

void LeaveRoomForAutoHideTaskbar(int& /*left*/, int& /*top*/, int& /*width*/, int& /*height*/) {}

std::int32_t GetThemePaddedBorderWidth() { return 0; }

void BeepIfSoundAssigned(std::uint32_t beepType) { platform::DesktopServices().Beep(beepType); }

bool IsKeyDown(int virtualKey) { return platform::KeyboardDesktop().IsKeyDown(virtualKey); }

TShiftState GetAsyncShiftState() {
  platform::IKeyboardDesktop& keys = platform::KeyboardDesktop();
  TShiftState state = 0;
  if (keys.IsKeyDown(platform::VK_SHIFT)) state |= ssShift;
  if (keys.IsKeyDown(platform::VK_CONTROL)) state |= ssCtrl;
  if (keys.IsKeyDown(platform::VK_LBUTTON)) state |= ssLeft;
  if (keys.IsKeyDown(platform::VK_RBUTTON)) state |= ssRight;
  return state;
}

void SetFontLanguageCharset(platform::TLogFont& font, int languageId) {
  font.CharSet = static_cast<std::uint8_t>(GetLanguageCharset(languageId, false));
}

void FillDWords(void* dest, std::size_t count, std::uint32_t value) {
  auto* bytes = static_cast<unsigned char*>(dest);
  for (std::size_t i = 0; i < count; ++i) std::memcpy(bytes + i * 4, &value, 4);
}

void FillNotSet(void* dest, std::size_t count) {
  FillDWords(dest, count, static_cast<std::uint32_t>(NotSet));
}

void CopyDWords(const void* source, void* dest, std::size_t count) {
  auto* to = static_cast<unsigned char*>(dest);
  const auto* from = static_cast<const unsigned char*>(source);
  for (std::size_t i = 0; i < count * 4; ++i) to[i] = from[i];
}
