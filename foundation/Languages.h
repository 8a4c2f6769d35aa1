// Language names and the short history of languages the user chose, for the language boxes
// of the status bar, the spell-check and font dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Core.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"

class TSettingsStorage;
namespace platform {
class TCanvas;
}

inline constexpr platform::LangId NeutralLanguage = 1024;
inline constexpr int LanguageHistorySize = 8;

// What the language boxes need of the spellcheck manager and the toolbar images; without a
// registration there are no spellcheckers and no glyph.
class ISpellcheckerInfo {
 public:
  virtual ~ISpellcheckerInfo() = default;
  // The languages of the installed spellcheckers that can be used, in installation order
  // (descriptions not yet loaded are loaded).
  virtual std::vector<platform::LangId> UsableSpellcheckerLanguages() { return {}; }
  // A spellchecker exists for the primary language (the low 10 bits).
  virtual bool HasSpellchecker(int /*primaryLanguage*/) { return false; }
  // The toolbar glyph of the spell-check command (800), shown beside languages that have a
  // spellchecker; nullptr when there is none.
  virtual const platform::TCanvas* SpellcheckGlyph() { return nullptr; }
};
inline platform::TServiceSlot<ISpellcheckerInfo> SpellcheckerInfoSlot{"spellchecker info", platform::PlainService};
inline ISpellcheckerInfo& SpellcheckerInfo() { return SpellcheckerInfoSlot.Get(); }

class TLangManager {
 public:
  // Every language the system can name, sorted by name, with its identifier.
  std::vector<std::pair<AnsiString, platform::LangId>> Languages;
  // At most 8 identifiers, the most recent first.
  std::vector<platform::LangId> History;

  // For each primary language 1..97 the sublanguages from 1 on (1 and 2 always tried, then
  // up to the first without a name), sorted by name.
  void LoadLanguages();
  // Section "LangHistory": "Count" and the identifiers "A", "B", ... by position. Nothing
  // stored: the user's language and the languages of the usable spellcheckers. Identifiers
  // outside 1..65535 are skipped.
  void LoadHistory(TSettingsStorage& storage);
  void SaveHistory(TSettingsStorage& storage) const;

  // "<none>" for NotSet and the neutral identifier; the name from Languages; else
  // "<Another language (ID: n)>".
  void GetLanguageName(std::int32_t language, AnsiString& name) const;
  // Moves the language to the front, keeping at most 8.
  void AddToHistory(platform::LangId language);

  // An item of a language box: rect filled with the canvas brush; the spell-check glyph
  // (when the language has a spellchecker), transparent in the colour of its bottom-left
  // pixel, and the name, both centred vertically from 3 pixels on; with separator a double
  // line in the text colour at the bottom, between the history and the full list.
  void DrawLanguageItem(std::int32_t language, platform::TCanvas& canvas, const TRect& rect,
                        bool separator) const;
};

// The program's language manager, made and loaded (the history from the registry store) on
// first use.
TLangManager& GetLangManager();
void FreeLangManager();
// The manager when it was made, else nullptr (its settings are saved only then).
TLangManager* LangManagerIfCreated();

class TStatusBarIcons;
// The status bar's icon set (the keyboard-layout and language indicators draw from it), made
// on first use and kept with the shared managers.
TStatusBarIcons& GetStatusBarIcons();

// In pairs (language, count) from 0 to lastIndex: the first with that language and a count
// above 0; -1 when none.
int IndexOfLanguageEntry(const std::vector<std::pair<std::int32_t, std::int32_t>>& entries, int lastIndex,
                         std::int32_t language);
