/*
 * Builds month ends, month steps and third Wednesdays on the civil conversions of
 * core/day_number.h; wholeDay is the step that turns a double into a day within range.
 */
#include "curves/analytics/dates.h"

#include <cmath>

#include "core/day_number.h"

namespace kvfin::analytics {

long dayFromYmd(int y, int m, int d) { return DayNumberFromCivil(y, m, d); }

Ymd ymdFromDay(long day) {
  Ymd t{};
  CivilFromDayNumber(day, t.y, t.m, t.d);
  return t;
}

bool wholeDay(double value, long& day) {
  // The range test comes before the cast, which is undefined for NaN or huge values; the + 1.0
  // lets the last day carry a time of day.
  if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1.0) return false;
  day = static_cast<long>(std::floor(value));
  return true;
}

bool isLeap(int y) { return IsLeapYear(y); }

int daysInMonth(int y, int m) { return DaysInMonth(y, m); }

bool isMonthEnd(long day) {
  Ymd t = ymdFromDay(day);
  return t.d == daysInMonth(t.y, t.m);
}

long monthEnd(long day) {
  Ymd t = ymdFromDay(day);
  return day + (daysInMonth(t.y, t.m) - t.d);
}

long addMonths(long day, long n) {
  Ymd t = ymdFromDay(day);
  long months = static_cast<long>(t.y) * 12 + (t.m - 1) + n;
  // Division truncates toward zero, so negative totals are shifted to round down and keep m in
  // 1..12: months = -1 gives y = -1, m = 12.
  int y = static_cast<int>(months >= 0 ? months / 12 : (months - 11) / 12);
  int m = static_cast<int>(months - static_cast<long>(y) * 12) + 1;
  int d = t.d;
  int last = daysInMonth(y, m);
  return dayFromYmd(y, m, d > last ? last : d);
}

long thirdWednesday(long day) {
  Ymd t = ymdFromDay(day);
  long first = dayFromYmd(t.y, t.m, 1);
  int wd = weekday(first);
  // A month that starts on a Friday (wd = 5) gives offset 5, the 6th, and so the 20th.
  int offset = (3 - wd + 7) % 7;  // to the first Wednesday
  return first + offset + 14;
}

}  // namespace kvfin::analytics
