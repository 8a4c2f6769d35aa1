// RTF list tables: reading lists, overrides and old-style numbering, writing the list tables,
// and lists surviving a save and a load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/RtfLists.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/FakeFonts.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives the tests a way in from a string or a sample file and a way out to bytes. The initializer
// of options_ calls FullSaveOptions while gtest builds the fixture, thus before the first load or
// save of a test body. The helpers use EXPECT because gtest's ASSERT macros need a function that
// returns void; after a failed load the test goes on with whatever the document holds.
class RtfListsTest : public ::testing::Test {
 protected:
  // The caller owns the document and must keep it alive while it uses paragraphs found in it,
  // since FindPar returns plain pointers.
  std::unique_ptr<TDoc> Load(const std::string& rtf) {
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true));
    return doc;
  }
  std::unique_ptr<TDoc> LoadSample(const std::string& name) {
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_TRUE(LoadFile(*doc, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf/" + name), dfRtf)) << name;
    return doc;
  }
  static std::string Save(TDoc& doc) {
    TMemory out;
    EXPECT_EQ(SaveDocumentToMemory(doc, out), srSaved);
    return testsupport::Bytes(out);
  }
  TOptions& options_ = testsupport::FullSaveOptions();
};

// The result is the text's raw bytes and not UTF-8, which is why PandocListsAreText can look for
// the single byte 0x95.
std::string Plain(const TPar* par) {
  return testsupport::Bytes(par->PlainText);
}

// The first paragraph whose text holds text; nullptr when none does.
const TPar* FindPar(const TDoc& doc, const std::string& text) {
  // This is a substring search in document order, so a test must look for text that no earlier
  // paragraph contains.
  for (std::int32_t p = 0; p < doc.ParCount(); ++p)
    if (Plain(doc.Par(p)).find(text) != std::string::npos) return doc.Par(p);
  return nullptr;
}

// A null paragraph gives null just like a paragraph without a list, so an ASSERT_NE on the result
// covers both the search and the list.
const TAutoList* ListOf(const TDoc& doc, const TPar* par) {
  return par == nullptr ? nullptr : ResolveList(doc, par->Format.List);
}

// Level texts hold placeholders as small code units, and the one for the first level is 0. A
// pointer to a literal would end at that zero, while a list of units keeps it.
WideString W(std::initializer_list<char16_t> units) { return WideString(units); }

// A list's used levels as text, for comparing two documents.
std::string DescribeList(const TAutoList* list) {
  // Two paragraphs without a list both give "none" and so compare equal.
  if (list == nullptr) return "none";
  std::string s = list->Simple ? "simple" : "multi";
  for (int i = 0; i < list->UsedLevelCount(); ++i) {
    const TListLevel& l = list->Levels[static_cast<std::size_t>(i)];
    s += "|" + std::to_string(l.Start) + "," + std::to_string(l.NumberFormat) + "," + std::to_string(l.Alignment) +
         "," + std::to_string(l.Follow) + "," + std::to_string(l.NoRestart) + "," + std::to_string(l.Legal) + ",";
    // Units are written as numbers, so placeholders such as 0 stay visible: the text "0 then a
    // full stop" becomes "0.46.".
    for (char16_t c : l.Text) s += std::to_string(c) + ".";
    for (int f = 0; f < CharFormatFieldCount; ++f) s += "," + std::to_string(l.CharFormat[f]);
    for (int f = 0; f < ParFormatFieldCount; ++f) s += "," + std::to_string(l.ParFormat[f]);
  }
  return s;
}

TEST_F(RtfListsTest, LibreOfficeBulletAndNumberedLists) {
  auto doc = LoadSample("lo-lists.rtf");
  EXPECT_EQ(doc->Lists.size(), 3u);  // one per override
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "Shopping list:")), nullptr);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "The end.")), nullptr);

  const TAutoList* bullets = ListOf(*doc, FindPar(*doc, "Apples"));
  ASSERT_NE(bullets, nullptr);
  // Comparing the pointers shows that the paragraphs share one list object, which is stricter than
  // having lists that look alike.
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "Bread")), bullets);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "Cheese")), bullets);
  EXPECT_EQ(FindPar(*doc, "Apples")->Format.ListLevel, 0);
  EXPECT_FALSE(bullets->Simple);
  EXPECT_EQ(bullets->Levels[0].NumberFormat, nfBullet);
  EXPECT_EQ(bullets->Levels[0].Text, W({0x2022}));
  // A negative first indent makes the bullet hang: it starts at 709 - 283 = 426 twips, left of the
  // text at 709. The ninth level's 6381 is nine times 709.
  EXPECT_EQ(bullets->Levels[0].ParFormat.FirstIndent, -283);
  EXPECT_EQ(bullets->Levels[0].ParFormat.LeftIndent, 709);
  EXPECT_EQ(bullets->Levels[8].ParFormat.LeftIndent, 6381);
  EXPECT_NE(bullets->Levels[0].CharFormat.Font, NotSet);  // the bullet font
  EXPECT_TRUE(bullets->IsBulletsOnly());

  const TAutoList* numbers = ListOf(*doc, FindPar(*doc, "Open the door"));
  ASSERT_NE(numbers, nullptr);
  EXPECT_NE(numbers, bullets);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "Close the door")), numbers);
  EXPECT_EQ(numbers->Levels[0].NumberFormat, nfDecimal);
  EXPECT_EQ(numbers->Levels[0].Start, 1);
  // The unit 0 stands for the number of the first level and 1 for that of the second. The second
  // level's text holds just its own placeholder, so it shows "1." and not "1.1.".
  EXPECT_EQ(numbers->Levels[0].Text, W({0, u'.'}));
  EXPECT_EQ(numbers->Levels[1].Text, W({1, u'.'}));
}

TEST_F(RtfListsTest, PandocListsAreText) {
  // pandoc writes bullets and numbers as text: no list table, no lists.
  auto doc = LoadSample("pandoc-lists.rtf");
  EXPECT_TRUE(doc->Lists.empty());
  const TPar* apples = FindPar(*doc, "Apples");
  const TPar* first = FindPar(*doc, "1.");
  ASSERT_NE(apples, nullptr);
  ASSERT_NE(first, nullptr);
  // The cast is needed because char may be signed, and 0x95 would then be negative and never
  // equal.
  EXPECT_EQ(static_cast<std::uint8_t>(Plain(apples)[0]), 0x95);  // \bullet
  EXPECT_EQ(apples->Format.List, 0);
  EXPECT_EQ(first->Format.List, 0);
  EXPECT_EQ(apples->Format.LeftIndent, 360);
}

// One simple list that starts at "c)": format 4 is lower-case letters and the start is 3. In the
// level text \'02 is the length, \'00 the placeholder and ')' the second unit; \'01 in
// \levelnumbers is the placeholder's position. The fragment has no {\rtf1 of its own, so the tests
// wrap it in a document.
const char* const Table =
    "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc4\\leveljc1\\levelstartat3{\\leveltext \\'02\\'00);}"
    "{\\levelnumbers \\'01;}\\fi-360\\li720}\\listid7}}";

// An override that changes nothing shares the document list of its list id, so \ls1 and \ls2
// resolve to the same object. One that changes the start gets a list of its own.
TEST_F(RtfListsTest, OverridesMakeAndJoinLists) {
  struct Case {
    const char* overrides;
    std::size_t lists;
    bool sameList;  // \ls1 and \ls2 name one document list
  } cases[] = {
      {"{\\listoverride\\listid7\\ls1}{\\listoverride\\listid7\\ls2}", 1, true},
      {"{\\listoverride\\listid7\\ls1}{\\listoverride\\listid7{\\lfolevel\\listoverridestartat\\levelstartat9}\\ls2}", 2,
       false},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string("{\\rtf1") + Table + "{\\*\\listoverridetable" + c.overrides +
                    "}\\pard\\ls1 a\\par\\pard\\ls2 b\\par}");
    EXPECT_EQ(doc->Lists.size(), c.lists) << c.overrides;
    const TAutoList* a = ListOf(*doc, doc->Par(0));
    const TAutoList* b = ListOf(*doc, doc->Par(1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a == b, c.sameList) << c.overrides;
    // These checks hold in both cases, as \ls1 is a plain override each time and shows the values
    // from Table.
    EXPECT_TRUE(a->Simple);
    EXPECT_EQ(a->Levels[0].NumberFormat, nfLowerLetter);
    EXPECT_EQ(a->Levels[0].Alignment, 1);
    EXPECT_EQ(a->Levels[0].Start, 3);
    EXPECT_EQ(a->Levels[0].Text, W({0, u')'}));
    EXPECT_EQ(a->Levels[0].ParFormat.LeftIndent, 720);
    // The override's start of 9 must land in the second list alone; the check of 3 above shows
    // that the first list was not altered through it.
    if (!c.sameList) {
      EXPECT_EQ(b->Levels[0].Start, 9);
    }
  }
  // An override's level replaces what it gives and keeps the rest.
  auto doc = Load(std::string("{\\rtf1") + Table +
                  "{\\*\\listoverridetable{\\listoverride\\listid7{\\lfolevel\\listoverridestartat{\\listlevel"
                  "\\levelnfc0{\\leveltext \\'02\\'00.;}\\li1440}}\\ls4}}\\pard\\ls4 a\\par}");
  // The inner \listlevel gives a format, a text and a left indent, so those three change to
  // decimal, "0 then a full stop" and 1440. It has no \fi and no \levelstartat, so -360 and 3 come
  // from Table, although \listoverridestartat is present.
  const TAutoList* list = ListOf(*doc, doc->Par(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Levels[0].NumberFormat, nfDecimal);
  EXPECT_EQ(list->Levels[0].Text, W({0, u'.'}));
  EXPECT_EQ(list->Levels[0].ParFormat.LeftIndent, 1440);
  EXPECT_EQ(list->Levels[0].ParFormat.FirstIndent, -360);
  EXPECT_EQ(list->Levels[0].Start, 3);
}

// The inputs break limits, leave out tables or end in the middle of a group. Whatever is loaded
// must still meet the rules that other code relies on: list handles resolve, levels lie in 0 to 8,
// and level texts have at most 255 units.
TEST_F(RtfListsTest, DamagedListTablesNeverCrash) {
  std::string manyLevels = "{\\*\\listtable{\\list";
  // Twelve levels with the formats 0 to 11, three more than the nine a list has, so the format
  // tells which group ended up in which level.
  for (int i = 0; i < 12; ++i) manyLevels += "{\\listlevel\\levelnfc" + std::to_string(i) + "}";
  manyLevels += "\\listid1}}";
  // 600 characters is far above the limit of 255 units, the largest length that the single count
  // byte of a level text can state.
  std::string longText(600, 'x');
  const std::string cases[] = {
      // more levels than a list has: the extra ones go to the last level
      "{\\rtf1" + manyLevels + "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}",
      // overrides beyond nine levels, of an unknown list, \ls of nothing
      "{\\rtf1" + manyLevels +
          "{\\*\\listoverridetable{\\listoverride\\listid1{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}"
          "{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel{\\listlevel\\levelnfc2}}\\ls1}"
          "{\\listoverride\\listid99\\ls2}}\\pard\\ls1 a\\par\\pard\\ls2 b\\par\\pard\\ls99 c\\par}",
      // no list table at all; a level text far too long, empty and unterminated level texts
      "{\\rtf1\\pard\\ls1\\ilvl99 a\\par}",
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'05" + longText + ";}}{\\listlevel{\\leveltext}}"
          "{\\listlevel{\\leveltext \\'03\\u-1 ?\\'08\\'ff;}}\\listid-2147483648}}"
          "{\\*\\listoverridetable{\\listoverride\\listid-2147483648\\ls-5}}\\pard\\ls1 a\\par}",
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc-7\\leveljc99\\levelfollow-3{\\leveltext \\'01",
      "{\\rtf1\\pard{\\*\\pn\\pnlvl-2147483648\\pnstart-1{\\pntxta .}}a\\par{\\*\\pn\\pnlvl2147483647{\\pntxtb",
  };
  for (const std::string& rtf : cases) {
    auto doc = std::make_unique<TDoc>(true);
    // The result is not checked, because a truncated input may be refused or accepted; what
    // matters is the state the document is left in.
    LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true);
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      const TPar* par = doc->Par(p);
      if (par->Format.List != 0) {
        const TAutoList* list = ResolveList(*doc, par->Format.List);
        // ASSERT and not EXPECT, as the loop below reads through the pointer.
        ASSERT_NE(list, nullptr) << rtf;  // a list handle always resolves
        EXPECT_GE(par->Format.ListLevel, 0);
        EXPECT_LE(par->Format.ListLevel, 8);
        for (const TListLevel& level : list->Levels) EXPECT_LE(level.Text.size(), 255u);
      }
    }
    Save(*doc);  // and it can be written
  }
  // The checks of the cases above in detail.
  auto doc = Load(cases[1]);
  // The second override names list 99, which the table does not have, so it adds no list and one
  // remains.
  ASSERT_EQ(doc->Lists.size(), 1u);
  const TAutoList* list = ListOf(*doc, doc->Par(0));
  ASSERT_NE(list, nullptr);
  // The first eight groups fill Levels[0] to Levels[7] in order, so index 7 has format 7. Groups
  // nine to twelve all go to Levels[8] and leave 11 there, until the eleventh \lfolevel sets it to
  // 2.
  EXPECT_EQ(list->Levels[7].NumberFormat, 7);
  EXPECT_EQ(list->Levels[8].NumberFormat, 2);  // the twelfth level, then the override's
  EXPECT_EQ(doc->Par(1)->Format.List, 0);     // override of an unknown list: no list
  EXPECT_EQ(doc->Par(2)->Format.List, 0);     // \ls99: no list
  // This replaces the document, so the list has to be looked up again before it is used.
  doc = Load(cases[3]);
  list = ListOf(*doc, doc->Par(0));
  ASSERT_NE(list, nullptr);  // \ls-5 counts as 1
  // The file states a length of 5 but supplies 600 characters, and the text is cut at 255: the
  // stated count does not set the length.
  EXPECT_EQ(list->Levels[0].Text.size(), 255u);
  EXPECT_TRUE(list->Levels[1].Text.empty());
  EXPECT_EQ(list->Levels[2].Text, W({0xFFFF, 8, 0xFF}));
}

// Paragraphs with \pn carry their numbering themselves, and the loader turns equal neighbours into
// one shared list. The document below runs through three numbered paragraphs, a plain one, a
// numbered one, two bullets with plain text between them, and a \pn group that has no text before
// or after the number.
TEST_F(RtfListsTest, OldStyleNumberingBecomesLists) {
  const std::string number = "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}";
  const std::string bullet = "{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb \\'b7}}";
  auto doc = Load("{\\rtf1{\\fonttbl{\\f0 Symbol;}}\\pard\\fi-360\\li720" + number + " one\\par " + number +
                  " two\\par " + number + " three\\par\\pard plain\\par " + number + " again\\par\\pard " + bullet +
                  " b1\\par\\pard mid\\par\\pard " + bullet + " b2\\par\\pard " + "{\\*\\pn\\pnstart1}" +
                  " not\\par}");
  const TAutoList* first = ListOf(*doc, FindPar(*doc, "one"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "two")), first);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "three")), first);
  EXPECT_TRUE(first->Simple);
  // The text after the number, \pntxta, follows the placeholder, giving "1.", "2." and so on.
  EXPECT_EQ(first->Levels[0].Text, W({0, u'.'}));
  EXPECT_EQ(first->Levels[0].Start, 1);
  // The indent comes from the paragraph's own \li720, as the \pn group names none.
  EXPECT_EQ(first->Levels[0].ParFormat.LeftIndent, 720);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "plain")), nullptr);
  const TAutoList* again = ListOf(*doc, FindPar(*doc, "again"));
  ASSERT_NE(again, nullptr);
  // Kept apart, "again" starts over at 1; joined to the first list it would go on at 4. Bullets
  // have no count to restart, so merging them below changes nothing that a reader sees.
  EXPECT_NE(again, first);  // a paragraph without numbering started a new list
  const TAutoList* b1 = ListOf(*doc, FindPar(*doc, "b1"));
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->Levels[0].NumberFormat, nfBullet);
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "b2")), b1);  // equal bullet lists merged
  EXPECT_EQ(ListOf(*doc, FindPar(*doc, "not")), nullptr);  // \pn without texts makes no list
  // The three are the list of "one", the list of "again" and the shared bullet list.
  EXPECT_EQ(doc->Lists.size(), 3u);  // merged lists are gone
}

// The first half saves a sample and compares the reloaded lists paragraph by paragraph, then saves
// once more. The second half does the same for a hand-written list whose texts need escapes.
TEST_F(RtfListsTest, ListsSurviveSaveAndLoad) {
  auto first = LoadSample("lo-lists.rtf");
  const std::string saved = Save(*first);
  // These searches fix the written form itself, including the order of the words. A round trip
  // alone would also pass if writer and reader agreed on a form that differs from this one.
  EXPECT_NE(saved.find("{\\*\\listtable{\\list{\\listlevel\\levelstartat1\\levelnfc23"), std::string::npos);
  EXPECT_NE(saved.find("{\\leveltext \\'02\\'00.;}{\\levelnumbers \\'01;}"), std::string::npos);
  EXPECT_NE(saved.find("{\\listoverride\\listid65536\\listoverridecount0\\ls1}"), std::string::npos);
  EXPECT_NE(saved.find("\\ls2"), std::string::npos);
  auto second = Load(saved);
  // ASSERT, because the loop below uses the first document's paragraph numbers in the second.
  ASSERT_EQ(first->ParCount(), second->ParCount());
  EXPECT_EQ(second->Lists.size(), 2u);  // the file's third list is used by no paragraph
  for (std::int32_t p = 0; p < first->ParCount(); ++p) {
    // The lists belong to different documents, so their pointers cannot be equal and the
    // descriptions are compared instead.
    EXPECT_EQ(DescribeList(ListOf(*first, first->Par(p))), DescribeList(ListOf(*second, second->Par(p)))) << p;
    EXPECT_EQ(first->Par(p)->Format.ListLevel, second->Par(p)->Format.ListLevel) << p;
  }
  // The unused list was already left out of the first save, so a second save has nothing more to
  // drop and must give the same bytes.
  EXPECT_EQ(Save(*second), saved);

  // A multilevel list with placeholders of several levels and text that needs escapes.
  auto doc = Load(std::string("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc1{\\leveltext \\'02\\'00\\\\;}}"
                              "{\\listlevel\\levelnfc4\\levelfollow1\\levellegal\\levelnorestart"
                              "{\\leveltext \\'04\\'00.\\'01\\u8364 ?;}\\b\\fi-200\\li400}\\listid3}}"
                              "{\\*\\listoverridetable{\\listoverride\\listid3\\ls5}}\\pard\\ls5\\ilvl1 x\\par}"));
  const std::string out = Save(*doc);
  auto back = Load(out);
  EXPECT_EQ(DescribeList(ListOf(*doc, doc->Par(0))), DescribeList(ListOf(*back, back->Par(0))));
  // Comparing the two documents would miss a value that the first load had already lost, so the
  // reloaded list is also checked against the values in the source.
  const TAutoList* list = ListOf(*back, back->Par(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(back->Par(0)->Format.ListLevel, 1);
  EXPECT_EQ(list->Levels[1].Text, W({0, u'.', 1, 0x20AC}));
  // The file has an escaped backslash here. It must come back as one unit, which means that the
  // writer escaped it again.
  EXPECT_EQ(list->Levels[0].Text, W({0, u'\\'}));
  EXPECT_EQ(list->Levels[1].Legal, 1);
  EXPECT_EQ(list->Levels[1].NoRestart, 1);
  EXPECT_EQ(list->Levels[1].Follow, 1);
  EXPECT_EQ(list->Levels[1].CharFormat.Bold, 1);
}

TEST_F(RtfListsTest, DefaultLanguageRoundTrip) {
  // A file without a document language keeps none, so the next save adds no \deflangcoding.
  auto doc = LoadSample("pandoc-lists.rtf");
  EXPECT_EQ(doc->DefaultLanguage, 0);
  // A language of 0 means that none is set, so the word is left out. Writing it would give the
  // file a language that it did not have.
  const std::string once = Save(*doc);
  EXPECT_EQ(once.find("deflangcoding"), std::string::npos);
  auto again = Load(once);
  EXPECT_EQ(again->DefaultLanguage, 0);
  EXPECT_EQ(Save(*again), once);
  // A document language travels as \deflangcoding.
  doc->DefaultLanguage = 1049;
  // The same document is saved again after the one change, so the new word comes from the language
  // alone.
  const std::string withLanguage = Save(*doc);
  EXPECT_NE(withLanguage.find("\\deflangcoding1049"), std::string::npos);
  EXPECT_EQ(Load(withLanguage)->DefaultLanguage, 1049);
}

}  // namespace
