// The toolbars' drop-down menus and colour drop-downs: TDropDownMenus fills the toolbar
// manager's five menus as they open (new-document formats, recent files, favourites, clipboard
// formats and history, date and time formats, keyboard layouts, recently inserted pictures and
// files, the Format Palette, column presets, languages, underline kinds, the list galleries and
// the menu resources of the other drop-down commands), and opens the colour palette of the
// Highlight (704), Font Colour (705) and Underline Colour (12150) buttons in a nested loop.
//
// A menu item that starts a new column carries the property "qvColumnBreak".
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

#include "shell/CommandManager.h"

class QAction;
class QMenu;
class QWidget;
class TColorPalButton;
class TColorPalForm;
class TToolbarButton;
class TToolbarManager;

// The items that start a new column when n items of itemHeight are fitted into usableHeight
// (the 6 pixels of the menu's frame taken off): every perColumn-th item.
std::vector<int> MenuColumnStarts(int count, int usableHeight, int itemHeight);
// The room a drop-down has: the larger of the room below the button (to the work area's
// bottom) and the room above it.
int UsableMenuHeight(int workAreaBottom, int buttonTop, int buttonBottom);
// breaks[i]: item i starts a column. When more than 25 items follow the last column start
// (or the menu, without one, holds more than 25), the last item starts a new column.
void CheckColumnBreak(std::vector<bool>& breaks);
// The items of the menu that start a column.
std::vector<int> ColumnBreaksOf(const QMenu& menu);

class TDropDownMenus : public QObject {
  Q_OBJECT
 public:
  explicit TDropDownMenus(TToolbarManager& manager);
  ~TDropDownMenus() override;
  // Hands the manager its menu filler and colour drop-down.
  void Install();

  // Fills the menu of the command (DropDownPopup).
  void DropDownPopup(QMenu& menu, TCommandId command);
  void FillFormatPaletteMenu(QMenu& menu);
  void FillColumnsMenu(QMenu& menu);
  void FillLanguageMenu(QMenu& menu, TCommandId command);
  void FillUnderlineMenu(QMenu& menu);

  // The colour palette of 704, 705 or 12150 under the button, until it closes. A second call
  // while it is open closes it.
  void ShowColorDropDown(TCommandId command, QWidget* button);
  void ColorSelected(TColorPalButton& button);
  TColorPalForm& Palette();
  bool ColorDropDownOpen() const { return loopRunning_; }

  // The commands run (the command manager's, replaceable for a test).
  std::function<void(TCommandId command, const void* param)> RunParam;
  std::function<void(TCommandId command)> Run;
  // The present date formats' texts in the typing language (replaceable for a test): text and
  // format index.
  std::function<std::vector<std::pair<AnsiString, std::int32_t>>(TCommandId command)> DateTimeItems;
  // The recently inserted pictures (3600) and files (3620).
  std::function<std::vector<AnsiString>(TCommandId command)> RecentInserted;
  // The installed keyboard layouts' names, read again, and the active one's index.
  std::function<std::vector<AnsiString>(int& active)> KeyboardLayouts;

 private:
  QAction* AddMenuItem(QMenu& menu, const QString& caption, TCommandId tag);
  void AddSeparator(QMenu& menu);
  void FitMenuColumns(QMenu& menu, QWidget* button, int itemHeight);
  void ApplyColumnsPreset(int preset);
  // A shown menu with column breaks is shown again by a TColumnMenu.
  void ShowInColumnsWhenNeeded(QMenu& menu);
  TToolbarManager& manager_;
  TColorPalForm* palette_ = nullptr;
  TCommandId colorCommand_ = 0;
  bool loopRunning_ = false;
};

// The boxes and drop-downs of the program's toolbars, owned by the manager.
void InstallToolbarControls(TToolbarManager& manager);

// A menu shown in columns: QMenu cannot start a column where we want one, so a menu whose
// items carry column breaks is shown by this popup instead. Each column's items are drawn by
// the style as menu items; a click triggers the item's action and closes the popup, Esc and a
// click outside close it.
class TColumnMenu : public QWidget {
  Q_OBJECT
 public:
  explicit TColumnMenu(QMenu& menu);
  // Opens it at the point (global) and returns at once.
  void Popup(const QPoint& at);
  int ItemAt(const QPoint& pos) const;
  QRect ItemRect(int index) const { return rects_[static_cast<std::size_t>(index)]; }
  int ItemCount() const { return static_cast<int>(actions_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Layout();
  QPointer<QMenu> menu_;
  std::vector<QAction*> actions_;
  std::vector<QRect> rects_;
  int hot_ = -1;
};
