#include "dialogs/ListGallery.h"

#include <gtest/gtest.h>

#include "document/ListOperations.h"
#include "foundation/StrUtils.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

class ListGalleryTest : public ::testing::Test {
 protected:
  testsupport::ScopedProcessRoot root;
};

std::u16string Preview(const TAutoList& list, int level) {
  WideString text;
  FormatListNumberText(list, level, LANG_ENGLISH, text);
  return text;
}

TEST_F(ListGalleryTest, BuiltInGalleryHasItsNineteenListsByKind) {
  TListGallery gallery;
  gallery.Load(AnsiString(), true);
  ASSERT_EQ(gallery.Count(), 19);
  EXPECT_EQ(gallery.Groups[lkBulleted].size(), 7u);
  EXPECT_EQ(gallery.Groups[lkNumbered].size(), 7u);
  EXPECT_EQ(gallery.Groups[lkMultilevel].size(), 5u);
  EXPECT_EQ(gallery.List(0)->ListId, 65536);
  EXPECT_EQ(gallery.List(18)->ListId, 65554);

  const TAutoList& numbered = *gallery.Groups[lkNumbered][2];
  EXPECT_EQ(numbered.Levels[0].NumberFormat, nfUpperRoman);
  EXPECT_EQ(numbered.Levels[0].Alignment, 2);
  EXPECT_EQ(Preview(numbered, 0), u"I.");
  EXPECT_EQ(numbered.Levels[0].ParFormat.FirstIndent, -360);
  EXPECT_EQ(numbered.Levels[0].ParFormat.LeftIndent, 720);

  const TAutoList& legal = *gallery.Groups[lkMultilevel][1];
  EXPECT_EQ(Preview(legal, 2), u"1.1.1.");
  EXPECT_EQ(legal.Levels[8].ParFormat.LeftIndent, 4320);
  const TAutoList& articles = *gallery.Groups[lkMultilevel][3];
  EXPECT_EQ(Preview(articles, 0), u"Article I.");
  EXPECT_EQ(Preview(articles, 1), u"Section 1.01");
  EXPECT_EQ(Preview(*gallery.Groups[lkMultilevel][0], 4), u"(a)");
  EXPECT_TRUE(gallery.Groups[lkMultilevel][2]->IsBulletsOnly());
  EXPECT_EQ(gallery.Find(numbered), 9);
}

TEST_F(ListGalleryTest, DamagedOrIncompleteStoredGalleriesFallBack) {
  // Text that is no RTF, RTF that breaks off, and a gallery with no outline list.
  const AnsiString full = BuiltInListGalleryRtf();
  const AnsiString noOutline = full.substr(0, full.find("{\\list\\listtemplateid65550")) + "}}";
  for (const AnsiString& stored : {AnsiString("not a gallery"), full.substr(0, full.size() / 2), noOutline}) {
    TListGallery gallery;
    gallery.Defaults = {3, 99, -4};
    gallery.Load(stored, false);
    EXPECT_EQ(gallery.Count(), 19);
    EXPECT_FALSE(gallery.Modified);
    EXPECT_EQ(gallery.Defaults, (std::array<std::int32_t, 3>{0, 0, 0}));
  }
  // A sound stored gallery is taken, with its defaults where they are in range.
  TListGallery stored;
  stored.Defaults = {3, 99, 1};
  stored.Load(full, false);
  EXPECT_EQ(stored.Defaults, (std::array<std::int32_t, 3>{3, 0, 1}));
  EXPECT_EQ(stored.DefaultList(lkBulleted), stored.List(3));
}

TEST_F(ListGalleryTest, AddedListsGoAfterTheirKind) {
  TListGallery gallery;
  gallery.Load(AnsiString(), true);
  auto copy = NewAutoList();
  copy->Assign(*gallery.List(0));
  copy->Levels[0].Text = WideString{u'o'};
  TAutoList* raw = copy.get();
  gallery.Add(std::move(copy));
  EXPECT_EQ(gallery.List(7), raw);
  EXPECT_EQ(gallery.Groups[lkBulleted].back(), raw);
  EXPECT_TRUE(gallery.Modified);
  gallery.Restore();
  EXPECT_EQ(gallery.Count(), 19);
  EXPECT_FALSE(gallery.Modified);
}

}  // namespace
