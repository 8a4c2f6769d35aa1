// The spelling context menu on real menus: the suggestions first, "(no spelling suggestions)"
// and the plain "Add to AutoCorrect..." without any, a doubled word without languages or
// suggestions, the word's language checked, the dictionary submenus with several user
// dictionaries and "..." with one, the clipboard items with their keys for a selected word,
// and the items calling their actions.
#include "shell/ui/SpellingMenu.h"

#include <QMenu>

#include <string>
#include <vector>

#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

// Builds real menus over the fixture's main window and triggers their items. The actions write to
// a log instead of changing a document, so a test compares captions first and then the calls made.
class SpellingMenuTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }

  // Lists the visible items in menu order, with "-" for a separator. Captions are returned raw,
  // including the ampersands that mark access keys.
  static std::vector<std::string> Captions(QMenu* menu) {
    std::vector<std::string> texts;
    for (QAction* a : menu->actions())
      if (a->isVisible()) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
  }
  // Returns the first action with exactly this caption, or null. Hidden actions are looked at too,
  // so null means the item was never added, not merely hidden.
  static QAction* Item(QMenu* menu, const std::string& caption) {
    for (QAction* a : menu->actions())
      if (a->text().toStdString() == caption) return a;
    return nullptr;
  }

  // The common starting point: an unknown English word with the given suggestions. Dictionaries,
  // recent languages and the doubled and no-spellchecker flags are left as they are, and a test
  // fills in the ones it needs.
  TSpellingFinding Misspelt(std::vector<AnsiString> suggestions) {
    TSpellingFinding f;
    f.Found = true;
    f.Word = "recieve";
    f.Language = 0x409;
    f.LanguageName = "English (United States)";
    f.Suggestions = std::move(suggestions);
    return f;
  }
  // Each action appends its name and argument to the log, so one comparison checks which items
  // fired, in what order and with what value. The lambdas hold this, so a menu must not be
  // triggered after the fixture is gone.
  QMenu* Build(const TSpellingFinding& f, bool clipboard = false) {
    TSpellingMenuActions a;
    a.Replace = [this](const AnsiString& s) { log.push_back("replace " + s); };
    a.AutoCorrect = [this](const AnsiString& s) { log.push_back("autocorrect " + s); };
    a.SetLanguage = [this](std::int32_t l) { log.push_back("language " + std::to_string(l)); };
    a.IgnoreAll = [this] { log.push_back("ignore all"); };
    a.ClearIgnored = [this] { log.push_back("clear ignored"); };
    a.DeleteDoubled = [this] { log.push_back("delete doubled"); };
    a.SpellcheckDialog = [this] { log.push_back("dialog"); };
    a.AddToDictionary = [this](int i) { log.push_back("add " + std::to_string(i)); };
    a.EditDictionary = [this](int i) { log.push_back("edit " + std::to_string(i)); };
    return BuildSpellingMenu(f, a, CommandManager(), clipboard, form.get());
  }
  std::vector<std::string> log;
};

TEST_F(SpellingMenuTest, SuggestionsComeFirstAndReplaceTheWord) {
  QMenu* menu = Build(Misspelt({"receive", "relieve"}));
  const std::vector<std::string> captions = Captions(menu);
  ASSERT_GE(captions.size(), 4u);
  EXPECT_EQ(captions[0], "receive");
  EXPECT_EQ(captions[1], "relieve");
  EXPECT_EQ(captions[2], "-");
  EXPECT_EQ(captions[3], "Ignore All");
  menu->actions().first()->trigger();
  Item(menu, "Ignore All")->trigger();
  Item(menu, "Add to Dictionary")->trigger();
  // Without user dictionaries the item passes -1 instead of a dictionary index.
  EXPECT_EQ(log, (std::vector<std::string>{"replace receive", "ignore all", "add -1"}));

  // The same suggestions in the AutoCorrect submenu; the word's language checked.
  QAction* autocorrect = Item(menu, "Add to AutoCorrect");
  ASSERT_NE(autocorrect, nullptr);
  ASSERT_NE(autocorrect->menu(), nullptr);
  EXPECT_EQ(Captions(autocorrect->menu()), (std::vector<std::string>{"receive", "relieve", "-", "More..."}));
  QMenu* languages = Item(menu, "Language")->menu();
  ASSERT_NE(languages, nullptr);
  ASSERT_FALSE(languages->actions().isEmpty());
  // No recent languages were given, so the first entry comes from the finding's own language name.
  EXPECT_EQ(languages->actions().first()->text().toStdString(), "English (United States)");
  EXPECT_TRUE(languages->actions().first()->isChecked());
  // Emptied so that the next comparison sees just the two submenu calls.
  log.clear();
  autocorrect->menu()->actions().first()->trigger();
  languages->actions().first()->trigger();
  // The language is logged in decimal: 0x409 is 4 * 256 + 9 = 1033.
  EXPECT_EQ(log, (std::vector<std::string>{"autocorrect receive", "language 1033"}));

  // The recent languages, the word's one checked.
  TSpellingFinding recent = Misspelt({"receive"});
  // The word's language is put second, to show that the check mark follows the language and not
  // the first place.
  recent.Languages = {{0x407, "German"}, {0x409, "English (United States)"}};
  languages = Item(Build(recent), "Language")->menu();
  ASSERT_GE(languages->actions().size(), 2);
  EXPECT_EQ(languages->actions()[0]->text().toStdString(), "German");
  EXPECT_FALSE(languages->actions()[0]->isChecked());
  EXPECT_TRUE(languages->actions()[1]->isChecked());
}

TEST_F(SpellingMenuTest, WithoutSuggestionsOrForADoubledWord) {
  QMenu* none = Build(Misspelt({}));
  const std::vector<std::string> captions = Captions(none);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions[0], "(no spelling suggestions)");
  // The caption is there to be read and cannot be chosen.
  EXPECT_FALSE(none->actions().first()->isEnabled());
  QAction* autocorrect = Item(none, "Add to AutoCorrect...");
  ASSERT_NE(autocorrect, nullptr);
  EXPECT_EQ(autocorrect->menu(), nullptr) << "a plain item";

  TSpellingFinding doubled = Misspelt({});
  doubled.Doubled = true;
  doubled.Word = "the the";
  QMenu* menu = Build(doubled);
  EXPECT_EQ(Captions(menu).front(), "Delete Doubled Word");
  // The finding still carries a language name, so it is the doubled word that leaves the submenu
  // out.
  EXPECT_EQ(Item(menu, "Language"), nullptr) << "no languages";
  EXPECT_EQ(Item(menu, "Add to AutoCorrect"), nullptr);
  menu->actions().first()->trigger();
  EXPECT_EQ(log, std::vector<std::string>{"delete doubled"});

  TSpellingFinding nochecker = Misspelt({});
  nochecker.NoSpellchecker = true;
  // The language number stays at English, so the caption must take its text from the name.
  nochecker.LanguageName = "Basque";
  EXPECT_EQ(Captions(Build(nochecker)).front(), "< no spellchecker for Basque >");
}

TEST_F(SpellingMenuTest, SuggestionsShowInTheScriptOfTheWordsLanguage) {
  // Russian suggestions are bytes in the Cyrillic code page; an ampersand stays a character.
  TSpellingFinding russian = Misspelt({"\xEC\xE8\xF0", "R&D"});
  // The bytes are Windows-1251: EC E8 F0 are the three Cyrillic letters expected in the first
  // caption below.
  russian.Word = "\xEC\xE8\xF0\xE0";
  russian.Language = 0x419;
  russian.LanguageName = "Russian";
  QMenu* menu = Build(russian);
  ASSERT_GE(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("\u043C\u0438\u0440"));
  // Qt takes a single ampersand as an access key mark and shows a doubled one as a plain
  // character.
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("R&&D"));
  EXPECT_EQ(menu->font().family(), QStringLiteral("Arial"));
  menu->actions()[0]->trigger();
  // Display conversion must not reach the action: it receives the original three bytes, not the
  // UTF-8 caption.
  EXPECT_EQ(log, std::vector<std::string>{"replace \xEC\xE8\xF0"}) << "the suggestion's own bytes replace the word";
}

TEST_F(SpellingMenuTest, DictionaryItemsFollowTheUserDictionaries) {
  TSpellingFinding one = Misspelt({"receive"});
  one.Dictionaries = {"My Dictionary 1"};
  QMenu* menu = Build(one);
  EXPECT_NE(Item(menu, "Edit Dictionary..."), nullptr) << "one dictionary: opened directly";
  // With a single dictionary the item acts directly and has no submenu.
  EXPECT_EQ(Item(menu, "Add to Dictionary")->menu(), nullptr);

  TSpellingFinding two = Misspelt({"receive"});
  two.Dictionaries = {"Work", "R&D"};
  menu = Build(two);
  QAction* add = Item(menu, "Add to Dictionary");
  ASSERT_NE(add->menu(), nullptr);
  EXPECT_EQ(Captions(add->menu()), (std::vector<std::string>{"Work", "R&&D"}));
  add->menu()->actions()[1]->trigger();
  Item(menu, "Edit Dictionary")->menu()->actions()[0]->trigger();
  // The position in the submenu is the index in Dictionaries: the second entry, "R&D", gives 1 and
  // the first, "Work", gives 0.
  EXPECT_EQ(log, (std::vector<std::string>{"add 1", "edit 0"}));
}

TEST_F(SpellingMenuTest, ASelectedWordAlsoOffersTheClipboardWithKeys) {
  QMenu* menu = Build(Misspelt({"receive"}), true);
  const std::vector<std::string> captions = Captions(menu);
  // The range of the last five captions below needs at least five to exist.
  ASSERT_GE(captions.size(), 5u);
  const std::vector<std::string> last(captions.end() - 5, captions.end());
  ASSERT_EQ(last[0], "-");
  // A search backwards from position 0 can match only at the start, so this tests the prefix. The
  // tab separates the caption from its key, and which key follows is left open.
  EXPECT_EQ(last[1].rfind("C&ut\t", 0), 0u) << last[1];
  EXPECT_EQ(last[2].rfind("&Copy\t", 0), 0u) << last[2];
  EXPECT_EQ(last[3].rfind("&Paste\t", 0), 0u) << last[3];
  EXPECT_EQ(last[4].rfind("&Delete", 0), 0u) << last[4];
  // This menu is built with the clipboard argument at its default of false.
  EXPECT_EQ(Captions(Build(Misspelt({"receive"}))).back(), "Thesaurus...") << "no clipboard items without a selection";
}

}  // namespace
