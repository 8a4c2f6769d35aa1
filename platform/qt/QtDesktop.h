// The desktop services on Qt: addresses and files through QDesktopServices (so through the
// desktop's registered handlers), programs through QProcess::startDetached, the screen size
// and work area from the primary QScreen and the clipboard through QClipboard. Needs the Qt
// application object.
#pragma once

#include "platform/Desktop.h"

namespace platform {

class TQtDesktopServices : public IDesktopServices {
 public:
  bool OpenUrl(const AnsiString& url) override;
  bool OpenLocalFile(const AnsiString& path) override;
  bool StartDetached(const AnsiString& program, const std::vector<AnsiString>& args,
                     const AnsiString& workingFolder) override;
  bool WorkArea(TRect& area) override;
  bool ScreenSize(TPoint& size) override;
  bool SetClipboardText(const AnsiString& text) override;
  void Beep(std::uint32_t type) override;
};


}  // namespace platform
