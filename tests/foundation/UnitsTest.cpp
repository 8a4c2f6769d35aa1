/*
 * Checks the conversions between twips, the user's measuring units, layout units and pixels, and
 * the lookups of standard colours and numbering formats. The expected values pin down the
 * rounding: which step rounds, which way a half goes and how negative values behave. The current
 * unit and the user language belong to the whole process, so the tests that change them set them
 * again afterwards.
 */
#include <climits>

#include <gtest/gtest.h>

#include "foundation/Units.h"
#include "platform/Locale.h"

namespace {

// Red is in the lowest byte: Rgb(0, 0, 255) is 0xFF0000.
constexpr TColorRef Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Sets the current unit for one test and puts the old one back.
class MeasurementsGuard {
 public:
  explicit MeasurementsGuard(TMeasurementUnit unit) : old_(CurrentMeasurements()) {
    SetCurrentMeasurements(unit);
  }
  ~MeasurementsGuard() { SetCurrentMeasurements(old_); }

 private:
  TMeasurementUnit old_;
};

}  // namespace

TEST(Units, OneInchInEveryUnit) {
  struct Case { TMeasurementUnit unit; int hundredths; const char* suffix; const char* text; };
  // An inch is 1440 twips. The second column counts hundredths of the unit, so 2540 means 25.40
  // mm, but the text shows whole millimetres.
  const Case cases[] = {
      {muCentimeters, 254, " cm", "2.54 cm"},
      {muInches, 100, "\"", "1\""},
      {muPoints, 7200, " pt", "72 pt"},
      {muPicas, 600, " pi", "6 pi"},
      {muMillimeters, 2540, " mm", "25 mm"},
      {5, 2540, " mm", "25 mm"},  // anything above picas is millimetres
      {255, 2540, " mm", "25 mm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TwipsToUserUnits(1440, c.unit), c.hundredths) << int(c.unit);
    EXPECT_EQ(UserUnitsToTwips(c.hundredths, c.unit), 1440) << int(c.unit);
    EXPECT_EQ(GetUnitSuffix(c.unit), c.suffix) << int(c.unit);
    EXPECT_EQ(FormatTwips(1440, c.unit), c.text) << int(c.unit);
    // The overloads without a unit must give the same results by taking the current one.
    MeasurementsGuard guard(c.unit);
    EXPECT_EQ(TwipsToUserUnits(1440), c.hundredths) << int(c.unit);
    EXPECT_EQ(UserUnitsToTwips(c.hundredths), 1440) << int(c.unit);
    EXPECT_EQ(GetUnitSuffix(), c.suffix) << int(c.unit);
    EXPECT_EQ(FormatTwips(1440), c.text) << int(c.unit);
  }
}

TEST(Units, SingleConversionsRoundHalfAwayFromZeroInTheirSteps) {
  EXPECT_EQ(TwipsToHundredthsCm(-1440), -254);
  EXPECT_EQ(TwipsToHundredthsCm(3), 1);       // 0.53
  EXPECT_EQ(TwipsToHundredthsPt(1), 10);      // half a tenth of a point rounds up
  EXPECT_EQ(TwipsToHundredthsPt(-1), -10);
  // 21 twips are 10.5 tenths of a point; they round to 11 tenths, returned as 110 hundredths.
  EXPECT_EQ(TwipsToHundredthsPt(21), 110);    // tenths of a point only
  EXPECT_EQ(TwipsToHundredthsMm(57), 100);    // 10.05 tenths -> 10
  EXPECT_EQ(TwipsToHundredthsPica(-12), -5);
  EXPECT_EQ(TwipsToHundredthsInch(-7), 0);    // -0.486
  // 1440 / 254 is 5.67.
  EXPECT_EQ(HundredthsCmToTwips(1), 6);
  EXPECT_EQ(HundredthsInchToTwips(-1), -14);  // -14.4
  EXPECT_EQ(HundredthsPtToTwips(250), 50);
  EXPECT_EQ(HundredthsPtToTwips(-5), -1);     // -1.0
  EXPECT_EQ(HundredthsPicaToTwips(1), 2);     // 2.4
  EXPECT_EQ(HundredthsMmToTwips(-100), -57);  // -56.69
  // 7.5 goes away from zero, to 8 here and to -8 below.
  EXPECT_EQ(ScaleByPercent(15, 50), 8);
  EXPECT_EQ(ScaleByPercent(-15, 50), -8);
  EXPECT_EQ(ScaleByPercent(1000, 0), 0);
}

TEST(Units, FormatTwipsTexts) {
  struct Case { int twips; TMeasurementUnit unit; const char* want; };
  // Centimetres, inches and picas show at most five significant digits, then an exponent. Points
  // and millimetres show whole numbers, with halves going to the even one. Millimetres are first
  // rounded to tenths: 1389 twips are 24.5004 mm, which become 24.5 and then 24, where a single
  // rounding would give 25.
  const Case cases[] = {
      {0, muCentimeters, "0 cm"},
      {6, muCentimeters, "0.01 cm"},
      {567, muCentimeters, "1 cm"},       // 1.00: no trailing zeros
      {-720, muInches, "-0.5\""},
      {699911, muCentimeters, "1234.6 cm"},  // 1234.56 to 5 significant digits
      {143999280, muInches, "1E+05\""},      // 99999.5 rounds up to 100000
      {INT_MAX, muInches, "1.4913E+06\""},
      {-1440, muPicas, "-6 pi"},
      {10, muPoints, "0 pt"},    // 0.5 -> 0
      {30, muPoints, "2 pt"},    // 1.5 -> 2
      {50, muPoints, "2 pt"},    // 2.5 -> 2
      {-30, muPoints, "-2 pt"},
      {1446, muMillimeters, "26 mm"},   // 25.5 -> 26
      {1389, muMillimeters, "24 mm"},   // 24.5 -> 24
      {-1389, muMillimeters, "-24 mm"},
      {1395, muMillimeters, "25 mm"},   // 24.6
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTwips(c.twips, c.unit), c.want) << c.twips << " in unit " << int(c.unit);
  }
}

TEST(Units, FormatTwipsUsesTheUserDecimalSeparator) {
  struct Case { platform::LangId language; int twips; TMeasurementUnit unit; const char* want; };
  const Case cases[] = {
      {0x0407, 1440, muCentimeters, "2,54 cm"},  // German
      {0x0407, -720, muInches, "-0,5\""},
      {0x0407, INT_MAX, muInches, "1,4913E+06\""},
      {0x0407, 1446, muMillimeters, "26 mm"},   // whole numbers have none
      {0x040C, 1440, muCentimeters, "2,54 cm"},  // French
      {0x0409, 1440, muCentimeters, "2.54 cm"},  // English (US)
  };
  for (const auto& c : cases) {
    platform::SetUserDefaultLanguage(c.language);
    EXPECT_EQ(FormatTwips(c.twips, c.unit), c.want) << c.language;
  }
  // The language would otherwise stay French or German for later tests that expect a decimal
  // point.
  platform::SetUserDefaultLanguage(0x0409);
}

TEST(LayoutUnits, EighthsOfAPixelMirroredForNegativeValues) {
  // Eight layout units make a pixel, and halves go up: (12 + 4) / 8 is 2. A negative v gives 1 -
  // f(1 - v), with f the positive rule: -11 becomes 1 - f(12) = -1, while -10 becomes 1 - f(11) =
  // 0.
  EXPECT_EQ(LayoutToPixels(12), 2);
  EXPECT_EQ(LayoutToPixels(11), 1);
  EXPECT_EQ(LayoutToPixels(-10), 0);
  EXPECT_EQ(LayoutToPixels(-11), -1);
  // The lowest int has no positive counterpart, so simply negating it in 32 bits would overflow.
  EXPECT_EQ(LayoutToPixels(INT_MIN), -268435455);
  EXPECT_EQ(PixelsToLayoutX(-1, nullptr), -15);
  EXPECT_EQ(LayoutToPixelsX(-15, nullptr), -1);
  EXPECT_EQ(PixelsToLayoutY(3, nullptr), 24);
  EXPECT_EQ(LayoutToPixelsY(24, nullptr), 3);
  // A document outside its zoomed measuring pass converts in eighths as well.
  const TLayoutZoom idle{false, 150, 50};
  EXPECT_EQ(PixelsToLayoutX(3, &idle), 24);
  EXPECT_EQ(LayoutToPixelsY(-15, &idle), -1);
  // Going from pixels to layout units and back must lose nothing, also around zero, where the rule
  // for negative values takes over.
  for (int v = -40; v <= 40; ++v) {
    EXPECT_EQ(LayoutToPixelsX(PixelsToLayoutX(v, nullptr), nullptr), v) << v;
  }
}

TEST(LayoutUnits, ZoomedMeasuringPassUsesEachDirectionsZoom) {
  // The zooms are percentages, 150 across and 50 down: three pixels are 4.5 units across and 1.5
  // down. The way back divides, so 5 units across are 5 * 100 / 150 = 3.33 pixels.
  const TLayoutZoom zoomed{true, 150, 50};
  EXPECT_EQ(PixelsToLayoutX(3, &zoomed), 5);    // 4.5 rounds up
  EXPECT_EQ(PixelsToLayoutY(3, &zoomed), 2);    // 1.5
  EXPECT_EQ(PixelsToLayoutY(2, &zoomed), 1);
  EXPECT_EQ(PixelsToLayoutX(-3, &zoomed), -5);  // 1 - 6
  EXPECT_EQ(LayoutToPixelsX(5, &zoomed), 3);    // 3.33
  EXPECT_EQ(LayoutToPixelsX(6, &zoomed), 4);    // 4.0
  EXPECT_EQ(LayoutToPixelsX(4, &zoomed), 3);    // 2.67
  EXPECT_EQ(LayoutToPixelsY(5, &zoomed), 10);
  EXPECT_EQ(LayoutToPixelsX(-5, &zoomed), -3);  // 1 - 4
  // INT_MAX times 1.5 rounds to 3221225471, which does not fit an int; the cast wraps it to
  // -1073741825.
  EXPECT_EQ(PixelsToLayoutX(INT_MAX, &zoomed), static_cast<int>(3221225471LL));  // 64-bit product
}

TEST(LayoutUnits, ZeroZoomDoesNotDivide) {
  // With a zoom of zero the conversion uses eighths of a pixel again, so 16 units are 2 pixels.
  const TLayoutZoom broken{true, 0, 0};
  EXPECT_EQ(LayoutToPixelsX(16, &broken), 2);
  EXPECT_EQ(LayoutToPixelsY(-11, &broken), -1);
}

TEST(StandardColors, NearestByChannelDistanceFirstOfEqualsWins) {
  // Indexes of real colours start at 1; 0 stands for the automatic colour.
  EXPECT_EQ(FindNearestStandardColor(AutomaticColor), 0);
  EXPECT_EQ(FindNearestStandardColor(Rgb(250, 10, 10)), 6);
  // The distance is the sum of the three channel differences, here 3 * 64 to either colour, and
  // the lower index wins.
  EXPECT_EQ(FindNearestStandardColor(Rgb(64, 64, 64)), 1);  // black and grey both 192 away
  EXPECT_EQ(FindNearestStandardColor(Rgb(200, 200, 190)), 16);
  EXPECT_EQ(FindNearestStandardColor(Rgb(0, 100, 100)), 10);
  // Holds only if no colour appears twice in the table, since the first of two equals would be
  // found for both.
  for (int i = 1; i <= StandardColorCount; ++i) {
    EXPECT_EQ(FindNearestStandardColor(GetStandardColor(i)), i) << i;
    EXPECT_FALSE(IsNonStandardColor(GetStandardColor(i))) << i;
  }
  EXPECT_EQ(GetStandardColor(2), Rgb(0, 0, 255));
  // Indexes outside 1 to 16 give 0, which is also the value of black.
  EXPECT_EQ(GetStandardColor(0), 0u);
  EXPECT_EQ(GetStandardColor(17), 0u);
  EXPECT_TRUE(IsNonStandardColor(Rgb(250, 10, 10)));
  // A difference of one in a single channel is enough to make a colour non-standard.
  EXPECT_TRUE(IsNonStandardColor(Rgb(192, 192, 193)));
}

TEST(NumberingFormats, IndexInTheKnownCodeTable) {
  struct Case { int code, want; };
  // The known codes have gaps, so index and code drift apart: 5 is not a known code, and code 6
  // therefore has index 5. Codes in a gap or outside the table give -1.
  const Case cases[] = {{0, 0}, {4, 4}, {5, -1}, {6, 5}, {23, 11}, {55, 17}, {-1, -1}, {56, -1}};
  for (const auto& c : cases) EXPECT_EQ(NumberingFormatIndex(c.code), c.want) << c.code;
}
