// The word processor's program entry.
#include <QGuiApplication>
#include <QInputMethod>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>
#include <utility>
#include <vector>

#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/FormatRecords.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "foundation/ProcessRoot.h"
#include "foundation/Startup.h"
#include "foundation/SystemHelpers.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"
#include "platform/qt/Application.h"
#include "platform/qt/MessageDialog.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtIpc.h"
#include "platform/qt/QtKeyboard.h"
#include "platform/qt/QtShell.h"
#include "resources/ProgramResources.h"
#include "view/Line.h"
#include "view/PageServices.h"

namespace {

// Until the main window takes documents, this instance only tells others that it runs (so
// that they leave the shared temporary folder alone) and takes no documents from them.
class TRefusingHandOver final : public platform::IHandOverHandler {
 public:
  std::int32_t HandleHandOver(std::uint8_t, const AnsiString&) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
  InitFoundation(argc > 0 ? argv[0] : nullptr);  // the program's location, before the application object
  platform::Application app(argc, argv);
  resources::RegisterProgramResources();
  platform::InstallQtDesktopServices();
  platform::InstallQtSystemColors();
  platform::InstallQtKeyboardDesktop();
  platform::InstallQtCanvasBackend();  // pictures, symbol images and service bitmaps draw on images
  platform::TQtShellBackend shellBackend;
  platform::TScopedService shellService(platform::ShellBackendSlot, shellBackend);
  InstallPictureHooks();
  platform::TLocalSocketChannel instances;
  platform::TScopedService instanceService(platform::InstanceChannelSlot, instances);
  InitDefaultCodePage();
  InitFormatRecords(platform::UserDefaultLanguage());
  SetCommandLineParams(std::vector<AnsiString>(argv + 1, argv + argc));
  ParseCommandLine();
  // The document model's fields answer the field queries until the editing subsystem grows.
  TFieldServicesScope fieldServices;

  // The process-wide state: fonts on Qt, message boxes as Qt dialogs, the options and the
  // shared managers, taken down in the reverse order when main returns.
  platform::TQtFontBackend fonts;
  platform::QtMessageDialogPresenter dialogs;
  TProcessSetup setup;
  setup.Fonts = &fonts;
  setup.Dialogs = &dialogs;
  setup.FontManager.PortableMode = PortableMode();
  setup.FontManager.ProgramFolder = ProgramLocation().Folder;
  setup.KeyboardLayouts = true;
  TProcessRoot root(std::move(setup));
  // Lines are broken and measured by the view; hyphenation keeps its plain answers (no
  // points) until the language tools register their manager.
  root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
  // Pages are built by the view's pagination.
  root.Register(ReformatServicesSlot, view::PageReformatServicesInstance());
  // A change of the input language is a change of the keyboard layout.
  QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, [] {
    if (LayoutManager()) LayoutManager()->Refresh();
  });
  // Associating and uninstalling are runs of their own, outside portable mode.
  if (!PortableMode() && IsCommandLineSwitchSet(swAssociate)) {
    RegisterFileAssociations(GetCommandLineSwitchValue(swAssociate, AnsiString()));
    return 0;
  }
  if (!PortableMode() && IsCommandLineSwitchSet(swUninstall)) {
    UninstallProgram();
    return 0;
  }
  OptionsHolder().PrepareStartupStore();
  OptionsHolder().LoadOptions();

  TRefusingHandOver handOver;
  platform::THandOverServer handOverServer(handOver);
  handOverServer.Listen();

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quorvell"));
  window.resize(800, 600);
  window.show();
  // Used by the start-up smoke test: leave as soon as the event loop runs.
  if (std::getenv("QV_QUIT_AFTER_START")) QTimer::singleShot(0, [] { platform::Application::Quit(0); });
  const int exitCode = app.Run();
  if (AnsiString error; !OptionsHolder().SaveOptions(&error)) ShowError(error);
  CleanUpTempFiles();
  StartProgramAfterExit();
  return exitCode;
}
