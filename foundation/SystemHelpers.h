// The user, the process and the desktop: the user's name, superuser rights, the program to
// start once this run has ended, the work area of the screen, alert sounds and 32-bit fills.
//
// The program runs per user and never raises its own rights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/Fonts.h"

// The name of the user the program runs for; empty when the system does not know it.
void GetWindowsUserName(AnsiString& name);

// The process has the rights of the superuser.
bool IsProcessElevated();

// The program to start once this one has shut down (empty: none) and its arguments, each one
// passed as it is. Cleared by StartProgramAfterExit.
extern AnsiString StartAfterExitProgram;
// The program StartProgramAfterExit started last: its file stays through the temporary files'
// clean-up that follows (the program may not have opened it yet).
extern AnsiString StartedAfterExitProgram;
extern std::vector<AnsiString> StartAfterExitParameters;

// Starts StartAfterExitProgram on its own with StartAfterExitParameters as its argument list
// (in the current folder); nothing when none is set. Failures are not reported.
void StartProgramAfterExit();

// The primary screen's work area; false when there is no screen.
bool GetDesktopWorkArea(TRect& rect);

// Gives up a pixel on the edge of a panel that hides itself. The desktops here report a work
// area that already leaves room for such panels, so nothing changes.
void LeaveRoomForAutoHideTaskbar(int& left, int& top, int& width, int& height);

// The extra border of themed windows: none here.
std::int32_t GetThemePaddedBorderWidth();

// Alert sound types of message boxes.
inline constexpr std::uint32_t MB_ICONHAND = 16;
inline constexpr std::uint32_t MB_ICONQUESTION = 32;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 48;
inline constexpr std::uint32_t MB_ICONASTERISK = 64;

// Sounds the alert of beepType. The four message-box types sound only when the user's sound
// scheme assigns them a sound; every desktop here assigns them one.
void BeepIfSoundAssigned(std::uint32_t beepType);

// Key states (from the desktop's keyboard; keys it does not report are up).
using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
bool IsKeyDown(int virtualKey);
// Shift, Ctrl and the left and right mouse buttons as they are now (Alt is not reported).
TShiftState GetAsyncShiftState();

// The font's character set := the one of the language's code page (0 when it has none).
void SetFontLanguageCharset(platform::TLogFont& font, int languageId);

// count 32-bit words := value / NotSet; count words copied, lowest address first.
void FillDWords(void* dest, std::size_t count, std::uint32_t value);
void FillNotSet(void* dest, std::size_t count);
void CopyDWords(const void* source, void* dest, std::size_t count);
