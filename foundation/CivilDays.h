// Calendar arithmetic in the proleptic Gregorian calendar: a date as a count of days since
// 1 January 1970, and back. Dates the program keeps count their days from 30 December 1899:
// add UnixEpochSerialDay to the count here to get one.
#pragma once

#include <cstdint>

inline constexpr std::int64_t UnixEpochSerialDay = 25569;  // 1 January 1970 since 30 December 1899

std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
