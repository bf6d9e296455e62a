// Day numbers (whole days since 30 December 1899) and the civil calendar arithmetic the engine
// needs: year/month/day, weekdays, month ends, adding months, third Wednesdays.
#pragma once

namespace kvfin::analytics {

// Day numbers the engine accepts: 1 January 1900 to 31 December 9999.
constexpr long kFirstDay = 2;
constexpr long kLastDay = 2958465;

struct Ymd {
  int y, m, d;
};

long dayFromYmd(int y, int m, int d);
Ymd ymdFromDay(long day);

// A finite day number within range, truncated to its whole day; false otherwise.
bool wholeDay(double value, long& day);

bool isLeap(int y);
int daysInMonth(int y, int m);
bool isMonthEnd(long day);
long monthEnd(long day);
// Saturday or Sunday.
inline bool isWeekend(long day) {
  long r = day % 7;
  return r == 0 || r == 1;
}
// 0 = Sunday ... 6 = Saturday.
inline int weekday(long day) { return static_cast<int>((day + 6) % 7); }

// Adds n months, keeping the day of month unless the target month is shorter.
long addMonths(long day, long n);
// The third Wednesday of the month that holds the day.
long thirdWednesday(long day);

}  // namespace kvfin::analytics
