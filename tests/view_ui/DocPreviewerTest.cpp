// The document previewer: a file loaded into a hidden document of its own and its first page
// painted at the top left of a bitmap of at least the screen's size.
#include <gtest/gtest.h>

#include "document/Document.h"
#include "platform/qt/QtCanvas.h"
#include "tests/view_ui/DocWindowFixture.h"
#include "view/ui/DocPreviewer.h"

namespace {

class DocPreviewerTest : public viewuitest::DocWindowFixture {
 protected:
  platform::TQtCanvasScope canvases;
};

// Dark pixels (text) in the rectangle of the bitmap.
int DarkPixels(TBitmap& b, int x0, int y0, int x1, int y1) {
  int dark = 0;
  for (int y = y0; y < std::min(y1, b.Height()); ++y) {
    const std::uint8_t* row = b.ScanLine(y);
    const int step = b.BitCount() / 8;
    for (int x = x0; x < std::min(x1, b.Width()); ++x)
      if (row[x * step] < 100 && row[x * step + 1] < 100 && row[x * step + 2] < 100) ++dark;
  }
  return dark;
}

TEST_F(DocPreviewerTest, TheFirstPageIsPaintedAtTheTopLeft) {
  const std::string path =
      Write("clip.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs48 Preview text here\\par}");
  TDocPreviewer previewer;
  ASSERT_TRUE(previewer.LoadFile(path));
  ASSERT_TRUE(previewer.Loaded);
  TBitmap bitmap;
  ASSERT_TRUE(previewer.DrawFirstPage(bitmap, 300, 200));
  const int pageWidth = previewer.Doc->TwipsToPixelsX(previewer.Doc->PageSetupSectionOfPage(0)->PageSetup.PageWidth);
  EXPECT_GE(bitmap.Width(), pageWidth + 20) << "a page wider than the screen";
  EXPECT_GE(bitmap.Height(), 200);
  EXPECT_GT(DarkPixels(bitmap, 0, 0, bitmap.Width(), bitmap.Height() / 2), 50) << "the text of the first page";

  TDocPreviewer small;
  ASSERT_TRUE(small.LoadFile(path));
  TBitmap wide;
  ASSERT_TRUE(small.DrawFirstPage(wide, 3000, 2500));
  EXPECT_EQ(wide.Width(), 3000) << "at least the screen's size";
  EXPECT_EQ(wide.Height(), 2500);

  small.FreeDocument();
  EXPECT_FALSE(small.Loaded);
  EXPECT_FALSE(small.DrawFirstPage(wide, 10, 10));
}

TEST_F(DocPreviewerTest, AFileThatCannotBeReadLeavesNoDocumentAndAsksNothing) {
  TDocPreviewer previewer;
  EXPECT_FALSE(previewer.LoadFile(dir.File("missing.rtf")));
  EXPECT_FALSE(previewer.Loaded);
  EXPECT_EQ(previewer.Doc, nullptr);
  EXPECT_TRUE(presenter.Texts.empty());
}

}  // namespace
