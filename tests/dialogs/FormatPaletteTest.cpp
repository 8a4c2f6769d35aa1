// The Format Palette: the built-in palette, the stored setting (an empty value while it is
// the built-in one, a damaged value kept until the palette changes), naming and editing the
// items, and the sizes their samples and the Styles page's samples are drawn at.
#include <string>
#include <vector>

#include "dialogs/FormatPalette.h"
#include "dialogs/StylePanel.h"
#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "view/Line.h"
#include "foundation/Fonts.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Resources.h"
#include "foundation/Settings.h"
#include "foundation/Styles.h"
#include "platform/Registry.h"
#include "shell/CommandManager.h"
#include "foundation/FormatDescription.h"
#include "resources/ProgramResources.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Gives each test an empty registry in memory and the program's resources, from which the built-in
// palette is read. Store and Stored reach the setting directly, while Save goes through the
// palette, so a test can compare what was stored with what the palette makes of it.
class FormatPaletteTest : public dialogtest::DialogFixture {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base class's one of the same name, so the base setup has to be
    // called here.
    DialogFixture::SetUpTestSuite();
    resources::RegisterProgramResources();
  }
  FormatPaletteTest() {
    // Has to come before the storage is created, so that the settings go to memory and not to the
    // user's registry.
    platform::UseInMemoryRegistry();
    OptionsHolder().SetStorage(std::make_unique<TRegistryEx>());
  }
  // Releases the shared palette, so the next test doesn't inherit its state.
  ~FormatPaletteTest() override { FreeFormatPalette(); }

  // The stored setting as the next run reads it.
  static void Store(const AnsiString& value) {
    {
      TRegistryEx registry;
      registry.BasePath = SettingsBasePath;
      registry.WriteLongString(FormatPaletteSetting, value);
    }
    // Replaces the storage after the writing registry object is gone, so the next palette reads
    // the new value.
    OptionsHolder().SetStorage(std::make_unique<TRegistryEx>());
  }
  // The default marks an absent value, which an empty result could not: the tests treat "never
  // stored" and "stored as empty" as different states.
  static AnsiString Stored(const AnsiString& missing = "<missing>") {
    TRegistryEx registry;
    registry.BasePath = SettingsBasePath;
    AnsiString value;
    registry.ReadLongString(FormatPaletteSetting, missing, value);
    return value;
  }
  // What the options saver writes of the palette.
  static void Save(const TFormatPalette& palette) {
    TRegistryEx registry;
    registry.BasePath = SettingsBasePath;
    palette.SaveToSettings(registry);
  }
  static AnsiString FontName(std::int32_t font) { return FontManager()->Font(font).Name; }
  static std::vector<AnsiString> Names(const TFormatPalette& palette) {
    std::vector<AnsiString> names;
    // Items are numbered from 1 to Count, because style 0 of the palette's document is no item.
    for (std::int32_t i = 1; i <= palette.Count(); ++i) names.push_back(palette.Item(i).Name);
    return names;
  }
};

TEST_F(FormatPaletteTest, BuiltInPaletteHasItsTwentyOneItemsInOrderWithTheirFormats) {
  TFormatPalette palette;
  ASSERT_EQ(palette.Count(), 21);
  EXPECT_FALSE(palette.Modified);
  const std::vector<AnsiString> expected = {
      "Bold",          "Italic",         "Bold Italic",     "Bold Red",         "Underline", "Strikethrough",
      "Arial",         "Verdana",        "Times New Roman", "Font Size 8pt",    "Font Size 10pt",
      "Font Size 12pt", "Font Size 14pt", "Condensed",      "Expanded",         "Internet Address",
      "Shadow",        "Outline",        "Shadow+Outline",  "Embossed",         "Engraved"};
  EXPECT_EQ(Names(palette), expected);
  struct TRow {
    std::int32_t Item;
    int Field;
    std::int32_t Value;
  };
  // Sizes are in half-points, so "Font Size 8pt" holds 16. Spacing is in twentieths of a point, so
  // Condensed and Expanded are 1.25 points either way.
  const TRow rows[] = {
      {1, cfBold, 1},          {2, cfItalic, 1},         {3, cfBold, 1},      {3, cfItalic, 1},
      {5, cfUnderline, 1},     {6, cfStrike, 1},      {10, cfFontSize, 16}, {11, cfFontSize, 20},
      {12, cfFontSize, 24},    {13, cfFontSize, 28},     {14, cfCharSpacing, -25}, {15, cfCharSpacing, 25},
      {16, cfUnderline, 1},    {17, cfShadow, 1},        {18, cfOutline, 1},  {19, cfShadow, 1},
      {19, cfOutline, 1},      {20, cfEmboss, 1},        {21, cfEngrave, 1}};
  for (const TRow& r : rows)
    EXPECT_EQ(palette.Item(r.Item).CharFormat[r.Field], r.Value) << palette.Item(r.Item).Name << " field " << r.Field;
  EXPECT_EQ(FontName(palette.Item(7).CharFormat.Font), "Arial");
  EXPECT_EQ(FontName(palette.Item(8).CharFormat.Font), "Verdana");
  EXPECT_EQ(FontName(palette.Item(9).CharFormat.Font), "Times New Roman");
  // Fields the table does not set stay unset, and no item sets a paragraph value.
  EXPECT_EQ(palette.Item(1).CharFormat.Italic, NotSet);
  EXPECT_EQ(palette.Item(1).CharFormat.FontSize, NotSet);
  // Colours keep red in the lowest byte, so 0x0000FF is red here and 0xFF0000 blue.
  EXPECT_EQ(palette.Item(4).CharFormat[cfTextColor], 0x0000FF);  // red
  EXPECT_EQ(palette.Item(16).CharFormat[cfTextColor], 0xFF0000);  // blue
  EXPECT_EQ(palette.Item(1).ParFormat.Alignment, NotSet);
}

TEST_F(FormatPaletteTest, FirstRunShowsTheBuiltInPaletteAndStoresAnEmptyValue) {
  ASSERT_EQ(Stored(), "<missing>");
  TFormatPalette palette;
  EXPECT_EQ(palette.Count(), 21);
  Save(palette);
  // The empty value now replaces the absent one: it stands for the built-in palette, so the 21
  // items are not written out.
  EXPECT_EQ(Stored(), "");
}

TEST_F(FormatPaletteTest, ChangedPaletteIsStoredAndReadBack) {
  {
    TFormatPalette palette;
    palette.DeleteFormat(1);
    // Without a format the new item gets the name "Format 1" and sets no character field.
    palette.AddFormat(nullptr);
    ASSERT_TRUE(palette.Modified);
    Save(palette);
  }
  ASSERT_NE(Stored().find("{\\rtf"), AnsiString::npos);
  // Drops the storage used so far, so the palette below has to come from the registry.
  OptionsHolder().SetStorage(std::make_unique<TRegistryEx>());
  TFormatPalette again;
  // Modified means that the palette differs from the built-in one, so it is true right after a
  // changed palette is read.
  EXPECT_TRUE(again.Modified);
  // One item deleted and one added bring the count back to 21, so only the names show which
  // palette was read.
  ASSERT_EQ(again.Count(), 21);
  EXPECT_EQ(again.Item(1).Name, "Italic");
  EXPECT_EQ(again.Item(21).Name, "Format 1");
}

TEST_F(FormatPaletteTest, DamagedSettingFallsBackAndIsKeptUntilThePaletteChanges) {
  // Takes the real palette data, so the second case is a proper beginning that breaks off.
  const TResourceBlock builtIn = GetResourceData("FMTPALETTE", "FMTPALETTE");
  const std::vector<AnsiString> damaged = {
      "This is no palette at all",
      AnsiString(reinterpret_cast<const char*>(builtIn.Data), 12),  // truncated before any style
      "{\\rtf1" + AnsiString(50u << 20, 'x'),                       // 50 MB
  };
  for (const AnsiString& value : damaged) {
    // Just the first 20 characters go into the trace, since one of the values is 50 MB long.
    SCOPED_TRACE(value.substr(0, 20));
    Store(value);
    TFormatPalette palette;
    EXPECT_EQ(palette.Count(), 21);
    EXPECT_FALSE(palette.Modified);
    // The palette falls back to the built-in items but remembers that the stored text was not
    // readable. Saving it unchanged must then leave that text alone instead of writing the usual
    // empty value over it.
    EXPECT_TRUE(palette.KeepsStoredValue());
    Save(palette);
    // Comparing sizes is enough here and keeps 50 MB out of a failure message.
    EXPECT_EQ(Stored().size(), value.size());
    // The first change ends the protection, and the next save replaces the damaged text.
    palette.AddFormat(nullptr);
    Save(palette);
    EXPECT_NE(Stored().find("Format 1"), AnsiString::npos);
  }
}

TEST_F(FormatPaletteTest, NewFormatsTakeTheLowestFreeNumbers) {
  TFormatPalette palette;
  while (palette.Count() > 0) palette.DeleteFormat(palette.Count());
  palette.AddFormat(nullptr);
  palette.AddFormat(nullptr);
  palette.AddFormat(nullptr);
  // Frees number 2 while 3 stays in use, which leaves a gap for the next new item.
  palette.DeleteFormat(2);  // Format 1, Format 3
  TCharFormat bold;
  ClearCharFormat(bold);
  bold.Bold = 1;
  // The three new items take the free numbers 2, 4 and 5. They are added at the end, so "Format 2"
  // stands after "Format 3".
  for (int i = 0; i < 3; ++i) palette.AddFormat(i == 0 ? &bold : nullptr);
  EXPECT_EQ(Names(palette), (std::vector<AnsiString>{"Format 1", "Format 3", "Format 2", "Format 4", "Format 5"}));
  // The argument is the position and not the number in the name: position 3 holds "Format 2", the
  // one added with the bold format.
  EXPECT_EQ(palette.Item(3).CharFormat.Bold, 1);
  EXPECT_EQ(palette.Item(4).CharFormat.Bold, NotSet);
  // Deleting down to nothing leaves an empty palette.
  while (palette.Count() > 0) palette.DeleteFormat(palette.Count());
  EXPECT_EQ(palette.Count(), 0);
}

TEST_F(FormatPaletteTest, NamesAreCheckedAgainstTheOtherItems) {
  TFormatPalette palette;
  struct TCase {
    AnsiString Name;
    // The item being renamed is left out of the comparison, so "BOLD" is taken for item 1, while
    // "iTALIC" clashes with item 2 whatever its capitals.
    std::int32_t Item;
    const char* Refusal;  // nullptr: taken
  } cases[] = {
      {"", 1, "Format name cannot be blank."},
      {AnsiString(256, 'a'), 1, "Format name cannot be longer than 255 characters."},
      {AnsiString(255, 'a'), 1, nullptr},
      {"iTALIC", 1, "The Format Palette already includes a format with the \"iTALIC\" name.\rPlease choose another name."},
      {"BOLD", 1, nullptr},   // its own name in other capitals
      {"Normal", 1, nullptr}, // style 0 is no item
  };
  for (const TCase& c : cases) {
    AnsiString message;
    // The function returns true when the name can be used, so the result has to agree with the
    // lack of a refusal text.
    EXPECT_EQ(palette.CheckFormatName(c.Name, c.Item, message), c.Refusal == nullptr) << c.Name;
    if (c.Refusal != nullptr) {
      EXPECT_EQ(message, c.Refusal);
    }
  }
}

TEST_F(FormatPaletteTest, MovingAnItemKeepsTheOthersInOrder) {
  TFormatPalette palette;
  // Targets outside 1 to 21 are refused, one just below the range here and one just above it next.
  EXPECT_FALSE(palette.MoveFormat(1, 0));
  EXPECT_FALSE(palette.MoveFormat(21, 22));
  // Takes the third item out and puts it first, so "Bold" moves down to second place.
  ASSERT_TRUE(palette.MoveFormat(3, 1));
  EXPECT_EQ(Names(palette)[0], "Bold Italic");
  EXPECT_EQ(Names(palette)[1], "Bold");
  EXPECT_TRUE(palette.Modified);
}

TEST_F(FormatPaletteTest, ItemsMatchTheFormatBrushByCharacterAndParagraphFormat) {
  TFormatPalette palette;
  ClearCharFormatClipboard();
  ClearParFormatClipboard();
  EXPECT_EQ(palette.FindMatchingFormat(), -1);
  CharFormatClipboard().CharFormat = palette.Item(2).CharFormat;
  CharFormatClipboard().HasData = true;
  // The whole format has to agree: "Bold Italic" also sets italic, but its bold rules it out.
  EXPECT_EQ(palette.FindMatchingFormat(), 2);
  EXPECT_EQ(palette.GetMatchingFormatName(), "Italic");
  // No palette item sets an alignment, so this one paragraph value ends the match although the
  // character format still agrees.
  ParFormatClipboard().ParFormat.Alignment = 1;
  EXPECT_EQ(palette.FindMatchingFormat(), -1);
  ClearCharFormatClipboard();
  ClearParFormatClipboard();
}

TEST_F(FormatPaletteTest, LargeAndSymbolFontsAreDrawnWithinTheListSizes) {
  TFormatPalette palette;
  while (palette.Count() > 0) palette.DeleteFormat(palette.Count());
  TCharFormat f;
  ClearCharFormat(f);
  const auto add = [&](std::int32_t size, std::int32_t font) {
    f.FontSize = size;
    f.Font = font;
    const std::int32_t item = palette.AddFormat(&f);
    // Gives each item the same name, so the measured sizes differ by format and not by the text.
    palette.Item(item).Name = "Sample";
    return palette.MeasureFormat(item, false);
  };
  const std::int32_t normal = FontManager()->DefaultFont;
  const std::int32_t symbol = FontManager()->FindOrAddFont("Symbol", 2, false);
  // 72 points in a symbol font: the default font at 14 points.
  EXPECT_EQ(add(144, symbol), add(28, normal));
  // Sizes below 4 points are raised to it: 6 half-points measure the same as 8.
  EXPECT_EQ(add(6, normal), add(8, normal));
  EXPECT_GT(add(28, normal), add(8, normal));
}

TEST_F(FormatPaletteTest, StyleSamplesKeepTheirSizeBetweenFourAndFourteenPoints) {
  struct TCase {
    std::int32_t Size;
    std::int32_t Drawn;
  } cases[] = {{144, 28}, {6, 8}, {12, 12}, {28, 28}, {8, 8}};
  TDoc doc(true);
  for (const TCase& c : cases) {
    TStyle& style = doc.Styles->AddNew();
    style.BasedOn = 0;
    style.CharFormat.FontSize = c.Size;
    style.ParFormat.LeftIndent = 720;
    style.ParFormat.Alignment = 2;
    TCharFormat chars;
    TParFormat pars;
    StyleSampleFormats(style, chars, pars);
    EXPECT_EQ(chars.FontSize, c.Drawn) << c.Size;
    EXPECT_EQ(pars.LeftIndent, 720);
    // The indent is kept but the alignment is not: the sample uses the default one whatever the
    // style says.
    EXPECT_EQ(pars.Alignment, DefaultParFormat.Alignment);
  }
}

// A style with a list shows its label before the name; the borrowed document keeps no list.
TEST_F(FormatPaletteTest, StyleSamplesShowTheListLabel) {
  TDoc doc(true);
  auto list = NewAutoList();
  list->Simple = true;
  list->Levels[0].NumberFormat = nfDecimal;
  // The null character stands for the number of level 0, so the label reads "1.". It is given as a
  // list of characters, because a string literal would end at the null.
  list->Levels[0].Text = WideString{u'\0', u'.'};
  list->Levels[0].Follow = lfSpace;
  const std::int32_t handle = AddList(doc, std::move(list));
  TStyle& plain = doc.Styles->AddNew();
  plain.BasedOn = 0;
  // Both styles have the same name, so a wider drawing can come only from the label.
  plain.Name = plain.DisplayName = "Numbered";
  TStyle& listed = doc.Styles->AddNew();
  listed.BasedOn = 0;
  listed.Name = listed.DisplayName = "Numbered";
  listed.ParFormat.List = handle;
  listed.ParFormat.ListLevel = 0;
  // Finds the last column that holds a dark pixel, or -1 when the image has none.
  auto rightmostInk = [](const QImage& image) {
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
    return right;
  };
  const QImage without = DrawStyleSample(doc, plain, 300, 34);
  const QImage with = DrawStyleSample(doc, listed, 300, 34);
  ASSERT_FALSE(without.isNull());
  ASSERT_FALSE(with.isNull());
  EXPECT_GT(rightmostInk(with), rightmostInk(without) + 4);  // "1. " before the name
  // The sample is drawn in the shared palette's document, so the list and the label lent to it
  // must be gone, or they would show up in later palette drawings.
  EXPECT_TRUE(FormatPalette().Doc().Lists.empty());
  EXPECT_EQ(FormatPalette().Doc().Par(0)->ListLabel, nullptr);

  // A picture bullet is drawn from a copy the borrowed document gives back afterwards.
  platform::TScopedService pictures(ListPictureServicesSlot, PictureListServices());
  // The bullet is plain blue, so it can be told from the black text by colour alone.
  TBitmap blue(12, 12, 24);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) blue.SetPixelColor(x, y, 0x0000FF);
  const std::int32_t bullet = AddDocObject(doc, NewPngPicture(&doc, TPNGImage(blue).SaveToMemory()));
  // The level points to the picture object itself and not to its handle, so the handle is resolved
  // first.
  ResolveList(doc, handle)->Levels[0].Picture = doc.ObjectHandles.Resolve(bullet);
  const QImage withPicture = DrawStyleSample(doc, listed, 300, 34);
  // Searches the left 40 columns, where the bullet stands before the name, for a pixel that is
  // strongly blue with little red.
  bool bulletShown = false;
  for (int y = 0; y < withPicture.height() && !bulletShown; ++y)
    for (int x = 0; x < 40 && !bulletShown; ++x)
      bulletShown = qBlue(withPicture.pixel(x, y)) > 200 && qRed(withPicture.pixel(x, y)) < 60;
  EXPECT_TRUE(bulletShown);
  EXPECT_TRUE(FormatPalette().Doc().Pictures.empty());
  // The document the style belongs to still has its own picture, so clearing the borrowed document
  // removed just the copy.
  EXPECT_EQ(doc.Pictures.size(), 1u);
}

}  // namespace

namespace {

TEST_F(FormatPaletteTest, ItemIsDrawnWithItsFrames) {
  TFormatPalette palette;
  // The last two flags ask for the frame of a matching format and for the highlight; the plain
  // drawing has neither.
  const QImage plain = palette.DrawFormat(1, 160, 23, 1, false, false, false);
  ASSERT_EQ(plain.size(), QSize(160, 23));
  int dark = 0;
  // Leaves out a border of three pixels on each side, so that nothing drawn as a frame is counted
  // as text.
  for (int y = 3; y < 20; ++y)
    for (int x = 3; x < 157; ++x) dark += qGray(plain.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, 20);  // the text
  const QImage match = palette.DrawFormat(1, 160, 23, 1, false, true, false);
  EXPECT_EQ(match.pixel(0, 0), qRgb(255, 0, 0));
  // The frame of a matching item is still red at the third pixel, so it is more than a thin
  // outline.
  EXPECT_EQ(match.pixel(2, 2), qRgb(255, 0, 0));
  const QImage highlighted = palette.DrawFormat(1, 160, 23, 1, false, false, true);
  // The highlight is checked one pixel in from the corner, where its blue frame shows.
  EXPECT_EQ(highlighted.pixel(1, 1), qRgb(0, 0, 255));
}

}  // namespace
