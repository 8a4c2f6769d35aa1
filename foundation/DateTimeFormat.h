// Dates and times as the program keeps them (days since 30 December 1899, the fraction the
// time of day) and their text in a language: our own formatter of the system's date and time
// picture elements, with the language's names and date patterns from platform/Locale.
#pragma once

#include <cstdint>

#include "platform/Core.h"

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899;
  int Month = 12;  // 1..12
  int Day = 30;    // 1..31
  int DayOfWeek = 6;  // 0 Sunday .. 6 Saturday
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// The date is the whole part of the value (years 1 to 9999; values beyond are clamped, NaN is
// day 0), the time the fraction (of the value's absolute amount).
TDateTimeParts DecodeDateTime(TDateTime value);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The local time now.
TDateTime CurrentDateTime();

// The moment in the format's picture elements for the language's locale (0 or 1024: the
// user's; a language without a locale falls back to the user's). An empty format is "ddddd".
//   date: d dd (day), ddd dddd (day name), M MM MMM MMMM (month), y yy yyyy (year), g gg (era),
//         ddddd and dddddd the system's short and long date;
//   time: h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (AM/PM designator);
//   text in single quotes is copied ('' is a quote), other characters stand for themselves.
// The time part runs from the first time element to the end; date elements in it and time
// elements before it are text. In French a lone d on the first of a month gives "1er".
WideString FormatDateTimeInLanguage(const WideString& format, std::int32_t language, TDateTime moment);

// The format in the picture notation of DATE and TIME fields, element by element: the day,
// month, hour, minute and second elements stay, y becomes yy and yyy yyyy, t and tt become
// AM/PM, the era is dropped, ddddd and dddddd become the language's short and long date
// pattern; quoted text stays quoted and other letters are quoted.
AnsiString DateFormatToFieldPicture(const AnsiString& format, std::int32_t language);
