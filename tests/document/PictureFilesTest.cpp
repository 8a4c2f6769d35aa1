// Picture files inserted into documents: the type by signature before extension, every reader
// behind its type, the transparent GIF kept as a metafile, and files of unknown extension tried
// as every type.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <fstream>
#include <iterator>
#include <string>

#include "document/Document.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/TestSupport.h"

namespace {

// The statics are initialised once, in the order written, and live until the process ends.
// QGuiApplication keeps referring to argc and argv, so these must not be locals of the call; an
// application that already exists is used as it is.
void EnsureGui() {
  static int argc = 1;
  static char name[] = "document_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  static platform::TQtCanvasScope canvases;
}

std::string Sample(const std::string& name) { return std::string(QV_TEST_DATA_DIR) + "/pictures/" + name; }

// A file that cannot be opened gives an empty string, which the table test checks for before it
// goes on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 1 x 1 GIF whose graphic control extension names colour 3 transparent.
std::string TransparentGif() {
  // Every piece is given with its length, because the data contains zero bytes that would
  // otherwise cut it short.
  std::string f = std::string("GIF89a") + std::string("\x01\x00\x01\x00\x82\x00\x00", 7);
  for (int i = 0; i < 8; ++i) f += std::string{static_cast<char>(i * 10), 0, 0};
  f += std::string("\x21\xF9\x04\x01\x00\x00\x03\x00", 8);
  f += std::string(",\0\0\0\0\x01\0\x01\0\0", 10);
  f += std::string("\x03\x02\x38\x09\x00;", 6);
  return f;
}

TEST(PictureFiles, EveryTypeByItsSignatureOrExtension) {
  EnsureGui();
  testsupport::TempDir dir;
  TDoc doc(false);
  // A width of 0 means that the width is not checked.
  struct TCase {
    std::string name, source;
    std::uint8_t kind;
    std::int32_t widthPixels;
  } cases[] = {
      {"png-named.jpg", ReadAll(Sample("png/grey8.png")), ikBitmap, 0},
      {"frames.gif", ReadAll(Sample("gif/twoframes.gif")), ikBitmap, 37},
      {"clear.gif", TransparentGif(), ikMetafile, 1},
      {"fax.tif", ReadAll(Sample("tiff/bilevel-g4.tif")), ikBitmap, 37},
      {"tiles.tiff", ReadAll(Sample("tiff/rgb-tiles.tif")), ikBitmap, 37},
      {"pal.pcx", ReadAll(Sample("pcx/palette.pcx")), ikBitmap, 37},
      {"rle.tga", ReadAll(Sample("tga/colour-rle.tga")), ikBitmap, 37},
      {"unlisted.dat", ReadAll(Sample("tga/colour.tga")), ikBitmap, 37},
  };
  for (const TCase& c : cases) {
    ASSERT_FALSE(c.source.empty()) << c.name;
    // The bytes are stored under the name from the table, so a file's extension and its signature
    // can disagree, as for the PNG named .jpg.
    testsupport::WriteFile(dir.File(c.name), c.source);
    TDocPicture* p = doc.InsertPictureFile(dir.File(c.name), pftDetect, 1);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->Image->ImageKind, c.kind) << c.name;
    if (c.widthPixels > 0) {
      // The object's width is kept in twips, so the expected pixels are converted by the document
      // itself.
      EXPECT_EQ(p->ObjWidth, doc.ScreenPixelsToTwips(c.widthPixels)) << c.name;
    }
  }
  // The PNG named .jpg is kept as the PNG file's own bytes.
  const std::string png = ReadAll(Sample("png/grey8.png"));
  // Pictures are added in the order of the table, so the first one is the PNG.
  EXPECT_EQ(std::string(doc.Pictures.front()->Image->PackedData.begin(), doc.Pictures.front()->Image->PackedData.end()), png);
  EXPECT_EQ(DetectPictureType(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), "a.jpg"), pftPng);
  // The G4 page shows ImageMagick's pixels.
  TBitmap fax;
  // Index 3 is the fourth case, the fax page; new cases belong after it, or this index has to
  // change.
  ASSERT_TRUE(doc.Pictures[3]->Image->Render24(fax));
  const std::string rgb = ReadAll(Sample("tiff/bilevel-g4.rgb"));
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(fax.Width() * fax.Height() * 3));
  for (int y = 0; y < fax.Height(); ++y) {
    for (int x = 0; x < fax.Width(); ++x) {
      // The reference holds three bytes for each pixel. One of them is enough, since a black and
      // white page has equal channels.
      ASSERT_EQ(fax.PixelColor(x, y) & 0xFF, static_cast<std::uint8_t>(rgb[(static_cast<std::size_t>(y) * fax.Width() + x) * 3])) << x << "," << y;
    }
  }
  // Damaged pictures of each signature fail and add nothing.
  const std::size_t count = doc.Pictures.size();
  std::string cut = ReadAll(Sample("gif/colour.gif"));
  testsupport::WriteFile(dir.File("cut.gif"), cut.substr(0, cut.size() / 2));
  EXPECT_EQ(doc.InsertPictureFile(dir.File("cut.gif"), pftDetect, 1), nullptr);
  testsupport::WriteFile(dir.File("bad.tif"), "II*\0\x08\0\0\0\0\0");
  EXPECT_EQ(doc.InsertPictureFile(dir.File("bad.tif"), pftTif, 1), nullptr);
  EXPECT_EQ(doc.Pictures.size(), count);
}

}  // namespace
