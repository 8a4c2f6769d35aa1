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
#include <QSize>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "shell/CommandManager.h"

class QAction;
class QMenu;
class QPainter;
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
// The Columns drop-down's item for the page setup: a page 92 high (portrait) or 72 wide
// (landscape, plus 20 for the caption), at least the caption's width + 4 wide.
struct TPageSetup;
QSize ColumnsItemSize(const TPageSetup& setup, int captionWidth);
// An item of the Underline drop-down: the checked one framed sunken, a kind's sample inset by 6.
void DrawUnderlineMenuItem(QPainter& p, const QRect& rect, bool separator, int tag, const QString& caption, bool checked,
                           bool highlighted);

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
  // The favourites (links relative to the favourites folder), a link's caption and opening one
  // (the main menu's unless replaced).
  std::function<std::vector<AnsiString>()> FavoriteLinks;
  std::function<AnsiString(const AnsiString& link)> FavoriteName;
  std::function<void(const AnsiString& link)> OpenFavorite;
  // Inserts a recently inserted picture (3600) or file (3620) into the active document.
  std::function<void(TCommandId command, const AnsiString& file)> InsertRecent;

  // The owner-drawn items of the menu being filled (list galleries, columns, languages,
  // underline kinds): their size and painting. Such a menu is shown by a TColumnMenu.
  struct TOwnerDraw {
    std::function<QSize(QAction& item)> Measure;
    std::function<void(QPainter& painter, QAction& item, const QRect& rect, bool highlighted)> Draw;
    explicit operator bool() const { return Measure && Draw; }
  };
  const TOwnerDraw& OwnerDrawOf(const QMenu& menu) const;
  // 9320-9322: the gallery entry Tag (-1: no list) applied through the command.
  void ListGalleryClick(TCommandId command, int entry);
  void FillListGalleryMenu(QMenu& menu, TCommandId command, QWidget* button);

 private:
  QAction* AddMenuItem(QMenu& menu, const QString& caption, TCommandId tag);
  void AddSeparator(QMenu& menu);
  void FitMenuColumns(QMenu& menu, QWidget* button, int itemHeight);
  QWidget* OpeningButton(TCommandId command);
  void ApplyColumnsPreset(int preset);
  // A shown menu with column breaks is shown again by a TColumnMenu.
  void ShowInColumnsWhenNeeded(QMenu& menu);
  TToolbarManager& manager_;
  std::vector<std::pair<QPointer<QMenu>, TOwnerDraw>> ownerDraw_;
  void SetOwnerDraw(QMenu& menu, TOwnerDraw draw);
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
  explicit TColumnMenu(QMenu& menu, TDropDownMenus::TOwnerDraw ownerDraw = {});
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
  TDropDownMenus::TOwnerDraw ownerDraw_;
  std::vector<QAction*> actions_;
  std::vector<QRect> rects_;
  int hot_ = -1;
};
