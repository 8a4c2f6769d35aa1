// The main window's menu bar and the binding of every built menu on the widgets: items run
// their command through the command manager's MenuItemClick, captions show the hot keys'
// names after a tab, each popup refreshes its items before it opens, and the generated
// window and recent-document lists are rebuilt where their markers stand.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

#include "shell/MenuBinding.h"

class TCommandManager;

namespace platform {
class TCanvas;
}

// The command pictures of the owner-drawn menus and the document windows' buttons, from the
// toolbars' 16-pixel strips: the picture index of a command (0 when it has none), and the
// picture drawn at x, y with its olive background left out (from the grayed strip when asked).
int MenuPictureIndex(TCommandId command);
void DrawMenuPicture(platform::TCanvas& canvas, int index, int x, int y, bool grayed);

// The setting ShowHotKeys (section "Internal\Menus"; on without options).
bool MenusShowHotKeys();

// Binds every item of menu (a QMenuBar or QMenu; nothing for nullptr): items with a command
// get the click handler once and their bound caption.
void BindMenu(QWidget* menu, TCommandManager& commands);
// Refreshes every item: children first, then the item itself.
void UpdateMenu(QWidget* menu, TCommandManager& commands, bool mainMenu);
// Replaces the generated items after every marker of the list in menu (up to and including
// the list's end marker) by items, then drops the separators that became redundant. Items
// with a negative tag run onListItem with their index instead of a command.
void RebuildGeneratedList(QWidget* menu, TCommandId marker, TCommandId endMarker,
                          const std::vector<TGeneratedMenuItem>& items, TCommandManager& commands,
                          const std::function<void(int)>& onListItem);
// Drops the redundant separators among parent's items.
void RemoveRedundantSeparators(QWidget* parent);

// Where the generated lists take their data from.
struct TMenuSources {
  std::function<std::vector<AnsiString>()> WindowCaptions;  // open documents, in order
  std::function<int()> ActiveWindow;                        // -1: none
  std::function<std::vector<AnsiString>()> RecentDocs;      // empty: no dispatcher or list
  std::function<void(int)> OpenRecentDoc;                   // index into RecentDocs
  // The favourites: links relative to the favourites folder (FavoritesItems), the file name
  // a link points to, and opening a link's document.
  std::function<std::vector<AnsiString>()> FavoriteLinks;
  std::function<AnsiString(const AnsiString&)> FavoriteName;
  std::function<void(const AnsiString&)> OpenFavorite;
  // The clipboard history, newest first; its version changes with the list; pasting an entry.
  std::function<std::vector<AnsiString>()> ClipHistory;
  std::function<std::uint32_t()> ClipHistoryVersion;
  std::function<void(int)> PasteClipHistory;
  // The document bar's and the status bar's popup menus, made when the main menu is built.
  std::function<void(QMenu* docBar, QMenu* statusBar)> BarMenusMade;
};

// The main menu of the main window.
class TMainMenu {
 public:
  TMainMenu(QMenuBar& bar, TCommandManager& commands, TMenuSources sources);
  // Where the generated lists come from (the toolbar drop-downs list the favourites too).
  const TMenuSources& Sources() const { return sources_; }
  // Builds the bar from the options' customised block (when it reads whole) or "MAIN", binds
  // it and hooks each popup's refresh. With upgrade (the start-up) a customised block gets
  // the commands added since LastRunVer and is stored again when it changed.
  void BuildMainMenu(bool upgrade);
  // After the customiser changed the menu: built again, no upgrade.
  void RebuildMainMenu() { BuildMainMenu(false); }
  // The idle refresh: the whole menu, then the generated lists whose Flags bit is set.
  void Update();
  void UpdateFavoritesMenu();
  void UpdateRecentDocsMenu();
  void UpdateWindowListMenu();
  // Edit > Paste from History, rebuilt when the history changed.
  void UpdateClipHistoryMenu();
  // A popup of the bar is about to open.
  void PopupMenuOnPopup(QMenu* menu);
  QMenuBar& Bar() { return bar_; }
  // A shared popup menu built from the resource on first use (owned by the main window), its
  // items bound and refreshed before each opening.
  QMenu* GetPopupMenu(const AnsiString& resourceName, bool ownerDraw);
  // The refresh of a shared popup before it opens; toolbarTag is the index of the toolbar it
  // opens for (-1 none): above 2, Flags bit 0x400 is set meanwhile.
  void PopupOnPopup(QMenu* menu, int toolbarTag);
  // Binds the bar and every shared popup menu again (hot keys or menus changed).
  void RebindAllMenus();
  // The menu keys: opens the bar's menu whose caption has the letter key (Qt::Key_F for
  // "&File"), or with key 0 the first one, so that the arrow keys go on in the bar. False
  // when no visible, enabled menu has the letter.
  bool OpenBarMenu(int key);

 private:
  void HookPopups(QWidget* menu);
  QMenuBar& bar_;
  TCommandManager& commands_;
  TMenuSources sources_;
  std::map<AnsiString, QPointer<QMenu>> popups_;
  std::vector<AnsiString> favoriteLinks_;
  std::uint32_t clipHistoryVersion_ = 0xFFFFFFFFu;
};
