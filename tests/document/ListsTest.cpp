/*
 * Checks automatic list numbering on documents built in memory: how list definitions compare and
 * copy, how a number becomes text, how a typed prefix is recognised, and how paragraphs get their
 * labels. The document tests share one path: a list is filled in, AddList takes it over and
 * returns a handle, paragraphs store that handle and a level in Format, and UpdateListNumbers then
 * fills ListNumber and ListLabel. Setting Format alone changes no label, so a renumbering has to
 * run before labels are read. The randomised tests near the end have no fixed expected numbers;
 * they compare a renumbering from an edited paragraph with a full one.
 */
#include "document/Lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/StrUtils.h"

namespace {

// The raw pointer is taken before the list is moved into the document and stays usable afterwards,
// because the document keeps that same object. Tests use it to change the level after AddList.
// Level 0 alone is filled, since a simple list uses no other.
TAutoList* AddSimpleList(TDoc& doc, std::int32_t format, WideString text, std::int32_t& handle) {
  auto list = NewAutoList();
  list->Simple = true;
  list->Levels[0].NumberFormat = format;
  list->Levels[0].Text = std::move(text);
  TAutoList* raw = list.get();
  handle = AddList(doc, std::move(list));
  return raw;
}

// The characters of a label paragraph's UTF-16 tags, the follower shown as \t or ' '.
std::u16string LabelText(const TPar& label) {
  std::u16string out;
  for (TContentCursor c(label.Content); !c.AtEnd(); c.Next()) {
    // Each text byte becomes one UTF-16 unit with no decoding, which is enough for ASCII. Tags
    // other than the two handled below add nothing, so two labels that differ in formatting alone
    // give equal strings.
    if (c.IsText()) out.append(c.RunData(), c.RunData() + c.RunLength());
    if (c.IsTag() && c.Code() == tcWideChar) out += static_cast<char16_t>(c.Value());
    if (c.IsTag() && c.Code() == tcSpecialChar && c.Value() == pcTab) out += u'\t';
  }
  return out;
}

// The paragraph end is a tag inside the content, so text put together by hand has to be closed
// with it.
void SetText(TPar& par, const std::string& text) {
  TMemory c;
  c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  AppendTag(c, tcSpecialChar, pcParEnd);
  par.SetContent(c);
}

// Sets the list fields but works out no number. The new paragraph goes to the end of its story,
// which need not be the end of the document: a main text paragraph can land before existing
// footnotes.
TPar* AddPar(TDoc& doc, int story, std::int32_t list, std::int32_t level) {
  TPar* p = doc.AppendNewPar(story);
  SetText(*p, "x");
  p->Format.List = list;
  p->Format.ListLevel = level;
  return p;
}

}  // namespace

TEST(ListsTest, NewListHasNineUnsetLevels) {
  TAutoList list;
  EXPECT_FALSE(list.Simple);
  for (const TListLevel& level : list.Levels) {
    // Start 1 and format 0 make a fresh level count 1, 2, 3 in decimal. OutlineList relies on
    // these defaults and sets just the text and the follower.
    EXPECT_EQ(level.Start, 1);
    EXPECT_EQ(level.NumberFormat, 0);
    EXPECT_TRUE(IsCharFormatUnset(level.CharFormat));
    EXPECT_TRUE(IsParFormatUnset(level.ParFormat));
    EXPECT_EQ(level.Picture, nullptr);
    EXPECT_TRUE(level.Text.empty());
  }
  EXPECT_TRUE(list.OverrideNumbers.empty());
  EXPECT_TRUE(list.NumberedPars.empty());
}

TEST(ListsTest, KindsAndLevelsOfSimpleAndMultilevelLists) {
  TAutoList bullets;
  bullets.Simple = true;
  bullets.Levels[0].NumberFormat = nfBullet;
  bullets.Levels[5].NumberFormat = nfDecimal;  // unused in a simple list
  // Asked about level 5, a simple list answers for level 0, so the decimal format on level 5 has
  // no effect.
  EXPECT_TRUE(bullets.IsBulletLevel(5));
  EXPECT_FALSE(bullets.IsNumberedLevel(5));
  EXPECT_EQ(bullets.GetKind(), lkBulleted);
  EXPECT_TRUE(bullets.IsBulletsOnly());

  bullets.Levels[0].NumberFormat = nfNone;  // "no number" counts as numbering
  EXPECT_EQ(bullets.GetKind(), lkNumbered);
  EXPECT_FALSE(bullets.IsBulletsOnly());

  TAutoList multi;
  for (TListLevel& level : multi.Levels) level.NumberFormat = nfBullet;
  // Without Simple the kind is multilevel whatever the formats are, so nine bullet levels still
  // don't give lkBulleted. IsBulletsOnly is the question that looks at the formats, and one
  // numbered level among the nine turns it false.
  EXPECT_EQ(multi.GetKind(), lkMultilevel);
  EXPECT_TRUE(multi.IsBulletsOnly());
  multi.Levels[8].NumberFormat = nfLowerRoman;
  EXPECT_FALSE(multi.IsBulletsOnly());
  EXPECT_TRUE(multi.IsNumberedLevel(8));
}

TEST(ListsTest, NumberFormatClasses) {
  // The bullet codes are checked at both edges of their range: 23 and 254 are inside, 22 and 255
  // just outside.
  EXPECT_FALSE(IsBulletNumberFormat(0));
  EXPECT_FALSE(IsBulletNumberFormat(22));
  EXPECT_TRUE(IsBulletNumberFormat(23));
  EXPECT_TRUE(IsBulletNumberFormat(254));
  EXPECT_FALSE(IsBulletNumberFormat(255));
  EXPECT_TRUE(IsNumberingNumberFormat(255));
}

TEST(ListsTest, AssignCopiesLevelsOnlyAndSameAsComparesUsedLevels) {
  TAutoList a;
  a.Levels[2].Text = u"\x02.";
  a.Levels[2].CharFormat.Bold = 1;
  a.Levels[3].Start = 7;
  a.ListId = 99;
  a.OverrideNumbers = {1, 2};
  TAutoList b;
  b.Assign(a);
  // The list's identity and its override numbers stay behind in the source. SameAs still holds
  // below, so a different ListId doesn't make two lists unequal.
  EXPECT_EQ(b.ListId, 0);
  EXPECT_TRUE(b.OverrideNumbers.empty());
  EXPECT_TRUE(b.SameAs(a, false));

  // The second argument of SameAs leaves start values out of the comparison: 1 against 7 on level
  // 3 counts when it is false and not when it is true. The start stays different from here on,
  // which is why the later checks pass true.
  b.Levels[3].Start = 1;
  EXPECT_FALSE(b.SameAs(a, false));
  EXPECT_TRUE(b.SameAs(a, true));

  // Old-style numbering fields take no part.
  b.Levels[4].TextBefore = "(";
  b.Levels[4].IncludePrevious = 1;
  b.Levels[4].PictureNumber = 3;
  EXPECT_TRUE(b.SameAs(a, true));

  b.Levels[8].Legal = 1;
  EXPECT_FALSE(b.SameAs(a, true));

  // A simple list compares level 0 only; Simple itself must match.
  a.Simple = true;
  EXPECT_FALSE(b.SameAs(a, true));
  // With both lists simple, the Legal difference left on level 8 no longer counts, nor does the
  // one in Start on level 3.
  b.Simple = true;
  EXPECT_TRUE(b.SameAs(a, true));
  b.Levels[0].CharFormat.Italic = 1;
  EXPECT_FALSE(b.SameAs(a, true));
}

namespace {
// Stand-ins for picture objects: the services compare what they point at.
struct FakePicture {
  std::string bytes;
};
// Clones switches between a service that can't copy, which returns null, and one that can.
// LastCloned is written on success alone, so a test can tell whether a clone was made.
struct FakePictures : IListPictureServices {
  bool Clones = false;
  TDocObject* LastCloned = nullptr;
  FakePicture Copy;
  bool PicturesEqual(TDocObject* a, TDocObject* b) override {
    // The pointers are never used as a TDocObject; they are cast back to the type they came from.
    // Both are dereferenced, so a caller has to settle null pictures before asking.
    return reinterpret_cast<FakePicture*>(a)->bytes == reinterpret_cast<FakePicture*>(b)->bytes;
  }
  TDocObject* ClonePicture(TDoc&, TDocObject* source) override {
    if (!Clones) return nullptr;
    LastCloned = source;
    // There is one Copy for all clones: the next clone overwrites it, and the returned pointer is
    // good as long as this object lives.
    Copy = *reinterpret_cast<FakePicture*>(source);
    return reinterpret_cast<TDocObject*>(&Copy);
  }
};
}  // namespace

TEST(ListsTest, PictureBulletsCompareAndCopy) {
  FakePicture p1{"png-bytes"}, p2{"png-bytes"}, p3{"other"};
  auto* o1 = reinterpret_cast<TDocObject*>(&p1);
  auto* o2 = reinterpret_cast<TDocObject*>(&p2);
  auto* o3 = reinterpret_cast<TDocObject*>(&p3);
  EXPECT_TRUE(LevelPicturesEqual(nullptr, nullptr));
  EXPECT_FALSE(LevelPicturesEqual(o1, nullptr));
  EXPECT_TRUE(LevelPicturesEqual(o1, o1));
  EXPECT_FALSE(LevelPicturesEqual(o1, o2));  // the plain services: only the same object

  FakePictures pictures;
  // From here on the fakes answer, so o1 and o2 become equal by their bytes although they are
  // different objects. The fakes are declared before the scope object and so outlive it.
  platform::TScopedService scoped(ListPictureServicesSlot, pictures);
  TAutoList a, b;
  a.Levels[1].Picture = o1;
  b.Levels[1].Picture = o2;
  EXPECT_TRUE(a.SameAs(b, false));
  b.Levels[1].Picture = o3;
  EXPECT_FALSE(a.SameAs(b, false));

  // Copying into another document never keeps a reference to the source's picture.
  TDoc target(true);
  TAutoList copy;
  // Clones is still false, so ClonePicture returns null, and the level ends up without a picture
  // rather than with o1.
  copy.CopyInto(a, target);
  EXPECT_EQ(copy.Levels[1].Picture, nullptr);
  pictures.Clones = true;
  copy.CopyInto(a, target);
  EXPECT_EQ(pictures.LastCloned, o1);
  ASSERT_NE(copy.Levels[1].Picture, nullptr);
  EXPECT_NE(copy.Levels[1].Picture, o1);
  // Unused levels of a simple list are not copied pictures of.
  a.Simple = true;
  // Cleared because the earlier copy left o1 here; without this the next check couldn't tell a new
  // clone from the old one. The target's level 1 still holds a clone too, and the copy has to drop
  // it.
  pictures.LastCloned = nullptr;
  copy.CopyInto(a, target);
  EXPECT_EQ(pictures.LastCloned, nullptr);
  EXPECT_EQ(copy.Levels[1].Picture, nullptr);
}

TEST(ListsTest, FormatNumberStyles) {
  // Letters double after z: 28 is 26 + 2, so the second letter is written twice, "BB". Zero and
  // negative values have no letter or Roman form and give an empty text, while style 0 keeps the
  // minus sign.
  struct Case {
    std::int32_t value, style;
    const char* text;
  } cases[] = {
      {0, 0, "0"},   {-12, 0, "-12"}, {27, 1, "aa"}, {28, 2, "BB"}, {14, 3, "xiv"},
      {14, 4, "XIV"}, {9, 7, "IX"},   {0, 3, ""},    {0, 1, ""},    {-3, 2, ""},
  };
  for (const Case& c : cases) {
    // Starts filled so that the empty results show the text is replaced, not appended to or left
    // alone.
    AnsiString text = "junk";
    FormatNumber(c.value, c.style, text);
    EXPECT_EQ(text, c.text) << c.value << " style " << c.style;
  }
}

TEST(ListsTest, FormatListNumberFormatsAndSymbols) {
  // These format codes are not the style codes of FormatNumber: upper-case letters are 3 here and
  // 2 there, lower-case Roman 2 here and 3 there. With format 9 four symbols take turns and each
  // full round adds a repeat: for 6, (6 - 1) % 4 = 1 picks the second symbol and (6 - 1) / 4 + 1 =
  // 2 writes it twice.
  struct Case {
    std::int32_t value, format;
    const char* text;
  } cases[] = {
      {3, 9, "\x87"},      {6, 9, "\x86\x86"}, {28, 3, "BB"},      {14, 2, "xiv"},
      {14, 1, "XIV"},      {27, 4, "aa"},      {5, 0, "5"},        {1, 23, "*"},
      {4, 255, "\xA7"},    {5, 9, "**"},       {8, 9, "\xA7\xA7"}, {0, 9, ""},
      {-4, 9, ""},
  };
  for (const Case& c : cases) {
    AnsiString text = "junk";
    FormatListNumber(c.value, c.format, text);
    EXPECT_EQ(text, c.text) << c.value << " format " << c.format;
  }
  // A number from a damaged file (a note start of two billion) gives a bounded text.
  AnsiString text;
  // Unbounded, this would be (2000000000 - 1) / 4 + 1, or 500 million symbols. The length stops at
  // MaxSymbolRepeat.
  FormatListNumber(2000000000, 9, text);
  EXPECT_EQ(text.size(), static_cast<std::size_t>(MaxSymbolRepeat));
}

TEST(ListsTest, FormatLevelNumberCoversParagraphFormats) {
  // One string serves all the calls, so the ones that expect an empty text also show that the
  // previous result is cleared.
  WideString text;
  FormatLevelNumber(3, nfDecimalZero, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"03");
  FormatLevelNumber(12, nfDecimalZero, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"12");
  FormatLevelNumber(2, nfOrdinal, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"2nd");
  FormatLevelNumber(3, nfCardinalText, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"Three");
  FormatLevelNumber(4, nfLowerLetter, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"d");
  FormatLevelNumber(4, 14, LANG_ENGLISH, text);  // Word's other numbering codes: no text
  EXPECT_EQ(text, u"");
  FormatLevelNumber(7, nfDecimalZero, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"07");
  FormatLevelNumber(-2, nfOrdinal, LANG_ENGLISH, text);  // words and ordinals: the magnitude
  EXPECT_EQ(text, u"2nd");
  FormatLevelNumber(4, nfBullet, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"");
  FormatLevelNumber(4, nfNone, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"");
}

TEST(ListsTest, LevelNumberPositionsInLevelOrder) {
  AnsiString positions;
  // A character whose code is a level index stands for that level's number. Positions count from
  // 1: level 0 is the first character and level 1 the third, which gives 1 and 3.
  BuildLevelNumberPositions(WideString{0, u'.', 1, u'.'}, positions);
  EXPECT_EQ(positions, AnsiString("\x01\x03"));
  // Listed in level order, a repeated placeholder once.
  BuildLevelNumberPositions(WideString{u'(', 2, u')', 0, 2}, positions);
  // Level 0 stands fourth and level 2 second, so 4 comes before 2. The second placeholder of level
  // 2, at position 5, is left out.
  EXPECT_EQ(positions, AnsiString("\x04\x02"));
  BuildLevelNumberPositions(u"\x2022", positions);
  EXPECT_TRUE(positions.empty());
}

TEST(ListsTest, DetectTypedListNumberRecognises) {
  // formats and values run in parallel, one entry for each way to read the prefix. "i." is Roman 1
  // or the ninth letter, and "C)" is Roman 100 or the third letter. "12)" fits both decimal
  // formats, but the leading zero of "05." leaves one. The level text keeps the punctuation and
  // puts placeholder 0 where the number stood.
  struct Case {
    const char* prefix;
    std::vector<std::int32_t> formats, values;
    WideString levelText;
  } cases[] = {
      {"1.", {0}, {1}, WideString{0, u'.'}},
      {"12)", {0, 22}, {12, 12}, WideString{0, u')'}},
      {"05.", {22}, {5}, WideString{0, u'.'}},
      {"(iv)", {2}, {4}, WideString{u'(', 0, u')'}},
      {"B.", {3}, {2}, WideString{0, u'.'}},
      {"(a)", {4}, {1}, WideString{u'(', 0, u')'}},
      {"i.", {2, 4}, {1, 9}, WideString{0, u'.'}},
      {"C)", {1, 3}, {100, 3}, WideString{0, u')'}},
      {"bb.", {4}, {28}, WideString{0, u'.'}},
      {"XiV.", {1}, {14}, WideString{0, u'.'}},
      {"-3.", {0, 22}, {-3, -3}, WideString{0, u'.'}},
  };
  for (const Case& c : cases) {
    WideString levelText;
    std::vector<std::int32_t> formats, values;
    ASSERT_TRUE(DetectTypedListNumber(c.prefix, levelText, formats, values)) << c.prefix;
    EXPECT_EQ(formats, c.formats) << c.prefix;
    EXPECT_EQ(values, c.values) << c.prefix;
    EXPECT_EQ(levelText, c.levelText) << c.prefix;
  }
}

TEST(ListsTest, DetectTypedListNumberRejectsAndLeavesOutputsAlone) {
  // Among the refusals are a number with no closing mark ("1"), a bracket closed by a dot ("(1."),
  // different letters that are no Roman number ("ab."), a sign without digits ("-."), and a value
  // too large for 32 bits.
  for (const char* prefix :
       {"x", "1", "(1.", "ab.", ".", "()", "1a.", "-.", "+.", "99999999999.", "(.", "a b.", "ä."}) {
    WideString levelText = u"keep";
    std::vector<std::int32_t> formats{7}, values{8};
    EXPECT_FALSE(DetectTypedListNumber(prefix, levelText, formats, values)) << prefix;
    EXPECT_EQ(levelText, u"keep");
    EXPECT_EQ(formats, std::vector<std::int32_t>{7});
    EXPECT_EQ(values, std::vector<std::int32_t>{8});
  }
}

TEST(ListsTest, DocumentListsResolveByHandle) {
  TDoc doc(true);
  std::int32_t handle = 0;
  TAutoList* list = AddSimpleList(doc, nfBullet, u"\x2022", handle);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ResolveList(doc, handle), list);
  EXPECT_EQ(ResolveList(doc, 0), nullptr);
  EXPECT_EQ(ResolveList(doc, NotSet), nullptr);
  EXPECT_EQ(ResolveList(doc, handle + 1), nullptr);
  // Levels 6 and NotSet both end at level 0 because the list is simple, so a caller needn't check
  // the level first.
  EXPECT_EQ(ResolveListLevel(doc, handle, 6), &list->Levels[0]);
  EXPECT_EQ(ResolveListLevel(doc, handle, NotSet), &list->Levels[0]);
  // A null list is refused with handle 0, the same value that means "no list" in a paragraph's
  // format.
  EXPECT_EQ(AddList(doc, nullptr), 0);

  TListLevelInfo info;
  list->Levels[0].Follow = lfSpace;
  // Level 3 is asked for, but the follower set on level 0 comes back, as with ResolveListLevel.
  ASSERT_TRUE(GetListLevelInfo(doc, handle, 3, info));
  EXPECT_FALSE(info.Numbered);
  EXPECT_EQ(info.Follower, lfSpace);
  EXPECT_FALSE(GetListLevelInfo(doc, 12345, 0, info));
}

TEST(ListsTest, LevelTextReplacesPlaceholders) {
  TAutoList list;
  list.Levels[0].NumberFormat = nfUpperRoman;
  list.Levels[1].NumberFormat = nfLowerLetter;
  list.Levels[2].NumberFormat = nfDecimal;
  list.Levels[2].Text = WideString{0, u'.', 1, u'.', 2, u')'};
  list.Levels[3].NumberFormat = nfBullet;
  list.Levels[3].Text = WideString{u'\x2022', 0};
  // Indexed by level: 2, 3 and 4 become "II", "c" and "4" in the formats of levels 0, 1 and 2,
  // even though level 2 is the one being shown.
  std::array<std::int32_t, ListLevelCount> numbers{2, 3, 4, 1, 1, 1, 1, 1, 1};
  WideString text;
  BuildLevelText(list, 2, numbers, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"II.c.4)");
  // Legal on the level being shown turns the placeholders of the levels above to decimal, so
  // "II.c." becomes "2.3.". Their own formats stay as they are.
  list.Levels[2].Legal = 1;
  BuildLevelText(list, 2, numbers, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"2.3.4)");
  // A bullet level keeps its character and drops the placeholder after it.
  BuildLevelText(list, 3, numbers, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"\x2022");
  // A level without a number leaves nothing in its place, but the punctuation around it stays,
  // hence the leading dot.
  list.Levels[0].NumberFormat = nfNone;
  list.Levels[2].Legal = 0;
  BuildLevelText(list, 2, numbers, LANG_ENGLISH, text);
  EXPECT_EQ(text, u".c.4)");
}

TEST(ListsTest, UpdateListNumbersCountsRestartsAndBuildsLabels) {
  TDoc doc(true);
  auto multi = NewAutoList();
  multi->Levels[0].Text = WideString{0, u'.'};
  multi->Levels[0].Follow = lfTab;
  multi->Levels[1].NumberFormat = nfLowerLetter;
  multi->Levels[1].Text = WideString{0, u'.', 1};
  multi->Levels[1].Follow = lfSpace;
  multi->Levels[1].Alignment = 2;
  multi->Levels[1].CharFormat.Bold = 1;
  // Start and NoRestart together: the count on this level begins at 5 and goes on to 6 under the
  // second level-0 item instead of returning to 5.
  multi->Levels[2].Start = 5;
  multi->Levels[2].NoRestart = 1;
  multi->Levels[2].Text = WideString{2};
  multi->Levels[2].Follow = lfNone;
  TAutoList* raw = multi.get();
  const std::int32_t h = AddList(doc, std::move(multi));

  // A new document already holds one paragraph, so the first item fills it and eight more are
  // added to make nine.
  SetText(*doc.Par(0), "x");
  doc.Par(0)->Format.List = h;  // 1.
  AddPar(doc, stMain, h, 1);    // 1.a
  AddPar(doc, stMain, h, 2);    // 5
  AddPar(doc, stMain, 0, 0);    // not in the list; numbering continues after it
  AddPar(doc, stMain, h, 1);    // 1.b
  AddPar(doc, stMain, h, 0);    // 2.
  AddPar(doc, stMain, h, 1);    // 2.a (restarted)
  AddPar(doc, stMain, h, 2);    // 6 (no restart)
  AddPar(doc, stFootnotes, h, 0);  // a new story starts at 1 again

  std::vector<std::int32_t> changed;
  UpdateListNumbers(doc, &changed);
  const std::vector<std::u16string> labels = {u"1.\t", u"1.a ", u"5", u"", u"1.b ",
                                              u"2.\t", u"2.a ", u"6", u"1.\t"};
  // ListNumber is the count on the paragraph's own level, not the whole label: "2.a" has 1. A
  // paragraph outside any list has 0 and no label.
  const std::vector<std::int32_t> numbers = {1, 1, 5, 0, 2, 2, 1, 6, 1};
  ASSERT_EQ(doc.ParCount(), 9);
  for (std::int32_t i = 0; i < 9; ++i) {
    TPar* p = doc.Par(i);
    EXPECT_EQ(p->ListNumber, numbers[static_cast<std::size_t>(i)]) << i;
    if (i == 3) {
      EXPECT_EQ(p->ListLabel, nullptr);
      continue;
    }
    ASSERT_NE(p->ListLabel, nullptr) << i;
    EXPECT_EQ(LabelText(*p->ListLabel), labels[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(p->ListLabel->LabelOwner, p);
    EXPECT_TRUE(p->ListLabel->Flags() & ListLabelParFlag);
  }
  EXPECT_EQ(changed, (std::vector<std::int32_t>{0, 1, 2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(raw->NumberedCount, 8);
  // NumberedPars holds the list's paragraphs in document order without gaps. Paragraph 3 is not in
  // the list, so entry 3 is paragraph 4.
  EXPECT_EQ(raw->NumberedPars[3], doc.Par(4));

  // The level's character format over the paragraph's; its alignment on the label.
  TPar& label = *doc.Par(1)->ListLabel;
  TCharFormat format;
  label.GetStartCharFormat(format);
  EXPECT_EQ(format.Bold, 1);
  EXPECT_EQ(label.LabelAlignment, 2);
  // The level's alignment is kept apart in LabelAlignment; the label's ordinary paragraph
  // alignment stays 0.
  EXPECT_EQ(label.Format.Alignment, 0);

  // Paragraph text API sees the number without the tab follower, with one space.
  WideString text;
  // Answers questions about a level from the document's own lists. It is in place just for the
  // inner block, so the renumberings that follow run without it.
  struct Services : IEditServices {
    bool GetListLevel(const TDoc* d, std::int32_t list, std::int32_t level, TListLevelInfo& info) override {
      return GetListLevelInfo(*d, list, level, info);
    }
  } services;
  {
    platform::TScopedService scoped(EditServicesSlot, services);
    doc.Par(0)->GetListNumberText(text);
  }
  EXPECT_EQ(text, u"1. ");

  // A second run changes nothing; leaving the list drops the label.
  changed.clear();
  UpdateListNumbers(doc, &changed);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(raw->NumberedCount, 8);
  doc.Par(2)->Format.List = 0;
  UpdateListNumbers(doc, &changed);
  EXPECT_EQ(doc.Par(2)->ListLabel, nullptr);
  EXPECT_EQ(doc.Par(7)->ListNumber, 5);  // the level-2 count continues from its start
  // Paragraph 2 is reported because it lost its label. Paragraph 7 is reported because it is now
  // the first on its level and drops from 6 to the start value 5.
  EXPECT_EQ(changed, (std::vector<std::int32_t>{2, 7}));
}

TEST(ListsTest, UpdateListNumbersSimpleListAndDamagedLevels) {
  TDoc doc(true);
  std::int32_t h = 0;
  AddSimpleList(doc, nfUpperLetter, WideString{u'(', 0, u')'}, h);
  SetText(*doc.Par(0), "x");
  doc.Par(0)->Format.List = h;
  doc.Par(0)->Format.ListLevel = 4;  // a simple list uses level 0 whatever is asked
  // NotSet and the out-of-range 77 are read as level 0 too, so all three paragraphs share one
  // count: A, B, C. The tab in the labels is the follower of a fresh level, as AddSimpleList sets
  // none.
  AddPar(doc, stMain, h, NotSet);
  AddPar(doc, stMain, h, 77);
  AddPar(doc, stMain, 4242, 0);  // unknown handle: no list
  UpdateListNumbers(doc);
  EXPECT_EQ(LabelText(*doc.Par(0)->ListLabel), u"(A)\t");
  EXPECT_EQ(LabelText(*doc.Par(1)->ListLabel), u"(B)\t");
  EXPECT_EQ(LabelText(*doc.Par(2)->ListLabel), u"(C)\t");
  // ListLevelInUse is the level the numbering worked with, not the 77 asked for in the format.
  EXPECT_EQ(doc.Par(2)->ListLevelInUse, 0);
  EXPECT_EQ(doc.Par(3)->ListLabel, nullptr);
}

namespace {

// A multilevel list whose level n shows "<0>.<1>....<n>." in decimal with nothing after it.
TOwnedPtr<TAutoList> OutlineList() {
  auto list = NewAutoList();
  for (int level = 0; level < ListLevelCount; ++level) {
    TListLevel& l = list->Levels[static_cast<std::size_t>(level)];
    l.Follow = lfNone;
    for (int shown = 0; shown <= level; ++shown) {
      // The level index itself is the placeholder character. Level 2 gets 0, 1 and 2, each
      // followed by a dot, and its first item reads "1.1.1.".
      l.Text += static_cast<char16_t>(shown);
      l.Text += u'.';
    }
  }
  return list;
}

// Numbers one main text paragraph for each entry of levels in a fresh document and returns the
// labels in order. levels must not be empty, because its first entry goes to the paragraph the
// document starts with. A null setup keeps the plain outline list.
std::vector<std::u16string> NumberLevels(TAutoList* setup, const std::vector<std::int32_t>& levels) {
  TDoc doc(true);
  TOwnedPtr<TAutoList> owned = OutlineList();
  // Assign has to carry Simple across as well as the levels, or the simple-list case would be
  // numbered level by level.
  if (setup != nullptr) owned->Assign(*setup);
  const std::int32_t h = AddList(doc, std::move(owned));
  SetText(*doc.Par(0), "x");
  doc.Par(0)->Format.List = h;
  doc.Par(0)->Format.ListLevel = levels.front();
  for (std::size_t i = 1; i < levels.size(); ++i) AddPar(doc, stMain, h, levels[i]);
  UpdateListNumbers(doc);
  std::vector<std::u16string> out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p)
    out.push_back(doc.Par(p)->ListLabel ? LabelText(*doc.Par(p)->ListLabel) : u"-");
  return out;
}

}  // namespace

TEST(ListsTest, NumberingRestartsImpliedItemsNoRestartAndLegal) {
  struct Case {
    const char* name;
    void (*setup)(TAutoList&);
    std::vector<std::int32_t> levels;
    std::vector<std::u16string> labels;
  };
  // An item on a deeper level counts as a first item on each level skipped above it. For {0, 2, 1}
  // the level-2 item shows "1.1.1.", which uses up 1 on level 1, so the next level-1 item is
  // "1.2." and not "1.1.".
  const Case cases[] = {
      {"deeper item between", nullptr, {0, 0, 1, 0}, {u"1.", u"2.", u"2.1.", u"3."}},
      {"placeholders of the levels above", nullptr, {0, 0, 0, 1, 1}, {u"1.", u"2.", u"3.", u"3.1.", u"3.2."}},
      {"a level-1 item first implies a level-0 item", nullptr, {1, 0}, {u"1.1.", u"2."}},
      {"deeper items imply the parent", nullptr, {0, 2, 1}, {u"1.", u"1.1.1.", u"1.2."}},
      {"a higher level restarts the placeholders of deeper ones", nullptr, {0, 1, 1, 0, 2},
       {u"1.", u"1.1.", u"1.2.", u"2.", u"2.1.1."}},
      {"NoRestart continues across higher levels", [](TAutoList& l) { l.Levels[1].NoRestart = 1; },
       {0, 1, 1, 0, 1}, {u"1.", u"1.1.", u"1.2.", u"2.", u"2.3."}},
      {"start values", [](TAutoList& l) { l.Levels[0].Start = 5; l.Levels[1].Start = 0; },
       {0, 1, 0, 1}, {u"5.", u"5.0.", u"6.", u"6.0."}},
      {"legal numbering shows the levels above in decimal",
       [](TAutoList& l) {
         l.Levels[0].NumberFormat = nfUpperRoman;
         l.Levels[1].NumberFormat = nfLowerLetter;
         // The levels above go to decimal, "II.a." becoming "2.1.", while the level itself keeps
         // its leading zero: "01".
         l.Levels[2].Legal = 1;
         l.Levels[2].NumberFormat = nfDecimalZero;
       },
       {0, 0, 1, 2}, {u"I.", u"II.", u"II.a.", u"2.1.01."}},
      {"a level without a number shows nothing", [](TAutoList& l) { l.Levels[0].NumberFormat = nfNone; },
       {0, 1}, {u".", u".1."}},
      {"a simple list numbers every level as level 0", [](TAutoList& l) { l.Simple = true; },
       {0, 3, 8, 1}, {u"1.", u"2.", u"3.", u"4."}},
  };
  for (const Case& c : cases) {
    TAutoList setup;
    // The outline list is a temporary that is gone after this statement, so the copy must not lean
    // on it.
    setup.Assign(*OutlineList());
    if (c.setup != nullptr) c.setup(setup);
    EXPECT_EQ(NumberLevels(&setup, c.levels), c.labels) << c.name;
  }
}

TEST(ListsTest, DamagedLevelTextsRenderWithoutPlaceholders) {
  TAutoList setup;
  setup.Assign(*OutlineList());
  // Placeholder codes above 8 are kept as characters; a 255-item text is shown whole.
  setup.Levels[0].Text = WideString{u'(', 9, 0, 12, u')'};
  // All 255 characters are placeholder 0, so level 1 shows level 0's number 255 times and never
  // its own.
  setup.Levels[1].Text.assign(255, 0);
  const auto labels = NumberLevels(&setup, {0, 1});
  EXPECT_EQ(labels[0], (std::u16string{u'(', 9, u'1', 12, u')'}));
  EXPECT_EQ(labels[1], std::u16string(255, u'1'));
}

TEST(ListsTest, LabelFormatsFollowTheParagraphEnd) {
  TDoc doc(true);
  std::int32_t h = 0;
  TAutoList* list = AddSimpleList(doc, nfBullet, WideString{u'\u2022'}, h);
  list->Levels[0].Follow = lfTab;
  list->Levels[0].CharFormat.FontSize = 40;
  TMemory c;
  // The tags stand before the text and stay in force up to the paragraph end, whose format the
  // label starts from.
  AppendTag(c, cfBold, 1);
  AppendTag(c, cfUnderline, 1);
  c.AppendByte('x');
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc.Par(0)->SetContent(c);
  doc.Par(0)->Format.List = h;
  UpdateListNumbers(doc);
  // A bullet drops bold and underline; the level's size is put over the paragraph's.
  TPar& label = *doc.Par(0)->ListLabel;
  TCharFormat format;
  // Position 0 is the bullet; position 1, read further down, is the tab that follows the number.
  label.GetCharFormatAt(0, format);
  EXPECT_EQ(format.Bold, 0);
  EXPECT_EQ(format.Underline, 0);
  EXPECT_EQ(format.FontSize, 40);

  // A number keeps the paragraph end's bold; the follower goes back to the paragraph end's
  // format apart from the size.
  list->Levels[0].NumberFormat = nfDecimal;
  list->Levels[0].Text = WideString{0};
  list->Levels[0].CharFormat.Italic = 1;
  UpdateListNumbers(doc);
  // label was bound before the second renumbering, so this relies on the label paragraph being
  // refilled in place and not replaced by a new one.
  label.GetCharFormatAt(0, format);
  EXPECT_EQ(format.Bold, 1);
  EXPECT_EQ(format.Italic, 1);
  EXPECT_EQ(format.Underline, 0);
  label.GetCharFormatAt(1, format);
  EXPECT_EQ(format.Bold, 1);
  EXPECT_EQ(format.Italic, 0);
  EXPECT_EQ(format.FontSize, 40);

  // A numbered level without text and without a follower leaves the label empty.
  list->Levels[0].NumberFormat = nfDecimal;
  list->Levels[0].Text.clear();
  list->Levels[0].Follow = lfNone;
  UpdateListNumbers(doc);
  // An item with nothing to show still has a label paragraph with empty content; a null ListLabel
  // means the paragraph is in no list.
  EXPECT_EQ(doc.Par(0)->ListLabel->Content.Size(), 0);
}

TEST(ListsTest, PreviewTextShowsStartValues) {
  TAutoList list;
  list.Assign(*OutlineList());
  list.Levels[0].Start = 3;
  list.Levels[0].NumberFormat = nfUpperRoman;
  list.Levels[1].NumberFormat = nfBullet;
  WideString text;
  // The preview needs no document: each placeholder shows its level's start value. Level 1 is a
  // bullet here, yet its placeholder gives 1, where BuildLevelText drops it.
  FormatListNumberText(list, 1, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"III.1.");
  list.Levels[1].Legal = 1;
  FormatListNumberText(list, 1, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"3.1.");
  // Level 4 of a simple list previews as 3 + 4 = 7, in level 0's Roman format.
  list.Simple = true;
  FormatListNumberText(list, 4, LANG_ENGLISH, text);  // level 0's start + the level
  EXPECT_EQ(text, u"VII.");
}

// Renumbering from an edited paragraph on gives what a renumbering of the whole document gives.
TEST(ListsTest, RenumberingFromAnEditMatchesAFullRecount) {
  // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced
  // with the same build.
  std::mt19937 random(58);
  for (int round = 0; round < 40; ++round) {
    TDoc doc(true);
    TOwnedPtr<TAutoList> a = OutlineList();
    // A count that survives higher-level items depends on paragraphs far before the edit, which a
    // partial renumbering has to recover.
    a->Levels[2].NoRestart = 1;
    const std::int32_t ha = AddList(doc, std::move(a));
    const std::int32_t hb = AddList(doc, OutlineList());
    const std::int32_t handles[] = {0, ha, hb};
    SetText(*doc.Par(0), "x");
    for (int i = 0; i < 30; ++i)
      AddPar(doc, random() % 4 == 0 ? stFootnotes : stMain, handles[random() % 3], static_cast<std::int32_t>(random() % 4));
    // Brings the whole document up to date first; a renumbering from the edit on doesn't mend what
    // stands before it.
    UpdateListNumbers(doc);
    const std::int32_t edited = static_cast<std::int32_t>(random() % static_cast<unsigned>(doc.ParCount()));
    doc.Par(edited)->Format.List = handles[random() % 3];
    doc.Par(edited)->Format.ListLevel = static_cast<std::int32_t>(random() % 4);
    std::vector<std::int32_t> changed;
    UpdateListNumbers(doc, &changed, edited);
    for (const std::int32_t p : changed) EXPECT_GE(p, edited);
    changed.clear();
    // The full run is the judge: any number or label the partial run left stale would be reported
    // as changed here.
    UpdateListNumbers(doc, &changed);
    EXPECT_TRUE(changed.empty()) << "round " << round << " edited " << edited;
  }
}

// In a long document the renumbering from an edit takes up where its last numbering point
// stands: edit after edit, paragraphs added after the edit and lists added, the numbers and
// labels stay what a renumbering of the whole document gives.
TEST(ListsTest, RenumberingFromAnEditInALongDocumentMatchesAFullRecount) {
  std::mt19937 random(60);
  TDoc doc(true);
  TOwnedPtr<TAutoList> a = OutlineList();
  a->Levels[2].NoRestart = 1;
  // Entry 0 means no list and entry 1 is the list with NoRestart. Lists made during the rounds are
  // added at the end, so these two keep their places.
  std::vector<std::int32_t> handles = {0, AddList(doc, std::move(a)), AddList(doc, OutlineList())};
  SetText(*doc.Par(0), "x");
  for (int i = 0; i < 5000; ++i)
    AddPar(doc, random() % 8 == 0 ? stFootnotes : stMain, handles[random() % handles.size()],
           static_cast<std::int32_t>(random() % 4));
  UpdateListNumbers(doc);
  for (int round = 0; round < 30; ++round) {
    // Three edits, each renumbered from its paragraph on, then the whole document.
    for (int edit = 0; edit < 3; ++edit) {
      std::int32_t edited = 0;
      switch (random() % 4) {
        case 0:  // a paragraph more at the end of the main text
          // Read before the paragraph is added, so that it is the index the new one will get;
          // footnote paragraphs behind it move down by one.
          edited = doc.StoryEnd(stMain) + 1;
          AddPar(doc, stMain, handles[1], 1);
          break;
        case 1:  // a new list used from a late paragraph on
          handles.push_back(AddList(doc, OutlineList()));
          // Picks one of the last 100 paragraphs, so the new list first appears long after most of
          // the numbering has been done.
          edited = doc.ParCount() - 1 - static_cast<std::int32_t>(random() % 100);
          doc.Par(edited)->Format.List = handles.back();
          break;
        default:
          edited = static_cast<std::int32_t>(random() % static_cast<unsigned>(doc.ParCount()));
          doc.Par(edited)->Format.List = handles[random() % handles.size()];
          doc.Par(edited)->Format.ListLevel = static_cast<std::int32_t>(random() % 4);
          break;
      }
      std::vector<std::int32_t> changed;
      UpdateListNumbers(doc, &changed, edited);
      for (const std::int32_t p : changed) EXPECT_GE(p, edited);
    }
    // Taken before the full run, which rebuilds the counts. A renumbering from the middle must
    // leave each list with the count for the whole document, not just for the part it went
    // through.
    std::vector<std::pair<TAutoList*, std::int32_t>> registered;
    for (const auto& list : doc.Lists) registered.emplace_back(list.get(), list->NumberedCount);
    std::vector<std::int32_t> changed;
    UpdateListNumbers(doc, &changed);
    // changed.front() is reached on failure alone, when changed has an entry. The test stops there
    // because later rounds go on with the same document, and the full run has just altered it.
    ASSERT_TRUE(changed.empty()) << "round " << round << ": " << changed.size() << " from " << changed.front();
    for (const auto& [list, count] : registered) EXPECT_EQ(list->NumberedCount, count) << "round " << round;
  }
}

// The renumbering that edits ask for through the operation services: it used to be an empty
// stand-in, so no edit changed a number.
TEST(ListsTest, EditsRenumberThroughTheOperationServices) {
  TFieldServicesScope services;
  TDoc doc(true);
  const std::int32_t h = AddList(doc, OutlineList());
  SetText(*doc.Par(0), "x");
  doc.Par(0)->Format.List = h;
  AddPar(doc, stMain, h, 0);
  AddPar(doc, stMain, h, 0);
  OperationServices().UpdateListNumbers(doc);
  EXPECT_EQ(LabelText(*doc.Par(2)->ListLabel), u"3.");
  doc.Par(1)->Format.ListLevel = 1;
  // Paragraph 1 is the edited one, but the run goes on to the paragraphs after it: with one
  // level-0 item fewer, paragraph 2 falls from "3." to "2.".
  OperationServices().UpdateListNumbersFrom(doc, 1);
  EXPECT_EQ(LabelText(*doc.Par(1)->ListLabel), u"1.1.");
  EXPECT_EQ(LabelText(*doc.Par(2)->ListLabel), u"2.");
}
