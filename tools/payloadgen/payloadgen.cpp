// payloadgen: writes the setup file: a copy of the setup program's image with the files it
// installs appended (each compressed, then the directory and the trailer).
//
//   payloadgen [--level N] OUT IMAGE NAME=PATH... 
//
// A NAME ending in "\" takes PATH as a folder: every regular file below it is added as NAME
// followed by its path in the folder ("\" between folders), in name order. Links are refused.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/SetupPayload.h"

namespace {

namespace fs = std::filesystem;

bool AddFolder(const std::string& prefix, const fs::path& folder, std::vector<installer::TPayloadSource>& files) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink()) {
      std::fprintf(stderr, "payloadgen: %s is a link\n", it->path().c_str());
      return false;
    }
    if (it->is_regular_file()) found.push_back(it->path());
  }
  if (ec) {
    std::fprintf(stderr, "payloadgen: cannot read %s\n", folder.c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  for (const fs::path& path : found) {
    std::string relative = fs::relative(path, folder).generic_string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    files.push_back({prefix + relative, path.string()});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int level = 6;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--level") {
    level = std::atoi(argv[2]);
    first = 3;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: payloadgen [--level N] OUT IMAGE NAME=PATH...\n");
    return 2;
  }
  const std::string out = argv[first], image = argv[first + 1];
  std::vector<installer::TPayloadSource> files;
  for (int i = first + 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "payloadgen: bad argument %s\n", arg.c_str());
      return 2;
    }
    const std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
    if (name.back() == '\\') {
      if (!AddFolder(name, path, files)) return 1;
    } else {
      files.push_back({name, path});
    }
  }
  const std::string temp = out + ".part";
  std::error_code ec;
  fs::copy_file(image, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "payloadgen: cannot copy %s\n", image.c_str());
    return 1;
  }
  AnsiString error;
  if (!installer::AppendPayload(temp, files, level, error)) {
    std::fprintf(stderr, "payloadgen: %s\n", error.c_str());
    fs::remove(temp, ec);
    return 1;
  }
  fs::permissions(temp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec, ec);
  fs::rename(temp, out, ec);
  if (ec) {
    std::fprintf(stderr, "payloadgen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
