// The application object on Qt: created once by a program's main.
#pragma once

namespace platform {

// Creates the Qt application object for argc/argv; the caller keeps it for the
// life of the program. Returns the exit code of the event loop from Run.
class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  int Run();
  static void Quit(int code = 0);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace platform
