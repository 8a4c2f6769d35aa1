/*
 * Checks how a colour scheme is written to text and read back, which colour an unset slot falls
 * back to, and how palettes and brushes follow a change. A slot holding -1 is unset; GetColor then
 * answers with a fixed colour or a system one, depending on the slot. System colours come from a
 * service that the tests install for part of their run. The manager builds its palettes from the
 * scheme text in the options, so the options must exist before it.
 */
#include "foundation/Colors.h"

#include <gtest/gtest.h>
#include <optional>

#include "foundation/Options.h"
#include "platform/Canvas.h"

namespace {

TEST(ColorsTest, SchemeTextRoundTrips) {
  TColorScheme s;
  AnsiString text;
  s.SaveToText(text);
  EXPECT_EQ(text, "");

  // Text ends with the last set slot, at 8 hex digits per slot: slot 2 gives 3 groups with
  // FFFFFFFF for the two unset ones before it, and slot 12 gives 13 * 8 = 104 characters.
  s.Colors[2] = 0x00C0FFEE;
  s.SaveToText(text);
  EXPECT_EQ(text, "FFFFFFFFFFFFFFFF00C0FFEE");
  TColorScheme back;
  back.LoadFromText(text);
  EXPECT_TRUE(TColorManager::SchemesEqual(s, back));

  s.Colors[12] = 0x0000FF;
  s.SaveToText(text);
  EXPECT_EQ(text.size(), 104u);
  back.LoadFromText(text);
  EXPECT_EQ(back.Colors, s.Colors);
}

TEST(ColorsTest, SchemeTextReading) {
  struct {
    const char* Text;
    std::array<std::int32_t, 3> First;  // slots 0..2; the others stay -1
  } const cases[] = {
      {"00000001000000", {1, -1, -1}},              // an incomplete last group is ignored
      {"0000abcd0000ABCD", {0xABCD, 0xABCD, -1}},   // either case
      {"0000000G00000002", {-1, 2, -1}},             // a damaged group keeps -1
      {"-0000001 0000002FFFFFFFF", {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    TColorScheme s;
    // Filled with a value no case expects, so a slot that loading fails to reset would show up as
    // 7.
    s.Colors.fill(7);
    s.LoadFromText(c.Text);
    for (int i = 0; i < ColorSlotCount; ++i) {
      EXPECT_EQ(s.Colors[i], i < 3 ? c.First[i] : -1) << c.Text << " slot " << i;
    }
  }
  // Groups beyond the 13th are ignored.
  TColorScheme s;
  s.LoadFromText(std::string(13 * 8, '0') + "00000005");
  EXPECT_EQ(s.Colors[12], 0);
}

class TestSysColors : public platform::ISystemColors {
 public:
  // Two distinct answers let a test tell the window colour from other system colours.
  TColorRef Color(int index) const override { return index == platform::COLOR_WINDOW ? 0x123456 : 0xABCDEF; }
};
TestSysColors TestColors;

TEST(ColorsTest, FallbacksAreFixedOrSystemColours) {
  TColorScheme s;
  EXPECT_EQ(s.GetColor(csPageMarginBorder), 0xFF0000u);
  EXPECT_EQ(s.GetColor(csRulerNewTabPosition), 0x0000FFu);
  EXPECT_EQ(s.GetColor(csPageBackground), platform::FixedSysColor(platform::COLOR_WINDOW));
  EXPECT_EQ(s.GetColor(csInterpageSpace), platform::FixedSysColor(platform::COLOR_BTNSHADOW));
  // Held in an optional so that the service can be withdrawn by reset() at a chosen point.
  std::optional<platform::TScopedService<platform::ISystemColors>> colors(std::in_place, platform::SystemColorsSlot,
                                                                          TestColors);
  EXPECT_EQ(s.GetColor(csPageBackground), 0x123456u);
  EXPECT_EQ(s.GetColor(csPageMarginBorder), 0xFF0000u);
  s.Colors[csPageBackground] = 0x00FF00;
  EXPECT_EQ(s.GetColor(csPageBackground), 0x00FF00u);
  colors.reset();
}

TEST(ColorsTest, PaletteBrushesFollowTheirColour) {
  TPaletteColor c;
  c.SetColor(0x112233);
  EXPECT_FALSE(c.HasBrush());
  EXPECT_EQ(c.GetBrush().Color, 0x112233u);
  // A new colour must drop the brush made for the old one; GetBrush then makes another on demand.
  c.SetColor(0x445566);
  EXPECT_FALSE(c.HasBrush());
  EXPECT_EQ(c.GetBrush().Color, 0x445566u);
}

TEST(ColorsTest, ManagerSwitchesPalettesAndReadsColoursAnew) {
  CreateOptions(TOptionsEnvironment{});
  Options()->Colors = "FFFFFFFFFFFFFFFF00ABCDEF";
  TColorManager m;
  EXPECT_EQ(&m.ActivePalette(), &m.SchemePalette());
  EXPECT_EQ(m.SchemePalette().Colors[csPageBackground].Color(), 0xABCDEFu);
  EXPECT_FALSE(m.HasDefaultPalette());
  // The default palette is first made here, and it ignores the scheme's 0xABCDEF.
  m.SelectDefaultPalette();
  EXPECT_EQ(m.ActivePalette().Colors[csPageBackground].Color(), 0xFFFFFFu);
  EXPECT_EQ(m.ActivePalette().Colors[csRulerBackground].Color(),
            platform::FixedSysColor(platform::COLOR_BTNFACE));

  std::optional<platform::TScopedService<platform::ISystemColors>> colors(std::in_place, platform::SystemColorsSlot,
                                                                          TestColors);
  Options()->Colors = "";
  // Called after both the options and the system colours have changed; it rebuilds the palettes
  // without altering which one is active.
  m.ApplyScheme();
  EXPECT_EQ(m.SchemePalette().Colors[csPageBackground].Color(), 0x123456u);
  EXPECT_EQ(m.ActivePalette().Colors[csRulerBackground].Color(), 0xABCDEFu);  // made again, still active
  EXPECT_EQ(&m.ActivePalette(), &m.GetDefaultPalette());
  m.SelectSchemePalette();
  EXPECT_EQ(&m.ActivePalette(), &m.SchemePalette());
  colors.reset();
  FreeOptions();
}

TEST(ColorsTest, ColourNames) {
  // The lowest byte is red: 0x123456 reads as 0x56 = 86, 0x34 = 52 and 0x12 = 18.
  struct {
    TColorRef Color;
    const char* Name;
  } const cases[] = {
      {0xFF000000, "Auto"}, {0x00FFFF, "Yellow"}, {0x000000, "Black"},
      {0xFFFFFF, "White"},  {0x123456, "RGB 86 52 18"},
  };
  for (const auto& c : cases) {
    AnsiString name;
    TColorManager::GetColorName(c.Color, name);
    EXPECT_EQ(name, c.Name);
  }
}

}  // namespace
