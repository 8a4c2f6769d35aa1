// The other program of the clipboard tests: puts its text argument on the clipboard as plain
// text, says "copied" on its output and keeps the clipboard until another program takes it
// over (or at most two minutes), as a desktop program that copied does.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipcopy TEXT\n");
    return 64;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::quit();
  });
  QTimer::singleShot(0, &app, [clipboard, &argv] {
    clipboard->setText(QString::fromUtf8(argv[1]));
    std::printf("copied\n");
    std::fflush(stdout);
  });
  QTimer::singleShot(120000, &app, &QCoreApplication::quit);
  return app.exec();
}
