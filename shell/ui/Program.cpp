#include "shell/ui/Program.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>

#include "dialogs/ChooseLayoutDialog.h"
#include "docmanager/DocDisp.h"
#include "docmanager/SendDocument.h"
#include "docmanager/StartUp.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"
#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/HandOver.h"
#include "foundation/OptionsHolder.h"
#include "foundation/StrUtils.h"
#include "foundation/SystemHelpers.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtIpc.h"
#include "resources/CommandIds.h"
#include "services/InstallRecords.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/CalculatorCommand.h"
#include "shell/ui/OverusedWordsCommand.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/PrintCommands.h"
#include "shell/ui/SideBySideCommands.h"

namespace {

// The class library's abort: ends the guarded part of the start-up without a message.
struct TSilentAbort {};

// What the dispatcher's start-up asks of the main window and the sound manager.
class TProgramStartUpHost final : public IStartUpHost {
 public:
  explicit TProgramStartUpHost(TMainForm& form) : form_(form) {}
  void MuteSounds(bool mute) override {
    if (mute)
      SoundManager().Mute();
    else
      SoundManager().Unmute();
  }
  void UpdateUI() override { form_.UpdateUI(); }
  void ExecuteCommand(int command) override { CommandManager().Execute(command); }
  void ShowClippyBankAtIdle() override {
    QTimer::singleShot(0, [] {
      CommandManager().Execute(cmClippyBank);
      if (TDocDispatcher* d = GetDocDispatcher(); d != nullptr && !d->DocToActivate.empty())
        if (TDoc* doc = d->FindDoc(DecodePortablePath(d->DocToActivate), true)) doc->ActivateWindow();
    });
  }
  // One document a pass of the event loop, until none is left.
  void ReopenDocsAtIdle() override { QTimer::singleShot(0, &ReopenOneAtIdle); }
  // The loop has not started: its end is queued.
  void Quit() override {
    QTimer::singleShot(0, [] { platform::Application::Quit(0); });
  }

 private:
  static void ReopenOneAtIdle() {
    TDocDispatcher* d = GetDocDispatcher();
    if (d == nullptr) return;
    // Not while a modal window (the tip of the day, a question) is open: a little later.
    if (QApplication::activeModalWidget() != nullptr) {
      QTimer::singleShot(100, &ReopenOneAtIdle);
      return;
    }
    // The document in front stays in front, and the keyboard where the user has it: in that
    // document's window, or in the other control that had it.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    TDoc* front = d->GetActiveDoc();
    const bool more = ReopenNextDoc(*d);
    if (front != nullptr && d->IsOpenDoc(front)) TDocWindows::BringToFront(*front);
    if (focused != nullptr && qobject_cast<TDocForm*>(focused.data()) == nullptr) focused->setFocus();
    if (more) QTimer::singleShot(0, &ReopenOneAtIdle);
  }
  TMainForm& form_;
};


void ShowGuardMessage(const std::string& message) {
  if (!platform::MessageDialogPresenterSlot.IsRegistered()) return;
  // The system's box: no caption.
  platform::MessageDialogPresenterSlot.Get().ShowPlainMessage(
      FormatMessageText("Exception:\r%s", {AnsiString(message)}), AnsiString());
}

// Documents handed to the desktop's e-mail program and written into zip files.
class TProgramMailServices final : public IMailServices {
 public:
  bool SaveDocsAsZip(const std::vector<TDoc*>& docs, int fd) override {
    TDocDispatcher* d = GetDocDispatcher();
    // The archive the caller made, written through its descriptor.
    return d != nullptr && ::SaveDocsAsZip(*d, Indexes(*d, docs), "/proc/self/fd/" + std::to_string(fd));
  }
  bool SendAttachment(const AnsiString& path, const AnsiString& /*title*/) override { return SendFileByEmail(path); }
  void SendDocuments(const std::vector<TDoc*>& docs) override {
    if (TDocDispatcher* d = GetDocDispatcher()) SendDocsByEmail(*d, Indexes(*d, docs));
  }

 private:
  static std::vector<std::int32_t> Indexes(const TDocDispatcher& d, const std::vector<TDoc*>& docs) {
    std::vector<std::int32_t> indexes;
    for (TDoc* doc : docs)
      for (std::int32_t i = 0; i < d.DocCount(); ++i)
        if (d.Doc(i) == doc) indexes.push_back(i);
    return indexes;
  }
};

// Files dropped from the desktop on the main window open as documents.
class TMainWindowFileDrop final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      if (!LocalFiles(drag->mimeData()).empty()) {
        drag->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<AnsiString> files = LocalFiles(drop->mimeData());
      TDocDispatcher* d = GetDocDispatcher();
      if (!files.empty() && d != nullptr) {
        drop->acceptProposedAction();
        // Opened once the drag has ended, so that a message box does not hold the source.
        QTimer::singleShot(0, [files] {
          if (TDocDispatcher* now = GetDocDispatcher()) now->DropFiles(files, 0);
        });
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static std::vector<AnsiString> LocalFiles(const QMimeData* data) {
    std::vector<AnsiString> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toUtf8().constData());
    return files;
  }
};


}  // namespace

int RunProgram(platform::Application& app, TProgramSetup& setup) {
  TProgramParts& parts = setup.Parts;
  auto trace = [&parts](const char* step) {
    if (parts.Trace) parts.Trace(step);
  };
  int exitCode = 0;
  SetStartUpInProgress(true);
  // What the menus' commands do, for the whole run.
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope(CommandBodiesSlot, bodies);
  TPrintCommands printCommands;
  platform::TScopedService<IPrintServices> printScope(PrintServicesSlot, printCommands);
  TProgramCalculator calculator;
  platform::TScopedService<ICalculatorServices> calculatorScope(CalculatorServicesSlot, calculator);
  TKeyLayoutDialogChooser layoutChooser;
  platform::TScopedService<IKeyLayoutChooser> layoutChooserScope(KeyLayoutChooserSlot, layoutChooser);
  TProgramMailServices mail;
  platform::TScopedService<IMailServices> mailScope(MailServicesSlot, mail);
  TProgramOverusedWords overusedWords;
  platform::TScopedService<IOverusedWordsServices> overusedScope(OverusedWordsServicesSlot, overusedWords);

  // The command line first: its switches choose the settings store (-lsi, -sfn, -dls, -lsr),
  // which the next step opens.
  SetCommandLineParams(setup.Arguments);
  ParseCommandLine();
  // A store opened before the switches were known (the language list reads its history early)
  // is chosen again by them.
  if (IsCommandLineSwitchSet(swDontLoadSettings) || IsCommandLineSwitchSet(swLoadSettingsFromIni) ||
      IsCommandLineSwitchSet(swLoadSettingsFromReg))
    OptionsHolder().SetStorage(nullptr);

  // 3-5. The last run's version; a first run of an installed copy may take an administrator's
  // settings file.
  OptionsHolder().PrepareStartupStore();

  // 6. Sound manager, clipboard manager (the AutoCorrect manager is the language tools' own,
  // made before the run).
  TProgramPartScope<ISoundManager> sounds(parts, SoundManagerSlot, "SoundManager");
  sounds.Create(parts.SoundManager);
  TProgramPartScope<IClipboardManager> clipboard(parts, ProgramClipboardSlot, "ClipboardManager");
  clipboard.Create(parts.ClipboardManager);

  TProgramPartScope<IToolbarManager> toolbars(parts, ToolbarManagerSlot, "ToolbarManager");
  TProgramPartScope<IFindReplaceForm> findForm(parts, FindReplaceFormSlot, "FindReplaceForm");
  TProgramPartScope<IHelpManager> help(parts, HelpManagerSlot, "HelpManager");
  std::unique_ptr<TMainForm> mainForm;
  std::unique_ptr<TDocDispatcher> dispatcher;
  std::unique_ptr<platform::THandOverServer> handOver;

  // 7. The guard, from here to the end of the shut-down.
  try {
    // 8-9. Switches that end the run, outside portable mode; then the hand-over.
    bool endRun = false;
    if (!PortableMode()) {
      if (IsCommandLineSwitchSet(swAssociate)) {
        RegisterFileAssociations(GetCommandLineSwitchValue(swAssociate, AnsiString()));
        endRun = true;
      }
      if (IsCommandLineSwitchSet(swUninstall)) {
        SoundManager().Mute();
        UninstallProgram();
        endRun = true;
      }
      // After an installation for everybody, the shared files it placed reach this user.
      if (!endRun) services::SyncPublicFilesAfterUpdate();
    }
    if (endRun) throw TSilentAbort{};
    if (HandOverToRunningInstance()) throw TSilentAbort{};

    // 10-12. Hot keys (the hot-key manager reads its own), the title, the start-up sound.
    HotKeyManager().LoadSettings(OptionsHolder().GetStorage());
    // ... and writes them when the options are saved.
    platform::TScopedService<IHotKeySettings> hotKeySettings(HotKeySettingsSlot, HotKeyManager());
    trace("HotKeys");
    platform::PlaySoundEvent(seProgramStart);
    trace("Sound200");

    // 13-15. The shared formatting registries live in the process root; the toolbar manager
    // and the main window.
    toolbars.Create(parts.ToolbarManager);
    mainForm = std::make_unique<TMainForm>(app, parts, CommandManager());
    mainForm->StartMode = CommandLineMode;
    TMainWindowFileDrop fileDrop;
    mainForm->installEventFilter(&fileDrop);
    mainForm->setAcceptDrops(true);
    mainForm->OnStarted = setup.OnStarted;
    TMainWindowTiling tiling(*mainForm, CommandManager());
    platform::TScopedService<ISideBySideHost> tilingScope(SideBySideHostSlot, tiling);

    // 16-17. Menu settings and the menus.
    trace("Menus");
    ToolbarManager().CreatePopupMenus();

    // 18-19. Find/Replace form and document dispatcher.
    findForm.Create(parts.FindReplaceForm);
    dispatcher = std::make_unique<TDocDispatcher>();
    trace("+DocDispatcher");

    // 20-21. Options, toolbars, caption.
    OptionsHolder().LoadOptions();
    if (const TOptions* o = Options(); o != nullptr && o->LoadSave.ReloadDocs) {
      dispatcher->DocsToReload = o->Settings.DocsToReload;
      dispatcher->DocToActivate = o->Settings.ReloadDoc_ToActivate;
    }
    mainForm->LoadPlacement();
    trace("LoadOptions");
    // The main menu again, now from the user's customised block, upgraded once.
    mainForm->MainMenu()->BuildMainMenu(true);
    ToolbarManager().ArrangeToolbars();
    mainForm->MainCaption = mainForm->windowTitle().toUtf8().constData();

    // Other instances' documents come to this one from now on.
    if (setup.ListenForHandOver) {
      handOver = std::make_unique<platform::THandOverServer>(*mainForm);
      handOver->Listen();
    }

    // The safe copies a crashed run left behind (not when printing to a given printer).
    if (!IsCommandLineSwitchSet(swPrintTo)) dispatcher->FindSafeCopies();

    // 22. Showing the main window.
    bool showLater = false;
    if (IsCommandLineSwitchSet(swPrintTo)) {
      mainForm->showMinimized();
    } else if (!dispatcher->SafeCopies.empty() || !dispatcher->DocsToReload.empty() ||
               CommandLineMode == clmFiles || CommandLineMode == clmPrint) {
      mainForm->UpdateUI();
      mainForm->show();
      ToolbarManager().ArrangeToolbars();
    } else {
      showLater = true;
    }

    // 23. Full screen.
    if (IsCommandLineSwitchSet(swFullScreen)) {
      SoundManager().Mute();
      CommandManager().Execute(cmFullScreen);
      SoundManager().Unmute();
    }

    // 24. The dispatcher's start-up: safe copies, the previous run's and the command line's
    // documents; documents to print are printed, then the run ends.
    {
      TProgramStartUpHost startUpHost(*mainForm);
      platform::TScopedService<IStartUpHost> startUpScope(StartUpHostSlot, startUpHost);
      dispatcher->StartUp();
    }
    trace("OpenDocuments");

    // 25-26. Start-up complete; system-wide hot keys are the hot-key manager's.
    mainForm->PostStartUpComplete();
    mainForm->UpdateUI();
    if (showLater) {
      mainForm->show();
      ToolbarManager().ArrangeToolbars();
      mainForm->UpdateUI();
    }

    // 27. The event loop.
    trace("Run");
    exitCode = app.Run();
    trace("LoopEnded");

    // Shut-down.
    handOver.reset();
    mainForm->StorePlacement();
    StoreDocsToReload(*dispatcher);
    if (AnsiString error; !OptionsHolder().SaveOptions(&error)) trace("SaveOptionsFailed");
    trace("SaveOptions");
    dispatcher.reset();
    trace("-DocDispatcher");
    findForm.Free();
    clipboard.Free();
    mainForm.reset();
    toolbars.Free();
    SoundManager().SetAsynchronous(false);
    platform::PlaySoundEvent(seProgramExit);
    SoundManager().SetAsynchronous(true);
    trace("Sound220");
    help.Free();
    sounds.Free();
  } catch (const TSilentAbort&) {
    trace("SilentAbort");
  } catch (const std::exception& e) {
    ShowGuardMessage(e.what());
  } catch (...) {
    ShowGuardMessage("Unknown exception");
  }
  // Whatever was left by an abort or an exception goes without the shut-down's steps.
  handOver.reset();
  dispatcher.reset();
  findForm.Free();
  clipboard.Free();
  mainForm.reset();
  toolbars.Free();
  help.Free();
  sounds.Free();

  // After the run: the queued program (an argument list, never one joined string), then the
  // temporary files unless another instance runs. The program never raises its rights.
  StartProgramAfterExit();
  CleanUpTempFiles();
  trace("AfterRun");
  SetStartUpInProgress(true);
  return exitCode;
}
