// The application object of the test program and a home of each test's own: XDG folders and
// the private runtime folder in a temporary folder, an in-memory registry, a process root
// whose message boxes a recording presenter answers, no command line, and lines and pages
// built by the view as in the program.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/SaveCommands.h"
#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "formats/Formats.h"
#include "resources/ProgramResources.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"
#include "shell/CommandManager.h"
#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/ProcessRoot.h"
#include "platform/Registry.h"
#include "platform/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtFonts.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/Program.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"
#include "view/Line.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace shelluitest {

inline platform::Application& App() {
  static int argc = 1;
  static char name[] = "shell_ui_tests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: Qt's own objects are gone before static destructors run.
  static platform::Application& app = *new platform::Application(argc, argv);
  return app;
}

// Runs the event loop (idle passes included) for a while.
inline void RunLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop (idle passes included) until done() holds; false when the cap ran out.
inline bool RunLoopUntil(const std::function<bool()>& done, int capMs = testsupport::EventWaitCapMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > capMs) return false;
    RunLoopFor(10);
  }
  return true;
}

class THome {
 public:
  THome() {
    App();
    for (const char* sub : {"data", "config", "etc", "runtime", "docs", "tmp"}) ::mkdir(home_.File(sub).c_str(), 0700);
    // The run cleans its temporary folder at the end: it must not be the one that other test
    // programs running at the same time use.
    if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
    setenv("TMPDIR", home_.File("tmp").c_str(), 1);
    ResetTempFolder();
    setenv("XDG_DATA_HOME", home_.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home_.File("config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", home_.File("etc").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home_.File("runtime").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", home_.File("docs").c_str(), 1);
    platform::UseInMemoryRegistry();
    ParseCommandLine();
  }
  ~THome() {
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"})
      unsetenv(v);
    if (savedTmp_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", savedTmp_.c_str(), 1);
    ResetTempFolder();
  }
  // A copy of a test document in the home.
  std::string Copy(const std::string& sample, const std::string& name) const {
    const std::string path = home_.File(name);
    testsupport::WriteFile(path, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/" + sample));
    return path;
  }
  const testsupport::TempDir& Dir() const { return home_; }

 private:
  testsupport::TempDir home_;
  std::string savedTmp_;
  TCommandLineScope commandLine_;
  platform::TScopedService<ILayoutServices> layout_{LayoutServicesSlot, view::LayoutServicesInstance()};
  TDocReformatServices reformatServices_;
  platform::TScopedService<IReformatServices> reformat_{ReformatServicesSlot, reformatServices_};
};

struct TRecordingSounds : platform::ISoundEventPlayer {
  void PlaySoundEvent(std::int32_t event) override { Events.push_back(event); }
  std::vector<std::int32_t> Events;
};

// The whole program run by RunProgram in a temporary home, on the Qt fonts as in the program:
// not listening for hand-overs, its boxes and sounds recorded, and a run that does not end by
// itself ended after a while (the test then fails).
class ProgramRunFixture : public testing::Test {
 protected:
  explicit ProgramRunFixture(int safetyMs = testsupport::EventWaitCapMs) {
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { platform::Application::Quit(3); });
    safety.start(safetyMs);
    setup.ListenForHandOver = false;
  }
  // From OnStarted: the main window at a fixed size (not maximised as on a first run), once
  // it has painted; its active document.
  static TDoc* ShownDoc() {
    TMainForm* form = GetMainForm();
    if (form == nullptr) return nullptr;
    form->showNormal();
    form->resize(900, 700);
    RunLoopFor(50);
    return GetActiveDoc();
  }

  THome home;
  testsupport::TRecordingPresenter presenter;
  platform::TQtFontBackend fonts;
  TProcessRoot root{fonts, &presenter};
  TRecordingSounds sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, sounds};
  QTimer safety;
  TProgramSetup setup;
};

// A main window of its own, with a dispatcher and the start-up complete, in a temporary home.
class MainFormFixture : public testing::Test {
 protected:
  // qtFonts: documents are laid out on Qt's fonts as in the program (else on the fake fonts).
  explicit MainFormFixture(bool qtFonts = false)
      : root(qtFonts ? static_cast<platform::TFontBackend&>(qtFontBackend) : fakeFonts, &presenter) {
    form = std::make_unique<TMainForm>(App(), parts, CommandManager());
    dispatcher = std::make_unique<TDocDispatcher>();
    SetStartUpInProgress(false);
  }
  ~MainFormFixture() override {
    dispatcher.reset();
    form.reset();
    SetStartUpInProgress(true);
  }
  // Opens a copy of a test document in the home; the active document afterwards.
  TDoc* Open(const std::string& sample, const std::string& name) {
    if (!dispatcher->OpenFile(home.Copy(sample, name))) return nullptr;
    return dispatcher->GetActiveDoc();
  }

  THome home;
  testsupport::TRecordingPresenter presenter;
  platform::TFakeFontBackend fakeFonts;
  platform::TQtFontBackend qtFontBackend;
  TProcessRoot root;
  TProgramParts parts;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TDocDispatcher> dispatcher;
};

// The main window with the program's resources, file formats (the DOCX writer among them),
// editing bodies, field services and command bodies.
class ProgramCommandsFixture : public MainFormFixture {
 protected:
  static void SetUpTestSuite() {
    resources::RegisterProgramResources();
    RegisterFormats();
  }
  TEditingBodiesScope editingBodies;
  TFieldServicesScope fields;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
};

// Saves where it is told, as RTF unless told otherwise, without asking.
struct TAcceptingSaveDialog : ISaveCommandServices {
  bool RunSaveDialog(TSaveDialog& dialog) override {
    dialog.FileName = target;
    dialog.FileType = type;
    return true;
  }
  AnsiString target;
  TDocFormat type = dfRtf;
};

// The main window with the program's command bodies and a copy of lo-plain.rtf in a document
// window; keys reach the commands through the default hot-key table.
class CommandWindowFixture : public MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  CommandWindowFixture() {
    doc = Open("lo-plain.rtf", "plain.rtf");
    form = doc != nullptr ? TDocWindows::FormOf(*doc) : nullptr;
    HotKeyManager().LoadDefaultTable();
  }

  // The document becomes these paragraphs, typed into the window.
  void TypeParagraphs(const std::vector<std::string>& pars) {
    QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Delete);
    for (std::size_t i = 0; i < pars.size(); ++i) {
      if (i > 0) QTest::keyClick(form, Qt::Key_Return);
      QTest::keyClicks(form, QString::fromStdString(pars[i]));
    }
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
  TDocForm* form = nullptr;
};

}  // namespace shelluitest
