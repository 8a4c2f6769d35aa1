// The application object on Qt: created once by a program's main (or a test program).
//
// It stands in for the class library's application object: the idle handler runs once each
// time the event loop has nothing left to do and is about to wait (never in a busy loop, and
// never inside itself when a box it shows runs a nested loop); timers are kept by identifier;
// an exception that leaves an event handler, a timer or the idle handler goes to the exception
// handler and the loop goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Application {
 public:
  using TIdleHandler = std::function<void()>;
  // The exception's message (what() of a standard exception; "Unknown exception" else).
  using TExceptionHandler = std::function<void(const std::string& message)>;
  using TTimerHandler = std::function<void(int id)>;

  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application object (nullptr outside its life).
  static Application* Instance();

  // Runs the event loop until Quit; returns its exit code.
  int Run();
  static void Quit(int code = 0);
  // Quit was called and the loop is ending (cleared when Run starts again).
  bool Terminating() const { return terminating_; }

  void SetIdleHandler(TIdleHandler handler) { idle_ = std::move(handler); }
  void SetExceptionHandler(TExceptionHandler handler) { exception_ = std::move(handler); }
  // Runs the idle handler now, unless it is running already.
  void RunIdle();
  // Counts the idle passes (for tests and benchmarks).
  std::uint64_t IdlePasses() const { return idlePasses_; }
  // Hands an exception to the exception handler (the handler's own exceptions are dropped).
  void HandleException(const std::string& message);

  // Timers by identifier: SetTimer starts or restarts timer id with the period; each tick
  // calls the timer handler with the id. KillTimer stops it.
  void SetTimerHandler(TTimerHandler handler) { timer_ = std::move(handler); }
  void SetTimer(int id, int periodMs);
  void KillTimer(int id);
  bool IsTimerActive(int id) const;
  int TimerPeriod(int id) const;  // 0 when not active

  // Milliseconds since the application object was made.
  std::uint32_t Ticks() const;

 private:
  struct Impl;
  friend struct Impl;
  void DispatchTimer(int id);

  Impl* impl_;
  TIdleHandler idle_;
  TExceptionHandler exception_;
  TTimerHandler timer_;
  bool inIdle_ = false;
  bool terminating_ = false;
  std::uint64_t idlePasses_ = 0;
};

}  // namespace platform
