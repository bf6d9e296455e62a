// Day numbers: dates as days since 30 December 1899 (day 0), the time of day as the fraction.
#pragma once

namespace kvfin {

// The day number of a proleptic Gregorian civil date (month 1..12, day 1..31, not checked).
long DayNumberFromCivil(int year, int month, int day) noexcept;
// The civil date of a whole day number.
void CivilFromDayNumber(long dayNumber, int& year, int& month, int& day) noexcept;
// 1 = Sunday ... 7 = Saturday, the platform's weekday numbering.
int WeekdayOf(long dayNumber) noexcept;
bool IsLeapYear(int year) noexcept;
int DaysInMonth(int year, int month) noexcept;

}  // namespace kvfin
