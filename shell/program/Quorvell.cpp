// The word processor's program entry.
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

#include "platform/qt/Application.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quorvell"));
  window.resize(800, 600);
  window.show();
  // Used by the start-up smoke test: leave as soon as the event loop runs.
  if (std::getenv("QV_QUIT_AFTER_START")) QTimer::singleShot(0, [] { platform::Application::Quit(0); });
  return app.Run();
}
