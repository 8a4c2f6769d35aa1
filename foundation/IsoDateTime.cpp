/*
 * Converts between date-and-time parts and their text form in document metadata. Parsing drops the
 * separators, reads date and time as two fixed-width numbers, splits them by division and accepts
 * only parts that pass the validity test. Formatting makes no such test and leaves out the
 * milliseconds.
 */
#include "foundation/IsoDateTime.h"

#include <string>

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m indexes the array, so it must be 1 to 12; IsValidDateTime checks the month before it calls
  // this.
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The value of exactly `count` decimal digits; -1 for anything else.
int DecimalValue(std::string_view digits, size_t count) {
  // The fixed width also bounds the value: eight digits give at most 99999999, which fits an int.
  if (digits.size() != count) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool IsValidDateTime(const TDateTimeParts& v) {
  if (v.Year < 1 || v.Year > 9999 || v.Month < 1 || v.Month > 12) return false;
  if (v.Day < 1 || v.Day > DaysInMonth(v.Year, v.Month)) return false;
  return v.Hour >= 0 && v.Hour < 24 && v.Minute >= 0 && v.Minute < 60 && v.Second >= 0 &&
         v.Second < 60 && v.Millisecond >= 0 && v.Millisecond < 1000;
}

void TwoDigitText(int n, AnsiString& text) {
  text = std::to_string(n);
  if (n < 10) text.insert(0, "0");
}

void FormatIsoDateTime(AnsiString& text, const TDateTimeParts& v) {
  AnsiString month, day, hour, minute, second;
  TwoDigitText(v.Month, month);
  TwoDigitText(v.Day, day);
  TwoDigitText(v.Hour, hour);
  TwoDigitText(v.Minute, minute);
  TwoDigitText(v.Second, second);
  text = std::to_string(v.Year) + "-" + month + "-" + day + "T" + hour + ":" + minute + ":" +
         second + "Z";
}

bool ParseIsoDateTime(std::string_view text, TDateTimeParts& value) {
  // One pass to drop the separators; every later step is bounded by the cleaned length.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != ':' && c != '-') clean += c;
  }
  if (!clean.empty() && clean.back() == 'Z') clean.pop_back();
  const size_t t = clean.find('T');
  if (t == std::string::npos) return false;
  std::string_view date(clean.data(), t);
  std::string_view time(clean);
  time.remove_prefix(t + 1);
  // Without a dot, find gives npos and the whole rest is kept. A fraction is dropped unread, so
  // Millisecond stays 0.
  time = time.substr(0, time.find('.'));
  const int d = DecimalValue(date, 8);
  const int h = DecimalValue(time, 6);
  if (d < 0 || h < 0) return false;
  TDateTimeParts parsed;
  // For example 20100305 gives year 2010, then 305 / 100 = 3 for the month and 5 for the day.
  parsed.Year = d / 10000;
  parsed.Month = d % 10000 / 100;
  parsed.Day = d % 100;
  parsed.Hour = h / 10000;
  parsed.Minute = h % 10000 / 100;
  parsed.Second = h % 100;
  if (!IsValidDateTime(parsed)) return false;
  value = parsed;
  return true;
}
