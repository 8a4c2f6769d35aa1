/*
 * Converts lengths between twips, hundredths of a dialog unit, layout units and text, and looks up
 * Word's colours and list number formats. Functions that take a unit pick one of the fixed
 * conversions; the overloads without one pass on the shared g_measurements, so their results
 * follow the last SetCurrentMeasurements. FormatTwips sends the converted hundredths through one
 * of two rounding helpers and then adds the suffix. Pixel conversions calculate in long long and
 * are narrowed to int as the last step.
 */
#include "foundation/Units.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

TMeasurementUnit g_measurements = muCentimeters;

// The decimal separator of length texts: the user's locale's, as 8-bit text; "." when the
// code page has no form of it.
std::string DecimalSeparator() {
  AnsiString bytes;
  bool usedDefault = false;
  // A separator the code page lacks could come back as a substitute character, so a result with
  // usedDefault set is rejected as well.
  if (platform::WideToMultiByte(DefaultCodePage, WideString(1, platform::DecimalSeparator()), bytes, &usedDefault) &&
      !usedDefault && !bytes.empty())
    return bytes;
  return ".";
}

int Narrow(long long value) { return static_cast<int>(value); }  // wraps like 32-bit arithmetic

// a / 100 rounded to a whole number, halves to even.
long long RoundHundredthsToEven(long long a) {
  // Works on the magnitude so that both signs round alike: 250 gives 2, 350 gives 4 and -250 gives
  // -2.
  const bool negative = a < 0;
  const long long m = negative ? -a : a;
  long long q = m / 100;
  const long long r = m % 100;
  if (r > 50 || (r == 50 && (q & 1) != 0)) ++q;
  return negative ? -q : q;
}

// a / 100 in the general number format with at most 5 significant digits and no trailing
// zeros; numbers of 100000 and more in scientific form ("1.2346E+05").
std::string FormatHundredthsGeneral(long long a) {
  constexpr int precision = 5;
  if (a == 0) return "0";
  const bool negative = a < 0;
  // Negating as unsigned gives the right magnitude even for the lowest long long, whose positive
  // value does not fit the signed type.
  unsigned long long n = negative ? 0ull - static_cast<unsigned long long>(a)
                                  : static_cast<unsigned long long>(a);
  int exponent = -2;  // value = n * 10^exponent
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) > precision) {
    // Round to the precision, halves away from zero.
    unsigned long long scale = 1;
    // One factor of ten for each digit too many: 1234567 (12345.67) has two, so scale is 100,
    // exponent becomes 0 and n becomes 12346.
    for (int i = precision; i < static_cast<int>(digits.size()); ++i) scale *= 10;
    exponent += static_cast<int>(digits.size()) - precision;
    n = n / scale + ((n % scale) * 2 >= scale ? 1 : 0);
    // Rounding can carry into a sixth digit: 9999950 becomes 100000 here. The leading exponent
    // must therefore come from the new digits, and the text ends up as 1E+05.
    digits = std::to_string(n);
  }
  // The exponent of the leading digit decides between fixed and scientific form.
  const int lead = static_cast<int>(digits.size()) - 1 + exponent;
  std::string text;
  if (lead >= precision) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += DecimalSeparator() + digits.substr(1);
    const std::string e = std::to_string(lead);
    text += "E+" + (e.size() < 2 ? "0" + e : e);
  } else if (exponent >= 0) {
    text = digits + std::string(static_cast<std::size_t>(exponent), '0');
  } else {
    const std::size_t decimals = static_cast<std::size_t>(-exponent);
    // Keeps at least one digit before the separator: 5 becomes 005 and then 0.05.
    if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
    std::string whole = digits.substr(0, digits.size() - decimals);
    std::string fraction = digits.substr(digits.size() - decimals);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text = fraction.empty() ? whole : whole + DecimalSeparator() + fraction;
  }
  return negative ? "-" + text : text;
}

// Conversion f of a non-negative value; a negative V gives 1 - f(1 - V).
template <typename F>
long long Mirrored(long long v, F f) {
  // Reflecting v to 1 - v keeps whole pixels reversible: -1 pixel gives 1 - 8 * 2 = -15 eighths,
  // and -15 eighths give 1 - 16 / 8 = -1 pixel.
  return v >= 0 ? f(v) : 1 - f(1 - v);
}

long long PixelsToEighths(long long v) {
  return Mirrored(v, [](long long x) { return 8 * x; });
}

// Rounds halves up: 3 pixels at 150 percent make 450 hundredths, which gives 5.
long long PixelsToZoomed(long long v, long long zoom) {
  return Mirrored(v, [zoom](long long x) {
    const long long p = x * zoom;
    return p / 100 + (p % 100 >= 50 ? 1 : 0);
  });
}

long long EighthsToPixels(long long v) {
  return Mirrored(v, [](long long x) { return x / 8 + (x % 8 >= 4 ? 1 : 0); });
}

// Comparing twice the remainder with zoom finds the half without dividing an odd zoom; 5 at 150
// percent gives 3 again. The zoom must be positive, which LayoutToPixels checks first.
long long ZoomedToPixels(long long v, long long zoom) {
  return Mirrored(v, [zoom](long long x) {
    const long long p = x * 100;
    return p / zoom + (2 * (p % zoom) >= zoom ? 1 : 0);
  });
}

// The zoom counts only while the document's zoomed pass runs. LayoutToPixels tests the same flag,
// so a value has to be converted back before the flag changes.
int PixelsToLayout(int value, const TLayoutZoom* doc, int zoom) {
  if (doc == nullptr || !doc->ZoomedMeasuring) return Narrow(PixelsToEighths(value));
  return Narrow(PixelsToZoomed(value, zoom));
}

int LayoutToPixels(int value, const TLayoutZoom* doc, int zoom) {
  // A zoom below 1 percent cannot be divided by; such a document converts in eighths.
  if (doc == nullptr || !doc->ZoomedMeasuring || zoom <= 0) {
    return Narrow(EighthsToPixels(value));
  }
  return Narrow(ZoomedToPixels(value, zoom));
}

constexpr TColorRef Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// The position is the colour index less one, and the order also settles ties in
// FindNearestStandardColor, so entries must not be moved.
constexpr TColorRef kStandardColors[StandardColorCount] = {
    Rgb(0, 0, 0),       Rgb(0, 0, 255),     Rgb(0, 255, 255), Rgb(0, 255, 0),
    Rgb(255, 0, 255),   Rgb(255, 0, 0),     Rgb(255, 255, 0), Rgb(255, 255, 255),
    Rgb(0, 0, 128),     Rgb(0, 128, 128),   Rgb(0, 128, 0),   Rgb(128, 0, 128),
    Rgb(128, 0, 0),     Rgb(128, 128, 0),   Rgb(128, 128, 128), Rgb(192, 192, 192),
};

// The position of a code is the result of NumberingFormatIndex; inserting or reordering entries
// would change the indexes callers get.
constexpr int kNumberingFormats[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55};

// A shift of 0, 8 or 16 picks red, green or blue. The bytes become int before the subtraction so
// that the difference can be negative.
int ChannelDistance(TColorRef a, TColorRef b, int shift) {
  return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

}  // namespace

TMeasurementUnit CurrentMeasurements() { return g_measurements; }
void SetCurrentMeasurements(TMeasurementUnit unit) { g_measurements = unit; }

int ScaleByPercent(int value, int percent) { return platform::MulDiv(value, percent, 100); }

// An inch is 1440 twips or 2.54 cm, so 1440 twips give 254.
int TwipsToHundredthsCm(int twips) { return platform::MulDiv(twips, 25400, 144000); }
int TwipsToHundredthsInch(int twips) { return platform::MulDiv(twips, 100, 1440); }
int TwipsToHundredthsPt(int twips) {
  // Dividing by 200 gives tenths of a point, 20 twips being a point; the factor 10 turns them into
  // hundredths. 30 twips give 15 tenths and so 150.
  return Narrow(10LL * platform::MulDiv(twips, 100, 200));
}
int TwipsToHundredthsPica(int twips) { return platform::MulDiv(twips, 600, 1440); }
int TwipsToHundredthsMm(int twips) {
  return Narrow(10LL * platform::MulDiv(twips, 25400, 144000));
}
int HundredthsCmToTwips(int value) { return platform::MulDiv(value, 1440, 254); }
int HundredthsInchToTwips(int value) { return platform::MulDiv(value, 1440, 100); }
int HundredthsPtToTwips(int value) { return platform::MulDiv(value, 20, 100); }
int HundredthsPicaToTwips(int value) { return platform::MulDiv(value, 1440, 600); }
int HundredthsMmToTwips(int value) { return platform::MulDiv(value, 1440, 2540); }

int TwipsToUserUnits(int twips, TMeasurementUnit unit) {
  switch (unit) {
    case muCentimeters: return TwipsToHundredthsCm(twips);
    case muInches: return TwipsToHundredthsInch(twips);
    case muPoints: return TwipsToHundredthsPt(twips);
    case muPicas: return TwipsToHundredthsPica(twips);
    default: return TwipsToHundredthsMm(twips);
  }
}
int TwipsToUserUnits(int twips) { return TwipsToUserUnits(twips, g_measurements); }

// Going to user units and back can lose a little: 1 twip is 0 in millimetres and stays 0 on the
// way back.
int UserUnitsToTwips(int value, TMeasurementUnit unit) {
  switch (unit) {
    case muCentimeters: return HundredthsCmToTwips(value);
    case muInches: return HundredthsInchToTwips(value);
    case muPoints: return HundredthsPtToTwips(value);
    case muPicas: return HundredthsPicaToTwips(value);
    default: return HundredthsMmToTwips(value);
  }
}
int UserUnitsToTwips(int value) { return UserUnitsToTwips(value, g_measurements); }

AnsiString GetUnitSuffix(TMeasurementUnit unit) {
  switch (unit) {
    case muCentimeters: return " cm";
    case muInches: return "\"";
    case muPoints: return " pt";
    case muPicas: return " pi";
    default: return " mm";
  }
}
AnsiString GetUnitSuffix() { return GetUnitSuffix(g_measurements); }

AnsiString FormatTwips(int twips, TMeasurementUnit unit) {
  const long long hundredths = TwipsToUserUnits(twips, unit);
  AnsiString text;
  // The test above muPicas must match the default branch of TwipsToUserUnits, which treats those
  // values as millimetres. In points, 50 twips are 250 hundredths and give "2 pt"; 720 twips in
  // centimetres are 127 and keep their decimals.
  if (unit == muPoints || unit > muPicas) {
    text = std::to_string(RoundHundredthsToEven(hundredths));
  } else {
    text = FormatHundredthsGeneral(hundredths);
  }
  return text + GetUnitSuffix(unit);
}
AnsiString FormatTwips(int twips) { return FormatTwips(twips, g_measurements); }

AnsiString FormatGeneralNumber(long long hundredths) { return FormatHundredthsGeneral(hundredths); }

int PixelsToLayoutX(int value, const TLayoutZoom* doc) {
  // Without a document the 100 is a mere filler, because PixelsToLayout then converts in eighths
  // and ignores the zoom.
  return PixelsToLayout(value, doc, doc ? doc->ZoomX : 100);
}
int PixelsToLayoutY(int value, const TLayoutZoom* doc) {
  return PixelsToLayout(value, doc, doc ? doc->ZoomY : 100);
}
int LayoutToPixelsX(int value, const TLayoutZoom* doc) {
  return LayoutToPixels(value, doc, doc ? doc->ZoomX : 100);
}
int LayoutToPixelsY(int value, const TLayoutZoom* doc) {
  return LayoutToPixels(value, doc, doc ? doc->ZoomY : 100);
}
int LayoutToPixels(int value) { return Narrow(EighthsToPixels(value)); }

TColorRef GetStandardColor(int index) {
  // The 0 for a bad index is also the value of black, index 1, so the result alone does not tell
  // them apart.
  if (index < 1 || index > StandardColorCount) return 0;
  return kStandardColors[index - 1];
}

int FindNearestStandardColor(TColorRef color) {
  // Must come first: the low three bytes of the automatic colour are zero, so the search would
  // report black.
  if (color == AutomaticColor) return 0;
  int best = StandardColorCount;
  // The largest possible distance, 3 * 255. Black and white lie at opposite ends, so at least one
  // entry is always nearer.
  int bestDistance = 765;
  for (int i = 0; i < StandardColorCount; ++i) {
    const TColorRef s = kStandardColors[i];
    const int d = ChannelDistance(color, s, 0) + ChannelDistance(color, s, 8) +
                  ChannelDistance(color, s, 16);
    // The strict comparison keeps the first of equals: RGB 64, 64, 64 is 192 away from both black
    // and the grey of 128, and black wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = i + 1;
    }
  }
  return best;
}

bool IsNonStandardColor(TColorRef color) {
  const int index = FindNearestStandardColor(color);
  // Index 0, the automatic colour, has no table entry and must be ruled out before the lookup.
  return index != 0 && color != kStandardColors[index - 1];
}

int NumberingFormatIndex(int code) {
  for (int i = 0; i < static_cast<int>(std::size(kNumberingFormats)); ++i) {
    if (kNumberingFormats[i] == code) return i;
  }
  return -1;
}
