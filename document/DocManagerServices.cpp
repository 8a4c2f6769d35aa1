#include "document/DocManagerServices.h"

namespace {
IDocManagerServices PlainDocManagerServices;
IDocManagerServices* RegisteredDocManagerServices = nullptr;
}  // namespace

IDocManagerServices& DocManagerServices() {
  return RegisteredDocManagerServices != nullptr ? *RegisteredDocManagerServices
                                                 : PlainDocManagerServices;
}

IDocManagerServices* SetDocManagerServices(IDocManagerServices* services) {
  IDocManagerServices* old = RegisteredDocManagerServices;
  RegisteredDocManagerServices = services;
  return old;
}
