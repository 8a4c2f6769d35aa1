// A user of their own for the setup tests: HOME and the XDG folders in a temporary folder, an
// empty in-memory registry, and payloads built from files written there.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "installer/SetupPayload.h"
#include "platform/Registry.h"
#include "services/InstallRecords.h"
#include "tests/support/TestSupport.h"

namespace installertest {

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes a file, making its folder first.
inline void Put(const std::string& path, const std::string& bytes) {
  CreateFolderPath(ExtractFilePath(path));
  testsupport::WriteFile(path, bytes);
}

class TTempHome {
 public:
  TTempHome() {
    for (const auto& [name, sub] : {std::pair{"HOME", ""}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"},
                                    {"XDG_DOCUMENTS_DIR", "/docs"}, {"XDG_CONFIG_DIRS", "/etc"}, {"XDG_DATA_DIRS", "/usr"},
                                    {"XDG_CACHE_HOME", "/cache"}, {"TMPDIR", "/tmp"}}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, (home_.Path() + sub).c_str(), 1);
    }
    CreateFolderPath(home_.File("tmp"));
    platform::UseInMemoryRegistry();
    ResetDataFolders();
    ResetTempFolder();
    services::InstallLog().Clear();
  }
  ~TTempHome() {
    SetProgramLocation(TProgramLocation{});
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    ResetDataFolders();
    ResetTempFolder();
    services::InstallLog().Clear();
  }
  std::string Path() const { return home_.Path(); }
  std::string File(const std::string& name) const { return home_.File(name); }

 private:
  testsupport::TempDir home_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Writes the files (payload name, content) below Folder and builds a setup file of them
// behind a small program image; its path.
inline std::string BuildSetup(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files,
                              const std::string& image = std::string(64, 'I')) {
  std::vector<installer::TPayloadSource> sources;
  int n = 0;
  for (const auto& [name, content] : files) {
    const std::string path = folder + "/src" + std::to_string(n++);
    Put(path, content);
    sources.push_back({name, path});
  }
  const std::string setup = folder + "/setup";
  testsupport::WriteFile(setup, image);
  AnsiString error;
  EXPECT_TRUE(installer::AppendPayload(setup, sources, 6, error)) << error;
  return setup;
}

}  // namespace installertest
