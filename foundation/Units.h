// Lengths: twips (1/1440 inch) and the measurement unit the user picked for dialogs, the
// text of a length, the layout code's sub-pixel units, and two lookups on Word's colour and
// number-format codes.
#pragma once

#include <cstdint>

#include "platform/Core.h"

// The measurement unit of dialogs (the Measurements option). Dialog values are integers in
// hundredths of the unit ("user units"). Any value above 3 behaves as millimetres.
using TMeasurementUnit = std::uint8_t;
inline constexpr TMeasurementUnit muCentimeters = 0;
inline constexpr TMeasurementUnit muInches = 1;
inline constexpr TMeasurementUnit muPoints = 2;
inline constexpr TMeasurementUnit muPicas = 3;
inline constexpr TMeasurementUnit muMillimeters = 4;

// The unit that the functions without a unit argument use. The options code keeps it equal
// to its Measurements setting; centimetres until it is set.
TMeasurementUnit CurrentMeasurements();
void SetCurrentMeasurements(TMeasurementUnit unit);

// MulDiv(value, percent, 100).
int ScaleByPercent(int value, int percent);

int TwipsToHundredthsCm(int twips);
int TwipsToHundredthsInch(int twips);
int TwipsToHundredthsPt(int twips);    // in steps of a tenth of a point
int TwipsToHundredthsPica(int twips);
int TwipsToHundredthsMm(int twips);    // in steps of a tenth of a millimetre
int HundredthsCmToTwips(int value);
int HundredthsInchToTwips(int value);
int HundredthsPtToTwips(int value);
int HundredthsPicaToTwips(int value);
int HundredthsMmToTwips(int value);

// Twips to hundredths of the unit and back.
int TwipsToUserUnits(int twips, TMeasurementUnit unit);
int TwipsToUserUnits(int twips);
int UserUnitsToTwips(int value, TMeasurementUnit unit);
int UserUnitsToTwips(int value);

// " cm", "\"" (inches, no blank), " pt", " pi" or " mm".
AnsiString GetUnitSuffix(TMeasurementUnit unit);
AnsiString GetUnitSuffix();

// The length in the unit followed by the unit's suffix: centimetres, inches and picas with
// up to 5 significant digits, no trailing zeros and the user's decimal separator ("2.54 cm",
// "2,54 cm" in German), points and millimetres as whole numbers, halves rounded to even
// ("25 mm").
AnsiString FormatTwips(int twips, TMeasurementUnit unit);
AnsiString FormatTwips(int twips);

// A value given in hundredths, in the general number form of FormatTwips: up to 5
// significant digits, no trailing zeros ("10.5", "0.25").
AnsiString FormatGeneralNumber(long long hundredths);

// Layout units: the layout code measures positions in eighths of a screen pixel, except
// while a document runs its zoomed measuring pass, when it converts with the document's
// zoom percentages instead. The document passes the values below; nullptr stands for no
// document (eighths of a pixel).
struct TLayoutZoom {
  bool ZoomedMeasuring = false;  // the document's zoomed measuring pass is running
  int ZoomX = 100;               // horizontal zoom percent
  int ZoomY = 100;               // vertical zoom percent
};

int PixelsToLayoutX(int value, const TLayoutZoom* doc);
int PixelsToLayoutY(int value, const TLayoutZoom* doc);
int LayoutToPixelsX(int value, const TLayoutZoom* doc);
int LayoutToPixelsY(int value, const TLayoutZoom* doc);
// Eighths of a pixel to pixels, rounded half up (mirrored for negative values).
int LayoutToPixels(int value);

// Word's 16 standard colours, index 1..16 (1 black, 2 blue, ... 16 light grey).
inline constexpr int StandardColorCount = 16;
inline constexpr TColorRef AutomaticColor = 0xFF000000u;
TColorRef GetStandardColor(int index);  // 1..16; 0 otherwise

// 0 for the automatic colour; otherwise the index 1..16 of the standard colour nearest by the
// sum of the absolute differences of red, green and blue (the first of equals wins).
int FindNearestStandardColor(TColorRef color);
// The colour is not itself the standard colour nearest to it.
bool IsNonStandardColor(TColorRef color);

// The index 0..17 of one of Word's list-level number-format codes the program knows, -1 for
// any other code.
int NumberingFormatIndex(int code);
