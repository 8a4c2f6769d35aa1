#include "dialogs/ListPreview.h"

#include <gtest/gtest.h>

#include "document/ListOperations.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "platform/Bitmap.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

TEST(ListPreviewPictureSize, EightyFivePercentOfTheLabelShrunkIntoTheBox) {
  struct Case {
    int labelHeight, width, height;
    QSize box, expected;
  } cases[] = {
      {20, 300, 300, {60, 60}, {17, 17}},      // a square picture: 85 % of the label
      {20, 600, 300, {60, 60}, {34, 17}},      // its proportions kept
      {20, 30000, 300, {60, 60}, {60, 2}},     // very wide: 60 pixels wide, never below 2
      {200, 300, 300, {60, 60}, {60, 60}},     // much taller than the box
      {1, 300, 300, {60, 60}, {2, 2}},         // tiny
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewPictureSize(c.labelHeight, c.width, c.height, c.box), c.expected) << c.width << "x" << c.height;
}

class ListPreviewTest : public ::testing::Test {
 protected:
  ListPreviewTest() { testsupport::EnsureQApplication(); }
  testsupport::ScopedProcessRoot root;
  TDoc doc{true};
};

TEST_F(ListPreviewTest, ACrampedOutlineStartsAtTheSelectedLevelAndAsksForThePopup) {
  TOwnedPtr<TAutoList> outline = NewAutoList();
  outline->Simple = false;
  for (int i = 0; i < ListLevelCount; ++i) {
    outline->Levels[static_cast<std::size_t>(i)].Text = WideString{static_cast<char16_t>(i), u'.'};
    outline->Levels[static_cast<std::size_t>(i)].ParFormat.LeftIndent = 360 * (i + 1);
  }
  TListPreviewHint hint;
  const QImage low = DrawListPreview(outline.get(), TPreviewSubject::List, 4, doc, &hint, 0, 0, QSize(200, 30));
  EXPECT_EQ(low.size(), QSize(200, 30));
  EXPECT_TRUE(hint.NeedsPopup);
  EXPECT_GT(hint.ScrollOffset, 0);  // level 5 comes first
  EXPECT_GT(hint.Height, 30);

  TListPreviewHint tall;
  DrawListPreview(outline.get(), TPreviewSubject::List, 0, doc, &tall, 0, 0, QSize(400, 600));
  EXPECT_FALSE(tall.NeedsPopup);
  EXPECT_EQ(tall.ScrollOffset, 0);
}

TEST_F(ListPreviewTest, NoListAndMixedDrawTheirTextsAndFillNoHint) {
  TListPreviewHint hint;
  hint.Width = -1;
  for (const TPreviewSubject subject : {TPreviewSubject::NoList, TPreviewSubject::Mixed}) {
    const QImage image = DrawListPreview(nullptr, subject, 0, doc, &hint, lpDefaultMarker, 0, QSize(80, 60));
    EXPECT_EQ(image.size(), QSize(80, 60));
  }
  EXPECT_EQ(hint.Width, -1);
}

TEST_F(ListPreviewTest, BadLevelTextsDrawWithoutHarm) {
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Simple = false;
  list->Levels[0].Text = WideString(255, u'\x08');  // 255 placeholders of a level below
  list->Levels[1].Text = WideString{0x0C, 0x1F, 9};  // placeholders above 8
  list->Levels[2].CharFormat.FontSize = 4000;        // drawn at 18 points
  list->Levels[3].Follow = 2;
  const QImage image = DrawListPreview(list.get(), TPreviewSubject::List, 8, doc, nullptr, lpDefaultMarker, 9, QSize(40, 40));
  EXPECT_FALSE(image.isNull());
}

// A picture bullet shows its own pixels in the miniature, not a mark in the label's colour.
TEST_F(ListPreviewTest, PictureBulletsShowTheirPicture) {
  TBitmap green(8, 8, 24);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) green.SetPixelColor(x, y, 0x00FF00);
  std::unique_ptr<TDocPicture> picture = NewPngPicture(&doc, TPNGImage(green).SaveToMemory());
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Levels[0].Picture = picture.get();
  list->Levels[0].Text = WideString(1, u'\x2022');
  const QImage image = DrawListPreview(list.get(), TPreviewSubject::List, 0, doc, nullptr, 0, 0, QSize(120, 80));
  int greens = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) greens += image.pixel(x, y) == qRgb(0, 0xFF, 0) ? 1 : 0;
  EXPECT_GT(greens, 4);
}

// Style names go in grey at the start of their level's first bar, which then starts after
// them; the full preview grows by their width.
TEST_F(ListPreviewTest, StyleNamesStandAtTheStartOfTheirLevelsBar) {
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Simple = true;
  list->Levels[0].Text = WideString{0, u'.'};
  const QSize size(240, 60);
  // The first bar's start on the first line's bar row.
  auto firstBar = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 30; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(0xC0, 0xC0, 0xC0) && image.pixel(x + 1, y) == qRgb(0xC0, 0xC0, 0xC0) &&
            image.pixel(x + 2, y) == qRgb(0xC0, 0xC0, 0xC0) && image.pixel(x + 20, y) == qRgb(0xC0, 0xC0, 0xC0))
          return x;
    return -1;
  };
  TListPreviewHint plainHint, namedHint;
  const QImage plain = DrawListPreview(list.get(), TPreviewSubject::List, 0, doc, &plainHint, 0, 0, size);
  const TListStyleNames names = {{"Heading 1", 0}, {"Body", 0}, {"Ignored", 5}};
  const QImage named = DrawListPreview(list.get(), TPreviewSubject::List, 0, doc, &namedHint, 0, 0, size, &names);
  const int plainStart = firstBar(plain);
  const int namedStart = firstBar(named);
  ASSERT_GT(plainStart, 0);
  EXPECT_GT(namedStart, plainStart + 40) << "the names come first";
  EXPECT_NE(plain, named);
}

}  // namespace
