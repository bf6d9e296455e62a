// Business-day adjustment and the date roll: move a day number by days, weeks, months or
// years over a holiday calendar and apply one of the eleven date rules.
#pragma once

#include "curves/analytics/codes.h"
#include "curves/analytics/holidays.h"

namespace kvfin::analytics {

bool validDateRule(int rule);
// Whether the rule's month-end form applies (codes 5, 6, 7, 9, 11).
bool isEomRule(int rule);

// The day moved to a business day (or an IMM date) as the rule says; the rule must be valid.
long adjust(long day, int rule, const Holidays& hols);
// Moves by n business days (n < 0 backwards); n = 0 answers the day itself.
long addBusinessDays(long day, long n, const Holidays& hols);
// The last business day of the day's month.
long lastBusinessDay(long day, const Holidays& hols);

// The date roll: count units (1 business days, 3 weeks, 4 months, 5 years) then the rule.
Status rollDate(double date, long count, int unit, int rule, const Holidays& hols, double& out);

// Calendar-period arithmetic shared with schedules: the day `months` months from `anchor`
// (weeks when `days` is non-zero), with the month-end form of the rule when `anchor` is a
// month end in the rule's sense, then adjusted.
long addPeriod(long anchor, long months, long days, int rule, const Holidays& hols,
               bool adjustResult);

}  // namespace kvfin::analytics
