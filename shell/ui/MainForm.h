// TMainForm: the program's MDI frame window. Every document window is an MDI child of its
// QMdiArea. It keeps the request flags that the idle handler and the timers carry out, owns
// the common file dialogs, answers the hand-over requests of other instances, keeps its size
// at 370 x 370 pixels or more, asks every document window and then itself before it closes,
// and sets the captions of the documents and of itself.
//
// It is the main-window half of the document dispatcher's host, the main window services of
// the command manager, the shell services of the document model and the message boxes' host
// for its life. Exactly one exists while the program runs (GetMainForm).
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "docmanager/DocDisp.h"
#include "document/ShellServices.h"
#include "foundation/MessageBox.h"
#include "platform/Ipc.h"
#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"
#include "shell/CommandUiServices.h"
#include "shell/ui/ProgramParts.h"

class QFileDialog;
class QMdiArea;
class QMdiSubWindow;
class TDocMouseServices;
class TSaveDialogServices;
class TProgramHeaderFooterServices;
class TDocWindows;
class TMainMenu;
class THotKeyInput;
class TProgramHotKeysDialog;

namespace platform {
class Application;
}

// The main window's private messages.
inline constexpr int WM_HANDOVER = 0x7E8;
inline constexpr int WM_STARTUPCOMPLETE = 0x7FC;

// The smallest size of the main window, pixels.
inline constexpr int MainWindowMinSize = 370;
// The longest document name a hand-over request may carry, characters.
inline constexpr std::size_t MaxHandOverFileName = 1024;

// The main window's timers (identifier, period in ms). Timer 11 (wheel-button scrolling, the
// file dialogs' name-box watch) runs only while something needs it (SetTimer11Needed).
struct TMainTimer {
  int Id;
  int PeriodMs;
};
inline constexpr TMainTimer MainTimers[] = {{1, 100}, {2, 15000}, {9, 10}, {10, 300}, {11, 1}, {12, 150}, {100, 100}};

// Background pagination of timer 1: after this much quiet, in steps of this many pages, for
// at most this long per tick.
inline constexpr std::uint32_t BackgroundPaginationIdleMs = 300;
inline constexpr std::int32_t BackgroundPaginationStep = 5;
inline constexpr std::uint32_t BackgroundPaginationBudgetMs = 50;
// Quiet time after which the headers and footers take the counts of the finished pages.
inline constexpr std::uint32_t PageFieldsIdleMs = 5000;

// The widest a recent document's name or a window caption shows in the menu, in pixels.
inline constexpr int RecentDocsMenuWidth = 300;

// Program-wide values of the shell.
bool StartUpInProgress();
void SetStartUpInProgress(bool inProgress);
bool InEmergencyClose();
void SetInEmergencyClose(bool on);

// The common file dialogs of the main window.
enum class TMainDialog : std::uint8_t {
  OpenDoc,
  OpenPic,
  SaveAs,
  SavePict,
  SaveAsZip,
  SaveAsWeb,
  SaveAsEbook,
  OpenDocProject,
  SaveDocProject
};
struct TMainDialogInfo {
  TMainDialog Dialog;
  const char* Name;
  const char* Title;       // empty: Qt's own
  const char* DefaultExt;  // without the dot
  const char* Filter;      // "text|patterns|text|patterns"; empty: the dispatcher's
  bool Open;
  bool MultiSelect;
  bool Preview;
};
extern const TMainDialogInfo MainDialogs[9];
// The filter in Qt's form: one "text (patterns)" entry a pair, the patterns separated by
// blanks (a text that ends in its own patterns keeps only its name part).
QStringList QtNameFilters(const AnsiString& filter);
// The save dialogs' type change: the name with the extension of the chosen entry (folder
// removed), as it goes into the name box.
AnsiString NameForFilterChange(const AnsiString& currentName, const AnsiString& extension);

// MonitorOrigin on one axis: the start of the screen-sized cell that holds the centre.
int MonitorCell(int centre, int screenSize);

// The full-screen set (View option FS_GUI): a set bit keeps that element in full-screen mode.
inline constexpr std::uint8_t fsMainMenu = 0x01;
inline constexpr std::uint8_t fsTaskbar = 0x80;
enum class TScreenEdge : std::uint8_t { None, Left, Top, Right, Bottom };
// The maximised window's place in full-screen mode, from the system's maximised place: the work
// area when the taskbar is kept; the frame pushed off screen when nothing but the taskbar is
// kept (not on the edge where the taskbar hides itself); the menu bar pushed off screen when it
// is not kept.
struct TMaxPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const TMaxPlace&, const TMaxPlace&) = default;
};
struct TFullScreenMetrics {
  TPoint MonitorOrigin{0, 0};
  TRect WorkArea;  // relative to the monitor
  int FrameWidth = 0, FrameHeight = 0, MenuHeight = 0;
  TScreenEdge AutoHideTaskbar = TScreenEdge::None;
};
TMaxPlace FullScreenPlace(TMaxPlace system, std::uint8_t fullScreenSet, const TFullScreenMetrics& m);

// The document extensions of the save dialog's entries and the picture save dialog's.
AnsiString SaveFilterExtension(int filterIndex);     // 1-based; empty outside
AnsiString PictureFilterExtension(int filterIndex);  // 1-based; empty outside

class TMainForm final : public QMainWindow,
                        public IMainWindowServices,
                        public IShellServices,
                        public IDocDispatcherHost,
                        public IMessageBoxHost,
                        public platform::IHandOverHandler {
  Q_OBJECT

 public:
  // Sets the application's idle, exception and timer handlers to this window's for its life.
  TMainForm(platform::Application& app, TProgramParts& parts, TCommandManager& commands);
  ~TMainForm() override;

  // ---- request flags (carried out by AppIdle and the timers)
  bool UIUpdateRequested = false;
  bool UpdateLock = false;
  bool ToolbarBoxRefresh = false;
  bool RestoreCursorPending = false;
  bool SideBySideRestorePending = false;
  bool HeaderFooterScrollPending = false;
  bool TipsPending = false;
  bool ClippyBankStartPending = false;
  bool DocBarRebuild = false;
  bool DocBarScrollToActive = false;
  bool ClipLibraryRefresh = false;
  // What the side panel's pages bring up to date at the next refresh: the sections, the
  // styles, the lists, the Format Palette's list (reloaded, or only repainted).
  bool SectionsChanged = false;
  bool StylesChanged = false;
  bool ListsChanged = false;
  bool FormatPaletteChanged = false;
  bool FormatPaletteRepaint = false;
  bool DispatcherIdlePending = false;
  bool NextMisspellingPending = false;
  bool SendDownKeyPending = false;
  bool ThesaurusWatch = false;
  bool DropOnDocButtonPending = false;
  bool BackupInProgress = false;
  bool MessageQueueBusy = false;
  bool DocBarTimerRunning = false;
  bool ClipboardChanged = false;
  bool ProgressShown = false;

  bool Closing = false;
  std::uint8_t OverwriteMode = 0;
  std::uint8_t MouseModeValue = 0;
  std::uint8_t EditMode = 0;
  bool FullScreen = false;
  // The full-screen place, computed once until the full-screen command marks it stale.
  TMaxPlace MinMaxCache;
  bool MinMaxStale = true;
  std::uint8_t AnimationFrame = 0;
  std::uint32_t SafeguardTick = 0;
  std::function<void()> TickHandler;
  TDoc* DeferredActivateDoc = nullptr;
  AnsiString MainCaption;
  // The command-line mode this instance was started in (2: printing; hand-overs refused).
  std::uint8_t StartMode = 0;

  // ---- refresh, idle, timers, exceptions
  void RequestUIUpdate() override { UIUpdateRequested = true; }
  void UpdateUI() override;
  // The menu bar built from the main menu.
  TMainMenu* MainMenu() const { return mainMenu_.get(); }
  void AppIdle();
  void TimerTick(int id);
  void WriteSafeCopiesWhenDue();
  void SetTimer11Needed(bool needed);
  void AppException(const std::string& message);
  // The clipboard keys before the focused control: true when one ran as a command.
  bool AppMessage(int clipboardCommand);
  // The tick of the last user action and the quiet since then.
  std::uint32_t LastUserAction = 0;
  bool IdleFor(std::uint32_t ms) const;
  // How often UpdateUI refreshed (for tests and benchmarks).
  std::uint64_t UpdateCount = 0;
  // Background pagination of one document (timer 1).
  void PaginateInBackground(TDoc& doc);

  // ---- start-up and closing
  // Posts the start-up-complete message; OnStarted runs after it was handled.
  void PostStartUpComplete();
  void StartUpComplete();
  std::function<void()> OnStarted;
  // The close query: every document window first (from the last), then FormCloseQuery.
  bool QueryClose();
  bool FormCloseQuery();
  // The end of the session: the close query, then the options saved and every document
  // closed; false when the session may not end.
  bool QueryEndSession();
  // The window's place from the options (after they were loaded): made normal, given the
  // stored bounds, then the stored state (a minimised one and the switch r give normal, the
  // switch m maximised), which the next show takes.
  void LoadPlacement();
  // The window's normal bounds and its state into the options, before they are saved; with
  // the switch pt the state loaded at the start goes back.
  void StorePlacement();

  // ---- captions and documents
  void UpdateMainCaption();
  void UpdateDocCaptions();
  QMdiArea* MdiArea() const { return mdi_; }
  QMdiSubWindow* SubWindowOf(TDoc* doc) const;
  TDoc* DocOfSubWindow(QMdiSubWindow* window) const;
  QFileDialog& Dialog(TMainDialog dialog);
  // The emergency close's document (set by the dispatcher's lock; nullptr: none).
  TDoc* SensitiveDoc = nullptr;
  std::int32_t DispatcherLockCount = 0;

  // ---- IHandOverHandler
  std::int32_t HandleHandOver(std::uint8_t code, const AnsiString& name) override;

  // ---- IMainWindowServices
  std::uint8_t MouseMode() override { return MouseModeValue; }
  bool IsFullScreen() override { return FullScreen; }
  bool IsMainWindowEnabled() override;
  // What the toolbar manager, the status bar and the document bar show.
  bool IsToolbarVisible(int index) override;
  bool ToolbarOption(TToolbarOption option) override { return ToolbarManager().Option(option); }
  void CloseOverflowForms() override { ToolbarManager().CloseOverflowForms(); }
  // The format controls show the Format Brush's format: the Format Palette's match frames too.
  void RepaintFormatControls() override {
    FormatPaletteRepaint = true;
    RequestUIUpdate();
  }
  bool IsStatusBarVisible() override { return StatusBar().Shown(); }
  bool IsDocBarVisible() override { return DocBar().Shown(); }
  void StampUserAction() override;
  AnsiString FirstHotKeyName(TCommandId command) override;
  std::int32_t OpenDocCount() override;
  std::uint8_t DocWindowState(TDoc* doc) override;
  // A document window is not minimised; one carries the Minimize All mark (WindowCommands.cpp).
  bool AnyDocWindowNotMinimized() override;
  bool AnyDocWindowMinimizedByMinimizeAll() override;
  // The hyperlinks the document window lists where its context menu opened.
  std::int32_t HyperlinksAtCaret(TDoc* doc) override;
  // The Tabs dialog on the selection's tab table (ParagraphCommands.cpp).
  void ShowTabsDialog(TDoc& doc, std::int32_t tabStop) override;
  // The Go To window on a kind (HyperlinkCommands.cpp).
  void ShowGoToWindow(TDoc& doc, std::uint8_t itemKind) override;
  // The Open Picture dialog in the folder (nullptr: as last time); every chosen file inserted
  // at the selection as a picture of the chosen filter's type (InsertPictureCommand.cpp).
  void InsertPictureFromDialog(TDoc& doc, const AnsiString* folder) override;
  bool HasPictureDialog() override { return true; }
  // The New Commands dialog, once the start-up message has been handled (StrListBrowser.cpp).
  void ShowNewCommandsNotice(const std::vector<TCommandId>& commands) override;

  // ---- IShellServices
  bool IsTerminating() override;
  bool OvertypeMode() override { return OverwriteMode != 0; }

  // ---- IDocDispatcherHost (the main window's and the MDI children's half)
  void ShowDocWindow(TDoc& doc, bool maximise) override;
  bool IsWindowMaximised(TDoc& doc) override;
  bool IsWindowMinimised(TDoc& doc) override;
  void RestoreWindowState(TDoc& doc) override;
  void HideClippyBankWindow(TDoc& doc) override;
  TDoc* ClippyBankDocument() override;  // ClipBankPart.cpp
  void RefreshCaptions() override { UpdateDocCaptions(); }
  void RebuildWindowMenu() override;
  void RequestDocBarRebuild() override { DocBarRebuild = true; }
  void SetCommandTarget(TDoc* doc) override;
  bool OpenProject(const AnsiString& fileName) override;  // FileProjectCommands.cpp
  void RefreshMainCaption() override { UpdateMainCaption(); }
  void ExecuteCommand(TDoc& doc, int command) override;
  bool IsEmergencyClosing() override { return InEmergencyClose(); }
  using IMainWindowServices::HideDocPopups;
  // Loading's progress goes to the status bar (StatusBar.cpp).
  void SetStatusMode(int mode) override { StatusBar().SetStatusMode(static_cast<std::uint8_t>(mode)); }
  bool LoadProgressSuppressed() override;
  void BeginLoadProgress(const AnsiString& text, std::int64_t range) override;
  void StepLoadProgress(std::int64_t position) override;
  void EndLoadProgress(bool full) override;
  std::int64_t LoadProgressScale = 1;

  // ---- IMessageBoxHost
  bool ApplicationTerminating() override { return IsTerminating(); }
  AnsiString ApplicationTitle() override;
  void AfterMessageBox() override { RequestUIUpdate(); }
  void SetSpellcheckSuspended(bool suspended) override;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  // Keys that no control of the window used: Alt with a menu's letter opens that menu, F10
  // the menu bar (the hot keys had them first).
  void keyPressEvent(QKeyEvent* e) override;

 private:
  class TUiServices;
  class TDocFormHost;
  void OnSubWindowActivated(QMdiSubWindow* window);
  // Removes the MDI children of documents that are no longer open.
  void DropClosedDocWindows();
  void CloseAllDocs();

  platform::Application& app_;
  TProgramParts& parts_;
  TCommandManager& commands_;
  QMdiArea* mdi_ = nullptr;
  struct TChild {
    QMdiSubWindow* Window = nullptr;
    bool Owned = false;  // made here (not by the document window services)
  };
  std::map<TDoc*, TChild> windows_;
  std::unique_ptr<TDocWindows> docWindows_;
  std::unique_ptr<TMainMenu> mainMenu_;
  std::map<TMainDialog, QFileDialog*> dialogs_;
  std::unique_ptr<TUiServices> uiServices_;
  std::unique_ptr<TDocMouseServices> docMouse_;  // the document windows' mouse
  std::unique_ptr<TProgramHeaderFooterServices> headerFooter_;  // header/footer editing's services
  std::unique_ptr<THotKeyInput> hotKeyInput_;
  std::unique_ptr<TProgramHotKeysDialog> hotKeysDialog_;
  // The bars and the side panel, registered in their slots while the window lives.
  TProgramPartScope<IStatusBar> statusBar_;
  TProgramPartScope<IDocBar> docBar_;
  TProgramPartScope<ISidePanel> sidePanel_;
  std::unique_ptr<TSaveDialogServices> saveDialog_;
  std::unique_ptr<TDocFormHost> docFormHost_;
  platform::TServiceScope services_;  // the main window's services, registered for its life
  bool closeAllowed_ = false;
  std::int32_t loadedState_ = 0;  // the window state LoadPlacement applied
};

// The main window (nullptr before the start-up creates it and after the shut-down frees it).
TMainForm* GetMainForm();
