// The page picture of the layout dialogs, drawn on an image through the Qt canvas.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "document/PageThumbnail.h"
#include "foundation/Colors.h"
#include "platform/qt/QtCanvas.h"

namespace {

constexpr TColorRef Background = platform::RGB(10, 20, 30);

class Thumbnail : public ::testing::Test {
 protected:
  Thumbnail() : image_(120, 160, QImage::Format_RGB32), canvas_(&image_) {
    image_.fill(Qt::white);
    canvas_.SetBrush(platform::TBrush::SolidColor(Background));
  }
  TColorRef At(int x, int y) const { return platform::ColorRefOf(image_.pixel(x, y)); }
  TColorRef Page() const { return DefaultColorScheme().GetColor(csPageBackground); }
  void Draw(const TPageSetup& setup, std::uint8_t flags, std::uint8_t applyTo, const TPageNumberSettings* numbers,
            const TSectionFormat* format) {
    DrawPageThumbnail(canvas_, TRect{0, 0, 120, 160}, setup, flags, applyTo, numbers, format);
  }

  QImage image_;
  platform::TQtCanvas canvas_;
};

// Letter size in 120 x 160 pixels: max(12240 / 95, 15840 / 135) = 128.8 twips a pixel, the
// page 95 x 123 pixels, centred at (12, 18); the text from (26, 29) to (93, 130).
TEST_F(Thumbnail, PageTextLinesFrameShadowAndNumberAtTheirPixels) {
  TPageSetup setup;
  const TThumbnailGeometry g = ThumbnailGeometry(TRect{0, 0, 120, 160}, setup, false);
  ASSERT_TRUE(g.Drawn);
  EXPECT_EQ(g.Pages[0], (TRect{12, 18, 107, 141}));
  TPageNumberSettings numbers;  // bottom, centred
  Draw(setup, ptFrame, atNone, &numbers, nullptr);
  EXPECT_EQ(At(2, 2), Background);
  EXPECT_EQ(At(15, 20), Page());                     // a margin
  EXPECT_EQ(At(30, 29), ThumbnailTextColor);         // the first text line
  EXPECT_EQ(At(30, 30), Page());                     // every second row
  EXPECT_EQ(At(90, 29), ThumbnailTextColor);         // a full line ...
  EXPECT_EQ(At(90, 33), Page());                     // ... and every third one 6 pixels shorter
  EXPECT_EQ(At(11, 60), ThumbnailFrameColor);        // the frame outside the page
  EXPECT_EQ(At(109, 60), ThumbnailShadowColor);      // the shadow right of it
  EXPECT_EQ(At(60, 143), ThumbnailShadowColor);      // and below
  EXPECT_EQ(At(58, 132), ThumbnailNumberColor);      // the number, centred in the footer area
  EXPECT_EQ(At(59, 134), ThumbnailNumberColor);
  EXPECT_EQ(At(60, 132), Page());
}

TEST_F(Thumbnail, BlocksColumnsAndTheFacingPage) {
  TPageSetup setup;
  TSectionFormat two;
  two.ColumnCount = 2;
  two.LineBetweenColumns = 1;
  Draw(setup, 0, atWholeDocument, nullptr, &two);
  EXPECT_EQ(At(30, 29), ThumbnailTextColor);
  EXPECT_EQ(At(58, 29), Page());                // the space between the columns ...
  EXPECT_EQ(At(60, 30), ThumbnailTextColor);    // ... with its line
  EXPECT_EQ(At(70, 29), ThumbnailTextColor);

  // Three blocks for selected text: a gap of page colour between them; only the middle one
  // has columns.
  Draw(setup, 0, atSelectedText, nullptr, &two);
  const int each = (130 - 29 - 4) / 3;
  EXPECT_EQ(At(58, 29), ThumbnailTextColor);
  EXPECT_EQ(At(30, 29 + each), Page());
  EXPECT_EQ(At(30, 29 + each + 2), ThumbnailTextColor);
  EXPECT_EQ(At(58, 29 + each + 2), Page());

  // Mirrored margins: a facing page 10 pixels to the right with the margins exchanged.
  setup.MirrorMargins = 1;
  setup.MarginLeft = 2880;
  setup.MarginRight = 720;
  const TThumbnailGeometry g = ThumbnailGeometry(TRect{0, 0, 120, 160}, setup, true);
  ASSERT_EQ(g.PageCount, 2);
  EXPECT_EQ(g.Pages[1].left, g.Pages[0].right + 10);
  TPageNumberSettings outside;
  outside.Alignment = 4;
  Draw(setup, 0, atNone, &outside, nullptr);
  const double s = g.TwipsPerPixel;
  const int leftText0 = g.Pages[0].left + static_cast<int>(std::lround(2880 / s));
  const int leftText1 = g.Pages[1].left + static_cast<int>(std::lround(720 / s));
  const int top = g.Pages[0].top + static_cast<int>(std::lround(1440 / s));
  EXPECT_EQ(At(leftText0, top), ThumbnailTextColor);
  EXPECT_EQ(At(leftText0 - 1, top), Page());
  EXPECT_EQ(At(leftText1, top), ThumbnailTextColor);
  EXPECT_EQ(At(leftText1 - 1, top), Page());
  // Outside: right on the first (right-hand) page, left on the facing page.
  const int y = g.Pages[0].bottom - static_cast<int>(std::lround(720 / s)) - 3;
  const int rightText0 = g.Pages[0].right - static_cast<int>(std::lround(720 / s));
  EXPECT_EQ(At(rightText0 - 1, y), ThumbnailNumberColor);
  EXPECT_EQ(At(leftText1, y), ThumbnailNumberColor);
  EXPECT_NE(At(rightText0 + 1, y), ThumbnailNumberColor);
}

// A rectangle too small for the picture's own margins, or a page without size: only the
// background, no division by zero.
TEST_F(Thumbnail, TooSmallOrSizelessDrawsOnlyTheBackground) {
  struct Case {
    TRect rect;
    std::int32_t width, height;
  };
  for (const Case& c : {Case{{0, 0, 25, 160}, 12240, 15840}, Case{{0, 0, 120, 25}, 12240, 15840},
                        Case{{0, 0, 120, 160}, 0, 15840}, Case{{0, 0, 120, 160}, 12240, -5}}) {
    image_.fill(Qt::white);
    TPageSetup setup;
    setup.PageWidth = c.width;
    setup.PageHeight = c.height;
    TPageNumberSettings numbers;
    DrawPageThumbnail(canvas_, c.rect, setup, ptFrame, atSelectedText, &numbers, nullptr);
    for (int y = 0; y < c.rect.bottom; y += 3)
      for (int x = 0; x < c.rect.right; x += 3) ASSERT_EQ(At(x, y), Background) << x << "," << y;
  }
}

}  // namespace
