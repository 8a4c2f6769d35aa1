// Pictures of documents: packing and unpacking, when the display cache is used and what it
// holds, and what drawing puts on an image canvas (the picture's pixels, the faded cache,
// placeholders in real fonts, the inverted selection frame).
#include "document/Pictures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/ColorReduction.h"
#include "foundation/ProcessRoot.h"
#include "foundation/Options.h"
#include "foundation/Zip.h"
#include "pictures/Resample.h"
#include "platform/BitmapCanvas.h"
#include "platform/MetafileWriter.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

using platform::TQtCanvas;

namespace {

// If a QApplication of some kind exists already, the pointer stays null and that one is used. The
// canvas scope comes after it, since Qt has to be running first.
void EnsureGui() {
  static int argc = 1;
  static char name[] = "document_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  static platform::TQtCanvasScope canvases;
}

// The colour depends on both coordinates: at 30 by 20 pixels no two are alike, so a wrong offset
// or a swapped axis shows in a comparison.
TBitmap Colourful(int w, int h) {
  TBitmap bmp(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetPixelColor(x, y, static_cast<std::uint32_t>((x * 9) % 256 << 16 | (y * 13) % 256 << 8 | 200));
  return bmp;
}

// A packed PNG picture of the bitmap, in the document.
TDocPicture* AddPicture(TDoc& doc, const TBitmap& bitmap) {
  TPNGImage png(bitmap);
  std::unique_ptr<TDocPicture> picture = NewPngPicture(&doc, png.SaveToMemory());
  // The plain pointer is taken before the picture moves into the document, which owns it from then
  // on.
  TDocPicture* raw = picture.get();
  AddDocObject(doc, std::move(picture));
  return raw;
}

// Copies the whole canvas to a bitmap and cuts the rectangle out of it. The rectangle has to lie
// within the canvas, as the coordinates are not clipped.
TBitmap Pixels(const TQtCanvas& canvas, const TRect& r) {
  TBitmap all;
  platform::CanvasToBitmap(canvas, all);
  TBitmap out(r.Width(), r.Height(), 24);
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.SetPixelValue(x, y, all.PixelColor(r.left + x, r.top + y));
  return out;
}

// Fills in only what these tests vary; a test that needs more, such as the paragraph index, sets
// it on the returned record.
TObjectDrawRecord Record(TQtCanvas& canvas, TDocObject* object, const TRect& r, std::uint32_t flags = 0) {
  TObjectDrawRecord record;
  record.Canvas = &canvas;
  record.Object = object;
  record.Rect = r;
  record.Flags = flags;
  return record;
}

}  // namespace

TEST(Pictures, PackingAndUnpacking) {
  TDoc doc(true);
  // A new image is packed and, with nothing to unpack, draws nothing.
  TDocPicture empty(&doc);
  EXPECT_TRUE(empty.Image->Packed);
  EXPECT_FALSE(empty.Image->SetPacked(false));
  EXPECT_TRUE(empty.Image->Packed);

  TDocPicture* picture = AddPicture(doc, Colourful(30, 20));
  // The first object added to a document gets handle 1.
  EXPECT_EQ(doc.ObjectHandles.Resolve(1), picture);
  // At 96 pixels and 1440 twips an inch, one pixel is 15 twips.
  EXPECT_EQ(picture->ObjWidth, 30 * 15);
  TDocObjectImage& image = *picture->Image;
  const std::vector<std::uint8_t> png = image.PackedData;
  ASSERT_TRUE(image.SetPacked(false));
  ASSERT_NE(image.Bitmap, nullptr);
  // The bitmap of 600 pixels is now held next to the PNG bytes, so the size must exceed the PNG by
  // more than 600 bytes.
  EXPECT_GT(image.GetMemorySize(), static_cast<std::int64_t>(png.size()) + 600);
  ASSERT_TRUE(image.SetPacked(true));
  EXPECT_EQ(image.Bitmap, nullptr);
  EXPECT_EQ(image.PackedData, png);  // the packed bytes were kept
  std::vector<std::uint32_t> colours;
  CollectBitmapColors(Colourful(30, 20), colours);
  // The image is packed at this point, so counting has to work from the packed bytes as well.
  EXPECT_EQ(image.CountColors(), static_cast<std::int32_t>(colours.size()));

  // A metafile is compressed once; unpacking keeps the compressed bytes for the next packing.
  TDocPicture meta(&doc);
  meta.Image->ImageKind = ikMetafile;
  meta.Image->Metafile = BitmapToMetafile(Colourful(8, 8));
  // A new image starts out as packed, so the mark is cleared by hand to match the metafile just
  // put in.
  meta.Image->Packed = false;
  const std::size_t bits = meta.Image->Metafile->Bits().size();
  ASSERT_TRUE(meta.Image->SetPacked(true));
  EXPECT_TRUE(meta.Image->Compressed);
  EXPECT_FALSE(meta.Image->IsWmf);
  // The size before compression is kept with the packed bytes, and unpacking has to arrive at the
  // same number.
  EXPECT_EQ(meta.Image->UnpackedSize, static_cast<std::int32_t>(bits));
  const std::vector<std::uint8_t> compressed = meta.Image->PackedData;
  ASSERT_TRUE(meta.Image->SetPacked(false));
  ASSERT_NE(meta.Image->Metafile, nullptr);
  EXPECT_EQ(meta.Image->Metafile->Bits().size(), bits);
  EXPECT_EQ(meta.Image->PackedData, compressed);
  ASSERT_TRUE(meta.Image->SetPacked(true));
  EXPECT_EQ(meta.Image->PackedData, compressed);

  // Damaged packed bytes leave the image packed.
  meta.Image->PackedData.resize(meta.Image->PackedData.size() / 2);
  EXPECT_FALSE(meta.Image->SetPacked(false));
  EXPECT_TRUE(meta.Image->Packed);
  // A compressed metafile that claims a huge size is not believed.
  meta.Image->PackedData = compressed;
  meta.Image->UnpackedSize = 0x7FFFFFFF;
  // The bytes are whole again and only the size is wrong, so unpacking succeeds in spite of the
  // claim.
  EXPECT_TRUE(meta.Image->SetPacked(false));
}

TEST(Pictures, CopiesForOtherDocumentsAndComparisons) {
  TDoc doc(true), other(true);
  TDocPicture* picture = AddPicture(doc, Colourful(12, 9));
  picture->ScaleX = 150;
  // The source is unpacked before it is copied, so the copy is made from an image that holds its
  // pixels as well as the PNG bytes.
  ASSERT_TRUE(picture->Image->SetPacked(false));
  platform::TScopedService pictureServices(ListPictureServicesSlot, PictureListServices());
  TDocObject* copy = ClonePicture(other, picture);
  ASSERT_NE(copy, nullptr);
  // The copy is registered in the other document, under that document's own first handle.
  EXPECT_EQ(other.ObjectHandles.Resolve(1), copy);
  EXPECT_EQ(copy->Doc, &other);
  EXPECT_EQ(copy->ScaleX, 150);
  EXPECT_TRUE(LevelPicturesEqual(picture, copy));
  // One row less than the first picture is enough to make the two unequal.
  TDocPicture* different = AddPicture(doc, Colourful(12, 8));
  EXPECT_FALSE(LevelPicturesEqual(picture, different));
}

TEST(Pictures, DisplayCache) {
  EnsureGui();
  TDoc doc(true);
  const TBitmap bitmap = Colourful(40, 30);
  TDocPicture* picture = AddPicture(doc, bitmap);
  TQtCanvas canvas(100, 80);
  // 100 % in an active paragraph: its own bitmap, not the cache.
  picture->Draw(Record(canvas, picture, TRect{10, 5, 50, 35}));
  EXPECT_EQ(picture->Image->DisplayCache, nullptr);
  // The canvas is read back at the place drawn to, and at full size each pixel must match the
  // source.
  EXPECT_TRUE(Pixels(canvas, TRect{10, 5, 50, 35}).SamePixels(bitmap));

  // At zoom 50 the cache is the resampled bitmap, and it is what is drawn.
  doc.Zoom = 50;
  picture->Draw(Record(canvas, picture, TRect{0, 0, 20, 15}));
  ASSERT_NE(picture->Image->DisplayCache, nullptr);
  // Half of 40 by 30. The expected bitmap goes through the same resampling function, so the match
  // can be exact.
  TBitmap expected(20, 15, 24);
  ResampleBitmap(bitmap, expected);
  EXPECT_TRUE(picture->Image->DisplayCache->SamePixels(expected));
  EXPECT_TRUE(Pixels(canvas, TRect{0, 0, 20, 15}).SamePixels(expected));
  // Packing keeps the cache as PNG; unpacking brings it back.
  ASSERT_TRUE(picture->Image->SetPacked(true));
  // The cache has a packed form of its own, apart from the picture's bytes.
  EXPECT_FALSE(picture->Image->PackedCache.empty());
  ASSERT_TRUE(picture->Image->SetPacked(false));
  ASSERT_NE(picture->Image->DisplayCache, nullptr);
  EXPECT_TRUE(picture->Image->DisplayCache->SamePixels(expected));

  // An inactive paragraph (header text while the main text is edited) fades.
  doc.Zoom = 100;
  TObjectDrawRecord inactive = Record(canvas, picture, TRect{0, 0, 40, 30});
  inactive.ParIndex = doc.ParCount();  // beyond the main story: a header or footer paragraph
  // The steps below depend on this index being taken as inactive, so the test stops here if it is
  // not.
  ASSERT_TRUE(doc.IsParInactive(inactive.ParIndex));
  {
    ASSERT_TRUE(picture->Image->UpdateDisplayCache(inactive));
    TBitmap faded = bitmap;
    TBitmap same(40, 30, 24);
    // Resampling to the same size comes first and lightening second. The expected bitmap is built
    // in that order to match the cache pixel for pixel.
    ResampleBitmap(faded, same);
    LightenBitmap(same);
    EXPECT_TRUE(picture->Image->DisplayCache->SamePixels(same));
    EXPECT_TRUE(picture->Image->CacheInactive);
  }

  // 2000 x 2000 displayed pixels: no cache in an active paragraph, one at the limit otherwise.
  picture->ScaleX = 5000;  // 2000 x 2000 pixels
  // The picture has 40 by 30 pixels, so 5000 % and 6667 % give 2000 by about 2000.
  picture->ScaleY = 6667;
  EXPECT_FALSE(picture->Image->UpdateDisplayCache(Record(canvas, picture, TRect{0, 0, 2000, 1500})));
  {
    ASSERT_TRUE(picture->Image->UpdateDisplayCache(inactive));
    const TBitmap& cache = *picture->Image->DisplayCache;
    EXPECT_LE(static_cast<std::int64_t>(cache.Width()) * cache.Height(), MaxDisplayCachePixels);
    // The limit is on the number of pixels, so both sides shrink together. The shape stays that of
    // the displayed square, not the 4 to 3 of the bitmap.
    EXPECT_NEAR(static_cast<double>(cache.Width()) / cache.Height(), 1.0, 0.01);
  }
}

TEST(Pictures, PlaceholdersAndSelectionFrame) {
  EnsureGui();
  // Placeholders are measured in real fonts: this test runs in a root on the Qt backend.
  testsupport::EndCurrentProcessRoot();
  platform::TQtFontBackend fonts;
  // The root uses the font backend, which is declared first and therefore destroyed after it.
  TProcessRoot root(fonts);
  TOptions& options = root.Options();
  TDoc doc(true);
  TDocPicture* picture = AddPicture(doc, Colourful(80, 40));
  auto object = std::make_unique<TDocOLEObject>(&doc);
  // The same 80 by 40 pixels as the picture, so the two text widths can be compared.
  object->ObjWidth = 80 * 15, object->ObjHeight = 40 * 15;
  TDocOLEObject* ole = object.get();
  AddDocObject(doc, std::move(object));

  options.View.PicPlchld = true;
  // The text's width in dark pixels: "OLE Object" is wider than "Picture".
  auto inkWidth = [](TQtCanvas& canvas, const TRect& r) {
    // The bounds start out crossed: without a dark pixel the result is negative and fails the
    // check for a minimum width.
    int left = r.right, right = r.left;
    // The outermost pixels are left out, because the placeholder's frame is dark too and would
    // always give the full width.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x)
        if ((canvas.Image().pixel(x, y) & 0xFF) < 128) left = std::min(left, x), right = std::max(right, x);
    return right - left;
  };
  const TRect r{0, 0, 80, 40};
  TQtCanvas a(80, 40), b(80, 40);
  picture->Draw(Record(a, picture, r));
  ole->Draw(Record(b, ole, r));
  EXPECT_TRUE(picture->Image->Packed);  // placeholders do not unpack
  const int pictureInk = inkWidth(a, r), oleInk = inkWidth(b, r);
  EXPECT_GT(pictureInk, 20);
  EXPECT_GT(oleInk, pictureInk);
  EXPECT_LT(oleInk, 78);
  EXPECT_NE(a.Image().pixel(0, 20) & 0xFFFFFF, 0xFFFFFFu);  // the frame
  // From here on the picture itself is drawn, which gives the frame many different colours to
  // invert.
  options.View.PicPlchld = false;

  // The selection frame inverts exactly its frame and the eight handles.
  TQtCanvas plain(100, 60), selected(100, 60);
  const TRect place{5, 5, 85, 45};
  picture->Draw(Record(plain, picture, place));
  // Apart from the selection flag the two drawings are the same, so any difference between the
  // canvases comes from the frame.
  picture->Draw(Record(selected, picture, place, odfSelected));
  std::set<std::pair<int, int>> changed;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      // The alpha byte is masked off and only the colour is compared. An inverted colour never
      // equals the original, so no inverted pixel can escape the comparison.
      const QRgb p = plain.Image().pixel(x, y) & 0xFFFFFF, s = selected.Image().pixel(x, y) & 0xFFFFFF;
      if (p != s) {
        EXPECT_EQ(s, ~p & 0xFFFFFF) << x << "," << y;
        changed.insert({x, y});
      }
    }
  std::set<std::pair<int, int>> expected;
  for (int y = 5; y < 45; ++y)
    for (int x = 5; x < 85; ++x) {
      const bool frame = x == 5 || x == 84 || y == 5 || y == 44;
      bool handle = false;
      // The handles are squares of 6 pixels. The last ones end at the edges, 79 + 6 = 85 and 39 +
      // 6 = 45, and the middle ones start at 5 + (80 - 6) / 2 = 42 and 5 + (40 - 6) / 2 = 22.
      for (int hx : {5, 42, 79})
        for (int hy : {5, 22, 39})
          if (!(hx == 42 && hy == 22) && x >= hx && x < hx + 6 && y >= hy && y < hy + 6) handle = true;
      // Where a handle lies over the frame the pixel is still expected to be inverted, so it must
      // be inverted once and not twice.
      if (frame || handle) expected.insert({x, y});
    }
  EXPECT_EQ(changed, expected);
}

TEST(Pictures, CorpusThumbnailDrawsImageMagickPixels) {
  EnsureGui();
  const char* env = std::getenv("QV_SHARED_DIR");
  // The environment variable takes precedence over the directory set at build time.
  const std::string odt = std::string(env != nullptr ? env : QV_SHARED_DIR) + "/corpus/openpreserve/lorem-ipsum.oo3.2.odt";
  // The test is skipped, not failed, on machines without the corpus or the converter.
  if (!std::filesystem::exists(odt) || !std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "needs the corpus and ImageMagick";
  testsupport::TempDir dir;
  const std::string bytes = testsupport::ReadFile(odt);
  TUnpackedZip zip(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), dir.File("pkg/"));
  // The member is extracted to disk, since both this test and the converter read it from there.
  ASSERT_TRUE(zip.ExtractFile(dir.File("pkg/Thumbnails/thumbnail.png")));
  const std::string png = testsupport::ReadFile(dir.File("pkg/Thumbnails/thumbnail.png"));
  TDoc doc(true);
  std::unique_ptr<TDocPicture> picture = NewPngPicture(&doc, std::vector<std::uint8_t>(png.begin(), png.end()));
  ASSERT_NE(picture, nullptr);
  const TPoint size = picture->GetPixelSize();
  TQtCanvas canvas(size.x, size.y);
  picture->Draw(Record(canvas, picture.get(), TRect{0, 0, size.x, size.y}));
  // Flattening on white replaces transparency, so the pixels can be compared with a picture drawn
  // on the canvas. The true colour type asks for full colour values instead of a palette, and any
  // exit status but 0 stops the test.
  ASSERT_EQ(std::system(("/usr/bin/convert " + dir.File("pkg/Thumbnails/thumbnail.png") + " -background white -flatten -type truecolor bmp3:" + dir.File("im.bmp")).c_str()), 0);
  const std::string bmp = testsupport::ReadFile(dir.File("im.bmp"));
  TBitmap theirs;
  ASSERT_TRUE(theirs.LoadFromBmp(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()));
  EXPECT_TRUE(Pixels(canvas, TRect{0, 0, size.x, size.y}).SamePixels(theirs));
}

TEST(Pictures, CorpusJpegDrawsImageMagickPixels) {
  EnsureGui();
  const char* env = std::getenv("QV_SHARED_DIR");
  const std::string docx = std::string(env != nullptr ? env : QV_SHARED_DIR) + "/corpus/openpreserve/lorem-ipsum.docx";
  if (!std::filesystem::exists(docx) || !std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "needs the corpus and ImageMagick";
  testsupport::TempDir dir;
  const std::string bytes = testsupport::ReadFile(docx);
  TUnpackedZip zip(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), dir.File("pkg/"));
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(zip.ExtractToMemory(dir.File("pkg/docProps/thumbnail.jpeg"), jpeg));
  TDoc doc(true);
  // The picture is made from the JPEG bytes as they are, without converting them to PNG.
  std::unique_ptr<TDocPicture> picture = NewJpegPicture(&doc, jpeg);
  ASSERT_NE(picture, nullptr);
  const TPoint size = picture->GetPixelSize();
  TQtCanvas canvas(size.x, size.y);
  picture->Draw(Record(canvas, picture.get(), TRect{0, 0, size.x, size.y}));
  // Packed again: the JPEG stays, its decoded pixels go.
  ASSERT_TRUE(picture->Image->SetPacked(true));
  EXPECT_FALSE(picture->Image->Jpeg->HasBitmap());
  // The bytes were extracted to memory, so they are written out for the converter to read.
  testsupport::WriteFile(dir.File("t.jpeg"), std::string(jpeg.begin(), jpeg.end()));
  ASSERT_EQ(std::system(("/usr/bin/convert " + dir.File("t.jpeg") + " -type truecolor bmp3:" + dir.File("im.bmp")).c_str()), 0);
  const std::string bmp = testsupport::ReadFile(dir.File("im.bmp"));
  TBitmap theirs;
  ASSERT_TRUE(theirs.LoadFromBmp(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()));
  // The canvas was painted before the image was packed, so its pixels are still there although the
  // decoded JPEG is gone.
  const TBitmap ours = Pixels(canvas, TRect{0, 0, size.x, size.y});
  ASSERT_EQ(ours.Width(), theirs.Width());
  // Holds the largest difference found in any one channel of any pixel; s steps through the three
  // colour bytes.
  int worst = 0;
  for (int y = 0; y < ours.Height(); ++y)
    for (int x = 0; x < ours.Width(); ++x)
      for (int s = 0; s < 24; s += 8)
        worst = std::max(worst, std::abs(static_cast<int>((ours.PixelColor(x, y) >> s) & 0xFF) - static_cast<int>((theirs.PixelColor(x, y) >> s) & 0xFF)));
  // JPEG decoders may round differently, so a difference of up to 2 in a channel is accepted here,
  // whereas the PNG has to match exactly.
  EXPECT_LE(worst, 2);
}
