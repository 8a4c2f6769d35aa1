// The notations of the numeric edit boxes: an integer scaled by a power of ten shown in the
// user's decimal notation with a unit suffix, or as Roman numerals, letters or note symbols,
// and the reading of what the user typed back into the integer. Everything typed is checked:
// a text that is not a number in range of a 32-bit integer is invalid, never an overflow.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"

// NumberStyle values.
inline constexpr int nnDecimal = 0;
inline constexpr int nnUpperRoman = 1;
inline constexpr int nnLowerRoman = 2;
inline constexpr int nnUpperLetters = 3;
inline constexpr int nnLowerLetters = 4;
inline constexpr int nnNoteSymbols = 9;
inline constexpr int nnTwoDigits = 22;

struct TNumberNotation {
  int Style = nnDecimal;
  int Digits = 2;        // implied decimals of style 0
  AnsiString Tail;       // unit suffix shown after a style-0 number (" pt")
  // Reads a style-0 text (tail removed) first when set; false lets the decimal rule decide.
  std::function<bool(const AnsiString& text, std::int32_t& value)> ParseText;
};

// Roman numerals, letters and note symbols repeat characters with the value; above this value
// they are shown in decimal, so that a text never grows beyond a few kilobytes.
inline constexpr std::int32_t kMaxRepeatedValue = 26 * 1024;

// The text of value in the notation. The decimal separator is the locale's.
AnsiString FormatNumberValue(std::int32_t value, const TNumberNotation& notation);
// A typed decimal number as the decimal text of the integer scaled by 10^digits: the
// locale's separator, else ",", else "." splits off the decimals, which are cut or padded to
// digits. Empty when the text holds no digit.
AnsiString DecimalTextToIntegerText(const AnsiString& text, int digits);
// The typed text as the decimal text of its integer value by the notation's rules; empty when
// it cannot be read.
AnsiString TextToIntegerText(const AnsiString& text, const TNumberNotation& notation);
// Reads a decimal integer (blanks before it, an optional sign); false when the text is not
// one or leaves the 32-bit range.
bool ParseInt32(const AnsiString& text, std::int32_t& value);
// Both steps: false when the text does not give a 32-bit integer.
bool ParseNumberText(const AnsiString& text, const TNumberNotation& notation, std::int32_t& value);

// The value after an arrow step of delta from value: value less its remainder by |delta|
// (with value's sign) plus delta, computed in 64 bits and kept within min..max. A step of 0
// leaves the value as it is.
std::int32_t StepNumberValue(std::int32_t value, std::int32_t delta, std::int32_t min, std::int32_t max);
