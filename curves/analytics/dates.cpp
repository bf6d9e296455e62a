#include "curves/analytics/dates.h"

#include <cmath>

namespace kvfin::analytics {
namespace {
// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long daysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}
constexpr long kUnixEpoch = 25569;  // day number of 1 January 1970
}  // namespace

long dayFromYmd(int y, int m, int d) {
  return daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kUnixEpoch;
}

Ymd ymdFromDay(long day) {
  long z = day - kUnixEpoch + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool wholeDay(double value, long& day) {
  if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1.0) return false;
  day = static_cast<long>(std::floor(value));
  return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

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
  int offset = (3 - wd + 7) % 7;  // to the first Wednesday
  return first + offset + 14;
}

}  // namespace kvfin::analytics
