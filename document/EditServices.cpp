/*
 * Keeps one pointer to the registered services and falls back to a plain instance while that
 * pointer is null, so callers always get a reference.
 */
#include "document/EditServices.h"

namespace {
IEditServices plainEditServices;
IEditServices* registeredEditServices = nullptr;
}  // namespace

IEditServices& EditServices() {
  return registeredEditServices != nullptr ? *registeredEditServices : plainEditServices;
}

IEditServices* SetEditServices(IEditServices* services) {
  IEditServices* previous = registeredEditServices;
  registeredEditServices = services;
  return previous;
}
