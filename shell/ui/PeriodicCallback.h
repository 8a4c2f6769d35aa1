// The main window's periodic callback (timer 12, every 150 ms): an open dialog or popup that
// needs a steady tick (auto-repeat, auto-scroll while dragging) registers its handler for its
// life instead of running a timer of its own. One handler is served at a time; a registration
// made while another is in force replaces it until it ends, and the earlier one then returns.
#pragma once

#include <functional>

class TPeriodicCallback {
 public:
  explicit TPeriodicCallback(std::function<void()> tick);
  ~TPeriodicCallback();
  TPeriodicCallback(const TPeriodicCallback&) = delete;
  TPeriodicCallback& operator=(const TPeriodicCallback&) = delete;

 private:
  std::function<void()> tick_;
  TPeriodicCallback* previous_ = nullptr;
};
