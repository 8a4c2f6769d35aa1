// The toolbars of the main window: TToolbarManager turns the command lists of its settings
// (shell/Toolbars.h) into rows of buttons (TToolbarRow of TToolbarButton, our own QToolButtons),
// lets a toolbar too long for the window overflow into a small popup form opened by the More
// buttons button, keeps each button's pressed, mixed and enabled state and hint in step with the
// command manager, runs a command when its button is clicked, paints the colour bars and the
// Format Brush frames, switches between the main and the alternative sets (command 6263, or
// Ctrl pressed twice) and opens a toolbar control for a hot key.
//
// The boxes (zoom, style, font, ...) and the drop-down menus come from BoxFactory and
// MenuFactory; until they are set the box commands are plain buttons and the drop-down buttons
// carry an empty menu and run their plain command.
#pragma once

#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "shell/Toolbars.h"
#include "shell/ui/ProgramParts.h"

class QMenu;
class QPushButton;
class QFrame;
class TCommandManager;
class TToolbarManager;

// What the manager needs of the main window; the program's own host reads the main window.
class IToolbarHost {
 public:
  virtual ~IToolbarHost() = default;
  // The widget the first rows are stacked in (top to bottom); nullptr: no window yet.
  virtual QWidget* ToolbarArea() = 0;
  // The width the first rows may take.
  virtual int AvailableWidth() = 0;
  virtual bool HasActiveDoc() = 0;
  virtual bool ActiveDocInPreview() = 0;
  virtual bool ActiveDocEditsHeaderFooter() = 0;
  virtual bool ActiveDocTracksMouse() = 0;
  // Full screen without the option that keeps the toolbars.
  virtual bool FullScreenWithoutToolbars() = 0;
  // The main window's MouseMode is 2.
  virtual bool FormatBrushActive() = 0;
  // The Format Brush's highlight and font colours, and the current ones of the toolbar
  // (0x00RRGGBB, 0x80000000 not set, 0xFF000000 automatic).
  virtual std::uint32_t BarColor(TCommandId command) = 0;
  virtual void FocusActiveDoc() = 0;
  virtual void RequestUIUpdate() = 0;
  virtual void UpdateUI() = 0;
  virtual bool HoldsMouseCapture() { return false; }
  // The caption of the main menu's item of the command ("" when none).
  virtual AnsiString MenuCaption(TCommandId /*command*/) { return {}; }
  virtual void PlaySound(int /*event*/) {}
  // Milliseconds, and the system double-click time.
  virtual std::uint32_t Ticks() = 0;
  virtual std::uint32_t DoubleClickTime() = 0;
};

// The colour bar of the text and highlight colour commands (704, 705) painted over a picture
// box (left, top and bottom used) in barColor, the colour the toolbars show for the command.
void PaintCommandColorBar(QPainter& painter, TCommandId command, const TRect& pictureBox, std::uint32_t barColor);
// The mixed look of a button: its face half covered by a dotted veil.
void PaintMixedVeil(QPainter& painter, const QWidget& button);

// One toolbar button: Tag is the command; the mixed look and the colour bars and brush frames
// are painted over the button.
class TToolbarButton : public QToolButton {
  Q_OBJECT
 public:
  TToolbarButton(TToolbarManager& manager, TCommandId tag, QWidget* parent);
  TCommandId Tag;
  int ImageIndex = -1;
  bool Mixed = false;
  // The state last given (the refresh assigns only what differs).
  bool Pressed = false;
  bool EnabledState = true;
  bool IsSeparator() const { return Tag == ToolbarSeparator; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TToolbarManager& manager_;
};

// A row of controls laid out left to right; Tag holds the toolbar index.
class TToolbarRow : public QWidget {
  Q_OBJECT
 public:
  TToolbarRow(int tag, QWidget* parent);
  int Tag;
  std::vector<QWidget*> Controls;
  void Clear();
  void Add(QWidget* control, int width);
  void RemoveLast();
  int ButtonWidth = 23, ButtonHeight = 22;
  // The right edge of the last control.
  int UsedRight() const;
  // The toolbars' context menu ("TLBAR").
  std::function<void(QPoint global)> OnContextMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// The popup form of a toolbar's overflow rows, with the Customize Toolbars button.
class TOverflowForm : public QWidget {
  Q_OBJECT
 public:
  TOverflowForm(TToolbarManager& manager, int index);
  int Index;
  std::vector<TToolbarRow*> Rows;
  QWidget* RowHolder;
  QFrame* Bevel;
  QPushButton* CustomizeButton;
  QToolButton* DroppedFrom = nullptr;
  void CloseUp();

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TToolbarManager& manager_;
};

class TToolbarManager : public QObject, public IToolbarManager, public IToolbarSetOwner {
  Q_OBJECT
 public:
  // Loads the settings from storage (nullptr: the defaults).
  TToolbarManager(TCommandManager& commands, IToolbarHost& host, TSettingsStorage* storage);
  ~TToolbarManager() override;

  // ---- IToolbarManager
  bool IsToolbarShown(int index) override;
  void ArrangeToolbars() override;
  void UpdateToolbars() override;
  void CreatePopupMenus() override;
  void ClearPopupLock() override { Flags &= ~tmfPopupOpening; }
  bool OpenToolbarControl(TCommandId command) override;

  bool ShowsAlternativeSets() const override { return Alternative; }

  void UpdateToolbar(int index);
  void RepaintToolbars();
  int GetToolbarsHeight();
  bool HasDropDownMenu(TCommandId command) const;
  void SwitchToolbars() override;
  void ToggleToolbar(int index) override;
  void ToggleOption(TToolbarOption option) override;
  bool Option(TToolbarOption option) override;
  void CloseOverflowForms() override;
  QMenu* LanguageHistoryMenu() override;
  QIcon CommandIcon(TCommandId command) override;
  // The double-Ctrl detector: every key-down and key-up (virtual key; modifiers bit 0 Shift,
  // bit 1 Alt, bit 2 Ctrl, as down after the event).
  void KeyDown(int virtualKey, std::uint8_t modifiers);
  void KeyUp(int virtualKey, std::uint8_t modifiers);
  TToolbarImageTable& GetButtonImages();
  const QIcon& IconOf(int imageIndex);

  // Flags.
  static constexpr std::uint8_t tmfCustomizing = 1, tmfNewCommandsList = 2, tmfPopupOpening = 4, tmfBackForward = 8,
                                tmfArranging = 16;
  std::uint8_t Flags = 0;
  bool Alternative = false;
  bool HandlersEnabled = true;
  std::uint8_t DblCtrlState = 0;
  std::uint32_t DblCtrlTime = 0;
  int FirstGenericImage = -1;
  int NextGenericImage = -1;
  TCommandId DropDownCommand = 0;
  std::uint8_t ShownToolbars = 0;  // bit i: toolbar i
  TToolbarSettings Settings;
  std::array<std::vector<TToolbarRow*>, ToolbarCount> Rows;
  std::array<TOverflowForm*, ToolbarCount> OverflowForms{};
  QMenu* DropDownMenu = nullptr;
  QMenu* FormatPaletteMenu = nullptr;
  QMenu* ColumnsMenu = nullptr;
  QMenu* LanguageMenu = nullptr;
  QMenu* UnderlineMenu = nullptr;
  // Set while a toolbar popup is open.
  static bool PopupOpen;

  // The seam for the toolbar boxes: a widget for a box command on the row (nullptr: the
  // command becomes a plain button), and its refresh.
  std::function<QWidget*(TCommandId command, TToolbarRow& row)> BoxFactory;
  std::function<void(QWidget* box, TCommandId command)> BoxUpdate;
  // Fills a drop-down menu just before it opens (DropDownCommand is the command).
  std::function<void(QMenu& menu, TCommandId command)> MenuFiller;
  // Opens the colour palette of 704 and 705 (their arrow) and of 12150 (a click).
  std::function<void(TToolbarButton& button)> ColorDropDown;

  void ButtonClick(TToolbarButton& button);
  void MoreButtonClick(QToolButton& button, int index);
  void CustomizeButtonClick(int index);
  // The context menu of every row: the toolbar commands of "TLBAR", bound and refreshed.
  void RowContextMenu(QPoint global);
  // After the button was painted: colour bars, Format Brush frames, the mixed look.
  void ButtonPaint(TToolbarButton& button, QPainter& painter);
  IToolbarHost& Host() { return host_; }
  TCommandManager& Commands() { return commands_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Scaled(int pixels) const;
  TOverflowForm& OverflowForm(int index);
  TToolbarRow* MakeRow(int index, int r, int width);
  bool BuildToolbarRow(int index, TToolbarRow& row, int width, std::size_t& position);
  bool AddCommandControl(TToolbarRow& row, TCommandId command, int position, int width, int& usedWidth,
                         const TCommandList& list, bool firstRow);
  void RemoveLastControl(TToolbarRow& row, int& usedWidth, std::size_t& position);
  QMenu* MenuFor(TCommandId command);
  AnsiString ButtonHint(TCommandId command);
  bool SearchToolbar(int index, TCommandId command);
  void DropDown(int index);

  TCommandManager& commands_;
  IToolbarHost& host_;
  std::unique_ptr<TToolbarImageTable> images_;
  QPointer<QWidget> area_;  // where the first rows lie
  std::vector<QIcon> icons_;
  bool iconsLarge_ = false;
};

// The host that reads the program's main window.
std::unique_ptr<IToolbarHost> MakeMainWindowToolbarHost();
// The program's toolbar manager part: the main window's host, the options' store.
std::unique_ptr<IToolbarManager> MakeProgramToolbarManager();
