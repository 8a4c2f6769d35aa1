// The spelling context menu of a misspelt or doubled word (or one whose language has no
// spellchecker): the suggestions, Ignore All, the dictionary items (submenus of the user
// dictionaries when there are several), the AutoCorrect and language items, the spellcheck
// options, Cut, Copy, Paste and Delete with their keys when the word is selected, and the
// field, hyperlink, table of contents, note and list items of the click.
#pragma once

#include <cstdint>
#include <functional>

#include "dialogs/SpellingActions.h"
#include "platform/Core.h"

class QMenu;
class QWidget;
class TCommandManager;
class TDoc;

// What the items do (the program's actions by default; tests record them).
struct TSpellingMenuActions {
  std::function<void(const AnsiString&)> Replace;     // a suggestion
  std::function<void(const AnsiString&)> AutoCorrect;  // a suggestion as AutoCorrect entry
  std::function<void(std::int32_t)> SetLanguage;
  std::function<void()> IgnoreAll, ClearIgnored, DeleteDoubled, SpellcheckDialog;
  std::function<void(int)> AddToDictionary, EditDictionary;  // the dictionary's index (-1 the only one)
};

// The menu resource for the finding: "DBLDWRD", "NOSPELLCHECKER", "MSPLTWRD_NOSUGG" or "MSPLTWRD".
const char* SpellingMenuResource(const TSpellingFinding& finding);

// The menu (owned by parent) for the finding; withClipboard adds Cut, Copy, Paste and Delete.
// Other commands of the menu run through the command manager.
QMenu* BuildSpellingMenu(const TSpellingFinding& finding, const TSpellingMenuActions& actions,
                         TCommandManager& commands, bool withClipboard, QWidget* parent);
// The program's actions on the document.
TSpellingMenuActions DocumentSpellingActions(TDoc& doc, const TSpellingFinding& finding);

// The right click at the screen point: the spelling menu when the word at the caret (or the
// selection) is a spelling problem, with the menus of the other objects the flags name
// appended. False when it is not.
bool ShowSpellingPopup(TDoc& doc, TPoint screen, std::uint32_t flags, QWidget* owner, TCommandManager& commands);
