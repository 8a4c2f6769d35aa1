// Helpers for the test programs.
#pragma once

#include <string>

namespace testsupport {

// The cap on a test's wait for an event (a process's answer or end, a paint, a timer's turn):
// only a guard against a hang, far beyond what a loaded machine under the sanitizers needs.
// Tests wait for the event itself, never for a fixed time.
inline constexpr int EventWaitCapMs = 240000;

// Fixes what would otherwise come from the machine (user language, time zone).
void PinEnvironment();

// A fresh folder below the system temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  // Below another folder (e.g. OrdinaryFolder()).
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A folder outside every temporary folder (a save offers a file that lies in one elsewhere):
// the folder of the running test program, or, when that lies in a temporary folder (a build
// below /tmp), a folder of this run below the user's home, removed at the end of the run.
std::string OrdinaryFolder();

std::string ReadFile(const std::string& path);

// A copy of the file in a folder of this test program, made once per path. Documents are
// opened with an exclusive lock, so test programs running side by side must not open the
// same data file.
std::string PrivateCopy(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport
