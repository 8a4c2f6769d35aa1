// Command hints and captions (the COMMANDHINTS and MENUCOMMANDS keyed string tables) and the
// command categories of the customisation dialogs.
#include <algorithm>
#include <array>

#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"

namespace {

// The first eight names match the rows of CategoryRows by index, so a row number found by
// CommandCategoryOf can be passed straight to CommandCategoryName. The last four names have no row
// of commands. Changing the order of one table means changing the other too.
constexpr std::array<const char*, CommandCategoryNameCount> CategoryNames = {
    "File",   "Edit",  "View",           "Insert",       "Format",     "Tools",
    "Window and Help", "Special Menu Commands", "All Commands", "Fonts", "Font Sizes",
    "Font Colors"};

// The rows are built on the first call and then shared, so callers may keep references to them. A
// command may stand in several rows: 8050 is under both Edit and View, and 6263 ends the first
// seven rows. Code that searches or merges rows has to expect such duplicates.
const std::array<std::vector<TCommandId>, CommandCategoryCount>& CategoryRows() {
  static const std::array<std::vector<TCommandId>, CommandCategoryCount> rows = {{
      // File
      {100, 105, 1000, 1001, 1002, 1004, 1006, 120, 122, 123, 1260, 1270, 125, 1311, 1312,
       1313, 1314, 1315, 140, 160, 180, 200, 205, 220, 203, 202, 225, 230, 231, 233, 235, 240,
       260, 265, 290, 12310, 280, 300, 305, 320, 325, 360, 6263},
      // Edit
      {3840, 3860, 3880, 3900, 3420, 3340, 3345, 3360, 3380, 3400, 12020, 12040, 9020, 9040,
       3200, 3220, 3240, 3260, 3280, 3300, 3320, 3640, 3641, 3645, 3646, 3647, 3648, 4500,
       4531, 4510, 4511, 3440, 3445, 3460, 3480, 3485, 5250, 3500, 3510, 3511, 3920, 3925,
       3930, 3931, 3935, 3936, 3940, 3960, 3680, 3700, 3720, 3740, 3760, 3780, 3785, 3800,
       3805, 3810, 8050, 3820, 6263},
      // View
      {6000, 8100, 8101, 8110, 6020, 6060, 6065, 6080, 6081, 6100, 6140, 6500, 206100, 6172,
       6173, 6170, 6171, 6174, 703, 7000, 701, 750, 6400, 7200, 7300, 7340, 7350, 7400, 7401,
       4220, 6160, 6195, 6196, 8050, 6263},
      // Insert
      {3580, 3000, 3001, 3002, 3003, 3007, 3025, 3026, 3027, 3008, 3009, 3010, 3011, 3012,
       3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3080, 3081, 3082, 3083, 3540,
       3560, 3570, 3571, 3630, 5000, 3600, 3620, 5100, 5105, 4540, 4600, 5050, 5051, 5052,
       5065, 5066, 5067, 5068, 5069, 5070, 15750, 15700, 6263},
      // Format
      {12000, 209050, 212100, 12100, 212200, 12120, 12140, 12160, 12161, 12162, 12163, 12164,
       12167, 12165, 12166, 12168, 12260, 12280, 12300, 212400, 12150, 12180, 12200, 12170,
       12171, 12285, 12210, 12215, 704, 705, 12320, 12220, 12240, 12340, 12360, 12380, 12400,
       12060, 12080, 9060, 9000, 9080, 9081, 9082, 9083, 9180, 9200, 9220, 9120, 9100, 9170,
       9140, 9160, 702, 9260, 9240, 9243, 9246, 9250, 9251, 9255, 9256, 9270, 9271, 9272,
       9273, 9280, 9300, 9310, 9315, 9320, 9321, 9322, 9340, 9341, 209150, 3980, 4000, 4020,
       4025, 4030, 12440, 12445, 15600, 15500, 15000, 6263},
      // Tools
      {600, 800, 845, 816, 850, 860, 863, 864, 870, 875, 880, 890, 4120, 635, 642, 6220, 644,
       641, 640, 643, 650, 660, 1200, 6263},
      // Window and Help
      {90000, 90020, 90040, 90060, 90080, 90400, 90100, 90105, 90106, 90107, 90108, 90109,
       90110, 90111, 90112, 90113, 100000, 100020, 100060, 100070, 100090, 101100, 101210,
       101120, 101220, 6263},
      // Special Menu Commands
      {1300, 1310, 1250, 6030, 90300},
  }};
  return rows;
}

// Indexed by the browse object kind (Internal.NavObjType), in the same order as NextObjectHints.
// BaseHint checks the kind against the size of the other array, so the two must keep the same
// length.
constexpr std::array<const char*, 12> PreviousObjectHints = {
    "Previous find",     "Previous graphic",  "Previous heading",   "Previous section",
    "Previous page",     "Previous field",    "Previous hyperlink", "Previous bookmark",
    "Previous footnote", "Previous endnote",  "Previous repetition",
    "Previous overlong sentence"};
constexpr std::array<const char*, 12> NextObjectHints = {
    "Next find",     "Next graphic",  "Next heading",   "Next section",
    "Next page",     "Next field",    "Next hyperlink", "Next bookmark",
    "Next footnote", "Next endnote",  "Next repetition", "Next overlong sentence"};

// The command whose hot key a parametrised toolbar-box command shows.
TCommandId HotKeyCommandOf(TCommandId command) {
  switch (command) {
    case cmSetZoom: return 6160;
    case cmSetStyle: return 9060;
    case cmSetFont: return 12060;
    case cmSetFontSize: return 12080;
    default: return command;
  }
}

}  // namespace

// The bound is the number of names, which is larger than the number of rows; an index outside it
// gives an empty string instead of reading past the array.
const char* CommandCategoryName(int index) {
  if (index < 0 || index >= CommandCategoryNameCount) return "";
  return CategoryNames[static_cast<std::size_t>(index)];
}

// The result is a reference, so an invalid row needs an empty vector that outlives the call; a
// local one would leave the caller with a dangling reference.
const std::vector<TCommandId>& CommandCategoryRow(int row) {
  static const std::vector<TCommandId> none;
  if (row < 0 || row >= CommandCategoryCount) return none;
  return CategoryRows()[static_cast<std::size_t>(row)];
}

// Gives the first row that holds the command, or -1 for none. With duplicates the lower row wins:
// 8050 gives 1 (Edit), although View lists it too, and 6263 gives 0 (File).
int CommandCategoryOf(TCommandId command) {
  for (int row = 0; row < CommandCategoryCount; ++row) {
    const auto& ids = CommandCategoryRow(row);
    if (std::find(ids.begin(), ids.end(), command) != ids.end()) return row;
  }
  return -1;
}

// Both tables are fetched on first use. The flag is set whatever the lookups gave, so a table that
// came back empty is not looked for again. GetHint and GetCaption call this before they read
// either table.
void TCommandManager::LoadTexts() {
  if (textsLoaded_) return;
  hintTexts_ = GetResourceData("COMMANDHINTS", "COMMANDHINTS");
  menuTexts_ = GetResourceData("MENUCOMMANDS", "COMMANDHINTS");
  textsLoaded_ = true;
}

// The hint before hot key and category: the computed texts, else the table's.
AnsiString TCommandManager::BaseHint(TCommandId command) {
  switch (command) {
    case 660:
      return PortableMode() ? "Install to PC" : "Install to removable drive";
    case cmBrowsePrevious:
    case cmBrowseNext: {
      const TOptions* o = Options();
      // Without options the kind is 4, the page. A kind of 12 or more gives an empty hint, which
      // GetHint then treats like that of an unknown command.
      const std::size_t kind = o != nullptr ? o->Internal.NavObjType : 4;
      if (kind >= NextObjectHints.size()) return {};
      return command == cmBrowsePrevious ? PreviousObjectHints[kind] : NextObjectHints[kind];
    }
    default:
      return FindKeyedString(hintTexts_, command);
  }
}

// The parts are added from left to right: the base hint, the hot key, then the category. Command
// 9060 with a key K and both parts wanted gives "hint (K) (Category: Format)". An empty base hint
// ends the work early, so neither part is ever attached to "Unknown command".
AnsiString TCommandManager::GetHint(TCommandId command, bool withHotKey, bool silent,
                                    bool withCategory) {
  // This hint depends on the state of the brush and of the selection. It returns before the tables
  // are read, so the hot key, silent and category arguments have no effect on it.
  if (command == 15830) {
    if (FormatBrushActive()) return "Switch off Format Brush";
    TDoc* active = DocManagerServices().GetActiveDoc();
    if (active != nullptr && active->HasSelection())
      return "Apply highlighted format to document selection";
    return "Switch on Format Brush and load highlighted format";
  }
  LoadTexts();
  AnsiString hint = BaseHint(command);
  if (hint.empty()) return silent ? AnsiString() : AnsiString("Unknown command");
  if (command == cmSwitchToolbars) {
    const bool pressCtrl =
        withHotKey && MainWindowServices().ToolbarOption(TToolbarOption::DblCtrl);
    // For this command the table's text is itself the format. The argument is passed even when it
    // is empty, so that the placeholder is filled in both cases.
    hint = FormatMessageText(hint, {pressCtrl ? AnsiString(" (press Ctrl twice)") : AnsiString()});
  } else if (withHotKey) {
    // The key is looked up under the command that HotKeyCommandOf gives, for example 9060 for
    // cmSetStyle, while the hint and the category stay those of the command asked for.
    const AnsiString key = MainWindowServices().FirstHotKeyName(HotKeyCommandOf(command));
    if (!key.empty()) hint = FormatMessageText("%s (%s)", {hint, key});
  }
  if (withCategory) {
    const int row = CommandCategoryOf(command);
    if (row >= 0) hint = FormatMessageText("%s (Category: %s)", {hint, CommandCategoryName(row)});
  }
  return hint;
}

AnsiString TCommandManager::GetCaption(TCommandId command, bool keepAmpersands) {
  LoadTexts();
  AnsiString caption;
  // The computed texts come before the table.
  if (command != 15830 && command != 660 && command != cmBrowsePrevious && command != cmBrowseNext)
    caption = FindKeyedString(menuTexts_, command);
  // Commands without a menu text, and the four with computed texts, use their hint as the caption.
  // The hint is asked for silently, so an unknown command gives an empty caption and not "Unknown
  // command".
  if (caption.empty()) return GetHint(command, false, true, false);
  if (!keepAmpersands) {
    // From the end: each "&" goes and the character before it is kept as it is.
    for (std::size_t i = caption.size(); i > 0; --i) {
      if (caption[i - 1] != '&') continue;
      caption.erase(i - 1, 1);
      // Skipping the preceding character keeps one ampersand of a doubled pair: "A && B" becomes
      // "A & B", while "&File" becomes "File". Running from the end also means that an erase does
      // not shift the characters still to be looked at.
      if (i > 1) --i;  // skip the character before it
    }
  }
  return caption;
}

// Bit n of categories selects row n, so 5 (binary 101) takes File and View. Commands are appended
// to what the list already holds, in row order. One that is already there, from an earlier row or
// from the caller, is not added again.
void TCommandManager::FillCommandList(std::vector<TCommandListItem>& list, std::uint32_t categories) {
  for (int row = 0; row < CommandCategoryCount; ++row) {
    if ((categories & (1u << row)) == 0) continue;
    for (TCommandId command : CommandCategoryRow(row)) {
      const bool listed = std::any_of(list.begin(), list.end(), [command](const TCommandListItem& item) {
        return item.Command == command;
      });
      if (!listed) list.push_back({GetHint(command, false, true, false), command});
    }
  }
}
