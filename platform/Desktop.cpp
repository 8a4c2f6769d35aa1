#include "platform/Desktop.h"

#include <pwd.h>
#include <unistd.h>

namespace platform {

AnsiString CurrentUserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_name) {
    return AnsiString();
  }
  return AnsiString(found->pw_name);
}

bool IsSuperuser() { return geteuid() == 0; }

}  // namespace platform
