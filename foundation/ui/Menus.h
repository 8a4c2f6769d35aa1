// Menus built from menu descriptions (the "_MENU" resources and the customised main menu),
// drawn by the program: the toolbar picture of each command, bold default items, the
// shortcut right-aligned, embossed disabled items; and popup menus placed so that they open
// fully on the screen.
//
// A menu item is a QAction whose data holds its command; its sub-menu is the action's
// QMenu. Menus made owner-drawn use TMenuStyle.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

#include <vector>

#include "foundation/MenuData.h"
#include "platform/Canvas.h"

TCommandId CommandOf(const QAction* item);
// The command's picture in the toolbar images: -1 when it has none (index 0 counts as none).
int GetImageIndex(const QAction* item);

// The measures of an item (TMenuItem.MeasureItem): separators 8 high and -2 wide; others the
// menu height, a glyph area of 18 (+15 inside popups) when the menu has images and the item
// a picture or a popup place, the text (both parts of a caption with a tab, 15 apart) and 7.
struct TMenuItemInfo {
  WideString Caption;   // as shown: the part after a tab is the shortcut
  bool Separator = false;
  bool TopLevel = false;
  bool Default = false;
  bool Checked = false;
  bool Enabled = true;
  bool HasPicture = false;
};
// Text widths come from the canvas's font (the bold one for default items).
void MeasureMenuItem(platform::TCanvas& canvas, const platform::TFont& normal, const platform::TFont& bold,
                     const TMenuItemInfo& item, bool menuHasImages, int& width, int& height);
// Paints an item into rect on canvas.
void DrawMenuItem(platform::TCanvas& canvas, const platform::TFont& normal, const platform::TFont& bold,
                  const TMenuItemInfo& item, bool menuHasImages, const TRect& rect, bool selected,
                  bool showAccelerators);
// The system's menu height (non-client metrics).
int MenuItemHeight();

// The style of owner-drawn menus and menu bars: measures and paints items by the rules
// above, with the menu font from the font backend.
class TMenuStyle : public QProxyStyle {
  Q_OBJECT
 public:
  TMenuStyle();
  ~TMenuStyle() override;
  static TMenuStyle& Instance();
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  const platform::TFont& MenuFont(bool bold) const;

 private:
  struct Fonts;
  mutable std::unique_ptr<Fonts> fonts_;
};

// Makes a menu (and the sub-menus built into it later) owner-drawn with the toolbar images,
// or plain.
void SetMenuOwnerDraw(QWidget* menu, bool ownerDraw);
bool MenuIsOwnerDrawn(const QWidget* menu);

// Appends the described entries to menu (a QMenuBar or a QMenu). Returns true when children
// had to be removed again from the document-project or toolbar sub-menus. damaged, when
// given, tells whether the data was damaged (what was read before the damage is built).
bool BuildMenuFromData(QWidget* menu, const std::uint8_t* data, std::size_t size, bool* damaged = nullptr);
// Prepares menu for owner drawing (or not), then builds it from the "_MENU" resource; a
// missing resource leaves the menu as it was.
void LoadMenuResource(QWidget* menu, const AnsiString& resourceName, bool ownerDraw);
// The main menu: the customised description when it is given and reads whole, else the
// "MAIN" resource. False when the customised one was refused.
bool LoadMainMenu(QMenuBar* bar, const std::vector<std::uint8_t>& customised, bool ownerDraw);
// Builds the resource into a temporary menu and moves its top-level items, in order, to the
// front of item's sub-menu.
void LoadSubMenu(QAction* item, const AnsiString& resourceName);
// The first item with the command in a depth-first search that visits an item's children
// from the last to the first before the item itself.
QAction* FindMenuItemByCommand(QWidget* menu, TCommandId command);
// Appends to dest a copy of source (caption, check mark, enabled, default, visible, its
// trigger and command) with copies of its children.
QAction* CopyMenuItem(QMenu* dest, QAction* source);

// Where an owner-drawn popup menu of these items opens for a request at (x, y): moved left so
// that its estimated width fits on the screen, and above anchorTop (the anchor's top on the
// screen, or -1) when it does not fit below.
QPoint CorrectPopupPosition(QMenu* menu, QPoint requested, int anchorTop);
// Shows the popup event, corrects the position of an owner-drawn menu and shows it.
void PopupMenu(QMenu* menu, QPoint at, QWidget* anchor = nullptr);
// One context menu made of several menus (nullptr stands for a separator): each menu's popup
// event runs, its top-level items are copied; the combined menu lives until the next call.
QMenu* ShowCombinedPopupMenu(QPoint at, const std::vector<QMenu*>& menus, QWidget* anchor = nullptr);
