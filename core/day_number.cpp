/*
 * Converts between civil dates and day numbers by plain arithmetic, with a month table only for
 * month lengths. Both directions count in years that start in March and in 400-year eras of 146097
 * days, so the leap day falls at the end of a year.
 */
#include "core/day_number.h"

namespace kvfin {

namespace {
// Days from 1970-01-01 to 1899-12-30.
constexpr long kEpochOffset = 25569;

// Howard Hinnant's days-from-civil, exact over the whole proleptic Gregorian calendar.
long daysFromCivil(long y, unsigned m, unsigned d) noexcept {
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0..399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March counts as month 0 and February as 11; April gives (153 + 2) / 5 = 31 days before it.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}
}  // namespace

long DayNumberFromCivil(int year, int month, int day) noexcept {
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffset;
}

void CivilFromDayNumber(long dayNumber, int& year, int& month, int& day) noexcept {
  long z = dayNumber - kEpochOffset + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March start: January and February belong to the next civil year.
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

int WeekdayOf(long dayNumber) noexcept {
  // Day 0 (30 December 1899) was a Saturday.
  long r = (dayNumber + 6) % 7;
  // Day -7 leaves -1, which becomes 6 and so Saturday, 7.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) noexcept {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return days[(month - 1) % 12];
}

}  // namespace kvfin
