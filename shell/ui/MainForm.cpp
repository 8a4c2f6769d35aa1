/*
 * Runs the program's main window: it holds the document windows in an MDI area and ties the menu,
 * bars, file dialogs, timers and session events to the command manager and the document
 * dispatcher. The constructor builds the parts, installs the application hooks and registers
 * itself and its helper objects in service slots; the destructor takes this down, hooks first. A
 * map from document to MDI child links the two sides, so activating a child sets the dispatcher's
 * active document and a closed document loses its child. Menu lists are read on demand through
 * callbacks, and changes are announced by setting command manager flags and requesting a UI
 * update. Closing runs through one chain of questions, shared by the close button and the end of
 * the session, before anything is shut down.
 */
#include "shell/ui/MainForm.h"
#include "services/HelpManager.h"
#include "services/ui/CheckUpdateForm.h"
#include "services/ui/HelpWindow.h"
#include "shell/ui/ClipBankPart.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>

#include <algorithm>
#include <filesystem>

#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "foundation/CommandLine.h"
#include "foundation/Files.h"
#include "foundation/ShortcutFiles.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Startup.h"
#include "foundation/StrUtils.h"
#include "foundation/SystemHelpers.h"
#include "platform/Sound.h"
#include "platform/qt/Application.h"
#include "foundation/ui/Keys.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/ui/DocMouseServices.h"
#include "shell/ui/HeaderFooterCommands.h"
#include "shell/HotKeys.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/HotKeyDialogs.h"
#include "shell/ui/HotKeyInput.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/SaveDialogServices.h"
#include "dialogs/ExFileDialogs.h"
#include "docmanager/DocProject.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// The favourites of the folder: every "*.lnk" file of it and of its sub-folders, relative to
// it, and every empty sub-folder with a trailing "/". Links and folders are not followed
// outside it, and a very large or deep tree is cut short.
std::vector<AnsiString> ListFavoriteLinks(const AnsiString& folder) {
  namespace fs = std::filesystem;
  std::vector<AnsiString> links;
  if (folder.empty()) return links;
  constexpr std::size_t kMaxLinks = 2000;
  constexpr int kMaxDepth = 16;
  // One error code serves the file system calls made with it, so a folder that can't be read ends
  // its own loop instead of throwing out of the menu code.
  std::error_code ec;
  const fs::path root(folder);
  // A lambda can't name itself, so it gets itself as its first parameter and passes that on when
  // it goes one folder deeper.
  auto walk = [&](auto& self, const fs::path& dir, int depth) -> void {
    bool any = false;
    std::vector<fs::path> entries;
    // The number of entries read per folder is capped here as well, before the sort, so that one
    // huge folder can't make the menu slow; the link limit alone would apply too late for that.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end && entries.size() < kMaxLinks; it.increment(ec))
      entries.push_back(it->path());
    // The directory iterator gives no particular order; sorting keeps the menu the same from one
    // listing to the next.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& p : entries) {
      if (links.size() >= kMaxLinks) return;
      // symlink_status looks at the entry itself and not at what it points to, so a symbolic link
      // is neither a directory nor a regular file below and is passed over. This also prevents
      // endless loops through links.
      const fs::file_status st = fs::symlink_status(p, ec);
      if (fs::is_directory(st) && depth < kMaxDepth) {
        any = true;
        self(self, p, depth + 1);
      } else if (fs::is_regular_file(st) && p.extension() == ".lnk") {
        any = true;
        links.push_back(fs::relative(p, root, ec).generic_string());
      }
    }
    // A folder counts as empty when it yielded no link and no sub-folder to enter, even if it
    // holds other files. With the root at depth 0, an empty "Work/Old" is listed as "Work/Old/",
    // while an empty root gives no entry at all.
    if (!any && depth > 0) links.push_back(fs::relative(dir, root, ec).generic_string() + "/");
  };
  walk(walk, root, 0);
  return links;
}

// Set by the constructor and cleared by the destructor; it doesn't own the window, and GetMainForm
// returns null outside that time.
TMainForm* TheMainForm = nullptr;
// Starts true and falls in StartUpComplete. Until then resizeEvent leaves the toolbars alone.
bool StartUpFlag = true;
bool EmergencyFlag = false;

// The posted start-up-complete message.
const QEvent::Type StartUpCompleteEvent = static_cast<QEvent::Type>(QEvent::User + WM_STARTUPCOMPLETE);

const char PictureOpenFilter[] =
    "Windows Bitmaps (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|JPEG File "
    "Interchange Format (*.jpg;*.jpeg)|*.jpg;*.jpeg|CompuServe GIF (*.gif)|*.gif|Portable Network Graphics "
    "(*.png)|*.png|Tag Image File Format (*.tif;*.tiff)|*.tif;*.tiff|Kodak Photo CD (*.pcd)|*.pcd|Zsoft Paint "
    "Brush (*.pcx)|*.pcx|Truevision Targa (*.tga)|*.tga|All Picture "
    "Types|*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff;*.pcd;*.pcx;*.tga|All Files (*.*)|*.*";
const char PictureSaveFilter[] =
    "Windows Bitmaps (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|JPEG File "
    "Interchange Format (*.jpg;*.jpeg)|*.jpg;*.jpeg|CompuServe GIF (*.gif)|*.gif|Portable Network Graphics "
    "(*.png)|*.png|Tag Image File Format (*.tif;*.tiff)|*.tif;*.tiff";
const char ProjectFilter[] = "Quorvell Document Project (*.qrvp)|*.qrvp";

// One entry per line of PictureSaveFilter, in the same order; PictureFilterExtension uses the
// filter's position as the index, so both lists must be changed together.
const char* const SavePictureExtensions[] = {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif"};

QString Q(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The file name's completer lists its matches in a window of its own, which is no part of the
// dialog: it goes when the dialog closes, and a completion that the folder listing finishes
// later (the list was empty while the folder was being read) completes for no field, so the
// list never stays over the document. The field takes its completer back when the dialog
// shows again.
class TNameCompleterGuard : public QObject {
 public:
  // The dialog is the guard's parent, so Qt deletes the guard with it and the stored reference
  // can't outlive the dialog.
  explicit TNameCompleterGuard(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Both exits return false, so the dialog still handles its own show and hide events; the guard
    // just adds to them.
    if (watched != &dialog_ || (e->type() != QEvent::Show && e->type() != QEvent::Hide)) return false;
    for (QLineEdit* edit : dialog_.findChildren<QLineEdit*>()) {
      QCompleter* completer = edit->completer();
      if (completer == nullptr) continue;
      if (e->type() == QEvent::Show) {
        completer->setWidget(edit);
      } else {
        // The list is hidden before the field is taken away, because a completer without a widget
        // would no longer close its popup for that field.
        if (QAbstractItemView* list = completer->popup()) list->hide();
        completer->setWidget(nullptr);
      }
    }
    return false;
  }

 private:
  QFileDialog& dialog_;
};

}  // namespace

// Dialog() picks the row by the numeric value of TMainDialog, so the rows must stay in the order
// of that enumeration. An empty title leaves the dialog's title unset here, and an empty filter is
// replaced by the built document filter when the dialog is made.
const TMainDialogInfo MainDialogs[9] = {
    {TMainDialog::OpenDoc, "OpenDocDlg", "Open Document", "rtf", "", true, true, true},
    {TMainDialog::OpenPic, "OpenPicDlg", "Open Picture", "", PictureOpenFilter, true, true, true},
    {TMainDialog::SaveAs, "SaveAsDlg", "", "rtf", "", false, false, true},
    {TMainDialog::SavePict, "SavePictDlg", "Save Picture As", "bmp", PictureSaveFilter, false, false, true},
    {TMainDialog::SaveAsZip, "SaveAsZipDlg", "Save Document(s) As Zip...", "zip", "Zip Files (*.zip)|*.zip|", false,
     false, false},
    {TMainDialog::SaveAsWeb, "SaveAsWebDlg", "Save Document As Web Page...", "htm",
     "Web Page (*.htm; *.html)|*.htm;*.html", false, false, false},
    {TMainDialog::SaveAsEbook, "SaveAsEbookDlg", "Save Document As eBook...", "epub", "eBook (*.epub)|*.epub", false,
     false, false},
    {TMainDialog::OpenDocProject, "OpenDocProjectDlg", "Open Document Project", "qrvp", ProjectFilter, true, true,
     false},
    {TMainDialog::SaveDocProject, "SaveDocProjectDlg", "Save Document Project As...", "qrvp", ProjectFilter, false,
     false, false},
};

bool StartUpInProgress() { return StartUpFlag; }
// The flag here and the one behind SetStartupInProgress are set together; changing StartUpFlag
// alone would let the two disagree.
void SetStartUpInProgress(bool inProgress) {
  StartUpFlag = inProgress;
  SetStartupInProgress(inProgress);
}
bool InEmergencyClose() { return EmergencyFlag; }
void SetInEmergencyClose(bool on) { EmergencyFlag = on; }
TMainForm* GetMainForm() { return TheMainForm; }

// Turns a filter of "text|patterns" pairs into Qt's form, one string per pair. "Web Page (*.htm;
// *.html)|*.htm;*.html" becomes "Web Page (*.htm *.html)". A part left over without a partner, as
// after the final bar of "Zip Files (*.zip)|*.zip|", is ignored. A pair with a blank text is
// dropped, which moves the later filters up one position.
QStringList QtNameFilters(const AnsiString& filter) {
  QStringList result;
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i].trimmed();
    if (text.isEmpty()) continue;
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    patterns.removeAll(QString());
    // Qt takes the patterns from the brackets at the end, so the pattern list already in the text
    // is cut off before the real one is added. A text that starts with its last bracket is kept,
    // as nothing would be left of it.
    if (text.endsWith(QLatin1Char(')'))) {
      const qsizetype open = text.lastIndexOf(QLatin1Char('('));
      if (open > 0) text = text.left(open).trimmed();
    }
    result << text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

// Gives the bare file name with the new extension: "/docs/Letter.rtf" with "htm" becomes
// "Letter.htm". An empty name stays empty, which tells the caller to leave the field as it is,
// instead of offering a name made of an extension alone.
AnsiString NameForFilterChange(const AnsiString& currentName, const AnsiString& extension) {
  AnsiString name = ExtractFileName(currentName);
  if (name.empty()) return name;
  return RemoveFileExt(name) + "." + extension;
}

// Works out the bounds of the full-screen window from the elements in the set that stay visible.
// For a 1920 by 1080 place at 0,0 with an empty set, FrameWidth 8, FrameHeight 30, MenuHeight 22
// and no auto-hide taskbar, the steps give Left -8, Top -20, Width 1936 and Height 1130, before
// room is left for an auto-hide taskbar.
TMaxPlace FullScreenPlace(TMaxPlace p, std::uint8_t set, const TFullScreenMetrics& m) {
  if ((set & fsTaskbar) != 0) {
    p.Left = m.MonitorOrigin.x + m.WorkArea.left;
    p.Top = m.MonitorOrigin.y + m.WorkArea.top;
    p.Width = m.WorkArea.right - m.WorkArea.left;
    p.Height = m.WorkArea.bottom - m.WorkArea.top;
  }
  // With nothing but the taskbar kept, or nothing at all, the frame is pushed past the screen
  // edges. The edge where an auto-hide taskbar waits is left out, because a window lying over it
  // would keep the taskbar from coming up.
  if ((set & ~fsTaskbar) == 0) {
    if (m.AutoHideTaskbar != TScreenEdge::Left) {
      p.Left -= m.FrameWidth;
      p.Width += m.FrameWidth;
    }
    if (m.AutoHideTaskbar != TScreenEdge::Right) p.Width += m.FrameWidth;
    if (m.AutoHideTaskbar != TScreenEdge::Bottom) p.Height += m.FrameHeight;
  }
  // Without the main menu the window moves up by the menu's height less 2 pixels and grows by the
  // same amount, so the bottom edge stays where it was.
  if ((set & fsMainMenu) == 0) {
    p.Top -= m.MenuHeight - 2;
    p.Height += m.MenuHeight - 2;
  }
  LeaveRoomForAutoHideTaskbar(p.Left, p.Top, p.Width, p.Height);
  return p;
}

// An index that belongs to no format gives an empty extension, on which the save dialog leaves the
// typed name unchanged.
AnsiString SaveFilterExtension(int filterIndex) {
  const TDocFormat format = SaveFilterIndexToFormat(filterIndex);
  return format >= 0 ? FormatExtension(format) : AnsiString();
}

AnsiString PictureFilterExtension(int filterIndex) {
  // Filter indexes count from 1: index 1 gives "bmp", 7 gives "tif", and 0 or 8 gives an empty
  // string. Index 0 does occur, as Dialog() computes it for a filter that isn't in its list.
  if (filterIndex < 1 || filterIndex > static_cast<int>(std::size(SavePictureExtensions))) return {};
  return SavePictureExtensions[filterIndex - 1];
}

// ---------------------------------------------------------------------------------------------

int MonitorCell(int centre, int screenSize) {
  // An unknown screen size would divide by zero below; the origin is the answer then.
  if (screenSize <= 0) return 0;
  // Integer division cuts towards zero, so negative centres need the extra step down. With a 1920
  // wide screen, a centre at 2500 gives cell 1 and 1920; a centre at -500 gives 0, corrected to
  // -1, and so -1920; exactly -1920 divides evenly and is not corrected.
  int cell = centre / screenSize;
  if (centre < 0 && centre % screenSize != 0) --cell;  // rounded down
  return cell * screenSize;
}

class TMainForm::TUiServices final : public TCommandUiServices {
 public:
  TUiServices(TMainForm& form, TCommandManager& commands) : TCommandUiServices(commands), form_(form) {}
  TPoint PrimaryScreenSize() override {
    if (QScreen* s = QGuiApplication::primaryScreen()) return {s->size().width(), s->size().height()};
    // Without a primary screen a fixed size is given, so that callers who divide by it or centre
    // on it still get positive numbers.
    return {1024, 768};
  }
  // The top-left corner of the primary-screen-sized cell that holds the window's centre.
  TPoint MainScreenOrigin() override {
    const TPoint screen = PrimaryScreenSize();
    // The centre decides and not the corner, so a window that hangs a little over the edge still
    // belongs to the screen that shows most of it.
    const QRect g = form_.frameGeometry();
    return {MonitorCell(g.x() + g.width() / 2, screen.x), MonitorCell(g.y() + g.height() / 2, screen.y)};
  }
  // The hot-key manager.
  AnsiString HotKeyToText(THotKeyCode key) override { return THotKeyManager::KeyToText(key); }
  bool IsChordPrefix(THotKeyCode key) override { return HotKeyManager().IsFirstStroke(key); }
  bool HandleHotKeyDown(int virtualKey, std::uint8_t modifiers) override {
    return HotKeyManager().CnKeyDown(modifiers, virtualKey) != 0;
  }
  void RegisterEscapeHotKey() override { HotKeyManager().RegisterEscapeHotKey(); }
  void UnregisterEscapeHotKey() override { HotKeyManager().UnregisterEscapeHotKey(); }
  TPoint PlaceFormAtBottom(int width, int height, bool aboveStatusBar) override {
    const QRect g = form_.frameGeometry();
    const int bottom = g.y() + g.height() - (aboveStatusBar ? 0 : 0);
    return {g.x() + (g.width() - width) / 2, bottom - height};
  }
  // The dialogs' help: the help manager's page of the context in the help window, which lives
  // as long as the main window.
  void ShowHelpTopic(std::int32_t context) override { GetHelpManager().ShowTopic(context); }
  // The menus' and the document windows' command pictures (shell/ui/MainMenu.h).
  int ToolbarImageIndex(TCommandId command) override { return MenuPictureIndex(command); }
  void DrawToolbarImage(platform::TCanvas& canvas, int index, int x, int y, bool grayed) override {
    DrawMenuPicture(canvas, index, x, y, grayed);
  }
  bool ToolbarComboBoxHints() override { return ToolbarManager().Option(TToolbarOption::ComboBoxHints); }
  // The destructor's body runs before the members are destroyed, so the help manager is freed
  // while helpViewer_ still exists.
  ~TUiServices() override { FreeHelpManager(); }

 private:
  TMainForm& form_;
  THelpWindowViewer helpViewer_;
};

// The document windows' commands run through the command manager with their document as the
// target; the context-menu key opens the menu of a right press at the caret.
class TMainForm::TDocFormHost final : public IDocFormHost {
 public:
  // The registration is a member, so the host is reachable through its slot just as long as this
  // object lives; the destructor of the main window ends it by resetting docFormHost_.
  explicit TDocFormHost(TCommandManager& commands) : commands_(commands), registration_(DocFormHostSlot, *this) {}
  void RunCommand(TDocForm& form, int command) override {
    // The scope has to be a named local: it must last until Execute has returned, so that the
    // command acts on this window's document and not on whichever one is the target otherwise.
    TCommandManager::TTargetDocScope scope(commands_, form.Doc);
    commands_.Execute(command);
  }
  void RunCommandWithParam(TDocForm& form, int command, const void* param) override {
    TCommandManager::TTargetDocScope scope(commands_, form.Doc);
    commands_.ExecuteWithParam(command, param);
  }
  void ContextMenu(TDocForm& form, TPoint client) override { form.KeyboardContextMenu(client); }

 private:
  TCommandManager& commands_;
  platform::TScopedService<IDocFormHost> registration_;
};

TMainForm::TMainForm(platform::Application& app, TProgramParts& parts, TCommandManager& commands)
    : app_(app),
      parts_(parts),
      commands_(commands),
      statusBar_(parts, StatusBarSlot, nullptr),
      docBar_(parts, DocBarSlot, nullptr),
      sidePanel_(parts, SidePanelSlot, nullptr) {
  // Set first, so that code called while the parts are being made can already find the window
  // through GetMainForm.
  TheMainForm = this;
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(Q(ApplicationTitle()));
  setMinimumSize(MainWindowMinSize, MainWindowMinSize);
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setCentralWidget(mdi_);
  // The hot keys work from the main window itself, its MDI area (while no document is open)
  // and its menu bar as well; the document windows hand their keys over themselves.
  TKeyHandoff::Install();
  SetAllowHotKeys(this, true);
  SetAllowHotKeys(mdi_, true);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });
  // The document windows are made in the MDI area; the commands they run go through the
  // command manager with their document as the target.
  docWindows_ = std::make_unique<TDocWindows>(*mdi_);
  docFormHost_ = std::make_unique<TDocFormHost>(commands_);

  // The document bar, the status bar (with its progress bar) and the side panel.
  docBar_.Create(parts_.DocBar);
  statusBar_.Create(parts_.StatusBar);
  sidePanel_.Create(parts_.SidePanel);
  if (parts_.Trace) parts_.Trace("+MainForm");

  // The application's hooks.
  app_.SetIdleHandler([this] { AppIdle(); });
  app_.SetExceptionHandler([this](const std::string& m) { AppException(m); });
  app_.SetTimerHandler([this](int id) { TimerTick(id); });
  // Both clocks start at the present moment; from zero, IdleFor would report a long quiet time
  // right after the start.
  SafeguardTick = app_.Ticks();
  LastUserAction = app_.Ticks();
  // Timer 11 is left out because it runs on demand through SetTimer11Needed; the others tick from
  // here until the destructor.
  for (const TMainTimer& t : MainTimers)
    if (t.Id != 11) app_.SetTimer(t.Id, t.PeriodMs);

  // A change of the clipboard: the idle pass looks at it once the user is quiet.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    // While the program ends there must be no new work for the idle pass. Otherwise the change is
    // just noted, and stamped as a user action so that the quiet time starts again with every
    // change.
    if (IsTerminating() || InEmergencyClose()) return;
    commands_.Flags |= cfClipboardChanged;
    ClipboardChanged = true;
    StampUserAction();
    RequestUIUpdate();
  });
  // The end of the session asks like closing the window, then saves and closes everything.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    // Cancelling tells the session manager that the user refused, for example at a document's save
    // question, and the session should go on.
    if (!QueryEndSession()) manager.cancel();
  });

  // Made before the registrations below, which hand out a reference to the object.
  uiServices_ = std::make_unique<TUiServices>(*this, commands_);
  services_.Register(MainWindowServicesSlot, *this);
  services_.Register(ShellServicesSlot, *this);
  services_.Register(DocDispatcherHostSlot, *this);
  services_.Register(MessageBoxHostSlot, *this);
  services_.Register(UiServicesSlot, *uiServices_);
  // The save commands' file dialog is the Save As dialog.
  saveDialog_ = std::make_unique<TSaveDialogServices>(*this);
  // One object answers for three slots, so the destructor must clear the registrations before it
  // resets saveDialog_.
  services_.Register(SaveCommandServicesSlot, *saveDialog_);
  services_.Register(SaveSelectionServicesSlot, *saveDialog_);
  services_.Register(PasswordServicesSlot, *saveDialog_);
  hotKeyInput_ = std::make_unique<THotKeyInput>(HotKeyManager());
  hotKeysDialog_ = std::make_unique<TProgramHotKeysDialog>();

  // The main menu; its generated lists come from the dispatcher.
  TMenuSources sources;
  // Names in the generated lists take at most 300 pixels of the menu font.
  // (Not menuBar(): that would make a bar of its own in place of the holder.)
  const auto fitToMenu = [this](const AnsiString& name, bool fullPaths) {
    // A name may be measured before mainMenu_ is set; the window's own font stands in for the
    // bar's font then.
    const QFontMetrics metrics(mainMenu_ ? mainMenu_->Bar().font() : font());
    const TTextWidth width = [&metrics](const AnsiString& t) { return metrics.horizontalAdvance(Q(t)); };
    return FitPathToWidth(name, width, RecentDocsMenuWidth, fullPaths);
  };
  // The window list shows each window's caption as it stands, shortened.
  sources.WindowCaptions = [this, fitToMenu] {
    // The captions follow the dispatcher's document order, and ActiveWindow below returns an index
    // into that same order; the two must keep counting alike, or the menu would mark the wrong
    // window. A document without a child window is listed by its file name.
    std::vector<AnsiString> captions;
    if (TDocDispatcher* d = GetDocDispatcher())
      for (std::int32_t i = 0; i < d->DocCount(); ++i) {
        QMdiSubWindow* w = SubWindowOf(d->Doc(i));
        captions.push_back(
            fitToMenu(w != nullptr ? QToAnsi(w->windowTitle()) : ExtractFileName(d->Doc(i)->FileName), true));
      }
    return captions;
  };
  sources.ActiveWindow = [] {
    TDocDispatcher* d = GetDocDispatcher();
    if (d == nullptr) return -1;
    for (std::int32_t i = 0; i < d->DocCount(); ++i)
      if (d->Doc(i) == d->GetActiveDoc()) return static_cast<int>(i);
    return -1;
  };
  // The recent documents: full paths or file names by the FullPaths setting.
  sources.RecentDocs = [fitToMenu] {
    TDocDispatcher* d = GetDocDispatcher();
    if (d == nullptr) return std::vector<AnsiString>{};
    const TOptions* options = Options();
    const bool fullPaths = options != nullptr && options->General.FullPaths;
    std::vector<AnsiString> names;
    for (const AnsiString& name : d->RecentDocFiles().Items) names.push_back(fitToMenu(name, fullPaths));
    return names;
  };
  sources.FavoriteLinks = [] { return ListFavoriteLinks(FavoritesFolder()); };
  sources.FavoriteName = [](const AnsiString& link) {
    // The name shown is that of the file the link points to; a link that can't be resolved shows
    // its own file name. The folder and the link are joined as they are, so the folder name must
    // bring its own separator.
    AnsiString target;
    ResolveShortcut(FavoritesFolder() + link, target);
    return target.empty() ? ExtractFileName(link) : ExtractFileName(target);
  };
  sources.OpenFavorite = [](const AnsiString& link) {
    TDocDispatcher* d = GetDocDispatcher();
    AnsiString target;
    ResolveShortcut(FavoritesFolder() + link, target);
    // The sound belongs to a success: an unresolved link, a missing dispatcher or a failed opening
    // passes in silence.
    if (d != nullptr && !target.empty() && d->OpenFile(target)) platform::PlaySoundEvent(seOpenDocument);
  };
  sources.ClipHistory = [] {
    TProgramClipBank* bank = ProgramClipBank();
    return bank != nullptr ? bank->HistoryCaptions() : std::vector<AnsiString>{};
  };
  sources.ClipHistoryVersion = [] {
    TProgramClipBank* bank = ProgramClipBank();
    return bank != nullptr ? bank->HistoryVersion() : 0u;
  };
  sources.PasteClipHistory = [](int index) {
    TProgramClipBank* bank = ProgramClipBank();
    TDocDispatcher* d = GetDocDispatcher();
    TDoc* doc = d != nullptr ? d->GetActiveDoc() : nullptr;
    // A paste needs the bank, an active document and an index that isn't negative; the sign is
    // checked before the cast, which would turn -1 into a huge position.
    if (bank != nullptr && doc != nullptr && index >= 0) bank->PasteHistoryItem(*doc, static_cast<std::size_t>(index));
  };
  sources.OpenRecentDoc = [](int index) {
    TDocDispatcher* d = GetDocDispatcher();
    if (d == nullptr) return;
    // The list is copied, so the name handed to OpenDoc stays valid even if opening a document
    // reorders the recent files. The index is the position in the menu, which was filled from the
    // same list.
    const std::vector<AnsiString> names = d->RecentDocFiles().Items;
    if (index >= 0 && static_cast<std::size_t>(index) < names.size() &&
        d->OpenDoc(names[static_cast<std::size_t>(index)], dfDetect, 0))
      platform::PlaySoundEvent(seOpenDocument);
  };
  sources.BarMenusMade = [](QMenu* docBarMenu, QMenu* statusBarMenu) {
    DocBar().SetPopupMenu(docBarMenu);
    StatusBar().SetPopupMenu(statusBarMenu);
  };
  // The bar sits in a plain holder: the maximised document windows keep their own title bars
  // and the main window its caption (a bare menu bar would take both over).
  auto* holder = new QWidget(this);
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(holder);
  bar->setObjectName(QStringLiteral("MainMenu"));
  SetAllowHotKeys(bar, true);
  holderLayout->addWidget(bar);
  // The toolbar manager stacks the toolbars' first rows here, right under the menu bar.
  holderLayout->setSpacing(0);
  auto* toolbarArea = new QWidget(holder);
  toolbarArea->setObjectName(QStringLiteral("ToolbarArea"));
  auto* toolbarLayout = new QVBoxLayout(toolbarArea);
  toolbarLayout->setContentsMargins(0, 0, 0, 0);
  toolbarLayout->setSpacing(0);
  holderLayout->addWidget(toolbarArea);
  // The holder becomes the window's menu widget, so menuWidget()->height() in changeEvent measures
  // the menu bar and the toolbar rows together.
  setMenuWidget(holder);
  // The callbacks move into the menu here, so all of them must be set before this line.
  mainMenu_ = std::make_unique<TMainMenu>(*bar, commands_, std::move(sources));
  mainMenu_->BuildMainMenu(false);

  // The document windows' mouse: pointer tool, context-menu popups, link and zoom commands.
  docMouse_ = std::make_unique<TDocMouseServices>(*this, commands_);
  // Header/footer editing runs its commands through the command manager.
  headerFooter_ = std::make_unique<TProgramHeaderFooterServices>(commands_);
}

// Takes the window down in a fixed order. The signals, timers and handlers go first, because their
// callbacks hold this window; then the service registrations, and after them the objects that
// stood behind those, the document windows, the dialogs and the bars.
TMainForm::~TMainForm() {
  // Closing the window as a plain widget hides the MDI area, whose signals must no longer
  // reach this half-destroyed window.
  QObject::disconnect(mdi_, nullptr, this, nullptr);
  // Goes through the whole table, timer 11 included, since it may be running at this moment.
  for (const TMainTimer& t : MainTimers) app_.KillTimer(t.Id);
  app_.SetIdleHandler(nullptr);
  app_.SetTimerHandler(nullptr);
  app_.SetExceptionHandler(nullptr);
  services_.Clear();
  saveDialog_.reset();
  // The MDI children of documents still open go with the window; their documents keep no
  // reference to them.
  for (auto& [doc, child] : windows_)
    if (child.Owned) delete child.Window;
  windows_.clear();
  docFormHost_.reset();
  docMouse_.reset();
  docWindows_.reset();
  // The dialogs are also children of the window. Deleting one removes it from its parent, so Qt
  // doesn't delete it a second time.
  for (auto& [kind, dialog] : dialogs_) delete dialog;
  dialogs_.clear();
  sidePanel_.Free();
  docBar_.Free();
  statusBar_.Free();
  if (parts_.Trace) parts_.Trace("-MainForm");
  if (TheMainForm == this) TheMainForm = nullptr;
}

// Makes each dialog at its first request and keeps it in dialogs_ until the window goes, so later
// calls return the same object with its state.
QFileDialog& TMainForm::Dialog(TMainDialog kind) {
  // A reference to the map's slot, which is null when the kind is new; assigning the dialog
  // further down fills the map.
  QFileDialog*& dialog = dialogs_[kind];
  if (dialog != nullptr) return *dialog;
  const TMainDialogInfo& info = MainDialogs[static_cast<int>(kind)];
  const bool pictureDialog = kind == TMainDialog::OpenPic || kind == TMainDialog::SavePict;
  TExOpenDialog* ex = info.Open ? new TExOpenDialog(this, info.Preview, pictureDialog)
                                : new TExSaveDialog(this, info.Preview, pictureDialog);
  // The history lists belong to the dispatcher and are attached once, when the dialog is made.
  // Both picture dialogs share one list, while documents keep separate lists for opening and
  // saving.
  if (TDocDispatcher* d = GetDocDispatcher())
    ex->FolderHistory = pictureDialog ? &d->PictureFolders()
                        : info.Open   ? &d->OpenDocFolders()
                                      : &d->SaveDocFolders();
  dialog = ex;
  dialog->setObjectName(QString::fromLatin1(info.Name));
  // Qt's own dialog: the save dialog's type change needs its filterSelected signal.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  new TNameCompleterGuard(*dialog);
  if (info.Title[0] != 0) dialog->setWindowTitle(QString::fromLatin1(info.Title));
  dialog->setDefaultSuffix(QString::fromLatin1(info.DefaultExt));
  if (info.Open) {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(info.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Clearing the option lets the user create folders and rename files in the save dialogs.
    dialog->setOption(QFileDialog::ReadOnly, false);
  }
  AnsiString filter = info.Filter;
  if (filter.empty()) filter = info.Open ? BuildOpenFilter() : BuildSaveFilter();
  dialog->setNameFilters(QtNameFilters(filter));
  if (kind == TMainDialog::SaveAs || kind == TMainDialog::SavePict) {
    const bool pictures = kind == TMainDialog::SavePict;
    // Changing the file type renames the file in the dialog to match. The lambda takes a copy of
    // the pointer, not of the reference to the map's slot, and with the dialog as context the
    // connection ends when the dialog is deleted.
    connect(dialog, &QFileDialog::filterSelected, dialog, [this, dialog, pictures](const QString& selected) {
      // Qt counts filters from 0 and the extension tables from 1. In the picture dialog "Enhanced
      // Metafile (*.emf)" is found at 1, becomes 2 and gives "emf"; a filter that isn't found
      // gives -1, becomes 0 and ends at the empty extension.
      const int index = static_cast<int>(dialog->nameFilters().indexOf(selected)) + 1;
      const AnsiString ext = pictures ? PictureFilterExtension(index) : SaveFilterExtension(index);
      if (ext.empty()) return;
      const QStringList chosen = dialog->selectedFiles();
      const AnsiString current = chosen.isEmpty() ? AnsiString() : AnsiString(chosen.first().toUtf8().constData());
      const AnsiString name = NameForFilterChange(current, ext);
      if (!name.empty()) dialog->selectFile(Q(name));
      // The low bytes of the mouse position are packed into one number, x below and y above: a
      // pointer at 300,200 gives 0x2C and 0xC8, together 0xC82C. This happens for documents and
      // not for pictures.
      if (!pictures) uiServices_->AddEntropy(static_cast<std::uint32_t>(QCursor::pos().x() & 0xFF) |
                                             static_cast<std::uint32_t>((QCursor::pos().y() & 0xFF) << 8));
    });
  }
  return *dialog;
}

// ---------------------------------------------------------------------------------------------
// Services

void TMainForm::SetTimer11Needed(bool needed) {
  // The one timer that the constructor doesn't start; with a period of 1 ms it should run no
  // longer than it is needed.
  if (needed)
    app_.SetTimer(11, 1);
  else
    app_.KillTimer(11);
}

// A modal dialog blocks the window's input without clearing its enabled state, so both are
// checked. Hand-over requests and the menu keys rely on this to stay out while a dialog is open.
bool TMainForm::IsMainWindowEnabled() { return isEnabled() && QApplication::activeModalWidget() == nullptr; }

bool TMainForm::IsToolbarVisible(int index) {
  return ToolbarManager().IsToolbarShown(index);
}

void TMainForm::StampUserAction() { LastUserAction = app_.Ticks(); }

AnsiString TMainForm::FirstHotKeyName(TCommandId command) { return HotKeyManager().FirstKeyText(command); }

bool TMainForm::IdleFor(std::uint32_t ms) const { return app_.Ticks() - LastUserAction >= ms; }

std::int32_t TMainForm::OpenDocCount() {
  TDocDispatcher* d = GetDocDispatcher();
  return d != nullptr ? d->DocCount() : 0;
}

// The codes are 0 for normal, 1 for minimised and 2 for maximised, the same ones StorePlacement
// writes for the main window. A document without a child window also gives 0, so 0 doesn't prove
// that a window exists.
std::uint8_t TMainForm::DocWindowState(TDoc* doc) {
  QMdiSubWindow* w = SubWindowOf(doc);
  if (w == nullptr) return 0;
  if (w->isMinimized()) return 1;
  return w->isMaximized() ? 2 : 0;
}

std::int32_t TMainForm::HyperlinksAtCaret(TDoc* doc) {
  // This is the size of the window's stored hit list as it stands; the entries aren't checked
  // against the document here.
  return doc != nullptr && doc->Window != nullptr ? static_cast<std::int32_t>(DocFormOf(*doc)->HitLists.Hyperlinks.size()) : 0;
}

bool TMainForm::IsTerminating() { return app_.Terminating(); }

AnsiString TMainForm::ApplicationTitle() { return "Quorvell 1.6"; }

QMdiSubWindow* TMainForm::SubWindowOf(TDoc* doc) const {
  const auto it = windows_.find(doc);
  return it != windows_.end() ? it->second.Window : nullptr;
}

TDoc* TMainForm::DocOfSubWindow(QMdiSubWindow* window) const {
  for (const auto& [doc, child] : windows_)
    if (child.Window == window) return doc;
  return nullptr;
}

void TMainForm::ShowDocWindow(TDoc& doc, bool maximise) {
  QMdiSubWindow* window = SubWindowOf(&doc);
  if (window == nullptr) {
    QWidget* widget = DocWindowWidgets().WidgetOf(doc);
    if (widget == nullptr) return;
    auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    // A widget that already sits in a child of this MDI area keeps that child, and its maker stays
    // responsible for it. Otherwise a new child is made and marked as owned, which is what later
    // allows this class to delete it.
    const bool owned = frame == nullptr || frame->mdiArea() != mdi_;
    if (owned) {
      frame = mdi_->addSubWindow(widget);
      // Qt would delete the child by itself on closing, leaving a dangling pointer in windows_;
      // deletion is left to the code that removes the map entry.
      frame->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    windows_[&doc] = TChild{frame, owned};
    window = frame;
  }
  // Comes after the map entry, through which the caption finds its window, and before the window
  // is shown, so it appears with its name.
  UpdateDocCaptions();
  if (maximise)
    window->showMaximized();
  else
    window->show();
  mdi_->setActiveSubWindow(window);
  // Set directly as well, because a child that is already active sends no activation signal and
  // OnSubWindowActivated wouldn't run.
  if (TDocDispatcher* d = GetDocDispatcher()) d->SetActiveDoc(&doc);
  RequestUIUpdate();
}

bool TMainForm::IsWindowMaximised(TDoc& doc) { return DocWindowState(&doc) == 2; }
bool TMainForm::IsWindowMinimised(TDoc& doc) { return DocWindowState(&doc) == 1; }

void TMainForm::RestoreWindowState(TDoc& doc) {
  if (QMdiSubWindow* w = SubWindowOf(&doc)) w->showNormal();
}

void TMainForm::HideClippyBankWindow(TDoc& doc) {
  const auto it = windows_.find(&doc);
  if (it == windows_.end()) return;
  const TChild child = it->second;
  // The entry goes before the window is touched, so a signal sent while it hides no longer leads
  // to this document. The copy above is needed because erasing destroys the entry.
  windows_.erase(it);
  child.Window->hide();
  if (child.Owned) {
    // Removing a child from the area doesn't delete it, so an owned child is deleted separately;
    // one that isn't owned stays with its maker.
    mdi_->removeSubWindow(child.Window);
    delete child.Window;
  }
}

void TMainForm::RebuildWindowMenu() {
  commands_.Flags |= cfWindowListChanged;
  DropClosedDocWindows();
  RequestUIUpdate();
}

void TMainForm::DropClosedDocWindows() {
  TDocDispatcher* d = GetDocDispatcher();
  for (auto it = windows_.begin(); it != windows_.end();) {
    // The key may point to a document that no longer exists, so it is handed over for comparison
    // and not dereferenced here. Without a dispatcher no document can be open, and every entry
    // goes.
    if (d == nullptr || !d->IsOpenDoc(it->first)) {
      // A window of the document window services goes with its document.
      const TChild child = it->second;
      it = windows_.erase(it);
      if (child.Owned) {
        mdi_->removeSubWindow(child.Window);
        delete child.Window;
      }
    } else {
      ++it;
    }
  }
}

void TMainForm::SetCommandTarget(TDoc* doc) { commands_.SetTargetDoc(doc); }

void TMainForm::ExecuteCommand(TDoc& doc, int command) {
  TCommandManager::TTargetDocScope scope(commands_, &doc);
  commands_.Execute(command);
}

void TMainForm::OnSubWindowActivated(QMdiSubWindow* window) {
  // Qt reports null when no child is active any more, for example when the area loses its
  // activation; the active document is kept then, so commands still have their target.
  if (window == nullptr) return;
  TDoc* doc = DocOfSubWindow(window);
  TDocDispatcher* d = GetDocDispatcher();
  // A child being added has no map entry yet, and one that is closing may outlast its document;
  // neither may become the active document.
  if (doc != nullptr && d != nullptr && d->IsOpenDoc(doc)) d->SetActiveDoc(doc);
  RequestUIUpdate();
}

// ---------------------------------------------------------------------------------------------
// Captions

void TMainForm::UpdateMainCaption() {
  const TDocDispatcher* d = GetDocDispatcher();
  if (d != nullptr && d->Project != nullptr)
    setWindowTitle(Q(FormatMessageText("%s - [Project \"%s\"]", {MainCaption, ProjectTitle(*d->Project)})));
  else
    setWindowTitle(Q(MainCaption));
}

void TMainForm::UpdateDocCaptions() {
  TDocDispatcher* d = GetDocDispatcher();
  if (d == nullptr) return;
  for (std::int32_t i = d->DocCount() - 1; i >= 0; --i) {
    TDoc* doc = d->Doc(i);
    QMdiSubWindow* w = SubWindowOf(doc);
    if (w == nullptr) continue;
    AnsiString caption = doc->FileName;
    if (doc->Flag(dsRestoredSafeCopy)) caption = FormatMessageText("%s (restored)", {caption});
    w->setWindowTitle(Q(caption));
  }
  // The window list in the menu shows these captions, so it has to be built again together with
  // the recent documents.
  commands_.Flags |= cfRecentDocsChanged | cfWindowListChanged;
  RequestUIUpdate();
}

// ---------------------------------------------------------------------------------------------
// Hand-over from other instances

std::int32_t TMainForm::HandleHandOver(std::uint8_t code, const AnsiString& name) {
  // A program that is ending, or that was started to print, takes no work from another instance; 0
  // is the answer for "no" and for requests that have no result.
  if (IsTerminating() || InEmergencyClose() || StartMode == clmPrint) return 0;
  TDocDispatcher* d = GetDocDispatcher();
  // A minimised window is restored first. If a modal dialog is open it is raised instead of the
  // main window, because it is the one that can take input.
  auto bringToFront = [this] {
    if (isMinimized()) showNormal();
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) top = this;
    top->raise();
    top->activateWindow();
  };
  switch (code) {
    case platform::hocRestore:
      bringToFront();
      return 0;
    case platform::hocCanTakeDocuments: {
      // The other instance asks this before it sends a name. The answer is no while a dialog runs,
      // at the limit of open documents, or while the user is dragging the mouse in the active
      // document.
      if (!IsMainWindowEnabled() || d == nullptr || d->DocCount() >= MaxOpenDocs) return 0;
      TDoc* active = d->GetActiveDoc();
      return active == nullptr || !active->IsMouseTracking() ? 1 : 0;
    }
    case platform::hocOpen:
    case platform::hocPrint: {
      // A name is outside data: a limited length, no NUL, and only while no dialog runs.
      if (name.empty() || name.size() > MaxHandOverFileName || name.find('\0') != AnsiString::npos) return 0;
      // Checked again for the opening itself, since a dialog may have appeared since the earlier
      // question and nothing forces the sender to ask it.
      if (!IsMainWindowEnabled() || d == nullptr) return 0;
      const bool opened = d->OpenFile(name);
      bringToFront();
      // A document that was handed over for printing is closed again once the print command
      // returns; after a failed opening neither command runs, so they can't hit another document.
      if (opened && code == platform::hocPrint) {
        commands_.Execute(cmPrintDocument);
        commands_.Execute(cmClose);
      }
      return opened ? 1 : 0;
    }
    case platform::hocIsMinimised:
      return isMinimized() ? 1 : 0;
    case platform::hocMinimise:
      showMinimized();
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up complete, closing

void TMainForm::PostStartUpComplete() { QCoreApplication::postEvent(this, new QEvent(StartUpCompleteEvent)); }

void TMainForm::StartUpComplete() {
  // Lowered first, so that a resize caused by anything below arranges the toolbars normally.
  SetStartUpInProgress(false);
  // With this switch QueryClose asks nothing, so the program starts and closes again without a
  // dialog.
  if (IsCommandLineSwitchSet(swShutDown)) {
    close();
    return;
  }
  if (const TOptions* o = Options(); o != nullptr && o->Internal.AdviseAtStartUp && CommandLineFiles.empty())
    TipsPending = true;
  if (GetActiveDoc() != nullptr) DocBar().Repaint();
  commands_.CollectNewCommands();
  if (OnStarted) OnStarted();
}

bool TMainForm::event(QEvent* e) {
  if (e->type() == StartUpCompleteEvent) {
    StartUpComplete();
    return true;
  }
  // The favourites are files that can change while another program is in front, so their menu is
  // marked for rebuilding when the window comes back.
  if (e->type() == QEvent::WindowActivate) {
    commands_.Flags |= cfFavoritesChanged;
    RequestUIUpdate();
  }
  return QMainWindow::event(e);
}

void TMainForm::keyPressEvent(QKeyEvent* e) {
  // Other modifier bits, such as the one for the numeric keypad, are masked out so that they don't
  // spoil the exact comparisons below.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // -1 stands for no menu key, 0 for F10 and any other value for the key pressed with Alt, so
  // Alt+F passes 'F', which is 70. If no menu answers to the key, it goes on to the normal
  // handling.
  int menuKey = -1;
  if (mods == Qt::AltModifier && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_Z) menuKey = e->key();
  if (mods == Qt::NoModifier && e->key() == Qt::Key_F10) menuKey = 0;
  if (menuKey >= 0 && mainMenu_ && IsMainWindowEnabled() && mainMenu_->OpenBarMenu(menuKey)) {
    e->accept();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

// Each step runs only if the ones before it agreed, and Closing is true while they run. The
// clipboard can refuse, and so can a project that fails to save, which keeps the program open
// rather than losing the project.
bool TMainForm::FormCloseQuery() {
  if (IsCommandLineSwitchSet(swShutDown)) return true;
  Closing = true;
  bool canClose = ProgramClipboard().CanClose();
  if (const TDocDispatcher* d = GetDocDispatcher(); canClose && d != nullptr && d->Project != nullptr)
    canClose = d->Project->SaveToFile(d->Project->FileName);
  // The monthly prompt; the program closes anyway, so a queued update needs nothing more.
  if (canClose && services::UpdateCheckDue()) ExecuteCheckUpdateDialog();
  // Full screen is left last, so a refusal doesn't disturb the display, and before QueryEndSession
  // stores the placement, which should hold the window's ordinary bounds.
  if (canClose && FullScreen) commands_.Execute(cmFullScreen);
  Closing = false;
  return canClose;
}

// Only asks and closes no document, so a refusal at any point leaves all documents open. The
// window's own questions follow once every document has agreed.
bool TMainForm::QueryClose() {
  if (!IsCommandLineSwitchSet(swShutDown)) {
    // Every document window is asked first, from the last.
    if (TDocDispatcher* d = GetDocDispatcher())
      for (std::int32_t i = d->DocCount() - 1; i >= 0; --i)
        if (!DocWindowWidgets().CloseQuery(*d->Doc(i))) return false;
  }
  return FormCloseQuery();
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // After QueryEndSession has agreed the flag is set, so the close that follows doesn't ask the
  // user a second time.
  if (!closeAllowed_ && !QueryClose()) {
    e->ignore();
    return;
  }
  e->accept();
  platform::Application::Quit(0);
}

bool TMainForm::QueryEndSession() {
  if (!QueryClose()) return false;
  // The placement is written into the options before they are saved, or the file would keep the
  // old one. The documents are closed after that, when all questions have been answered.
  StorePlacement();
  (void)OptionsHolder().SaveOptions();
  CloseAllDocs();
  closeAllowed_ = true;
  return true;
}

void TMainForm::LoadPlacement() {
  const TOptions* o = Options();
  if (o == nullptr) return;
  const TWindowSettings& w = o->Windows;
  // Back to the normal state first, so the size and position below become the bounds to which a
  // maximised window later returns.
  setWindowState(Qt::WindowNoState);
  const int width = std::max(w.MainWnd_cx, MainWindowMinSize), height = std::max(w.MainWnd_cy, MainWindowMinSize);
  // Without a stored position only the size is set, and the window system chooses the place.
  if (w.MainWnd_x == OptNotSet || w.MainWnd_y == OptNotSet)
    resize(width, height);
  else
    setGeometry(w.MainWnd_x, w.MainWnd_y, width, height);
  // A window stored as minimised, state 1, opens normally, so the program doesn't start out of
  // sight. The switches override the stored state, and if both are given the maximised one wins
  // because it is tested last.
  std::int32_t state = w.MainWnd_State == 2 ? 2 : 0;
  if (IsCommandLineSwitchSet(swRestored)) state = 0;
  if (IsCommandLineSwitchSet(swMaximized)) state = 2;
  // Kept for StorePlacement, which writes it back after a run with swPrintTo.
  loadedState_ = state;
  if (state == 2) setWindowState(Qt::WindowMaximized);
}

void TMainForm::StorePlacement() {
  TOptions* o = Options();
  if (o == nullptr) return;
  TWindowSettings& w = o->Windows;
  // The bounds the window has when it is neither maximised nor minimised.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  w.MainWnd_x = normal.x();
  w.MainWnd_y = normal.y();
  w.MainWnd_cx = normal.width();
  w.MainWnd_cy = normal.height();
  // A print run may show the window in a state the user never chose, so the state read at the
  // start is stored again instead of the present one.
  if (IsCommandLineSwitchSet(swPrintTo))
    w.MainWnd_State = loadedState_;
  else
    w.MainWnd_State = isMinimized() ? 1 : isMaximized() ? 2 : 0;
}

void TMainForm::CloseAllDocs() {
  // Closing from the end leaves the positions of the remaining documents unchanged. The count is
  // read anew each time, so the loop relies on CloseDoc removing the document.
  if (TDocDispatcher* d = GetDocDispatcher())
    while (d->DocCount() > 0) d->CloseDoc(d->Doc(d->DocCount() - 1), true);
  DropClosedDocWindows();
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // During the start the bars are still being set up, and at the end they may already be going, so
  // the toolbars are arranged only in between.
  if (!StartUpInProgress() && !IsTerminating()) {
    ToolbarManager().ArrangeToolbars();
    UpdateUI();
  }
}

void TMainForm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The size limit holds unless the program terminates or closes a document in an emergency.
  if (e->type() == QEvent::WindowStateChange) {
    const bool limits = !IsTerminating() && !InEmergencyClose();
    // Outside normal running the limit falls to zero, so the window can take any size while it is
    // being closed.
    setMinimumSize(limits ? QSize(MainWindowMinSize, MainWindowMinSize) : QSize(0, 0));
    // A maximised full-screen window takes the full-screen place.
    if (limits && FullScreen && isMaximized()) {
      // The place is computed once and reused until MinMaxStale is set again; whatever changes the
      // full-screen settings or the screen has to set it, or the old bounds return.
      if (MinMaxStale) {
        TFullScreenMetrics m;
        const TPoint origin = uiServices_->MainScreenOrigin();
        m.MonitorOrigin = origin;
        TRect work;
        if (GetDesktopWorkArea(work)) m.WorkArea = work;
        // The frame is the difference between the outer and inner sizes, both sides together: 1936
        // outside and 1920 inside give 16.
        m.FrameWidth = frameGeometry().width() - geometry().width();
        m.FrameHeight = frameGeometry().height() - geometry().height();
        m.MenuHeight = menuWidget() != nullptr ? menuWidget()->height() : 0;
        const TOptions* o = Options();
        const TPoint screen = uiServices_->PrimaryScreenSize();
        // Starts from the whole screen cell that holds the window's centre. Without options the
        // taskbar is kept visible.
        MinMaxCache = FullScreenPlace(TMaxPlace{origin.x, origin.y, screen.x, screen.y},
                                      o != nullptr ? o->View.FS_GUI : fsTaskbar, m);
        MinMaxStale = false;
      }
      setGeometry(MinMaxCache.Left, MinMaxCache.Top, MinMaxCache.Width, MinMaxCache.Height);
    }
  }
}
