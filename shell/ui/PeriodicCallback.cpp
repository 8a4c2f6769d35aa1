#include "shell/ui/PeriodicCallback.h"

#include "shell/ui/MainForm.h"

namespace {

TPeriodicCallback* current = nullptr;

}  // namespace

TPeriodicCallback::TPeriodicCallback(std::function<void()> tick) : tick_(std::move(tick)), previous_(current) {
  current = this;
  if (TMainForm* main = GetMainForm())
    main->TickHandler = [] {
      if (current != nullptr && current->tick_) current->tick_();
    };
}

TPeriodicCallback::~TPeriodicCallback() {
  // Out of order ends (a handler that was replaced ends first) leave the chain intact.
  if (current == this) {
    current = previous_;
  } else {
    for (TPeriodicCallback* p = current; p != nullptr; p = p->previous_)
      if (p->previous_ == this) {
        p->previous_ = previous_;
        break;
      }
  }
  if (current == nullptr)
    if (TMainForm* main = GetMainForm()) main->TickHandler = nullptr;
}

