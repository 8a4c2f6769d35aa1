// The setup program's entry.
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "platform/qt/Application.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Quorvell Setup"));
  window.resize(500, 380);
  window.show();
  if (std::getenv("QV_QUIT_AFTER_START")) QTimer::singleShot(0, [] { platform::Application::Quit(0); });
  return app.Run();
}
