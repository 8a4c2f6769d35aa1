// TCommandManager: every command of the program (menu item, toolbar button, side-panel
// button, hot key, clipboard message, a command run by another command) goes through the one
// command manager. It owns the command identifiers and their blocks, picks the document a
// command acts on, checks that the command is enabled, dispatches it by block to the body of
// its menu and finishes every run with the same closing steps. It also answers the questions
// the user interface asks of a command: enabled, checked, hint and caption.
//
// Blocks of identifiers:
//   50               the Esc hot key (the main window's; never executed here)
//   100-2999         File and Tools (1000-1099: a new document of format identifier - 1000)
//   3000-5999        Edit and Insert      6000-8999    View
//   9000-11999       Paragraph, styles, lists
//   12000-14999      Font                 15000-17999  pictures, sections, Format Palette
//   90000-92999      Window               100000-102999 Help
//   150000-151999    menu items that are not commands
//   200000-214999    parametrised commands, mirroring the plain blocks
//   0 no command; negative: an item of a generated list.
//
// The command manager never keeps a document: GetTargetDoc answers anew each time. A
// document that is freed while it is the target, or while a TTargetDocScope holds it as the
// value to restore, is forgotten at once (the document's lifetime watch), so a freed document
// is never taken as the target.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "document/DocView.h"
#include "document/ShellServices.h"
#include "foundation/FormatRecords.h"
#include "foundation/Resources.h"
#include "foundation/UiServices.h"
#include "platform/Core.h"

class TDoc;

// Bits of TCommandManager::Flags that the manager sets or reads; other parts set further
// markers around nested Execute calls.
inline constexpr std::uint32_t cfClipboardChanged = 0x1;
inline constexpr std::uint32_t cfBrowsing = 0x4;  // the find keeps its "not found" message to itself
inline constexpr std::uint32_t cfPlainCopy = 0x8;  // the next copy leaves out the Rich Text form
inline constexpr std::uint32_t cfFavoritesChanged = 0x20;
inline constexpr std::uint32_t cfRecentDocsChanged = 0x40;
inline constexpr std::uint32_t cfWindowListChanged = 0x80;
inline constexpr std::uint32_t cfFromPopupMenu = 0x100;
inline constexpr std::uint32_t cfGalleryClick = 0x200;  // a list gallery drop-down's entry is being applied
inline constexpr std::uint32_t cfFixedToolbarMenu = 0x400;
inline constexpr std::uint32_t cfPortableCopy = 0x4000;
inline constexpr std::uint32_t cfCopyAsHtml = 0x10000;
inline constexpr std::uint32_t cfLongOperation = 0x20000;
inline constexpr std::uint32_t cfCancelRequested = 0x40000;
inline constexpr std::uint32_t InitialCommandFlags = 0xE1;

// The program's own version: major * 10000000 + minor * 100000 + release * 1000 + build.
inline constexpr std::int32_t ProgramVersion = 10605010;

enum class TCommandBlock : std::uint8_t {
  None,       // no block: runs nothing, enabled
  Escape,     // 50
  File,       // 100-2999 (Tools 600-999 included)
  Edit,       // 3000-5999
  View,       // 6000-8999
  Paragraph,  // 9000-11999
  Font,       // 12000-14999
  Objects,    // 15000-17999
  Window,     // 90000-92999
  Help,       // 100000-102999
  MenuItem,   // 150000-151999
  ParamFile,  // 200000-202999
  ParamEdit,  // 203000-205999
  ParamView,  // 206000-208999
  ParamParagraph,  // 209000-211999
  ParamFont,  // 212000-214999
};
TCommandBlock CommandBlock(TCommandId command);
// low <= command <= high.
inline bool InCommandRange(TCommandId command, TCommandId low, TCommandId high) {
  return command >= low && command <= high;
}

// Parameters of the parametrised commands.
struct TVarCommandParam {  // a hot key bound to a command with a value
  AnsiString Text;
  std::int32_t Value = 0;
};
struct TAddToFavoritesOptions {  // 200600
  AnsiString FileName;  // the document's full path
  AnsiString Folder;    // a sub-folder of the favourites folder, empty for the folder itself
};
struct TZoomParam {  // 206100
  std::uint16_t Zoom = 100;  // percent
  std::uint8_t Mode = 0;     // 0 fixed, 1 page width, 2 text width, 3 whole page, 4 two pages
};
struct TZoomStepParam {  // 206200
  bool Increase = true;
  TZoomAnchor Anchor;  // where the zoom change is centred; Page NotSet: no anchor
  std::int32_t Step = 10;
};

// The character part of the program-wide format clipboard (Copy and Paste Font Format, the
// Format Palette and the Format Brush); the paragraph part is ParFormatClipboard().
struct TCharFormatClipboard {
  bool HasData = false;
  TCharFormat CharFormat;
};
TCharFormatClipboard& CharFormatClipboard();
// Every field NotSet, no data.
void ClearCharFormatClipboard();

// The 40 commands the Format Brush marks (toolbar manager's FormatBrushCommands).
bool IsFormatBrushCommand(TCommandId command);

// The underline kind of the underline commands 12160-12169; 0 for another command.
std::int32_t UnderlineKindOfCommand(TCommandId command);

// The new character format of a font command or box. In Format Brush mode a brush command's
// format becomes the font format clipboard; otherwise the fields that differ from the
// selection's format are applied by the "format font" operation (the language stays), with
// the operation's flag byte.
void ApplyCharFormatChange(TDoc& doc, TCommandId command, TCharFormat format, std::uint8_t flags = 0);

// Command categories of the customisation dialogs.
inline constexpr int CommandCategoryCount = 8;
// "File", "Edit", "View", "Insert", "Format", "Tools", "Window and Help", "Special Menu
// Commands", then "All Commands", "Fonts", "Font Sizes", "Font Colors" (the dialogs' own).
inline constexpr int CommandCategoryNameCount = 12;
const char* CommandCategoryName(int index);
// The identifiers of a category row, in list order.
const std::vector<TCommandId>& CommandCategoryRow(int row);
// The first row holding the command, -1 none.
int CommandCategoryOf(TCommandId command);

struct TCommandListItem {
  AnsiString Text;
  TCommandId Command = 0;
  friend bool operator==(const TCommandListItem&, const TCommandListItem&) = default;
};

class TCommandManager : public IDocLifetimeServices {
 public:
  // Registers itself as the document lifetime watch for its life (the previous watch comes
  // back after it).
  TCommandManager();
  ~TCommandManager() override;
  TCommandManager(const TCommandManager&) = delete;
  TCommandManager& operator=(const TCommandManager&) = delete;

  // ---- target document
  // TargetDoc when it is set, else the document of the active document window, else nullptr.
  TDoc* GetTargetDoc() const;
  TDoc* TargetDoc() const { return targetDoc_; }
  // The idle refresh sets the active document and leaves it set; a caller that runs commands
  // on another document for a while uses a TTargetDocScope, which restores the value safely.
  void SetTargetDoc(TDoc* doc) { targetDoc_ = doc; }
  // A document is being freed: it stops being the target and any value a scope would restore.
  void DocDestroyed(TDoc* doc) override;

  // ---- running commands
  // Hides the popups, refuses a disabled command silently, clears the Click&Type-pending flag
  // of an editing command's document, runs the body of the command's block, stamps the user
  // action and closes the toolbars' overflow drop-downs (the last two also for a disabled
  // command). Re-entrant; an exception of a body passes to the caller.
  void Execute(TCommandId command);
  // The same frame for the parametrised commands (200000 and above); param points to the
  // command's parameter and is only read during the call.
  void ExecuteWithParam(TCommandId command, const void* param);
  // A bound menu item, toolbar button or document-bar command was clicked: its tag is the
  // command. fromPopupMenu: the item's top-level menu is a popup menu (bit 0x100 for the
  // duration of the call).
  void MenuItemClick(TCommandId tag, bool fromPopupMenu);
  // The clipboard messages: cut 3420, copy 3340, paste 3360, clear 3200. True (message result
  // 1) when the message was one of them.
  enum class TClipboardMessage : std::uint8_t { Cut, Copy, Paste, Clear };
  bool HandleClipboardMessage(TClipboardMessage message);
  // At the first start after an update from a version below ProgramVersion: the commands
  // added since lastRunVersion, newest row first; shows the notice when there are any.
  void CollectNewCommands(std::int32_t lastRunVersion);
  // The same for the setting LastRunVer (a first installation stores the program's version;
  // none on record, 0, counts as the current version: no earlier run to compare with).
  void CollectNewCommands();
  const std::vector<TCommandId>& NewCommands() const { return newCommands_; }

  // ---- enable and check state
  bool IsEnabled(TCommandId command);
  // 0 checked, 1 unchecked, 2 mixed.
  std::uint8_t GetCheckState(TCommandId command);
  bool IsChecked(TCommandId command) { return GetCheckState(command) == 0; }

  // ---- texts
  // The hint of a command: computed for 15830, 660, 4225, 4226; "Unknown command" for one
  // without a text unless silent; the first hot key as "%s (%s)"; the category as
  // "%s (Category: %s)".
  AnsiString GetHint(TCommandId command, bool withHotKey, bool silent, bool withCategory);
  // The menu caption, or the silent hint when there is none; without keepAmpersands the
  // accelerator marks are removed ("&&" leaves "&").
  AnsiString GetCaption(TCommandId command, bool keepAmpersands);
  // Appends every command of the chosen category rows (bit n: row n) that list does not hold
  // yet, with its silent plain hint.
  void FillCommandList(std::vector<TCommandListItem>& list, std::uint32_t categories);
  // Loads both tables when they are not loaded yet.
  void LoadTexts();
  // The parametrised command binding's description: kind 0 font, 1 font size, 2 font colour,
  // 3 highlight colour.
  static AnsiString GetParamHint(std::uint8_t kind, const TVarCommandParam& param);

  std::uint32_t Flags = InitialCommandFlags;
  bool ClipboardHasPasteData = false;

  // A caller's run of commands on another document: sets TargetDoc for the scope's life and
  // then restores the value it found (nil when that document was freed meanwhile).
  class TTargetDocScope {
   public:
    TTargetDocScope(TCommandManager& manager, TDoc* target);
    ~TTargetDocScope();
    TTargetDocScope(const TTargetDocScope&) = delete;
    TTargetDocScope& operator=(const TTargetDocScope&) = delete;

   private:
    friend class TCommandManager;
    TCommandManager& manager_;
    TDoc* saved_;
  };

 private:
  bool IsFileEnabled(TCommandId command, TDoc* doc);
  bool IsEditEnabled(TCommandId command, TDoc* doc);
  bool IsViewEnabled(TCommandId command, TDoc* doc);
  bool IsParagraphEnabled(TCommandId command, TDoc* doc);
  bool IsFontEnabled(TCommandId command, TDoc* doc);
  bool IsObjectsEnabled(TCommandId command, TDoc* doc);
  bool IsWindowEnabled(TCommandId command, TDoc* doc);
  bool IsPasteEnabled();
  AnsiString BaseHint(TCommandId command);
  void RunParamCommand(TCommandBlock block, TCommandId command, const void* param, TDoc* doc);
  void ZoomDocument(TDoc& doc, const TZoomParam& zoom);
  void ZoomStep(TDoc& doc, const TZoomStepParam& step);
  void ApplyStyleByName(TDoc& doc, const AnsiString& name);
  void ApplyFontField(TDoc& doc, TCommandId command, const void* param);
  void AddToFavorites(const TAddToFavoritesOptions& options);

  TDoc* targetDoc_ = nullptr;
  std::vector<TTargetDocScope*> scopes_;
  std::vector<TCommandId> newCommands_;
  TResourceBlock hintTexts_;
  TResourceBlock menuTexts_;
  bool textsLoaded_ = false;
  bool zoomingPartner_ = false;  // the side-by-side partner's zoom is being set
  platform::TScopedService<IDocLifetimeServices> lifetimeWatch_;
};

// The favourites folder with a trailing "/" (the user-data folder's "Favorites"); empty
// without a data folder.
AnsiString FavoritesFolder();

// The one command manager of the program, created on first use and kept for the run.
TCommandManager& CommandManager();
