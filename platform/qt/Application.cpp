#include "platform/qt/Application.h"

#include <QApplication>

namespace platform {

struct Application::Impl {
  QApplication app;
  Impl(int& argc, char** argv) : app(argc, argv) {}
};

Application::Application(int& argc, char** argv) : impl_(new Impl(argc, argv)) {}
Application::~Application() { delete impl_; }
int Application::Run() { return impl_->app.exec(); }
void Application::Quit(int code) { QCoreApplication::exit(code); }

}  // namespace platform
