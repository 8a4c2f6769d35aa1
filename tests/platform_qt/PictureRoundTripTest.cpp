// Pictures through RTF where a real canvas draws metafiles: a PNG saved in the full form comes
// back as a Windows metafile that draws the same pixels, and metafile files load with their
// pictures.
#include <gtest/gtest.h>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "foundation/Content.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace testsupport;

// The canvas scope is static, made on the first call after the application and kept until the
// program ends, so every test can call this.
void EnsureGui() {
  EnsureQApplication();
  static platform::TQtCanvasScope canvases;
}

// Looks through the first paragraph only and returns the object of the first picture tag, or null
// if there is none.
TDocObject* OnlyPicture(TDoc& doc) {
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next()) {
    if (c.IsTag() && c.Code() == tcPicture) return doc.ObjectHandles.Resolve(c.Value());
  }
  return nullptr;
}

TEST(PictureRoundTripTest, FullFormMetafileDrawsThePngsPixels) {
  EnsureGui();
  ScopedProcessRoot root;
  // The goal size is in twips: at 96 dpi, with 15 twips to a pixel, 60 by 45 is 4 by 3 pixels.
  const std::string rtf = "{\\rtf1 a{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + Hex(PngBytes()) + "}b}";
  TDoc first(true);
  ASSERT_TRUE(LoadMemory(first, rtf.data(), rtf.size(), dfRtf, false));
  TMemory saved;
  ASSERT_EQ(SaveDocumentToMemory(first, saved), srSaved);
  const std::string text = Bytes(saved);
  // Shows that saving really wrote a metafile. Had the PNG been kept, the pixels would match
  // without any metafile being drawn.
  ASSERT_NE(text.find("\\wmetafile8"), std::string::npos);
  TDoc second(true);
  ASSERT_TRUE(LoadMemory(second, text.data(), text.size(), dfRtf, false));
  TDocObject* picture = OnlyPicture(second);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Image->ImageKind, ikMetafile);
  EXPECT_EQ(Pixels(*picture), SamplePixels());
}

TEST(PictureRoundTripTest, MetafileFilesDrawTheirPictures) {
  EnsureGui();
  ScopedProcessRoot root;
  TempDir dir;
  TDoc doc(true);
  // Both formats go through the same call and must give the same sample pixels; the trace names
  // the file that failed.
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"a.emf", EmfBytes()}, {"b.wmf", PlaceableWmfBytes()}}) {
    SCOPED_TRACE(name);
    WriteFile(dir.File(name), bytes);
    TDocPicture* picture = doc.InsertPictureFile(dir.File(name), pftDetect, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Pixels(*picture), SamplePixels());
  }
}

}  // namespace
