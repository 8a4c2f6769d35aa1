// The main window's status bar: a row of panels describing the active document (caret
// position, modified state, insert/overwrite mode, status icons, language, spellchecking
// state, counts, file size, writing time and speed), or one simple text, optionally with a
// progress bar that long operations step from 0 to 24 (it never moves back). Panels only
// grow: a text that no longer fits widens its panel and the bar is rebuilt; the caret
// position panels shrink back when the view mode changes. Only a panel whose text changed is
// repainted.
#pragma once

#include <QPointer>
#include <QStatusBar>

#include <array>
#include <string>
#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "docfiles/DocSave.h"
#include "view/FieldServices.h"
#include "view/Pagination.h"
#include "shell/ui/ProgramParts.h"

class QMenu;
class QProgressBar;
class TBrowseStrListForm;
class TDoc;
class TMainForm;

// The status items, in the order of their numbers (bit i of the View option SBarPanels).
inline constexpr int StatusItemCount = 13;
inline constexpr std::array<int, StatusItemCount> StatusItemWidths = {50, 50, 52, 30, 50, 100, 35,
                                                                     60, 60, 60, 50, 50, 50};
inline constexpr bool StatusItemOwnerDrawn(int item) { return item == 4 || item == 6; }
inline constexpr std::uint16_t DefaultStatusPanels = 0x27F;
// The panel after the last item, which keeps the last item at its width.
inline constexpr int FillerPanelWidth = 10000;

// The simple modes.
inline constexpr std::uint8_t smPanels = 0;
inline constexpr std::uint8_t smProgress = 1;
inline constexpr std::uint8_t smText = 2;

// The progress bar's range: 0 to 24; a step of 25 shows it full.
inline constexpr int ProgressBarMax = 24;

struct TStatusBarState {
  std::int32_t Count = 0;
  std::uint8_t SavedMode = smPanels;
  AnsiString SavedText;
};

struct TProgressBarInfo {
  bool Saved = false;
  std::int32_t Position = 0;
  std::int32_t Total = 0;
  std::int32_t Done = 0;
  AnsiString Text;
  std::int32_t BarLeft = 0;
};

// One panel: its item (-1 the filler), width and text.
struct TStatusPanel {
  int Item = -1;
  int Width = 0;
  AnsiString Text;
};

// The hint of the spell state (0 when checking as you type is off), and of the panel of an
// item; empty when the item has none.
AnsiString SpellStateHint(int state);
AnsiString StatusItemHint(int item);
// "%.2d:%.2d:%.2d" of a writing time in milliseconds; "%d chars/min" (empty below 15 s or
// without typed characters).
AnsiString WritingTimeText(std::int64_t ms);
AnsiString WritingSpeedText(std::int32_t typed, std::int64_t ms);

// The icons the status bar draws: "STATB0" (safe copy), "STATB1" (restored from a safe copy),
// "STATB2" (encrypted), and the eleven 21-pixel frames of "SPLCHKSTAT". Drawn by the program
// once; the lower-left pixel of each is its transparent colour.
QImage StatusIconBitmap(int icon);
QImage SpellStateFrames();

class TStatusBar final : public QStatusBar, public IStatusBar {
  Q_OBJECT
 public:
  explicit TStatusBar(TMainForm& main);
  ~TStatusBar() override;

  // ---- IStatusBar
  bool Shown() override { return !isHidden(); }
  void Show() override { UpdateStatusPanels(); }
  void Hide() override { hide(); }
  void RefreshPanels() override { UpdateStatusPanels(); }
  void SaveState() override;
  void RestoreState() override;
  void ResetStateCounter() override { State.Count = 0; }
  void SetPopupMenu(QMenu* menu) override { menu_ = menu; }
  void SetStatusMode(std::uint8_t mode) override;
  void SetStatusText(const AnsiString& text) override;
  AnsiString GetStatusText() override { return simpleText_; }
  void StartProgress(std::int32_t total, const AnsiString& message) override;
  void StepProgress(std::int32_t done) override;
  void EndProgress(bool fill) override;
  void SaveProgress() override;
  void RestoreProgress() override;

  // ---- the panels
  void UpdateStatusPanels();
  int IndexOfPanel(int item) const;
  void SetPanelText(int item, const AnsiString& text);
  const std::vector<TStatusPanel>& Panels() const { return panels_; }
  // The panel's rectangle in the bar; the index of the panel at a point (-1: none).
  QRect PanelRect(int index) const;
  int PanelAt(QPoint p) const;
  QProgressBar* ProgressBar() const { return bar_; }
  // The shown item's hint at a point of the bar (empty: none).
  AnsiString HintAt(QPoint p);
  // The menu of the place (nullptr: none; a bookmark list opens by itself).
  QMenu* PopupMenuAt(QPoint p);
  // The bookmark list PopupMenuAt opened, while it is open.
  TBrowseStrListForm* BookmarkBrowser() const;
  // The double click's action at a point.
  void DoubleClickAt(QPoint p);
  // The text of an item for the document (the texts SetPanelText is given).
  AnsiString ItemText(int item, TDoc& doc);
  // The counts of items 7 to 9: the paragraphs not counted since they changed are counted
  // alone (their counts kept in the paragraph) for about budgetMs, the totals added up from
  // the paragraphs'. False when paragraphs are left for the next pass.
  bool UpdateCounts(TDoc& doc, std::uint32_t budgetMs = 100);
  std::int32_t CountedChars() const { return chars_; }
  std::int32_t CountedCharsWithSpaces() const { return charsWithSpaces_; }
  std::int32_t CountedWords() const { return words_; }

  std::uint8_t StatusMode = smPanels;
  TStatusBarState State;
  TProgressBarInfo ProgressInfo;
  std::int32_t ProgressTotal = 0;
  std::int32_t ProgressDone = 0;
  bool ProgressShown = false;
  std::uint16_t PanelSet = 0;
  std::uint8_t PanelViewKind = 1;
  std::array<std::int32_t, StatusItemCount> PanelWidths{};
  // How many panels were repainted (tests and benchmarks).
  std::uint64_t PanelRepaints = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void PlaceProgressBar();
  void DrawPanel(QPainter& p, int index);
  TMainForm& main_;
  QMenu* menu_ = nullptr;
  QPointer<QWidget> bookmarks_;  // the caret panels' bookmark list while open
  QProgressBar* bar_ = nullptr;
  std::vector<TStatusPanel> panels_;
  AnsiString simpleText_;
  int barLeft_ = 0;
  // The largest page count shown while pagination was incomplete, and its document.
  const TDoc* countDoc_ = nullptr;
  std::int32_t shownPages_ = 0;
  // The totals of items 7 to 9 and their document.
  const TDoc* statsDoc_ = nullptr;
  bool countsKnown_ = false;
  std::uint32_t sumPasses_ = 0;
  std::int64_t countsStamp_ = -1;  // the document's change stamp at the last complete pass
  std::int32_t chars_ = 0, charsWithSpaces_ = 0, words_ = 0;
  // Pagination's "Creating pages: %d" and its bracket around background slices.
  class TPaginationShell final : public view::IPaginationShellServices {
   public:
    explicit TPaginationShell(TStatusBar& bar) : bar_(bar) {}
    void ShowProgressText(const char* text) override;
    void SaveStatusBarState() override { bar_.SaveState(); }
    void RestoreStatusBarState() override { bar_.RestoreState(); }

   private:
    TStatusBar& bar_;
  };
  TPaginationShell paginationShell_{*this};
  platform::TScopedService<view::IPaginationShellServices> paginationScope_{view::PaginationShellSlot, paginationShell_};
};

// The progress of saving on the status bar ("Saving document "%s" ..."), for the program's
// save services to derive from: the range is scaled into the bar's 32 bits, the file name
// shortened to 350 pixels of the main window's font.
class TStatusBarSaveProgress : public ISaveServices {
 public:
  void BeginProgress(const AnsiString& text, std::int64_t range) override;
  void StepProgress(std::int64_t position) override;
  void EndProgress(bool full) override;
  AnsiString ShortenFileName(const AnsiString& name, int pixels) override;

 private:
  std::int64_t scale_ = 1;
};

// The fields' operation services of the view with the progress of long operations (undo and
// redo of large operations, styles applied, searching) on the status bar; the program
// registers it in place of the view's.
class TStatusBarOperationServices : public view::TViewFieldServices {
 public:
  bool MainWindowShowsProgress() override;
  void BeginProgress(const AnsiString& text, std::int32_t max) override;
  void StepProgress() override;
  void EndProgress() override;

 private:
  std::int32_t done_ = 0;
};
TStatusBarOperationServices& ProgramOperationServices();

// The program's own trace of what its bars show, for the whole-program tests: when the
// environment variable QV_STATUS_LOG names a file, each simple text, progress step, panel text
// and document-bar layout is appended to it as a line.
void StatusLog(const std::string& line);

// Makes the status bar of the main window (the program's factory of the part).
std::unique_ptr<IStatusBar> MakeStatusBar();
