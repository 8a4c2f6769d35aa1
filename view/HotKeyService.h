// The hot-key manager as the document window reaches it: the window offers every key it does
// not use itself. The shell registers the manager at start-up; until then no key is taken.
#pragma once

#include "platform/KeyMap.h"
#include "platform/ServiceSlot.h"

class IHotKeyService {
 public:
  virtual ~IHotKeyService() = default;
  // True when a hot key took the key press.
  virtual bool HandleKey(const platform::TKeyStroke& /*key*/) { return false; }
};

inline platform::TServiceSlot<IHotKeyService> HotKeyServiceSlot{"hot-key manager", platform::PlainService};
