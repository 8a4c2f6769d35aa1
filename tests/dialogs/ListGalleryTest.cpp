#include "dialogs/ListGallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "document/ListOperations.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "foundation/StrUtils.h"
#include "resources/ProgramResources.h"
#include "tests/support/TestSupport.h"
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

// Deleting, moving and choosing the default among the numbered lists (gallery 7 to 13): the
// default stays on its list, cannot be deleted, and moves stay within the kind.
TEST_F(ListGalleryTest, DeleteMoveAndDefaultKeepTheDefaultOnItsList) {
  TListGallery gallery;
  gallery.Load(AnsiString(), true);
  auto& numbered = gallery.Groups[lkNumbered];
  gallery.SetDefault(9);
  TAutoList* chosen = numbered[2];
  ASSERT_EQ(gallery.DefaultList(lkNumbered), chosen);
  EXPECT_FALSE(gallery.Remove(9));  // the default list
  EXPECT_FALSE(gallery.Remove(19));
  TAutoList* before = numbered[1];
  ASSERT_TRUE(gallery.Remove(8));   // the list just before the default
  EXPECT_EQ(gallery.Count(), 18);
  EXPECT_EQ(gallery.Find(*chosen), 8);
  EXPECT_EQ(gallery.Defaults[lkNumbered], 1);
  EXPECT_EQ(gallery.DefaultList(lkNumbered), chosen);
  EXPECT_EQ(std::find(numbered.begin(), numbered.end(), before), numbered.end());

  EXPECT_FALSE(gallery.Move(7, -1));  // the first numbered list stays after the bullets
  EXPECT_FALSE(gallery.Move(12, 1));  // and the last before the outlines
  ASSERT_TRUE(gallery.Move(8, 1));
  EXPECT_EQ(gallery.List(9), chosen);
  EXPECT_EQ(numbered[2], chosen);
  EXPECT_EQ(gallery.DefaultList(lkNumbered), chosen);
  ASSERT_TRUE(gallery.Move(10, -1));  // the list after it passes it back
  EXPECT_EQ(gallery.List(10), chosen);
  EXPECT_EQ(gallery.DefaultList(lkNumbered), chosen);
  EXPECT_TRUE(gallery.Modified);
}

// The gallery as the setting stores it: an edited gallery written as text reads back with
// every list, the user's one included, and its defaults go through the options.
TEST_F(ListGalleryTest, TheStoredTextReadsBackWithEveryList) {
  TListGallery gallery;
  gallery.Load(AnsiString(), true);
  auto copy = NewAutoList();
  copy->Assign(*gallery.List(7));
  copy->Levels[0].Text = WideString{u'<', 0, u'>'};
  copy->Levels[0].Start = 4;
  gallery.Add(std::move(copy));
  const AnsiString text = gallery.SaveText();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("\\\r"), AnsiString::npos);  // no backslash before a line break

  TListGallery read;
  ASSERT_TRUE(read.Load(text, false));
  ASSERT_EQ(read.Count(), 20);
  for (std::int32_t i = 0; i < read.Count(); ++i) EXPECT_TRUE(read.List(i)->SameAs(*gallery.List(i), false)) << i;
  EXPECT_EQ(Preview(*read.List(14), 0), u"<4>");
}

TEST_F(ListGalleryTest, TheProgramGalleryGoesThroughTheOptions) {
  TOptions& options = root.Options();
  // A damaged setting gives way to the built-in gallery and is dropped.
  options.Settings.ListGallery = "{\\rtf1 not a gallery";
  options.Internal.DefNumList = 99;
  ProgramListGallery().Doc.reset();
  TListGallery& gallery = LoadListGallery();
  EXPECT_EQ(gallery.Count(), 19);
  EXPECT_TRUE(options.Settings.ListGallery.empty());
  EXPECT_EQ(options.Internal.DefNumList, 0);

  gallery.SetDefault(9);
  StoreListGallery();
  EXPECT_TRUE(options.Internal.LstGal_Modified);
  EXPECT_EQ(options.Internal.DefNumList, 2);
  ASSERT_FALSE(options.Settings.ListGallery.empty());

  // The next run reads what was stored.
  ProgramListGallery().Doc.reset();
  TListGallery& again = LoadListGallery();
  EXPECT_EQ(again.Count(), 19);
  EXPECT_EQ(again.DefaultList(lkNumbered), again.List(9));
  EXPECT_TRUE(again.Modified);
  again.Restore();
  StoreListGallery();
  EXPECT_TRUE(options.Settings.ListGallery.empty());
  EXPECT_FALSE(options.Internal.LstGal_Modified);
  ProgramListGallery().Doc.reset();
}

}  // namespace

namespace {

struct TPictureFiles : IGalleryPictureBullets {
  std::vector<AnsiString> Files;
  std::vector<AnsiString> PictureFiles() override { return Files; }
};

void WritePng(const std::string& file, int width, int height) {
  const std::vector<std::uint8_t> png = TPNGImage(TBitmap(width, height, 24)).SaveToMemory();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// The built-in gallery's picture-bullet lists come after the sixth bulleted list, one for each
// picture that reads, each a copy of the first list with the picture as bullet and its hanging
// indent widened in 90-twip steps until it exceeds 105 % of the picture's width. A stored
// gallery that lacks a kind gives way to the built-in one with them.
TEST_F(ListGalleryTest, PictureBulletListsFromTheClipLibrary) {
  testsupport::TempDir folder;
  WritePng(folder.File("small.png"), 2, 2);
  WritePng(folder.File("wide.png"), 40, 10);  // 600 twips wide
  std::ofstream(folder.File("broken.png")) << "no picture";
  TPictureFiles files;
  files.Files = {folder.File("small.png"), folder.File("broken.png"), folder.File("wide.png")};
  platform::TScopedService<IGalleryPictureBullets> scope{GalleryPictureBulletsSlot, files};

  TListGallery gallery;
  gallery.Load(AnsiString(), true);
  ASSERT_EQ(gallery.Count(), 21);
  ASSERT_EQ(gallery.Groups[lkBulleted].size(), 9u);
  EXPECT_EQ(gallery.List(5)->ListId, 65541);
  EXPECT_EQ(gallery.List(8)->ListId, 65542);  // the seventh bulleted list after the pictures
  const TAutoList& small = *gallery.List(6);
  const TAutoList& wide = *gallery.List(7);
  ASSERT_NE(small.Levels[0].Picture, nullptr);
  ASSERT_NE(wide.Levels[0].Picture, nullptr);
  EXPECT_EQ(small.Levels[0].Picture->Doc, gallery.Doc.get());
  EXPECT_EQ(small.Levels[0].Text, gallery.List(0)->Levels[0].Text);
  EXPECT_EQ(small.Levels[0].ParFormat.FirstIndent, -360);
  EXPECT_EQ(small.Levels[0].ParFormat.LeftIndent, 720);
  EXPECT_EQ(wide.Levels[0].ParFormat.FirstIndent, -630);
  EXPECT_EQ(wide.Levels[0].ParFormat.LeftIndent, 990);
  EXPECT_EQ(gallery.PictureBulletList(), &small);

  // A stored gallery without an outline list: the built-in one, pictures too, not modified.
  TListGallery stored;
  stored.Load(AnsiString(), true);
  stored.Remove(stored.Count() - 1);
  while (!stored.Groups[lkMultilevel].empty()) {
    const auto last = stored.Count() - 1;
    stored.Doc->Lists.erase(stored.Doc->Lists.begin() + last);
    stored.Groups[lkMultilevel].pop_back();
  }
  const AnsiString text = stored.SaveText();
  TListGallery fallback;
  fallback.Modified = true;
  EXPECT_FALSE(fallback.Load(text, false));
  EXPECT_EQ(fallback.Count(), 21);
  EXPECT_FALSE(fallback.Modified);
  EXPECT_NE(fallback.PictureBulletList()->Levels[0].Picture, nullptr);
}

// Without picture bullets the current picture-bullet list is the default bulleted list.
TEST_F(ListGalleryTest, WithoutPicturesThePictureBulletListIsTheDefaultBulletList) {
  TListGallery gallery;
  gallery.Load(AnsiString(), true);
  EXPECT_EQ(gallery.PictureBulletList(), gallery.DefaultList(lkBulleted));
}

}  // namespace

namespace {

// A new clip library gets our bullet and check-mark pictures; the gallery takes them from its
// Bullets and then its Checkmarks folder, and each reads as a picture.
TEST_F(ListGalleryTest, TheShippedClipLibraryGivesPictureBullets) {
  resources::RegisterProgramResources();
  testsupport::TempDir dir;
  root.Options().ClipLib.ClipLibraryFolder = dir.File("Clip Library");
  const std::vector<AnsiString> files = ClipLibraryPictureBullets().PictureFiles();
  ASSERT_EQ(files.size(), 6u);
  EXPECT_NE(files.front().find("/Images/Bullets/"), AnsiString::npos);
  EXPECT_NE(files.back().find("/Images/Checkmarks/"), AnsiString::npos);
  TDoc doc(true);
  for (const AnsiString& file : files) {
    const TDocObject* picture = LoadBulletPicture(doc, file);
    ASSERT_NE(picture, nullptr) << file;
    EXPECT_EQ(picture->ObjWidth, 240) << file;  // 16 pixels at 96 dots an inch
  }
}

}  // namespace
