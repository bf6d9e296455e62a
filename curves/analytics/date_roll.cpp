/*
 * Moves day numbers over a holiday calendar and lands them where a date rule asks. rollDate checks
 * the date, the rule and the count, then sends business-day counts to addBusinessDays and weeks,
 * months and years to addPeriod. Month-end rules act in two places: addPeriod decides from the
 * anchor whether the result sticks to a month end, and adjust moves a day as the rule says. Apart
 * from rollDate, the functions here work on plain day numbers without range checks, so their
 * callers must bound what they pass.
 */
#include "curves/analytics/date_roll.h"

#include "curves/analytics/dates.h"

namespace kvfin::analytics {
namespace {

long following(long day, const Holidays& h) {
  while (!h.isBusinessDay(day)) ++day;
  return day;
}
long previous(long day, const Holidays& h) {
  while (!h.isBusinessDay(day)) --day;
  return day;
}
// Rolls forward unless that leaves the month, then backward from the original day: when the 30th
// and 31st are a weekend, the 30th would roll into the next month, so it goes back to the 29th if
// that is a business day.
long modifiedFollowing(long day, const Holidays& h) {
  long f = following(day, h);
  if (f == day) return f;
  return ymdFromDay(f).m == ymdFromDay(day).m ? f : previous(day, h);
}
// February counted as 28 days long in every year.
bool isMonthEndNoLeap(long day) {
  Ymd t = ymdFromDay(day);
  return t.m == 2 ? t.d >= 28 : t.d == daysInMonth(t.y, t.m);
}
long monthEndNoLeap(long day) {
  Ymd t = ymdFromDay(day);
  return dayFromYmd(t.y, t.m, t.m == 2 ? 28 : daysInMonth(t.y, t.m));
}
// On or after the month's last business day (the next business day is in another month).
bool isBusinessMonthEnd(long day, const Holidays& h) {
  // Searching from day + 1 lets the last business day itself count: with a weekend on the 30th and
  // 31st, the 29th, 30th and 31st all answer true.
  return ymdFromDay(following(day + 1, h)).m != ymdFromDay(day).m;
}

}  // namespace

bool validDateRule(int rule) { return rule >= kRuleNone && rule <= kEomNoLeap; }

bool isEomRule(int rule) {
  return rule == kEomNone || rule == kEomFollowing || rule == kEomPrevious ||
         rule == kEomModFollowing || rule == kEomNoLeap;
}

long lastBusinessDay(long day, const Holidays& hols) { return previous(monthEnd(day), hols); }

long adjust(long day, int rule, const Holidays& hols) {
  switch (rule) {
    case kFollowing:
    case kEomFollowing:
      return following(day, hols);
    case kPrevious:
    case kEomPrevious:
      return previous(day, hols);
    case kModFollowing:
    case kEomModFollowing:
      return modifiedFollowing(day, hols);
    case kWed3:
      // The day only picks the month, so the answer can lie before it: the 25th goes back to a
      // Wednesday between the 15th and 21st, then forward if that is a holiday.
      return following(thirdWednesday(day), hols);
    case kWed3PrevDay2:
      return addBusinessDays(following(thirdWednesday(day), hols), -2, hols);
    case kEomNoLeap: {
      // Only 29 February moves, to the 28th; this rule does not look at the holidays.
      Ymd t = ymdFromDay(day);
      return t.m == 2 && t.d == 29 ? day - 1 : day;
    }
    default:
      return day;
  }
}

long addBusinessDays(long day, long n, const Holidays& hols) {
  if (n == 0) return day;
  long step = n > 0 ? 1 : -1;
  // Each counted step ends on a business day, so the start need not be one: with no holidays, a
  // Saturday plus 1 is Monday and minus 1 is Friday.
  for (long k = n > 0 ? n : -n; k > 0; --k) {
    day += step;
    while (!hols.isBusinessDay(day)) day += step;
  }
  return day;
}

long addPeriod(long anchor, long months, long days, int rule, const Holidays& hols,
               bool adjustResult) {
  long d;
  // A non-zero days wins over months and skips the month-end forms. Zero weeks arrive with days =
  // 0 and so take the month branch with months = 0.
  if (days != 0) {
    d = anchor + days;
  } else {
    d = addMonths(anchor, months);
    // addMonths only shortens a day, so a month-end anchor has to be pushed out again: 30 April
    // plus one month is 30 May, then 31 May.
    if (rule == kEomNone && isMonthEnd(anchor)) {
      d = monthEnd(d);
    } else if (rule == kEomNoLeap && isMonthEndNoLeap(anchor)) {
      d = monthEndNoLeap(d);
    } else if (isEomRule(rule) && rule != kEomNone && rule != kEomNoLeap &&
               isBusinessMonthEnd(anchor, hols)) {
      return lastBusinessDay(d, hols);  // already a business day
    }
  }
  return adjustResult ? adjust(d, rule, hols) : d;
}

Status rollDate(double date, long count, int unit, int rule, const Holidays& hols, double& out) {
  long day;
  if (!wholeDay(date, day)) return kBadDate;
  if (!validDateRule(rule)) return kBadCode;
  // Bounds keep every intermediate day inside the calendar the engine knows.
  long result;
  switch (unit) {
    case kUnitDays:
      if (count > 100000 || count < -100000) return kBadInput;
      // A non-zero count already ends on a business day, so the rule is applied only when the
      // count is zero.
      result = count == 0 ? adjust(day, rule, hols) : addBusinessDays(day, count, hols);
      break;
    case kUnitWeeks:
      if (count > 500000 || count < -500000) return kBadInput;
      result = addPeriod(day, 0, 7 * count, rule, hols, true);
      break;
    case kUnitMonths:
      if (count > 120000 || count < -120000) return kBadInput;
      result = addPeriod(day, count, 0, rule, hols, true);
      break;
    case kUnitYears:
      if (count > 10000 || count < -10000) return kBadInput;
      result = addPeriod(day, 12 * count, 0, rule, hols, true);
      break;
    default:
      return kBadCode;
  }
  // A count within its limit can still leave the accepted days, as 10000 years forward does from
  // any date, so the result is checked before out is written.
  if (result < kFirstDay || result > kLastDay) return kBadDate;
  out = static_cast<double>(result);
  return kOk;
}

}  // namespace kvfin::analytics
