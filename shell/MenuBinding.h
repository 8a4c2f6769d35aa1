// The rules that make a built menu work, kept apart from the widgets: the caption an item
// gets when it is bound (cut at its tab, the hot key after a tab), the state an item takes at
// each refresh (enabled, checked, visible, default, computed captions), the generated window
// and recent-document lists, and which separators have become redundant.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/MenuData.h"
#include "foundation/UiServices.h"
#include "platform/Core.h"

// The most documents the window list names.
inline constexpr int kMaxWindowListItems = 9;

// 660, 90400 and the special menu commands (1300, 1310, 1250, 6030, 90300).
bool IsMenuPlaceholder(TCommandId command);
bool IsListMarker(TCommandId command);

// "&" doubled, so that outside text never makes an accelerator; tabs and control characters
// become spaces (a tab would start the shortcut column).
AnsiString EscapeMenuText(const AnsiString& text);

// The caption a bound item shows: cut before its first tab; then, when showHotKeys is on and
// the item is not a window-list item, a tab and the hot key's name (none: unchanged).
AnsiString BoundCaption(const AnsiString& caption, TCommandId command, bool showHotKeys,
                        const AnsiString& hotKeyName);

// What a refresh asks of the program for one item.
struct TMenuQueries {
  std::function<bool(TCommandId)> IsEnabled;
  std::function<bool(TCommandId)> IsChecked;
  std::function<AnsiString(TCommandId)> HotKeyName;
  bool InsertMode = true;          // not overwrite
  AnsiString UndoName;             // the operation at the undo index ("" none)
  AnsiString RedoName;             // the operation after it
  bool RunsFromRemovableDrive = false;
  std::int32_t DefaultDocFormat = 0;
  bool ShowHotKeys = true;
  bool SideBySide = false;         // two documents are shown side by side
  std::int32_t OpenDocCount = 0;
  AnsiString OtherDocName;         // with two documents open: the other one's file name
  bool FixedToolbarMenu = false;   // Flags 0x400: the context menu of a fixed toolbar

  // The target document and its selection (plain answers without one).
  bool HasDocument = false;
  bool HasBookmarks = false;
  bool HasRecentPictures = false;  // the list of recently inserted pictures is not empty
  bool HasIgnoredWords = false;    // the spellchecker's list of ignored words is not empty
  AnsiString CaretLanguage;        // the spelling language's name at the caret
  std::int32_t ListLevel = 0;      // the selection's list level, from 0
  std::int32_t ListKind = -1;      // the selection's list: 0 simple bulleted, 1 simple numbered, 2 outline
  bool SingleObjectSelected = false;
  std::int32_t SelectedObjects = 0;
  std::int32_t CaretSectionBreak = -1;  // the kind of the section break at the caret, -1 none

  // What lies under the document window's popup position.
  bool FieldUpdatable = false;     // the field's type can be updated
  bool FieldInDialog = false;      // the Insert Field dialog offers the field's type
  std::int32_t Fields = 0;
  AnsiString FieldTypeName;        // the first field's type name
  AnsiString FieldReference;       // its referenced style (STYLEREF) or bookmark (PAGEREF), "" none
  std::int32_t Hyperlinks = 0;
  std::int32_t FootnoteRefs = 0, EndnoteRefs = 0;  // note references under the position
  std::int32_t Footnotes = 0, Endnotes = 0;        // the notes concerned
};

// The state of an item after a refresh.
struct TMenuItemState {
  bool Enabled = true;
  bool Checkable = false;
  bool Checked = false;
  bool Visible = true;
  bool Default = false;
  bool CaptionChanged = false;
  AnsiString Caption;
};

// The refresh of one item of a main menu (mainMenu) or of a popup menu. caption is its
// current caption; items whose rule this program does not compute keep their visibility.
TMenuItemState RefreshMenuItem(TCommandId command, const AnsiString& caption, bool mainMenu,
                               const TMenuQueries& queries);

// One item of a generated list; Command 0 with Separator for a separator.
struct TGeneratedMenuItem {
  AnsiString Caption;
  TCommandId Command = 0;
  bool Separator = false;
  bool Checked = false;
  bool Visible = true;
  bool Enabled = true;
  // An entry of the list (a recent document, a favourite): its index, which its click hands
  // on (the tag is minus the index, so the first entry's tag is 0); -1 for other items.
  std::int32_t ListIndex = -1;
  std::vector<TGeneratedMenuItem> Children = {};  // a submenu (a folder of favourites)
  friend bool operator==(const TGeneratedMenuItem&, const TGeneratedMenuItem&) = default;
};

// The window list for the open documents' (already shortened) captions; active is the active
// document's index or -1. Empty when no document is open.
std::vector<TGeneratedMenuItem> WindowListItems(const std::vector<AnsiString>& captions, int active);
// The recent-documents list for the (already shortened) names; empty for an empty list.
std::vector<TGeneratedMenuItem> RecentDocsItems(const std::vector<AnsiString>& names);

// The favourites list: links are the shortcut files of the favourites folder and its
// sub-folders as paths relative to it ("Work/Old/Letter.rtf.lnk"), an empty sub-folder as its
// path with a trailing "/"; targetName gives the file name a link points to. Folders become
// submenus (tag 1000001000), an empty one holds a disabled "(Empty)"; every level lists its
// folders first, then its favourites, each sorted by caption ignoring case; a separator before
// and after and the end marker 1251. Empty for no links.
std::vector<TGeneratedMenuItem> FavoritesItems(const std::vector<AnsiString>& links,
                                               const std::function<AnsiString(const AnsiString&)>& targetName);

// One child as the separator rule sees it.
struct TSeparatorProbe {
  bool Separator = false;
  TCommandId Command = 0;
};
// The indices (descending) of the separators to remove: those with no item other than list
// markers before or after them, and those whose nearest earlier non-marker is a separator.
std::vector<std::size_t> RedundantSeparators(const std::vector<TSeparatorProbe>& children);

// ---- the customised main menu's upgrade at start-up

// One row of the added-commands table: a positive anchor puts the command right after the
// anchor's item, a negative one right before it, 0 keeps it out of menus.
struct TAddedCommand {
  TCommandId Command;
  std::int32_t Version;
  TCommandId Anchor;
};
// In the order the rows are applied.
extern const TAddedCommand AddedCommands[20];
// Below this version the old items of 660 are removed before the insertions.
inline constexpr std::int32_t kInstallItemVersion = 10605008;

// Upgrades a customised main menu saved by lastRunVersion: the document-project and toolbar
// placeholders lose children (they are filled when built); below kInstallItemVersion every
// item of 660 goes; then each table row newer than lastRunVersion with an anchor inserts its
// command next to the first anchor item found depth first, unless the item at the place or
// just before it carries it already. caption(command) gives a new item's caption. True when
// the menu changed and must be written again.
bool UpgradeMainMenu(std::vector<TMenuEntry>& entries, std::int32_t lastRunVersion,
                     const std::function<AnsiString(TCommandId)>& caption);
// The customiser's writer: the block of the menu (WriteMenuData's form).
std::vector<std::uint8_t> SerializeMenu(const std::vector<TMenuEntry>& entries);
