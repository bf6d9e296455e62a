/*
 * Turns two day numbers into a year fraction by the convention the code names; swapping the dates
 * only flips the sign.
 */
#include "curves/analytics/day_count.h"

#include "curves/analytics/codes.h"
#include "curves/analytics/dates.h"

namespace kvfin::analytics {
namespace {

// Actual/actual as ISDA counts it: the days in each calendar year over that year's length.
double actAct(long d1, long d2) {
  if (d1 == d2) return 0.0;
  if (d2 < d1) return -actAct(d2, d1);
  int y1 = ymdFromDay(d1).y, y2 = ymdFromDay(d2).y;
  if (y1 == y2) return static_cast<double>(d2 - d1) / (isLeap(y1) ? 366.0 : 365.0);
  // The rest of the first year, the whole years between, then the part of the last year: 1 July
  // 2023 to 1 July 2025 is 184/365 + 1 + 181/365 = 2.
  double sum = static_cast<double>(dayFromYmd(y1 + 1, 1, 1) - d1) / (isLeap(y1) ? 366.0 : 365.0);
  sum += static_cast<double>(y2 - y1 - 1);
  sum += static_cast<double>(d2 - dayFromYmd(y2, 1, 1)) / (isLeap(y2) ? 366.0 : 365.0);
  return sum;
}

double thirty(long d1, long d2, bool european) {
  Ymd a = ymdFromDay(d1), b = ymdFromDay(d2);
  int dd1 = a.d, dd2 = b.d;
  if (european) {
    if (dd1 == 31) dd1 = 30;
    if (dd2 == 31) dd2 = 30;
  } else {
    if (dd1 == 31) dd1 = 30;
    // An end day of 31 is cut only when the start day is 30 by now: 15 January to 31 March counts
    // 76 days, 30 January to 31 March 60. The European form gives 75 and 60.
    if (dd2 == 31 && dd1 == 30) dd2 = 30;
  }
  return (360.0 * (b.y - a.y) + 30.0 * (b.m - a.m) + (dd2 - dd1)) / 360.0;
}

}  // namespace

bool validDayCount(int code) { return code >= kAct365 && code <= k30E360; }

double yearFraction(int code, long d1, long d2) {
  switch (code) {
    case kAct365:
      return static_cast<double>(d2 - d1) / 365.0;
    case kAct360:
      return static_cast<double>(d2 - d1) / 360.0;
    case kActAct:
      return actAct(d1, d2);
    case k30360:
      // The non-European form treats its two days differently, so reversed dates are put in order
      // first and the result negated.
      return d2 < d1 ? -thirty(d2, d1, false) : thirty(d1, d2, false);
    case k30E360:
      return d2 < d1 ? -thirty(d2, d1, true) : thirty(d1, d2, true);
    default:
      return 0.0;
  }
}

}  // namespace kvfin::analytics
