/*
 * Wraps QApplication so that exceptions raised in event handlers, timers and the idle handler end
 * in one place, HandleException, and the loop carries on. Qt events come in through notify, timer
 * ticks through DispatchTimer and the idle pass through the dispatcher's aboutToBlock signal; the
 * three run their work inside Guarded. TheApplication links the static calls and notify to the
 * living object, so it is set only after QApplication exists and cleared before it goes.
 */
#include "platform/qt/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <exception>
#include <map>

namespace platform {

namespace {

Application* TheApplication = nullptr;

// Calls f; an exception it raises goes to the application's exception handler.
template <typename F>
void Guarded(Application& app, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    app.HandleException(e.what());
  } catch (...) {
    app.HandleException("Unknown exception");
  }
}

// Qt ends the program when an exception leaves an event handler: every event is delivered
// inside the guard.
class TGuardedApplication final : public QApplication {
 public:
  TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    bool result = false;
    // Events sent while QApplication is being built or torn down come before TheApplication is set
    // or after it is cleared, so they are delivered without the guard.
    if (TheApplication == nullptr) return QApplication::notify(receiver, event);
    Guarded(*TheApplication, [&] { result = QApplication::notify(receiver, event); });
    return result;
  }
};

}  // namespace

struct Application::Impl {
  TGuardedApplication app;
  QElapsedTimer clock;
  std::map<int, QTimer*> timers;
  Impl(int& argc, char** argv) : app(argc, argv) { clock.start(); }
};

Application::Application(int& argc, char** argv) : impl_(new Impl(argc, argv)) {
  TheApplication = this;
  // The idle pass: once each time the loop is about to wait for events.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &impl_->app, [this] { RunIdle(); });
}

Application::~Application() {
  // The map holds bare pointers, so the timers are deleted by hand, while the QApplication they
  // depend on still exists.
  for (auto& [id, timer] : impl_->timers) delete timer;
  impl_->timers.clear();
  TheApplication = nullptr;
  delete impl_;
}

Application* Application::Instance() { return TheApplication; }

int Application::Run() {
  terminating_ = false;
  const int code = impl_->app.exec();
  terminating_ = false;
  return code;
}

void Application::Quit(int code) {
  if (TheApplication != nullptr) TheApplication->terminating_ = true;
  QCoreApplication::exit(code);
}

void Application::RunIdle() {
  if (inIdle_ || !idle_) return;
  inIdle_ = true;
  ++idlePasses_;
  // Guarded swallows what the handler throws, so inIdle_ is reset below and later idle passes
  // still run.
  Guarded(*this, [this] { idle_(); });
  inIdle_ = false;
}

void Application::HandleException(const std::string& message) {
  if (!exception_) return;
  try {
    exception_(message);
  } catch (...) {
    // The handler's own failure must not end the program.
  }
}

void Application::SetTimer(int id, int periodMs) {
  QTimer*& timer = impl_->timers[id];
  if (timer == nullptr) {
    timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [this, id] { DispatchTimer(id); });
  }
  // A negative period counts as 0, which fires on each turn of the loop.
  timer->start(periodMs < 0 ? 0 : periodMs);
}

void Application::KillTimer(int id) {
  const auto it = impl_->timers.find(id);
  // The stopped timer stays in the map: a timer handler may stop its own timer, and the next
  // SetTimer reuses the object.
  if (it != impl_->timers.end()) it->second->stop();
}

bool Application::IsTimerActive(int id) const {
  const auto it = impl_->timers.find(id);
  return it != impl_->timers.end() && it->second->isActive();
}

int Application::TimerPeriod(int id) const {
  const auto it = impl_->timers.find(id);
  return it != impl_->timers.end() && it->second->isActive() ? it->second->interval() : 0;
}

void Application::DispatchTimer(int id) {
  if (!timer_) return;
  Guarded(*this, [this, id] { timer_(id); });
}

std::uint32_t Application::Ticks() const { return static_cast<std::uint32_t>(impl_->clock.elapsed()); }

}  // namespace platform
