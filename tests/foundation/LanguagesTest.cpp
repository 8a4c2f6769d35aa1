/*
 * Exercises the language list with its display names, the history of recently used languages, a
 * lookup in pairs of numbers and the shared status bar icons. The history is tried through direct
 * additions, through a registry store and through ini text held in memory, so that missing and
 * damaged values can be written out as plain strings.
 */
#include "foundation/Languages.h"

#include <gtest/gtest.h>

#include "foundation/FormatRecords.h"
#include "foundation/Settings.h"
#include "foundation/SharedManagers.h"
#include "platform/Registry.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

using History = std::vector<platform::LangId>;

class Spellers : public ISpellcheckerInfo {
 public:
  std::vector<platform::LangId> Usable;
  std::vector<platform::LangId> UsableSpellcheckerLanguages() override { return Usable; }
};

// Parses the text without a file. A temporary made inside a call lives until that full statement
// ends, long enough for LoadHistory.
std::unique_ptr<TIniFile> Ini(const std::string& text) {
  auto ini = std::make_unique<TIniFile>("", false);
  ini->LoadFromText(text);
  return ini;
}

TEST(LanguagesTest, NamesOfLanguages) {
  TLangManager m;
  m.LoadLanguages();
  ASSERT_GT(m.Languages.size(), 100u);
  for (size_t i = 1; i < m.Languages.size(); ++i) {
    EXPECT_LE(platform::CompareWide(platform::LanguageDisplayName(m.Languages[i - 1].second),
                                    platform::LanguageDisplayName(m.Languages[i].second), true),
              0);
  }
  AnsiString name;
  m.GetLanguageName(0x0407, name);
  EXPECT_EQ(name, "German (Germany)");
  m.GetLanguageName(0x0C07, name);  // sublanguage 3 of German
  EXPECT_EQ(name, "German (Austria)");
  m.GetLanguageName(1024, name);
  EXPECT_EQ(name, "<none>");
  m.GetLanguageName(NotSet, name);
  EXPECT_EQ(name, "<none>");
  m.GetLanguageName(0x7FFF, name);
  EXPECT_EQ(name, "<Another language (ID: 32767)>");
}

TEST(LanguagesTest, HistoryKeepsEightMostRecentFirst) {
  TLangManager m;
  for (platform::LangId id = 1; id <= 9; ++id) m.AddToHistory(id);
  // Nine additions to eight places push out the first one, 1.
  EXPECT_EQ(m.History, (History{9, 8, 7, 6, 5, 4, 3, 2}));
  m.AddToHistory(5);
  // An id already present moves to the front; nothing is duplicated and nothing drops off the end.
  EXPECT_EQ(m.History, (History{5, 9, 8, 7, 6, 4, 3, 2}));
}

TEST(LanguagesTest, HistoryWithoutStoredValues) {
  Spellers spellers;
  spellers.Usable = {0x0407, 0x040C};
  platform::TScopedService<ISpellcheckerInfo> scoped(SpellcheckerInfoSlot, spellers);
  TLangManager m;
  m.LoadHistory(*Ini(""));
  // With no Count at all the usable spellchecker languages come first in their own order, then
  // 0x0409. A stored Count=0 is different: it loads as an empty history.
  EXPECT_EQ(m.History, (History{0x0407, 0x040C, 0x0409}));
}

TEST(LanguagesTest, HistoryRoundTripsAndDamageLoadsWhatIsUsable) {
  TLangManager m;
  m.History = {0x0419, 0x0407, 0x0409};
  {
    TRegistryEx store;
    m.SaveHistory(store);
  }
  TLangManager back;
  // A second store object does the reading, so the values must outlive the one that wrote them.
  TRegistryEx store;
  back.LoadHistory(store);
  EXPECT_EQ(back.History, m.History);

  // Count is capped at eight, so 99 reads A to H. In the last row the repeated 1031 is kept once.
  struct {
    const char* Text;
    History Expected;
  } const cases[] = {
      {"[LangHistory]\nCount=0\n", {}},
      {"[LangHistory]\nCount=2\nA=1031\n", {1031, 0x0409}},             // a missing one: the user's
      {"[LangHistory]\nCount=3\nA=-5\nB=70000\nC=1049\n", {1049}},     // out of range: skipped
      {"[LangHistory]\nCount=99\nA=1\nB=2\nC=3\nD=4\nE=5\nF=6\nG=7\nH=8\nI=9\n", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"[LangHistory]\nCount=3\nA=1031\nB=1031\nC=x\n", {1031, 0x0409}},
  };
  for (const auto& c : cases) {
    TLangManager h;
    h.LoadHistory(*Ini(c.Text));
    EXPECT_EQ(h.History, c.Expected) << c.Text;
  }
}

TEST(LanguagesTest, IndexOfLanguageEntry) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> entries = {{7, 0}, {9, 2}, {7, 1}, {5, 4}};
  // The limit is an inclusive index: 3 reaches the entry at index 3, and 10 is cut to the last
  // one. Of equal ids the later wins, so 7 gives 2. With limit 1 the 7 at index 0 is not reported.
  EXPECT_EQ(IndexOfLanguageEntry(entries, 3, 7), 2);
  EXPECT_EQ(IndexOfLanguageEntry(entries, 1, 7), -1);
  EXPECT_EQ(IndexOfLanguageEntry(entries, 3, 5), 3);
  EXPECT_EQ(IndexOfLanguageEntry(entries, 10, 5), 3);
}

}  // namespace

TEST(LanguagesTest, StatusBarIconsAreTheSharedSetMadeOnce) {
  testsupport::ScopedProcessRoot root;
  TStatusBarIcons& icons = GetStatusBarIcons();
  // Addresses are compared, not contents: both functions must hand out one object.
  EXPECT_EQ(&icons, &GetStatusBarIcons());
  EXPECT_EQ(&icons, &SharedStatusBarIcons());
}
