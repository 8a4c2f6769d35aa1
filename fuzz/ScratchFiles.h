// Files for the fuzz targets that read through a file: a folder of their own under $TMPDIR
// (or /tmp), made on first use and removed with what is in it when the process ends.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// The path of a file called name in the process's scratch folder.
inline std::string ScratchFile(const std::string& name) {
  struct TFolder {
    std::string Path;
    TFolder() {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qv_fuzz_XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
      Path = pattern;
    }
    ~TFolder() {
      std::error_code ec;
      std::filesystem::remove_all(Path, ec);
    }
  };
  static const TFolder folder;
  return folder.Path + "/" + name;
}

// Replaces the file's content with the bytes.
inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace fuzz
