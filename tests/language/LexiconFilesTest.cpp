/*
 * Tests the files behind spellchecking: the packed lexicon format first, then the spellcheck
 * folder with its descriptions, word lists and user dictionaries. The format tests build a file in
 * memory and hand it straight to the decoder, so nothing touches the disk. The folder tests write
 * their files first, then let a manager scan the folder, ask it for a spellchecker by language
 * number and look at answers, messages and the files left behind. User words stay in memory until
 * the last spellchecker holding their dictionary unloads, so the order of adding, unloading and
 * reading back matters throughout.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>

#include "language/LexiconFormat.h"
#include "language/Spellcheck.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using langtest::Description;
using langtest::WriteText;

// A packed lexicon file from a raw body, with header fields that may lie.
std::string Packed(const std::string& body, std::uint32_t count, std::uint32_t store, std::int64_t packedSize = -1,
                   std::uint8_t tails = 0) {
  // compressBound gives the worst-case size for the buffer. compress2 reads n as the room
  // available and overwrites it with the bytes really written, so the string has to be cut to n
  // afterwards or the file would end in zero padding.
  uLongf n = compressBound(static_cast<uLong>(body.size()));
  std::string z(n, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(body.data()),
            static_cast<uLong>(body.size()), 9);
  z.resize(n);
  lexformat::THeader h;
  h.Magic = lexformat::Magic;
  h.WordCount = count;
  // A negative packedSize, the default, means the true length of the body. The parameter is 64
  // bits wide so that every 32-bit header value can still be passed as a lie beside that marker.
  h.PackedSize = packedSize < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(packedSize);
  h.WordStoreSize = store;
  h.Locale = 1033;
  h.HasTails = tails;
  unsigned char head[lexformat::HeaderSize];
  lexformat::WriteHeader(h, head);
  return std::string(reinterpret_cast<char*>(head), sizeof head) + z;
}

TEST(PackedLexicon, DecodesPrefixesCaseSwitchAndTails) {
  // "paris" stored in lower case with the case switch (P = 0 written before it), then P = 3
  // copies the capital.
  const std::string zero(1, '\0');
  // The store size of 18 passed below counts the unpacked entries with one end byte each: apple,
  // Paris and Party take 5 + 1 bytes three times. The last entry holds only "ty"; its leading 3
  // takes "Par" from the entry before. The zero is kept in a std::string because a zero inside a
  // plain literal would cut the text short.
  const std::string good = "apple\x7F" + zero + "paris" + zero + "\x7F" + "\x03" "ty\x7F";
  TSpellcheckLexicon lex("", 1033);
  AnsiString why;
  ASSERT_TRUE(DecodePackedLexicon(Packed(good, 3, 18), lex, &why)) << why;
  EXPECT_EQ(lex.EntryWord(0), "apple");
  EXPECT_EQ(lex.EntryWord(1), "Paris");
  EXPECT_EQ(lex.EntryWord(2), "Party");
  // Both cases of a letter find the range.
  EXPECT_EQ(lex.FirstIndex['p'], 1);
  // FirstIndex and LastIndex are asked by letter and give entry numbers, here 1 to 2 for the two
  // words in P. Entry 0 is apple, so a wrong case mapping would show up as a different number.
  EXPECT_EQ(lex.FirstIndex['P'], 1);
  EXPECT_EQ(lex.LastIndex['p'], 2);
  EXPECT_EQ(lex.PackedEqualRange("PARTY").first, 2);

  // A tab separates an entry from its corrections. The first entry takes 7 + 1 + 7 + 1 + 8 + 1 =
  // 25 bytes with its end byte. The 3 that follows copies from the word alone: "rec" and "ve" give
  // "recve", 5 + 1 = 6 bytes, and the corrections are not inherited.
  const std::string withTail = std::string("recieve\treceive\treprieve\x7F") + "\x03" "ve\x7F";
  TSpellcheckLexicon tails("", 1033);
  ASSERT_TRUE(DecodePackedLexicon(Packed(withTail, 2, 25 + 6, -1, 1), tails, &why)) << why;
  EXPECT_TRUE(tails.EntryHasTail(0));
  EXPECT_EQ(tails.EntryTail(0), (std::vector<AnsiString>{"receive", "reprieve"}));
  EXPECT_EQ(tails.EntryWord(1), "recve");
  EXPECT_FALSE(tails.EntryHasTail(1));
}

// Each case departs from a well-formed file in the way its label says, and the decoder must return
// false for it. Where possible the other numbers are kept right, so that the refusal comes from
// the labelled damage: "out of order" has a correct count of 2 and a correct store of 5 + 6 = 11.
TEST(PackedLexicon, RejectsDamage) {
  // The sound base for most cases: the 2 copies "ap" from apple, which makes apricot. Two entries
  // take 6 + 8 = 14 bytes unpacked, while the body itself is 13 bytes long. That is why 14 is the
  // right store size, and why 8 and 40 are wrong body sizes.
  const std::string ok = std::string("apple\x7F") + "\x02" "ricot\x7F";
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"more entries counted", Packed(ok, 3, 14)},
      {"fewer entries counted", Packed(ok, 1, 14)},
      {"store too small", Packed(ok, 2, 10)},
      {"store too large", Packed(ok, 2, 20)},
      {"prefix beyond the entry before", Packed(std::string("ab\x7F") + "\x09" "x\x7F", 2, 15)},
      {"missing end byte", Packed(std::string("apple\x7F") + "\x02" "ricot", 2, 14)},
      {"body longer than its size", Packed(ok, 2, 14, 8)},
      {"body shorter than its size", Packed(ok, 2, 14, 40)},
      {"inflation bomb", Packed(std::string(1 << 20, 'a') + "\x7F", 1, (1 << 20) + 1, 0x0FFFFFFF)},
      {"out of order", Packed(std::string("pear\x7F") + "apple\x7F", 2, 11)},
      {"billions of entries", Packed(ok, 0xFFFFFFF0u, 14)},
      {"zero inside", Packed(std::string("ap\0le\x7F", 6), 1, 6)},
      {"truncated zlib", Packed(ok, 2, 14).substr(0, 30)},
      {"header only", Packed(ok, 2, 14).substr(0, 24)},
  };
  for (const Case& c : cases) {
    // A new lexicon for each case, so that nothing left by a refused file can affect the next one.
    TSpellcheckLexicon lex("", 1033);
    EXPECT_FALSE(DecodePackedLexicon(c.file, lex)) << c.what;
  }
}

// Members are destroyed in reverse order, so the process root goes before the presenter it points
// to, and the folder goes last. The managers are locals of the tests and are gone before any of
// these, which matters because a spellchecker may still write its files on the way out.
class SpellcheckFiles : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::TRecordingPresenter presenter{7};  // "No" to every question
  testsupport::ScopedProcessRoot root{&presenter};
  std::string Folder() { return dir.Path() + "/"; }
};

TEST_F(SpellcheckFiles, LexiconNamesStayInTheSpellcheckFolder) {
  struct Case {
    const char* value;
    const char* name;
  } cases[] = {{"main.zlx", "main.zlx"},       {"C:\\Dicts\\main.zlx", "main.zlx"}, {"D:main.zlx", "main.zlx"},
               {"../../x", "x"},               {"/etc/passwd", "passwd"},        {"..", ""},
               {".", ""},                      {"", ""},                          {"dir/..", ""}};
  // Whatever stands before the last slash, backslash or colon is dropped, so "D:main.zlx" gives
  // "main.zlx". A remainder of "." or ".." gives an empty name, since either would mean a folder
  // and not a file.
  for (const Case& c : cases) EXPECT_EQ(LexiconFileNamePart(c.value), c.name) << c.value;

  langtest::MakeLexicon(dir, "main.zlx", 1033, {"alpha"});
  WriteText(dir.File("en.qrvs"), Description(1033, {"/elsewhere/main.zlx", ".."}, {"../../mine.tlx"}));
  TSpellcheckManager m(Folder());
  m.FindSpellcheckers();
  TSpellchecker* sc = m.GetSpellchecker(1033, true);
  ASSERT_NE(sc, nullptr);
  // Two fixed names went in, but ".." is reduced to nothing and skipped. The size is asserted
  // before the first element is read.
  ASSERT_EQ(sc->FixedLexiconNames.size(), 1u);
  EXPECT_EQ(sc->FixedLexiconNames[0].Path, Folder() + "main.zlx");
  EXPECT_EQ(sc->CheckWord("alpha", 1033, false, nullptr), 0);
  // The missing user dictionary is made in the folder, without a question.
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(testsupport::ReadFile(dir.File("mine.tlx")), "");
  // Saving writes the reduced names. The search includes "Lexicon1=" directly before the name, so
  // it would fail if the folder from the original description were still there.
  sc->SaveConfig();
  const std::string saved = testsupport::ReadFile(dir.File("en.qrvs"));
  EXPECT_NE(saved.find("Lexicon1=main.zlx"), std::string::npos);
  EXPECT_NE(saved.find("Lexicon1=mine.tlx"), std::string::npos);
}

TEST_F(SpellcheckFiles, DescriptionsWithJunk) {
  WriteText(dir.File("zero.qrvs"), Description(0, {}, {}));
  WriteText(dir.File("junk.qrvs"), "\x01\x02garbage\r\n[General\r\n===\r\n");
  // The count claims two billion entries while only two keys exist, so a reader that trusted it
  // for a loop or an allocation would hang or run out of memory. Of the three descriptions this is
  // the only one that yields a spellchecker: the others give language 0 or no language.
  WriteText(dir.File("huge.qrvs"), "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=2000000000\r\nLexicon1=" +
                                       std::string(10000, 'n') + "\r\nLexicon2=\r\n[Editable Lexicons]\r\nCount=0\r\n");
  TSpellcheckManager m(Folder());
  m.FindSpellcheckers();
  ASSERT_EQ(m.Spellcheckers.size(), 1u);
  TSpellchecker* sc = m.GetSpellchecker(1033, false);
  ASSERT_NE(sc, nullptr);
  // Only the keys present are read; the empty name is skipped.
  EXPECT_EQ(sc->FixedLexiconNames.size(), 1u);
}

TEST_F(SpellcheckFiles, DamagedLexiconAsksAndNoDropsIt) {
  // Both header sizes are right and only the order of the entries is wrong, so the file is refused
  // for its content.
  WriteText(dir.File("bad.zlx"), Packed(std::string("pear\x7F") + "apple\x7F", 2, 11));
  langtest::MakeLexicon(dir, "good.zlx", 1033, {"pear"});
  WriteText(dir.File("en.qrvs"), Description(1033, {"good.zlx", "bad.zlx"}, {}));
  {
    // The inner block ends the manager's life before the description is read back, because the
    // changed list is written at that point.
    TSpellcheckManager m(Folder());
    m.FindSpellcheckers();
    TSpellchecker* sc = m.GetSpellchecker(1033, true);
    ASSERT_NE(sc, nullptr);
    ASSERT_EQ(presenter.Texts.size(), 1u);
    EXPECT_NE(presenter.Texts[0].find("Error loading spellcheck dictionary"), std::string::npos);
    EXPECT_EQ(sc->FixedLexiconNames.size(), 1u);
    EXPECT_EQ(sc->CheckWord("pear", 1033, false, nullptr), 0);
  }
  // The description is written without it when the spellchecker goes.
  EXPECT_EQ(testsupport::ReadFile(dir.File("en.qrvs")).find("bad.zlx"), std::string::npos);
}

TEST_F(SpellcheckFiles, SharedDictionariesByExactName) {
  // Comment lines, blank lines and an unsorted order are put in on purpose. When the dictionary is
  // written back, only the entries remain, sorted: alpha beta, kappa, zeta.
  WriteText(dir.File("My Dictionary 1.tlx"), "# comment\r\n\r\nzeta\r\n;another\r\nalpha beta\r\n");
  WriteText(dir.File("my dictionary 1.tlx"), "other\r\n");
  WriteText(dir.File("a.qrvs"), Description(1033, {}, {"My Dictionary 1.tlx"}));
  WriteText(dir.File("b.qrvs"), Description(2057, {}, {"My Dictionary 1.tlx", "my dictionary 1.tlx"}));
  TSpellcheckManager m(Folder());
  m.FindSpellcheckers();
  TSpellchecker* us = m.GetSpellchecker(1033, true);
  TSpellchecker* gb = m.GetSpellchecker(2057, true);
  ASSERT_TRUE(us && gb);
  // Three references lead to two shared lexicons, since names that differ only in case are
  // different files. This needs a file system that tells case apart. Both spellcheckers hold the
  // same object for the first name, which is why kappa, added through one, is known to the other
  // at once.
  EXPECT_EQ(m.SharedLexicons.size(), 2u);
  EXPECT_EQ(gb->CheckWord("other", 2057, false, nullptr), 0);
  EXPECT_EQ(us->CheckWord("other", 1033, false, nullptr), 2);
  ASSERT_TRUE(us->AddUserWord("kappa", 0));
  EXPECT_EQ(gb->CheckWord("kappa", 2057, false, nullptr), 0);
  us->Unload();
  // Still held by the other spellchecker: not written yet.
  EXPECT_EQ(testsupport::ReadFile(dir.File("My Dictionary 1.tlx")).find("kappa"), std::string::npos);
  gb->Unload();
  EXPECT_EQ(testsupport::ReadFile(dir.File("My Dictionary 1.tlx")), "alpha beta\r\nkappa\r\nzeta\r\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("my dictionary 1.tlx")), "other\r\n");
}

TEST_F(SpellcheckFiles, FailedDictionaryWriteKeepsTheOldFile) {
  // The spellcheck folder is made inside a temporary one so that it can be renamed within it. The
  // outer folder is declared before the manager and so outlives it.
  testsupport::TempDir outer;
  const std::string folder = outer.File("spell");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  WriteText(folder + "/user.tlx", "alpha\r\n");
  WriteText(folder + "/en.qrvs", Description(1033, {}, {"user.tlx"}));
  TSpellcheckManager m(folder + "/");
  m.FindSpellcheckers();
  TSpellchecker* sc = m.GetSpellchecker(1033, true);
  ASSERT_NE(sc, nullptr);
  ASSERT_TRUE(sc->AddUserWord("beta", 0));
  // The folder goes away under the running program: the write fails and says so.
  ASSERT_EQ(::rename(folder.c_str(), (folder + "-moved").c_str()), 0);
  // Unloading triggers the write of beta to a path that no longer exists. The user must get one
  // message, and the file in the renamed folder must still hold only its old word.
  sc->Unload();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("Error writing file"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(folder + "-moved/user.tlx"), "alpha\r\n");
}

TEST_F(SpellcheckFiles, PhraseLengthAndNewDictionaries) {
  WriteText(dir.File("en.qrvs"), Description(1033, {}, {}));
  TSpellcheckManager m(Folder());
  m.FindSpellcheckers();
  TSpellchecker* sc = m.GetSpellchecker(1033, true);
  ASSERT_NE(sc, nullptr);
  sc->NotePhraseLength("two words");
  EXPECT_EQ(sc->LongestPhrase, 3);
  // Thirteen words give 11, so the length is capped: one very long phrase in a list cannot make
  // every later context lookup try equally long runs of words.
  sc->NotePhraseLength("a b c d e f g h i j k l m");
  EXPECT_EQ(sc->LongestPhrase, 11);
  // No user dictionary yet: one is made under the first free name.
  WriteText(dir.File("My Dictionary 1.tlx"), "taken\r\n");
  // The index -1 names no dictionary. The file "My Dictionary 1.tlx" exists on disk although no
  // description mentions it, so its name counts as taken and 2 is the first free number.
  ASSERT_TRUE(sc->AddUserWord("omega", -1));
  ASSERT_EQ(sc->EditableLexiconNames.size(), 1u);
  EXPECT_EQ(sc->EditableLexiconNames[0].Path, Folder() + "My Dictionary 2.tlx");
  sc->Unload();
  EXPECT_EQ(testsupport::ReadFile(dir.File("My Dictionary 2.tlx")), "omega\r\n");
  EXPECT_EQ(testsupport::ReadFile(dir.File("My Dictionary 1.tlx")), "taken\r\n");
}

TEST_F(SpellcheckFiles, WordListsLoadBounded) {
  std::string binary;
  // 7919 is 239 modulo 256, so the bytes run 0, 239, 222 and so on, each 17 lower than the last
  // with wrap-around. All 256 values turn up, zeros and line ends included, yet "word" cannot
  // appear by chance, so the expected 2 is certain.
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>(i * 7919 % 256);
  binary += std::string(1 << 20, 'x');  // one huge line
  WriteText(dir.File("bin.dic"), binary);
  WriteText(dir.File("en.qrvs"), Description(1033, {"bin.dic"}, {}));
  TSpellcheckManager m(Folder());
  m.FindSpellcheckers();
  TSpellchecker* sc = m.GetSpellchecker(1033, true);
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(sc->CheckWord("word", 1033, false, nullptr), 2);
}

TEST_F(SpellcheckFiles, SpellcheckerChoiceByLanguage) {
  WriteText(dir.File("us.qrvs"), Description(0x409, {}, {}));
  WriteText(dir.File("gb.qrvs"), Description(0x809, {}, {}));
  TSpellcheckManager m(Folder());
  m.FindSpellcheckers();
  // A missing spellchecker is turned into 0, which lets one comparison cover both outcomes. The
  // low ten bits of a Windows language number are the language and the rest the region: 0x0C09 and
  // 0x3409 are both English and fall back to the British and the American list, while 0x407 is
  // German and finds nothing.
  auto lang = [&](int id) { TSpellchecker* s = m.GetSpellchecker(id, false); return s ? s->LangId : 0; };
  EXPECT_EQ(lang(0x0C09), 0x809);
  EXPECT_EQ(lang(0x3409), 0x409);
  EXPECT_EQ(lang(0x409), 0x409);
  EXPECT_EQ(lang(0x407), 0);
  EXPECT_TRUE(m.HasSpellchecker(0x1009));
}

TEST_F(SpellcheckFiles, FirstRunCopiesWithoutReplacing) {
  testsupport::TempDir shipped;
  WriteText(shipped.File("en-US.qrvs"), "shipped");
  WriteText(shipped.File("en-US.zlx"), "shipped lexicon");
  WriteText(dir.File("en-US.qrvs"), "mine");
  // The result is the number of files copied. The existing description stays and only the lexicon
  // is new, so the first run gives 1 and the second 0.
  EXPECT_EQ(CopyShippedSpellcheckFiles(shipped.Path() + "/", Folder()), 1);
  EXPECT_EQ(testsupport::ReadFile(dir.File("en-US.qrvs")), "mine");
  EXPECT_EQ(testsupport::ReadFile(dir.File("en-US.zlx")), "shipped lexicon");
  EXPECT_EQ(CopyShippedSpellcheckFiles(shipped.Path() + "/", Folder()), 0);
}

}  // namespace
