// A shell backend for tests whose volumes are registered by mount root; every other path lies
// on the fixed volume "/". Moving to the trash only records the path.
#pragma once

#include <map>
#include <vector>

#include "platform/Shell.h"

namespace testsupport {

class TFakeShell final : public platform::IShellBackend {
 public:
  std::map<AnsiString, platform::TVolumeInfo> Volumes;
  platform::TVolumeInfo VolumeOf(const AnsiString& path) override {
    platform::TVolumeInfo best;
    best.Root = "/";
    best.Type = platform::TDriveType::Fixed;
    for (const auto& [root, info] : Volumes)
      if (path.compare(0, root.size() + 1, root + "/") == 0 && root.size() > best.Root.size()) best = info;
    return best;
  }
  bool MoveToTrash(const AnsiString& path) override {
    Trashed.push_back(path);
    return true;
  }
  std::vector<AnsiString> Trashed;

  void Add(const AnsiString& root, platform::TDriveType type, bool bus = false) {
    platform::TVolumeInfo& v = Volumes[root];
    v.Root = root;
    v.Type = type;
    v.RemovableBus = bus;
  }
};

}  // namespace testsupport
