// Drawing of the program's small language and paragraph-mark images on pixel canvases.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "foundation/Languages.h"
#include "foundation/ParFormatMarks.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestApp.h"

namespace {

// '#' black, '.' white, 'r' red, 'g' green, '?' anything else.
std::string Art(const platform::TCanvas& c, const TRect& r) {
  std::string s;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const TColorRef p = c.GetPixel(x, y);
      s += p == 0 ? '#' : p == 0xFFFFFF ? '.' : p == 0x0000FF ? 'r' : p == 0x00FF00 ? 'g' : '?';
    }
    s += '\n';
  }
  return s;
}

class Spellers : public ISpellcheckerInfo {
 public:
  platform::TQtCanvas Glyph{4, 3};
  Spellers() {
    // Red with a green cross; the bottom-left pixel (red) is the transparent colour.
    Glyph.FillSolidRect({0, 0, 4, 3}, 0x0000FF);
    Glyph.SetPixel(1, 1, 0x00FF00);
    Glyph.SetPixel(2, 1, 0x00FF00);
    Glyph.SetPixel(0, 0, 0x00FF00);
  }
  bool HasSpellchecker(int primary) override { return primary == 7; }
  const platform::TCanvas* SpellcheckGlyph() override { return &Glyph; }
};

TEST(LanguageItemTest, GlyphNameAndSeparator) {
  testsupport::EnsureQApplication();
  platform::TQtFontBackend fonts;
  platform::TLogFont lf;
  lf.Height = -11;
  lf.FaceName = "DejaVu Sans";
  auto font = fonts.CreateFont(lf);
  ASSERT_TRUE(font);
  Spellers spellers;
  platform::TScopedService<ISpellcheckerInfo> scoped(SpellcheckerInfoSlot, spellers);
  TLangManager m;
  m.LoadLanguages();

  platform::TQtCanvas canvas(80, 20);
  canvas.FillSolidRect({0, 0, 80, 20}, 0x00FF00);
  canvas.SelectFont(*font);
  canvas.SetBrush(platform::TBrush::SolidColor(0xFFFFFF));
  canvas.SetBkMode(platform::TBkMode::Transparent);
  canvas.SetTextColor(0);
  const TRect item{0, 2, 80, 18};

  // German has a spellchecker: the glyph comes first, centred (rows 8..10), without its red.
  m.DrawLanguageItem(0x0407, canvas, item, true);
  EXPECT_EQ(Art(canvas, {0, 0, 8, 12}),
            "gggggggg\n"
            "gggggggg\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "...g....\n"
            "....gg..\n"
            "........\n"
            "........\n");
  // The name starts 3 pixels after the glyph, and the separator is two lines at the bottom.
  auto inkInColumns = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = item.top; y < item.bottom - 4; ++y)
        if (canvas.GetPixel(x, y) != 0xFFFFFF && canvas.GetPixel(x, y) != 0x00FF00) return true;
    return false;
  };
  EXPECT_FALSE(inkInColumns(0, 10));
  EXPECT_TRUE(inkInColumns(10, 20));
  EXPECT_EQ(Art(canvas, {0, 14, 6, 18}), "......\n######\n......\n######\n");

  // Without a spellchecker the name starts 3 pixels from the left; no separator.
  canvas.FillSolidRect({0, 0, 80, 20}, 0x00FF00);
  m.DrawLanguageItem(0x0419, canvas, item, false);
  EXPECT_FALSE(inkInColumns(0, 3));
  EXPECT_TRUE(inkInColumns(3, 10));
  EXPECT_EQ(Art(canvas, {0, 15, 6, 18}), "......\n......\n......\n");
}

TEST(LanguageItemTest, ParagraphFormatMarks) {
  testsupport::EnsureQApplication();
  static platform::TQtCanvasScope canvases;
  const platform::TCanvas& marks = GetParFormatMarksDC();
  ASSERT_EQ(marks.Width(), 12);
  ASSERT_EQ(marks.Height(), 30);
  // Inverted: the marks are white on black.
  EXPECT_EQ(Art(marks, {0, 0, 12, 10}),
            "############\n"
            "#........###\n"
            "############\n"
            "#........###\n"
            "#####.######\n"
            "####...#####\n"
            "###.....####\n"
            "############\n"
            "#........###\n"
            "############\n");
  EXPECT_EQ(Art(marks, {0, 20, 12, 22}), "############\n#.#.#.#.#.##\n");
  EXPECT_EQ(&GetParFormatMarksDC(), &marks);
}

}  // namespace
