/*
 * Builds and shows the context menu for a spelling finding. ShowSpellingPopup finds the problem at
 * the caret, DocumentSpellingActions binds the finding to the functions that act on it, and
 * BuildSpellingMenu loads a menu resource, connects its items and fills its placeholders. The menu
 * outlives the call that shows it, so the actions hold their own copy of the finding and a pointer
 * to the document.
 */
#include "shell/ui/SpellingMenu.h"

#include <QFont>
#include <QMenu>
#include <QPointer>

#include "dialogs/SpellcheckDialog.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/ui/Menus.h"
#include "foundation/Unicode.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/MainMenu.h"
#include "view/PointerInput.h"
#include "view/ui/DocMouseServices.h"

namespace {

// The places the suggestions, the AutoCorrect suggestions and the languages go before.
constexpr TCommandId SuggestionsPlace = 812;
constexpr TCommandId AutoCorrectPlace = 818;
constexpr TCommandId LanguagesPlace = 820;
constexpr TCommandId ClipboardCommands[] = {3420, 3340, 3360, 3200};

// The text with every "&" doubled, so that a menu shows it as itself.
AnsiString AmpersandsDoubled(const AnsiString& text) {
  // For example "R&D" becomes "R&&D"; a single "&" would be taken as the mark of the access key.
  AnsiString out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

QString Escaped(const AnsiString& text) { return AnsiToQ(AmpersandsDoubled(text)); }

// A suggestion as the menu shows it: its bytes read in the code page of the word's language, so
// that words of other scripts show as they are, "&" kept as itself.
QString SuggestionCaption(const AnsiString& suggestion, std::int32_t language) {
  return AnsiToQInCodePage(AmpersandsDoubled(suggestion), GetLanguageCodePage(language));
}

// A submenu is walked before its own item is passed to f, so a submenu that f attaches to an item
// (as DictionaryItem does) is not walked. The list of actions is a copy, which lets f change the
// menu.
void ForEachItem(QMenu* menu, const std::function<void(QMenu*, QAction*)>& f) {
  const QList<QAction*> items = menu->actions();
  for (QAction* a : items) {
    if (a->menu() != nullptr) ForEachItem(a->menu(), f);
    f(menu, a);
  }
}

// The dictionary item: one sub-item per user dictionary when there are several.
void DictionaryItem(QMenu* owner, QAction* item, const TSpellingFinding& finding, const std::function<void(int)>& act,
                    bool edit) {
  // With several dictionaries each sub-item passes its index, 0 for the first; with one or none
  // the item itself passes -1. The submenu is a child of the owner menu and is deleted with it.
  if (finding.Dictionaries.size() > 1) {
    auto* sub = new QMenu(owner);
    for (std::size_t i = 0; i < finding.Dictionaries.size(); ++i) {
      QAction* d = sub->addAction(Escaped(finding.Dictionaries[i]));
      QObject::connect(d, &QAction::triggered, d, [act, i] { act(static_cast<int>(i)); });
    }
    item->setMenu(sub);
    return;
  }
  if (edit && finding.Dictionaries.size() == 1) item->setText(item->text() + QStringLiteral("..."));
  QObject::connect(item, &QAction::triggered, item, [act] { act(-1); });
}

}  // namespace

// The order of the tests decides: a doubled word gets its own menu even when it has suggestions or
// its language has no spellchecker.
const char* SpellingMenuResource(const TSpellingFinding& finding) {
  if (finding.Doubled) return "DBLDWRD";
  if (finding.NoSpellchecker) return "NOSPELLCHECKER";
  return finding.Suggestions.empty() ? "MSPLTWRD_NOSUGG" : "MSPLTWRD";
}

QMenu* BuildSpellingMenu(const TSpellingFinding& finding, const TSpellingMenuActions& actions,
                         TCommandManager& commands, bool withClipboard, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("SpellingMenu"));
  // The items are drawn in Arial (its metric-compatible face where it is missing).
  QFont arial = menu->font();
  arial.setFamily(QStringLiteral("Arial"));
  menu->setFont(arial);
  LoadMenuResource(menu, SpellingMenuResource(finding), false);
  // Placeholders are only gathered during the walk and filled afterwards. The owner is kept with
  // each one because it may lie in a submenu, where its new items must go too.
  std::vector<std::pair<QMenu*, QAction*>> placeholders;
  ForEachItem(menu, [&](QMenu* owner, QAction* item) {
    const TCommandId command = CommandOf(item);
    switch (command) {
      case 0: return;
      case cmNoSpellingSuggestions: item->setEnabled(false); return;
      case cmNoSpellchecker: {
        QString text = item->text();
        text.replace(QStringLiteral("%s"), Escaped(finding.LanguageName));
        item->setText(text);
        item->setEnabled(false);
        return;
      }
      case SuggestionsPlace:
      case AutoCorrectPlace:
      case LanguagesPlace: placeholders.push_back({owner, item}); return;
      // Connecting copies the std::function into the connection, so the actions struct need not
      // outlive this call.
      case cmIgnoreAll: QObject::connect(item, &QAction::triggered, item, actions.IgnoreAll); return;
      case cmClearIgnoredWords: QObject::connect(item, &QAction::triggered, item, actions.ClearIgnored); return;
      case cmDeleteDoubledWord: QObject::connect(item, &QAction::triggered, item, actions.DeleteDoubled); return;
      case cmSpellcheckDialog: QObject::connect(item, &QAction::triggered, item, actions.SpellcheckDialog); return;
      case cmAddToDictionary: DictionaryItem(owner, item, finding, actions.AddToDictionary, false); return;
      case cmEditDictionary: DictionaryItem(owner, item, finding, actions.EditDictionary, true); return;
      default:
        if (item->isSeparator()) return;
        // The other items are the program's commands.
        item->setEnabled(commands.IsEnabled(command));
        // The command manager is captured by reference and must outlive the menu.
        QObject::connect(item, &QAction::triggered, item, [&commands, command] { commands.MenuItemClick(command, true); });
        // More suggestions needs both: the command enabled by the manager and at least one
        // suggestion in the finding.
        if (command == cmMoreSuggestions) item->setEnabled(item->isEnabled() && !finding.Suggestions.empty());
        return;
    }
  });
  for (auto [owner, placeholder] : placeholders) {
    const TCommandId command = CommandOf(placeholder);
    std::vector<QAction*> added;
    if (command == SuggestionsPlace || command == AutoCorrectPlace) {
      // The suggestions serve two places: under the first a click replaces the word, under the
      // second it makes an AutoCorrect entry. The text passed on is the suggestion itself, not the
      // caption with its doubled "&".
      for (const AnsiString& s : finding.Suggestions) {
        auto* a = new QAction(SuggestionCaption(s, finding.Language), owner);
        const auto act = command == SuggestionsPlace ? actions.Replace : actions.AutoCorrect;
        QObject::connect(a, &QAction::triggered, a, [act, s] { act(s); });
        added.push_back(a);
      }
    } else if (!finding.Doubled) {
      std::vector<std::pair<std::int32_t, AnsiString>> languages = finding.Languages;
      // Without a list of languages the finding's own language is offered alone, and so shows
      // checked. For a doubled word this branch is skipped, and the languages place is hidden for
      // want of items.
      if (languages.empty()) languages.push_back({finding.Language, finding.LanguageName});
      for (const auto& [language, name] : languages) {
        auto* a = new QAction(Escaped(name), owner);
        a->setCheckable(true);
        a->setChecked(language == finding.Language);
        QObject::connect(a, &QAction::triggered, a, [act = actions.SetLanguage, id = language] { act(id); });
        added.push_back(a);
      }
    }
    // Each action goes in just before the same placeholder, so the items keep the order of the
    // list.
    for (QAction* a : added) owner->insertAction(placeholder, a);
    // The placeholder stays as the separator after the items, or goes without them.
    placeholder->setVisible(!added.empty());
  }
  if (withClipboard) {
    menu->addSeparator();
    for (TCommandId command : ClipboardCommands) {
      const AnsiString caption = HotKeyManager().CaptionWithKey(command, commands.GetCaption(command, true));
      QAction* a = menu->addAction(AnsiToQ(caption));
      a->setEnabled(commands.IsEnabled(command));
      QObject::connect(a, &QAction::triggered, a, [&commands, command] { commands.MenuItemClick(command, true); });
    }
  }
  return menu;
}

// The finding is captured by value because the caller's is a local that is gone when an item is
// clicked. The document is captured by pointer and must still exist then. The actions that work on
// the document ask for a UI update afterwards; the others do not.
TSpellingMenuActions DocumentSpellingActions(TDoc& doc, const TSpellingFinding& finding) {
  TSpellingMenuActions a;
  TDoc* d = &doc;
  auto after = [] { ShellServices().RequestUIUpdate(); };
  a.Replace = [d, finding, after](const AnsiString& s) { ReplaceFoundWord(*d, finding, s); after(); };
  a.AutoCorrect = [finding](const AnsiString& s) { AddFoundWordToAutoCorrect(finding, s); };
  a.SetLanguage = [d, finding, after](std::int32_t language) { SetFoundWordLanguage(*d, finding, language); after(); };
  a.IgnoreAll = [finding] { IgnoreFoundWordEverywhere(finding); };
  a.ClearIgnored = [finding] { ClearIgnoredWords(finding); };
  a.DeleteDoubled = [d, finding, after] { DeleteDoubledWord(*d, finding); after(); };
  a.SpellcheckDialog = [d, finding, after] { SpellcheckWordAtCaret(*d, finding.Span); after(); };
  a.AddToDictionary = [finding](int i) { AddFoundWordToDictionary(finding, i); };
  a.EditDictionary = [finding](int i) { EditFoundWordDictionary(finding, i); };
  return a;
}

bool ShowSpellingPopup(TDoc& doc, TPoint screen, std::uint32_t flags, QWidget* owner, TCommandManager& commands) {
  if ((flags & view::kMenuObject) != 0) return false;
  const bool selected = doc.HasSelection();
  if (selected && !IsSelectionMisspeltWord(doc)) return false;
  TSpellingFinding finding;
  if (selected) {
    // The search looks at the caret, so the caret is moved to the end of the selection for the
    // call and then put back.
    const TDocPosition caret = doc.Caret;
    doc.Caret = doc.Selection.First().End;
    finding = FindSpellingProblemAtCaret(doc);
    doc.Caret = caret;
  } else {
    finding = FindSpellingProblemAtCaret(doc);
  }
  if (!finding.Found) return false;
  // popup() returns while the menu is still open, so a menu cannot be deleted here at the end; it
  // is deleted when the next one is made. The QPointer turns null if the owner has deleted the
  // menu first.
  static QPointer<QMenu> previous;
  if (previous) previous->deleteLater();
  QMenu* menu = BuildSpellingMenu(finding, DocumentSpellingActions(doc, finding), commands, selected, owner);
  previous = menu;
  // The menus of the field, hyperlink, table of contents, note and list under the click.
  auto append = [&](std::uint32_t flag, const char* name, bool& separated) {
    if ((flags & flag) == 0) return;
    QMenu* popup = DocMouseServices().PopupMenu(name);
    if (popup == nullptr) return;
    emit popup->aboutToShow();  // its items enabled and checked for the present state
    if (!separated) menu->addSeparator();
    separated = true;
    for (QAction* item : popup->actions()) CopyMenuItem(menu, item);
  };
  // The flag is shared by the next three calls, so field, hyperlink and table of contents items
  // stand together after one separator, whichever of them comes first.
  bool objects = false;
  append(view::kMenuField, "FIELD", objects);
  append(view::kMenuHyperlink, "HLINK", objects);
  append(view::kMenuToc, "TOC", objects);
  bool notes = false;
  // A note reference takes precedence: with both flags set only the NOTEREF items are added.
  if ((flags & view::kMenuNoteRef) != 0)
    append(view::kMenuNoteRef, "NOTEREF", notes);
  else
    append(view::kMenuNote, "NOTE", notes);
  bool list = false;
  append(view::kMenuList, "LIST", list);
  DocMouseServices().StampUserAction();
  // Given an action, popup() places the menu so that this action lies at the point. With
  // suggestions that is the first action, which is then made the active one for the keyboard.
  menu->popup(QPoint(screen.x + 1, screen.y + 1), finding.Suggestions.empty() ? nullptr : menu->actions().first());
  if (!finding.Suggestions.empty()) menu->setActiveAction(menu->actions().first());
  return true;
}
