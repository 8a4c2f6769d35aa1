/*
 * Converts internal options to their stored forms, and message answers and day stamps back again.
 * A day stamp is a single number made from year, month and day, so reading one means finding the
 * calendar dates that could have given it. Distances are then counted on a continuous day number,
 * since stamps do not grow evenly. The functions share no state.
 */
#include "foundation/OptionsState.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar.
std::int64_t DayNumber(const TCalendarDate& d) {
  std::int64_t y = d.Year;
  const int m = d.Month;
  // Years are counted from March, so 29 February is the last day of its year and the month formula
  // needs no leap case; 1 March gives doy 0.
  if (m <= 2) --y;
  // Rounds down for negative y as well: January of year 0 has y = -1, which gives era -1 and yoe
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d.Day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t DateSortKey(int year, int month, int day) { return year * 365 + month * 31 + day; }

TCalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::int32_t TodayDateSortKey() {
  const TCalendarDate t = Today();
  return DateSortKey(t.Year, t.Month, t.Day);
}

std::int32_t DaysSinceDateSortKey(std::int32_t key, const TCalendarDate& today) {
  // Month * 31 + Day lies in 32..403, so at most two years can give the key.
  const std::int64_t todayNumber = DayNumber(today);
  bool haveBefore = false, haveAfter = false;
  std::int64_t latestBefore = 0, earliestAfter = 0;
  // The division rounds towards zero, so the range is a year wider at each end; the test on rest
  // drops the surplus.
  for (int year = (key - 403) / 365 - 1; year <= (key - 32) / 365 + 1; ++year) {
    const std::int64_t rest = static_cast<std::int64_t>(key) - static_cast<std::int64_t>(year) * 365;
    if (rest < 32 || rest > 403) continue;
    // Taking 1 off keeps day 31 in its month: rest 62 gives month 1, day 31, where 62 / 31 would
    // give month 2, day 0.
    const int month = static_cast<int>((rest - 1) / 31);
    const int day = static_cast<int>(rest - month * 31);
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) continue;
    const std::int64_t n = DayNumber({year, month, day});
    // Key 739157 names both 25 December 2024 and 1 January 2025; on 28 December 2024 the first is
    // taken and the result is 3.
    if (n <= todayNumber) {
      if (!haveBefore || n > latestBefore) latestBefore = n;
      haveBefore = true;
    } else {
      if (!haveAfter || n < earliestAfter) earliestAfter = n;
      haveAfter = true;
    }
  }
  constexpr std::int64_t maxDays = std::numeric_limits<std::int32_t>::max();
  if (haveBefore) return static_cast<std::int32_t>(std::min(todayNumber - latestBefore, maxDays));
  if (haveAfter) return static_cast<std::int32_t>(std::max(todayNumber - earliestAfter, -maxDays));
  return std::numeric_limits<std::int32_t>::max();
}

AnsiString OptMsgsToHex(const TMemory& msgs) {
  static const char digits[] = "0123456789abcdef";
  AnsiString hex;
  hex.reserve(static_cast<std::size_t>(msgs.Size()) * 2);
  for (std::int32_t i = 0; i < msgs.Size(); ++i) {
    hex += digits[msgs[i] >> 4];
    hex += digits[msgs[i] & 15];
  }
  return hex;
}

void OptMsgsFromHex(const AnsiString& hex, TMemory& msgs) {
  AnsiString text = hex;
  while (text.size() < static_cast<std::size_t>(OptionalMessageCount) * 2) text += "00";
  // An odd last digit is dropped, and the cap keeps the index 2 * i + 1 within 32 bits.
  const auto count = static_cast<std::int32_t>(std::min<std::size_t>(text.size() / 2, 0x3FFFFFFF));
  msgs.SetSize(count);
  for (std::int32_t i = 0; i < count; ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    msgs[i] = hi < 0 || lo < 0 ? 0 : static_cast<std::uint8_t>(hi * 16 + lo);
  }
}

AnsiString OpenDlgSizeKey(int screenWidth, int screenHeight) {
  return "OpenDlgSize_" + std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
}

void FloatTlbrPosRange(const TRect& workArea, std::int32_t& min, std::int32_t& max) {
  const auto pack = [](std::int64_t x, std::int64_t y) {
    // x is added, not masked to 16 bits, so a negative left lowers the whole number; 64 bits hold
    // the sum until it is clamped.
    const std::int64_t v = y * 65536 + x;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  };
  min = pack(workArea.left, workArea.top);
  max = pack(static_cast<std::int64_t>(workArea.right) - 10,
             static_cast<std::int64_t>(workArea.bottom) - 10);
}

AnsiString HistoryValueName(const char* prefix, int index) {
  return AnsiString(prefix) + static_cast<char>('A' + index);
}
