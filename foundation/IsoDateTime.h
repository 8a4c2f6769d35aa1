// The ISO 8601 form of a date and time in document metadata: "2010-03-05T07:08:09Z". The
// value is written and read as it is; the "Z" converts no time zone.
#pragma once

#include <string_view>

#include "platform/Core.h"

struct TDateTimeParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  friend bool operator==(const TDateTimeParts&, const TDateTimeParts&) = default;
};

// Whether the day exists (years 1 to 9999, the Gregorian leap rule) and the time is within
// 00:00:00 to 23:59:59.
bool IsValidDateTime(const TDateTimeParts& value);

// n in decimal, with "0" in front when below 10.
void TwoDigitText(int n, AnsiString& text);

// "YYYY-MM-DDThh:mm:ssZ" with the year in plain decimal (no leading zeros).
void FormatIsoDateTime(AnsiString& text, const TDateTimeParts& value);

// Reads "YYYY-MM-DDThh:mm:ss[.fraction][Z]" (dashes and colons optional): true and value set
// when the text is such a date and time that exists; false, value unchanged, otherwise.
bool ParseIsoDateTime(std::string_view text, TDateTimeParts& value);
