// The shell backend on Qt: volumes through QStorageInfo (mount root, device, file system) and
// sysfs (removable media, USB or IEEE 1394 bus), the trash through QFile::moveToTrash.
#pragma once

#include <utility>

#include "platform/Shell.h"

namespace platform {

class TQtShellBackend final : public IShellBackend {
 public:
  // SysRoot: where sysfs is mounted ("/sys" but for tests).
  explicit TQtShellBackend(AnsiString sysRoot = "/sys") : SysRoot_(std::move(sysRoot)) {}
  TVolumeInfo VolumeOf(const AnsiString& path) override;
  bool MoveToTrash(const AnsiString& path) override;

 private:
  AnsiString SysRoot_;
};

}  // namespace platform
