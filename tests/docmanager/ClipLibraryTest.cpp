// The clip library: the scan and its order, the rescan's answers, links and hidden files, the
// lookup by prefix and the thumbnails with their sizes, hints and placeholders.
#include "docmanager/ClipLibrary.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"
#include "tests/support/TestSupport.h"

namespace {

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next line runs. It makes no folders and reports no failure: the parent folder must exist
// already.
void Touch(const std::string& path, const std::string& bytes = "x") { std::ofstream(path, std::ios::binary) << bytes; }
// A failed assert in a helper leaves the helper alone; the calling test is marked failed but runs
// on.
void Folder(const std::string& path) { ASSERT_EQ(platform::CreateFolders(path), 0); }

std::vector<std::string> Names(const TClipLibFolder& folder) {
  std::vector<std::string> names;
  for (const auto& sub : folder.SubFolders) names.push_back(sub->Name);
  return names;
}

// A 24-bit BMP of the size, black.
std::string Bmp(int width, int height) {
  // Rows of a BMP are padded to a multiple of four bytes: 200 pixels take 600 and need none, 1
  // pixel takes 3 and gets 4.
  const int row = (width * 3 + 3) / 4 * 4;
  const int size = 54 + row * height;
  std::string b(static_cast<std::size_t>(size), '\0');
  // Writes four bytes with the lowest first, whatever the byte order of the machine.
  auto put32 = [&b](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(size));
  // The pixels start after the two headers, 14 + 40 = 54 bytes. They stay zero, which is black, so
  // a drawn picture stands out from the white around it.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  return b;
}

bool IsWhite(const TBitmap& bitmap, int x, int y) { return bitmap.PixelColor(x, y) == 0xFFFFFF; }

// The members are built in this order, and each needs the one before it. The library folder itself
// is not made here: tests make what they need below it, or leave it to the rescan.
struct ClipLibraryTest : testing::Test {
  testsupport::TempDir dir;
  std::string root = dir.File("Clip Library");
  TClipLibrary library{root};
};

TEST_F(ClipLibraryTest, AnEmptyLibraryGetsItsImagesFolder) {
  // The answer is 2 when folders changed, 1 when only files did and 0 when nothing did; here the
  // new Images folder makes it 2.
  EXPECT_EQ(library.Rescan(), 2);
  EXPECT_EQ(Names(*library.Root()), (std::vector<std::string>{"Images"}));
  EXPECT_TRUE(library.Root()->SubFolders[0]->IsInImages());
  EXPECT_FALSE(library.Root()->IsInImages());
}

TEST_F(ClipLibraryTest, ImagesAndSymbolsComeLast) {
  for (const char* name : {"Zeta", "Symbols", "alpha", "Images", "Mid"}) Folder(root + "/" + name);
  Folder(root + "/Symbols/Arrows");
  library.Rescan();
  EXPECT_EQ(Names(*library.Root()), (std::vector<std::string>{"alpha", "Mid", "Zeta", "Images", "Symbols"}));
  // The lookup ignores case and a slash at the end: the folder on disk is Symbols/Arrows.
  TClipLibFolder* arrows = library.Root()->FindByPath(root + "/symbols/arrows/");
  ASSERT_NE(arrows, nullptr);
  EXPECT_TRUE(arrows->IsInSymbols());
  EXPECT_FALSE(arrows->IsInImages());
}

TEST_F(ClipLibraryTest, RescanTellsWhatChanged) {
  Folder(root + "/Text");
  Touch(root + "/Text/b.txt");
  Touch(root + "/Text/.hidden");
  ASSERT_EQ(library.Rescan(), 2);
  // This pointer is used again after later rescans, which must therefore update the folder object
  // in place and not build a new one.
  TClipLibFolder* text = library.Root()->FindByPath(root + "/Text");
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->Files.size(), 2u);  // hidden files are clips too
  EXPECT_EQ(library.Rescan(), 0);
  Touch(root + "/Text/A.txt");
  EXPECT_EQ(library.Rescan(), 1);
  EXPECT_EQ(library.Root()->FindByPath(root + "/Text"), text);  // the folder objects stay
  ASSERT_EQ(text->Files.size(), 3u);
  // The order is .hidden, A.txt, b.txt: the dot sorts before the letters.
  EXPECT_EQ(text->Files[1].Name, "A.txt");  // sorted ignoring case
  Folder(root + "/Text/Sub");
  EXPECT_EQ(library.Rescan(), 2);
}

TEST_F(ClipLibraryTest, LinksAreNeverFollowed) {
  Folder(root + "/Loop");
  Folder(dir.File("outside"));
  Touch(dir.File("outside/secret.txt"));
  // This link leads back to the root, so a scan that followed it would go round without end.
  ASSERT_EQ(::symlink(root.c_str(), (root + "/Loop/again").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("outside").c_str(), (root + "/out").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("outside/secret.txt").c_str(), (root + "/Loop/link.txt").c_str()), 0);
  library.Rescan();
  // Zero covers both kinds of link: the file link is no clip, and the file behind the folder link
  // is not reached.
  EXPECT_EQ(library.Root()->FileCount(), 0u);
  EXPECT_EQ(Names(*library.Root()), (std::vector<std::string>{"Loop", "Images"}));
}

TEST_F(ClipLibraryTest, CollectMatchesByPrefix) {
  Folder(root + "/Letters");
  Touch(root + "/Letters/Regards.rtf");
  Touch(root + "/Letters/reply.txt");
  Touch(root + "/Letters/Other.txt");
  Folder(root + "/Images");
  Touch(root + "/Images/red.png");
  library.Rescan();
  std::vector<std::pair<AnsiString, TClipLibFolder*>> clips;
  // With 1 clips are matched over all folders: Regards, reply and red begin with the letters in
  // either case, Other does not. The Letters clips come first because Images is sorted behind the
  // other folders.
  library.Root()->CollectMatches(u"re", 1, "", clips);
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[0].first, root + "/Letters/Regards.rtf");
  std::vector<std::pair<AnsiString, TClipLibFolder*>> inFolder;
  // With 3 only the folder given by its path is searched, so the two Letters clips drop out.
  library.Root()->CollectMatches(u"re", 3, root + "/Images/", inFolder);
  ASSERT_EQ(inFolder.size(), 1u);
  EXPECT_EQ(inFolder[0].first, root + "/Images/red.png");
  std::vector<std::pair<AnsiString, TClipLibFolder*>> folders;
  // With 0 the names of folders are matched, and the path found ends in a slash.
  library.Root()->CollectMatches(u"let", 0, "", folders);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].first, root + "/Letters/");
}

TEST(ClipThumbnailSize, ScaledToTheLargestSide) {
  // A picture smaller than the limit is not enlarged: 20 x 10 stays so in 40. The short side does
  // not shrink to nothing: 1000 x 10 in 40 would give 10 * 40 / 1000 = 0.4 and comes out as 2.
  const struct {
    int w, h, largest, outW, outH;
  } cases[] = {{200, 100, 30, 30, 15}, {200, 100, 40, 40, 20}, {20, 10, 40, 20, 10}, {1000, 10, 40, 40, 2}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    ThumbnailSize(c.w, c.h, c.largest, w, h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " in " << c.largest;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " in " << c.largest;
  }
}

TEST_F(ClipLibraryTest, PictureThumbnailsAndTheirHints) {
  Folder(root + "/Symbols");
  Folder(root + "/Images");
  // The same picture goes into both folders, so a difference between the thumbnails can come only
  // from the folder.
  Touch(root + "/Symbols/wide.bmp", Bmp(200, 100));
  Touch(root + "/Images/wide.bmp", Bmp(200, 100));
  library.Rescan();
  TInlinePreviewCache cache;
  TBitmap symbol, image;
  const AnsiString inSymbols = root + "/Symbols/wide.bmp", inImages = root + "/Images/wide.bmp";
  ASSERT_TRUE(cache.GetPreview(inSymbols, *library.Root()->FindByPath(root + "/Symbols"), symbol));
  ASSERT_TRUE(cache.GetPreview(inImages, *library.Root()->FindByPath(root + "/Images"), image));
  EXPECT_EQ(symbol.Width(), 40);
  EXPECT_EQ(symbol.Height(), 40);
  // 30 x 15 centred in Symbols: columns 5..34, rows 12..26; 40 x 20 elsewhere: rows 10..29.
  EXPECT_TRUE(IsWhite(symbol, 4, 20));
  EXPECT_FALSE(IsWhite(symbol, 5, 20));
  // The free rows are 40 - 15 = 25, an odd number; half of it is rounded down, so the picture
  // starts at row 12.
  EXPECT_TRUE(IsWhite(symbol, 20, 11));
  EXPECT_FALSE(IsWhite(symbol, 20, 12));
  EXPECT_FALSE(IsWhite(image, 0, 10));
  EXPECT_TRUE(IsWhite(image, 0, 9));
  EXPECT_TRUE(IsWhite(image, 0, 30));
  // The text gives the height before the width: this picture is 200 wide and 100 high.
  EXPECT_EQ(cache.GetPreviewHint(inImages), "wide.bmp\rSize: 100x200 pixels");
  EXPECT_EQ(cache.GetPreviewHint(root + "/Images/none.bmp"), "");
  // A changed file loses its thumbnail at the next rescan.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000001, 0}};
  // Only the time of the last change is set, the access time is left alone and the bytes stay the
  // same. The new time by itself must be enough to drop the thumbnail.
  ASSERT_EQ(::utimensat(AT_FDCWD, inImages.c_str(), times, 0), 0);
  library.Rescan(&cache);
  EXPECT_FALSE(cache.IsCached(inImages));
  EXPECT_TRUE(cache.IsCached(inSymbols));
}

TEST_F(ClipLibraryTest, ClipsThatCannotBeDrawnGetAWhitePlaceholder) {
  Folder(root + "/Images");
  // A right PNG signature with junk behind it: the type is recognised and the decoding has to
  // fail.
  Touch(root + "/Images/damaged.png", "\x89PNG\r\n\x1a\nnot really");
  Touch(root + "/Images/empty.rtf", "");
  library.Rescan();
  TInlinePreviewCache cache;
  // Stands in for the drawing of documents and refuses each one, so the RTF clip takes the failure
  // path too.
  cache.RenderDocument = [](const AnsiString&, TBitmap&) { return false; };
  const TClipLibFolder& images = *library.Root()->FindByPath(root + "/Images");
  for (const char* name : {"damaged.png", "empty.rtf", "missing.bmp"}) {
    TBitmap bitmap;
    EXPECT_FALSE(cache.GetPreview(root + "/Images/" + name, images, bitmap)) << name;
    EXPECT_EQ(bitmap.Width(), 40) << name;
    EXPECT_TRUE(IsWhite(bitmap, 20, 20)) << name;
  }
  // Placeholders are handed out but not kept in the cache.
  EXPECT_EQ(cache.Count(), 0u);
}

}  // namespace

namespace {

TEST(ShippedClips, ANewLibraryGetsTheProgramsClipsOnly) {
  // Each line names a resource and, after a tab, the file to write. The second path climbs out of
  // the library, and MISSING has no resource behind it; neither may yield a file.
  static const char index[] = "# comment\nBULLET\tSymbols/Bullet.rtf\nBULLET\t../outside.rtf\nMISSING\tSymbols/None.rtf\n";
  static const char bullet[] = "{\\rtf1 x\\par}";
  static const platform::TResourceEntry entries[] = {
      {"CLIPLIB", "INDEX", reinterpret_cast<const std::uint8_t*>(index), sizeof(index) - 1},
      {"CLIPLIB", "BULLET", reinterpret_cast<const std::uint8_t*>(bullet), sizeof(bullet) - 1},
  };
  // The table is handed over by pointer and taken back by the same pointer, so it has to outlive
  // the registration.
  platform::RegisterResources(entries, 2);
  testsupport::TempDir dir;
  const std::string folder = dir.File("Clip Library");
  const int written = InstallShippedClips(folder);
  platform::UnregisterResources(entries);
  // The program's own table is registered before ours in a test that links it: at least ours.
  EXPECT_GE(written, 1);
  EXPECT_EQ(testsupport::ReadFile(folder + "/Symbols/Bullet.rtf").empty(), false);
  struct stat st{};
  // Seen from the library folder, ../outside.rtf would land here, right beside it.
  EXPECT_NE(::stat(dir.File("outside.rtf").c_str(), &st), 0);
  // An existing library is left as it is.
  EXPECT_EQ(InstallShippedClips(folder), 0);
}

}  // namespace
