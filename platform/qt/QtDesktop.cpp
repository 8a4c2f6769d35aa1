/*
 * Passes desktop requests on to Qt's service, process, screen and clipboard classes, converting
 * text from UTF-8 on the way and keeping no state between calls. A false result means that the
 * request was refused here or that Qt reported failure.
 */
#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {
QString FromUtf8(const AnsiString& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

bool TQtDesktopServices::OpenUrl(const AnsiString& url) {
  const QUrl parsed(FromUtf8(url), QUrl::TolerantMode);
  // An address needs its scheme: "readme.txt" parses as a valid relative URL but is refused here.
  if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(parsed);
}

bool TQtDesktopServices::OpenLocalFile(const AnsiString& path) {
  if (path.empty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(FromUtf8(path)));
}

bool TQtDesktopServices::StartDetached(const AnsiString& program, const std::vector<AnsiString>& args,
                                       const AnsiString& workingFolder) {
  if (program.empty()) return false;
  QStringList arguments;
  for (const AnsiString& a : args) arguments << FromUtf8(a);
  // The arguments go as a list, without a shell, so one that contains spaces arrives as one
  // argument.
  return QProcess::startDetached(FromUtf8(program), arguments, FromUtf8(workingFolder));
}

bool TQtDesktopServices::WorkArea(TRect& area) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QRect r = screen->availableGeometry();
  // The right and bottom edges are exclusive, whereas QRect::right() is left + width - 1: a screen
  // 1920 wide at 0 gives 1920, not 1919.
  area = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return true;
}

bool TQtDesktopServices::ScreenSize(TPoint& size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  size = TPoint{screen->size().width(), screen->size().height()};
  return true;
}

bool TQtDesktopServices::SetClipboardText(const AnsiString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(FromUtf8(text));
  return true;
}

void TQtDesktopServices::Beep(std::uint32_t /*type*/) { QApplication::beep(); }

}  // namespace platform
