// Changing the installed spellcheckers: uninstalling one (its own files gone, a dictionary
// another one lists kept), the edit transaction putting everything back on rollback, and the
// refusal of damaged, foreign, misplaced dictionaries and of unusable user dictionary names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "language/Spellcheck.h"
#include "language/SpellcheckerEdit.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

using langtest::Description;
using langtest::WriteText;

// Any failure of stat counts as absent, not only a missing file; a folder of that name counts as
// present.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

class SpellcheckerEditTest : public ::testing::Test {
 protected:
  // The files are written before FindSpellcheckers looks at the folder. Two descriptions make two
  // spellcheckers: the English one lists en.zlx, shared.zlx and the user dictionary mine.tlx, the
  // 2057 one only shared.zlx. de.zlx belongs to neither and serves as the dictionary of a foreign
  // language.
  SpellcheckerEditTest() {
    langtest::MakeLexicon(dir, "en.zlx", 1033, {"apple", "pear"});
    langtest::MakeLexicon(dir, "shared.zlx", 1033, {"plum"});
    langtest::MakeLexicon(dir, "de.zlx", 1031, {"apfel"});
    WriteText(dir.File("en.qrvs"), Description(1033, {"en.zlx", "shared.zlx"}, {"mine.tlx"}));
    WriteText(dir.File("gb.qrvs"), Description(2057, {"shared.zlx"}, {}));
    WriteText(dir.File("mine.tlx"), "quorvellish\r\n");
    m = std::make_unique<TSpellcheckManager>(dir.Path() + "/");
    m->FindSpellcheckers();
  }
  // LangId is compared only after the description has been loaded, which happens here on demand.
  // The manager owns the result, so fetch it again after an uninstall or a rollback instead of
  // keeping the pointer.
  TSpellchecker* English() {
    for (auto& s : m->Spellcheckers) {
      if (!s->ConfigValid) s->LoadConfig();
      if (s->LangId == 1033) return s.get();
    }
    return nullptr;
  }
  std::size_t IndexOfEnglish() {
    // Called for its side effect: it loads descriptions up to the English one, so that the LangId
    // values read below are filled in. Without a match the result is size(), which is no valid
    // index.
    English();
    for (std::size_t i = 0; i < m->Spellcheckers.size(); ++i)
      if (m->Spellcheckers[i]->LangId == 1033) return i;
    return m->Spellcheckers.size();
  }

  // Members go in reverse order: the manager first, then the folder it read from, then the process
  // root.
  testsupport::ScopedProcessRoot root;
  testsupport::TempDir dir;
  std::unique_ptr<TSpellcheckManager> m;
};

TEST_F(SpellcheckerEditTest, UninstallKeepsSharedDictionariesAndRollbackBringsAllBack) {
  ASSERT_EQ(m->Spellcheckers.size(), 2u);
  TSpellcheckerEdit edit(*m);
  edit.Begin();
  UninstallSpellchecker(*m, IndexOfEnglish());
  EXPECT_EQ(m->Spellcheckers.size(), 1u);
  EXPECT_FALSE(Exists(dir.File("en.qrvs")));
  EXPECT_FALSE(Exists(dir.File("en.zlx")));
  EXPECT_FALSE(Exists(dir.File("mine.tlx")));
  EXPECT_TRUE(Exists(dir.File("shared.zlx"))) << "another spellchecker lists it";

  edit.Rollback();
  EXPECT_FALSE(edit.Active());
  ASSERT_EQ(m->Spellcheckers.size(), 2u);
  for (const char* f : {"en.qrvs", "en.zlx", "mine.tlx", "shared.zlx"}) EXPECT_TRUE(Exists(dir.File(f))) << f;
  TSpellchecker* en = m->GetSpellchecker(1033, true);
  ASSERT_NE(en, nullptr);
  // The word stands in mine.tlx alone, so a correct answer shows that the contents came back and
  // are in use, not merely that a file of that name exists.
  EXPECT_EQ(en->CheckWord("quorvellish", 1033, false, nullptr), SpellCorrect) << "the user dictionary is back";
}

TEST_F(SpellcheckerEditTest, ADictionaryAddedAndKeptOrRolledBack) {
  TSpellchecker* en = English();
  ASSERT_NE(en, nullptr);
  {
    TSpellcheckerEdit edit(*m);
    edit.Begin();
    // This call creates new.tlx on disk and lists it. The rollback takes back the listing only, so
    // the count below is 1 (mine.tlx) and not 2.
    English()->AddLexicon(dir.File("new.tlx"), LexEditableCreate);
    edit.Rollback();
  }
  EXPECT_TRUE(Exists(dir.File("new.tlx"))) << "a file made meanwhile stays";
  ASSERT_NE(English(), nullptr);
  English()->LoadConfig();
  EXPECT_EQ(English()->EditableLexiconNames.size(), 1u) << "but no spellchecker lists it";
}

TEST_F(SpellcheckerEditTest, DictionariesChosenForInstallAreChecked) {
  TSpellchecker* en = English();
  ASSERT_NE(en, nullptr);
  en->LoadConfig();
  WriteText(dir.File("bad.zlx"), std::string(64, 'x'));
  // The length 10 (4 + 1 + 5) keeps the NUL and what follows it. Without it the string would end
  // at "word" and the file would be as acceptable as fine.tlx.
  WriteText(dir.File("nul.tlx"), std::string("word\0other", 10));
  WriteText(dir.File("fine.tlx"), "word\r\n");
  testsupport::TempDir elsewhere;
  langtest::MakeLexicon(elsewhere, "out.zlx", 1033, {"apple"});
  struct Case {
    std::string Path;
    bool Main;
    const char* Starts;  // empty: accepted
  } cases[] = {
      {dir.File("en.zlx"), true, ""},
      {dir.File("fine.tlx"), false, ""},
      {dir.File("bad.zlx"), true, "The dictionary \"bad.zlx\" is damaged"},
      {dir.File("nul.tlx"), false, "The dictionary \"nul.tlx\" is damaged"},
      {dir.File("de.zlx"), true, "The dictionary \"de.zlx\" is not a dictionary of "},
      {dir.File("missing.zlx"), true, "The dictionary \"missing.zlx\" cannot be read."},
      {elsewhere.File("out.zlx"), true, "Spellchecker files should be stored under this folder:\r\r"},
  };
  for (const Case& c : cases) {
    // A refusal is compared by its beginning only, since the rest of the text may vary: rfind with
    // position 0 can match nowhere but at the start. An accepted dictionary must give exactly an
    // empty string.
    const AnsiString why = CheckDictionaryForInstall(*en, c.Path, c.Main);
    if (*c.Starts == '\0')
      EXPECT_EQ(why, "") << c.Path;
    else
      EXPECT_EQ(why.rfind(c.Starts, 0), 0u) << c.Path << ": " << why;
  }
  EXPECT_EQ(en->FixedLexiconNames.size(), 2u) << "checking installs nothing";
}

TEST(UserDictionaryNames, UnusableNamesAreRefused) {
  for (const char* ok : {"My Dictionary 2.tlx", "work words.txt", "R&D.dic"}) EXPECT_EQ(CheckUserDictionaryName(ok), "") << ok;
  // Besides separators and control characters, two dots in a row are refused even inside a name,
  // as in x..y.tlx. The accepted names above show that spaces, an ampersand and other extensions
  // are fine.
  for (const char* bad : {"", ".", "..", "../up.tlx", "a/b.tlx", "a\\b.tlx", "x..y.tlx", "tab\there.tlx", "bell\a.tlx"})
    EXPECT_NE(CheckUserDictionaryName(bad), "") << bad;
}

}  // namespace
