/*
 * Tests the effective user id, not the real one.
 */
#include "platform/Desktop.h"

#include <unistd.h>

namespace platform {

bool IsSuperuser() { return geteuid() == 0; }

}  // namespace platform
