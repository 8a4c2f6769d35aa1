#include "platform/ServiceSlot.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void ServiceMissing(const char* name) {
  std::fprintf(stderr, "%s used before it was set up\n", name);
  std::abort();
}

}  // namespace platform
