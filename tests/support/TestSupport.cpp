#include "tests/support/TestSupport.h"

#include "platform/Locale.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The temporary folder of this test program (see PinEnvironment), for its whole run.
TempDir* processTemp = nullptr;

}  // namespace

void PinEnvironment() {
  setenv("TZ", "UTC", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef QV_FONTCONFIG_FILE
  setenv("FONTCONFIG_FILE", QV_FONTCONFIG_FILE, 1);  // only the project's fonts
#endif
  platform::SetUserDefaultLanguage(0x0409);  // English (US)
  platform::UseInMemoryRegistry();           // never the user's real settings
  // Each test program gets a temporary folder of its own, so tests that look at the private
  // temporary folder are not disturbed by other test programs running at the same time.
  // Others may pass through it as through /tmp; what they must not see is private below it.
  processTemp = new TempDir();
  std::filesystem::permissions(processTemp->Path(), std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                               std::filesystem::perm_options::add);
  setenv("TMPDIR", processTemp->Path().c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(processTemp->Path(), ec);
  });
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& base) {
  std::string tmpl = (std::filesystem::path(base) / "qvtest-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

namespace {

bool LiesInATemporaryFolder(const std::filesystem::path& path) {
  const std::string full = std::filesystem::weakly_canonical(path).string() + "/";
  for (const AnsiString& folder : platform::SystemTemporaryFolders()) {
    if (folder.empty()) continue;
    const std::string prefix = std::filesystem::weakly_canonical(folder).string() + "/";
    if (full.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

}  // namespace

std::string OrdinaryFolder() {
  static const std::string folder = [] {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    if (!LiesInATemporaryFolder(program)) return program.string();
    // The account's home, not $HOME: tests move HOME into temporary folders of their own.
    const passwd* pw = ::getpwuid(::geteuid());
    if (pw == nullptr || pw->pw_dir == nullptr || LiesInATemporaryFolder(pw->pw_dir))
      throw std::runtime_error("no folder outside the temporary folders for the test's files");
    static TempDir inHome{pw->pw_dir};
    return inHome.Path();
  }();
  return folder;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string PrivateCopy(const std::string& path) {
  // Below the program's own temporary folder, never below the one TMPDIR names at the first
  // call: tests move TMPDIR to a folder of their own and remove it at their end, and the copies
  // are handed out again to later tests.
  static TempDir* folder = processTemp != nullptr ? new TempDir(processTemp->Path()) : new TempDir();
  static std::map<std::string, std::string> copies;
  auto it = copies.find(path);
  if (it != copies.end()) return it->second;
  const std::string copy = folder->File(std::to_string(copies.size()) + "-" +
                                        std::filesystem::path(path).filename().string());
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  // The copy is an ordinary file of ours: the shared samples may come without write bits, and a
  // file without them opens read-only.
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  return copies[path] = copy;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
