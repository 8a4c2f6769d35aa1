// What the program asks of the desktop: opening an address or a file with the user's chosen
// handler, starting a program with an argument list, the primary screen's size and work area
// and plain text for the clipboard. The Qt layer registers its implementation at start-up
// (platform/qt/QtDesktop.h); until then nothing is opened or started and the screen is
// unknown. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

class IDesktopServices {
 public:
  virtual ~IDesktopServices() = default;
  // Opens an address (it must carry its scheme) with the desktop's handler for the scheme.
  // False when nothing took it.
  virtual bool OpenUrl(const AnsiString& /*url*/) { return false; }
  // Opens a local file with the desktop's handler for its type.
  virtual bool OpenLocalFile(const AnsiString& /*path*/) { return false; }
  // Starts program on its own, with each argument passed as it is (no shell, no joined
  // command line); workingFolder empty: the current folder. False when it did not start.
  virtual bool StartDetached(const AnsiString& /*program*/, const std::vector<AnsiString>& /*args*/,
                             const AnsiString& /*workingFolder*/) {
    return false;
  }
  // The primary screen's area less the panels; false when there is no screen.
  virtual bool WorkArea(TRect& /*area*/) { return false; }
  // The primary screen's size in pixels; false when there is no screen.
  virtual bool ScreenSize(TPoint& /*size*/) { return false; }
  // Puts plain text on the clipboard.
  virtual bool SetClipboardText(const AnsiString& /*text*/) { return false; }
  // The system's alert sound of a message-box kind (16 hand, 32 question, 48 exclamation,
  // 64 asterisk, other values the simple beep).
  virtual void Beep(std::uint32_t /*type*/) {}
};

// The registered services, or the do-nothing ones.
inline TServiceSlot<IDesktopServices> DesktopServicesSlot{"desktop services", PlainService};
inline IDesktopServices& DesktopServices() { return DesktopServicesSlot.Get(); }

// The process runs with the rights of the superuser (effective user id 0).
bool IsSuperuser();

}  // namespace platform
