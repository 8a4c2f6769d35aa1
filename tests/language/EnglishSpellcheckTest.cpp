// The English spellcheckers the build makes from the distribution's word lists, installed by
// the first-run copy into a fresh home's spellcheck folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "foundation/DataFolders.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "language/LanguageToolServices.h"
#include "language/Spellcheck.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

using langtest::ScopedHome;

TEST(EnglishSpellcheckers, FirstRunCopyAndLookups) {
  testsupport::TempDir home;
  ScopedHome scoped(home.Path());
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root(&presenter);
  const AnsiString folder = GetDataFolder(dfkSpellcheck);
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(folder.rfind(home.Path(), 0), 0u) << folder;
  EXPECT_GE(CopyShippedSpellcheckFiles(std::string(QV_SHIPPED_SPELLCHECK) + "/", folder), 6);

  AnsiString dictionary;
  {
    TSpellcheckManager m(folder);
    m.FindSpellcheckers();
    TSpellchecker* us = m.GetSpellchecker(0x409, true);
    TSpellchecker* gb = m.GetSpellchecker(0x809, true);
    ASSERT_TRUE(us && gb);
    EXPECT_TRUE(presenter.Texts.empty());
    // The priority words of the smaller list, from the front-coded resource.
    EXPECT_GT(us->PriorityWords.size(), 50000u);
    EXPECT_TRUE(std::binary_search(us->PriorityWords.begin(), us->PriorityWords.end(), AnsiString("receive"),
                                   [&](const AnsiString& a, const AnsiString& b) { return us->Collation().Compare(a, b) < 0; }));
    for (const char* w : {"receive", "students'", "XIV", "color", "Paris"})
      EXPECT_EQ(us->CheckWord(w, 0x409, true, nullptr), SpellCorrect) << w;
    EXPECT_EQ(us->CheckWord("recieve", 0x409, true, nullptr), SpellMisspelt);
    EXPECT_EQ(us->CheckWord("colour", 0x409, true, nullptr), SpellMisspelt);
    EXPECT_EQ(gb->CheckWord("colour", 0x809, true, nullptr), SpellCorrect);

    // The misspelling's tail holds its correction.
    bool tailed = false;
    for (const TSpellcheckLexicon* lex : us->Lexicons) {
      if (lex->IsWordList || !lex->HasTails) continue;
      const auto [from, to] = lex->PackedEqualRange("recieve");
      ASSERT_LT(from, to);
      const std::vector<AnsiString> tail = lex->EntryTail(from);
      tailed = std::find(tail.begin(), tail.end(), "receive") != tail.end();
    }
    EXPECT_TRUE(tailed);

    // A user word: correct at once, after a reload from disk, and on disk once both
    // spellcheckers sharing the dictionary let it go.
    ASSERT_TRUE(us->AddUserWord("quorvellish", 0));
    EXPECT_EQ(us->CheckWord("quorvellish", 0x409, true, nullptr), SpellCorrect);
    EXPECT_EQ(gb->CheckWord("quorvellish", 0x809, true, nullptr), SpellCorrect);
    us->Unload();
    us->Load();
    EXPECT_EQ(us->CheckWord("quorvellish", 0x409, true, nullptr), SpellCorrect);
    dictionary = us->EditableLexiconNames.at(0).Path;
    us->Unload();
    gb->Unload();
  }
  EXPECT_EQ(testsupport::ReadFile(dictionary), "quorvellish\r\n");
}

// The check painting asks for: the words of a span (a cut word whole) get marks by what their
// language's spellchecker says, and the span counts as checked.
TEST(EnglishSpellcheckers, APartOfAParagraphIsCheckedWordByWord) {
  testsupport::TempDir home;
  ScopedHome scoped(home.Path());
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root(&presenter);
  const AnsiString folder = GetDataFolder(dfkSpellcheck);
  ASSERT_GE(CopyShippedSpellcheckFiles(std::string(QV_SHIPPED_SPELLCHECK) + "/", folder), 6);
  TSpellcheckManager m(folder);
  m.FindSpellcheckers();
  TDoc doc(true);
  TMemory c;
  AppendTag(c, cfLanguage, 0x409);
  c.AppendBlock("The qwzxv cat ", 14);
  AppendTag(c, cfLanguage, 0x0405);  // no spellchecker for it
  c.AppendBlock("kocka", 5);
  AppendTag(c, tcSpecialChar, pcParEnd);
  TPar& par = *doc.Par(0);
  par.SetContent(c);

  EXPECT_TRUE(CheckParagraphSpelling(m, doc, 0, 5, 11));  // from inside the odd word into "cat"
  ASSERT_EQ(par.SpellMarkCount(), 1);
  EXPECT_EQ(par.SpellMark(0).Start, 4);
  EXPECT_EQ(par.SpellMark(0).End, 9);
  EXPECT_EQ(par.SpellMark(0).Color, SpellColorMisspelled);
  EXPECT_TRUE(par.IsSpellChecked(4, 13));
  EXPECT_FALSE(par.IsSpellChecked(0, 19));

  EXPECT_TRUE(CheckParagraphSpelling(m, doc, 0, 0, 19));
  ASSERT_EQ(par.SpellMarkCount(), 2);
  EXPECT_EQ(par.SpellMark(1).Start, 14);
  EXPECT_EQ(par.SpellMark(1).Color, SpellColorNoChecker);
  EXPECT_TRUE(par.IsSpellChecked(0, 19));
  EXPECT_FALSE(CheckParagraphSpelling(m, doc, 0, 0, 19)) << "the same marks again";
}

}  // namespace
