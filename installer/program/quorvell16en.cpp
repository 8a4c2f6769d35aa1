// The setup program's entry: the payload behind this very file, the wizard, the records.
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/Files.h"
#include "installer/ui/SetupWizard.h"
#include "platform/Dialogs.h"
#include "platform/Ipc.h"
#include "platform/ServiceSlot.h"
#include "platform/qt/Application.h"
#include "platform/qt/MessageDialog.h"
#include "platform/qt/QtIpc.h"
#include "platform/qt/QtShell.h"

namespace {

// The setup's own file: the running executable, not what argv[0] claims.
AnsiString OwnFile(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return AnsiString(buffer, static_cast<std::size_t>(n));
  return argv0 != nullptr ? ExpandToLongPath(argv0) : AnsiString();
}

}  // namespace

int main(int argc, char** argv) {
  const AnsiString self = OwnFile(argc > 0 ? argv[0] : nullptr);
  platform::Application app(argc, argv);
  platform::QtMessageDialogPresenter dialogs;
  platform::TScopedService dialogService(platform::MessageDialogPresenterSlot, dialogs);
  platform::TQtShellBackend shellBackend;
  platform::TScopedService shellService(platform::ShellBackendSlot, shellBackend);
  platform::TLocalSocketChannel instances;
  platform::TScopedService instanceService(platform::InstanceChannelSlot, instances);
  // Used by the start-up smoke test: every window that opens is closed again at once.
  QTimer closer;
  if (std::getenv("QV_QUIT_AFTER_START")) {
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        if (auto* wizard = qobject_cast<installer::TMainDlgForm*>(w)) wizard->QuitNow();
        else w->close();
      }
    });
    closer.start(50);
  }
  return installer::RunSetup(self, std::vector<AnsiString>(argv + 1, argv + argc));
}
