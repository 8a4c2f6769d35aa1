/*
 * Collects the languages the system can name, keeps a short most-recent-first history of them and
 * draws them as list items. GetLangManager builds the manager on first use, loading the names and
 * then the history from the options storage or the registry. The manager is held in the shared
 * formatting managers, so FreeLangManager makes the next GetLangManager call load everything
 * again. LoadHistory and SaveHistory share one storage layout, a count and one lettered entry for
 * each position.
 */
#include "foundation/Languages.h"

#include <algorithm>
#include <climits>

#include "foundation/FormatRecords.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "foundation/SharedManagers.h"
#include "foundation/Unicode.h"
#include "platform/Canvas.h"

namespace {

constexpr const char* HistorySection = "LangHistory";

// Position 0 is "A" and position 7 is "H", the last one a history of 8 needs.
AnsiString PositionName(int position) { return AnsiString(1, static_cast<char>('A' + position)); }

}  // namespace

void TLangManager::LoadLanguages() {
  Languages.clear();
  for (int primary = 1; primary <= 97; ++primary) {
    for (int sub = 1; sub < 64; ++sub) {
      // The primary language fills the low 10 bits and the sublanguage the bits above: primary 7
      // with sub 1 is 1031. The largest value, 63 * 1024 + 97 = 64609, still fits in 16 bits.
      const int id = sub * 1024 + primary;
      AnsiString name;
      ::GetLanguageName(id, name);
      if (name.empty()) {
        // A missing name at sub 1 does not end the search, but from sub 2 on the first gap does.
        if (sub >= 2) break;
        continue;
      }
      Languages.emplace_back(std::move(name), static_cast<platform::LangId>(id));
    }
  }
  std::vector<std::pair<WideString, size_t>> keys;
  keys.reserve(Languages.size());
  // Each name is widened once here rather than in every comparison; the index leads back to its
  // entry after sorting.
  for (size_t i = 0; i < Languages.size(); ++i) keys.emplace_back(AnsiToWide(Languages[i].first), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return platform::CompareWide(a.first, b.first, true) < 0;
  });
  std::vector<std::pair<AnsiString, platform::LangId>> sorted;
  sorted.reserve(Languages.size());
  // Each index occurs once in keys, so no entry is moved from twice.
  for (const auto& key : keys) sorted.push_back(std::move(Languages[key.second]));
  Languages = std::move(sorted);
}

void TLangManager::LoadHistory(TSettingsStorage& storage) {
  History.clear();
  storage.OpenKey(HistorySection);
  // The default of -1 marks a count that was never stored, as distinct from a stored 0, which
  // gives an empty history.
  const std::int32_t count = storage.ReadInteger("Count", 0, LanguageHistorySize, -1);
  const platform::LangId user = platform::UserDefaultLanguage();
  if (count < 0) {
    AddToHistory(user);
    const std::vector<platform::LangId> spellers = SpellcheckerInfo().UsableSpellcheckerLanguages();
    // Walked backwards because each call puts its language in front: spellcheckers for 1031 and
    // 1036 end up as 1031, 1036, then the user's language unless it is one of them.
    for (auto it = spellers.rbegin(); it != spellers.rend(); ++it) AddToHistory(*it);
    return;
  }
  // Read from the last position to the first, so that "A" is added last and ends up in front. An
  // entry that is missing reads as the user's language, and repeats merge in AddToHistory.
  for (int position = count - 1; position >= 0; --position) {
    const std::int32_t id = storage.ReadInteger(PositionName(position), INT32_MIN, INT32_MAX, user);
    if (id >= 1 && id <= 0xFFFF) AddToHistory(static_cast<platform::LangId>(id));
  }
}

void TLangManager::SaveHistory(TSettingsStorage& storage) const {
  storage.OpenKey(HistorySection);
  // Entries left from a longer history are not removed; LoadHistory reads only the positions below
  // "Count".
  for (int position = static_cast<int>(History.size()) - 1; position >= 0; --position) {
    storage.WriteInteger(PositionName(position), History[static_cast<size_t>(position)]);
  }
  storage.WriteInteger("Count", static_cast<std::int32_t>(History.size()));
}

void TLangManager::GetLanguageName(std::int32_t language, AnsiString& name) const {
  if (language == NotSet || language == NeutralLanguage) {
    name = "<none>";
    return;
  }
  for (const auto& [text, id] : Languages) {
    if (id == language) {
      name = text;
      return;
    }
  }
  name = "<Another language (ID: " + std::to_string(language) + ")>";
}

void TLangManager::AddToHistory(platform::LangId language) {
  // Removing the language first keeps the list free of duplicates: adding 9 to 5, 7, 9 gives 9, 5,
  // 7.
  History.erase(std::remove(History.begin(), History.end(), language), History.end());
  History.insert(History.begin(), language);
  if (History.size() > LanguageHistorySize) History.resize(LanguageHistorySize);
}

void TLangManager::DrawLanguageItem(std::int32_t language, platform::TCanvas& canvas, const TRect& rect,
                                    bool separator) const {
  canvas.FillRect(rect, canvas.Brush());
  int x = rect.left + 3;
  // The mask keeps the primary language, so 1031 asks for 7. NotSet is tested first because it is
  // no identifier to take those bits from.
  const platform::TCanvas* glyph =
      language != NotSet && SpellcheckerInfo().HasSpellchecker(language & 0x3FF) ? SpellcheckerInfo().SpellcheckGlyph()
                                                                                 : nullptr;
  if (glyph && glyph->Width() > 0 && glyph->Height() > 0) {
    const int top = rect.top + (rect.Height() - glyph->Height()) / 2;
    const TColorRef transparent = glyph->GetPixel(0, glyph->Height() - 1);
    for (int gy = 0; gy < glyph->Height(); ++gy) {
      for (int gx = 0; gx < glyph->Width(); ++gx) {
        const TColorRef pixel = glyph->GetPixel(gx, gy);
        // Pixels in the transparent colour are skipped, so the background filled above shows
        // through.
        if (pixel != transparent && pixel != platform::CLR_INVALID) canvas.SetPixel(x + gx, top + gy, pixel);
      }
    }
    // With a glyph 16 pixels wide the name starts 22 pixels from the left edge; without a glyph it
    // starts at 3.
    x += glyph->Width() + 3;
  }
  AnsiString name;
  GetLanguageName(language, name);
  const WideString text = AnsiToWide(name);
  const int textTop = rect.top + (rect.Height() - canvas.TextExtent(text).cy) / 2;
  canvas.TextOut(x, textTop, text);
  if (separator) {
    const platform::TPen saved = canvas.Pen();
    canvas.SetPen({platform::TPenStyle::Solid, 1, canvas.TextColor()});
    // The row at bottom - 2 stays free between the two lines.
    for (int y : {rect.bottom - 3, rect.bottom - 1}) {
      canvas.MoveTo(rect.left, y);
      canvas.LineTo(rect.right, y);
    }
    // The canvas belongs to the caller, so its pen is put back.
    canvas.SetPen(saved);
  }
}

TStatusBarIcons& GetStatusBarIcons() { return SharedStatusBarIcons(); }

TLangManager& GetLangManager() {
  // A reference to the shared slot itself, so the manager is already in place while it loads, and
  // a nested call that reaches the same slot returns it instead of making a second one.
  std::unique_ptr<TLangManager>& manager = FormattingManagersInEffect().Languages;
  if (!manager) {
    manager = std::make_unique<TLangManager>();
    manager->LoadLanguages();
    // Asked first so that the options holder is used only when it already exists.
    if (OptionsHolderCreated()) {
      manager->LoadHistory(OptionsHolder().GetStorage());
    } else {
      TRegistryEx store;
      manager->LoadHistory(store);
    }
  }
  return *manager;
}

TLangManager* LangManagerIfCreated() {
  TFormattingManagers* managers = CurrentFormattingManagers();
  return managers ? managers->Languages.get() : nullptr;
}

void FreeLangManager() {
  if (TFormattingManagers* managers = CurrentFormattingManagers()) managers->Languages.reset();
}

int IndexOfLanguageEntry(const std::vector<std::pair<std::int32_t, std::int32_t>>& entries, int lastIndex,
                         std::int32_t language) {
  // Limits lastIndex to the entries there are. An empty list gives -1, so the loop does not run.
  const int last = std::min(lastIndex, static_cast<int>(entries.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    // Entries with a count of 0 are passed over: in (1031, 0), (1033, 2), (1031, 4) a search for
    // 1031 returns 2.
    if (entries[static_cast<size_t>(i)].first == language && entries[static_cast<size_t>(i)].second > 0) return i;
  }
  return -1;
}
