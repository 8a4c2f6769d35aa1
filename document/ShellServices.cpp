/*
 * Holds the one shell registration behind ShellServices(), which answers with a do-nothing object
 * while none is set.
 */
#include "document/ShellServices.h"

namespace {
IShellServices PlainShellServices;
IShellServices* RegisteredShellServices = nullptr;
}  // namespace

IShellServices& ShellServices() {
  return RegisteredShellServices != nullptr ? *RegisteredShellServices : PlainShellServices;
}

// Hands back the previous registration; null restores the plain services.
IShellServices* SetShellServices(IShellServices* services) {
  IShellServices* old = RegisteredShellServices;
  RegisteredShellServices = services;
  return old;
}
