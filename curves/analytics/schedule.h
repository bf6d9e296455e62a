// Coupon schedules: the accrual periods of a leg from its effective date to its maturity, rolled
// backward from the maturity or forward from the effective date, with the stubs that the first-
// and next-to-last-coupon dates ask for, adjusted by a date rule over a holiday calendar.
#pragma once

#include <vector>

#include "curves/analytics/codes.h"
#include "curves/analytics/holidays.h"

namespace kvfin::analytics {

struct ScheduleSpec {
  long effective = 0;
  long maturity = 0;
  long firstCoupon = 0;  // 0 (or a day outside the schedule): no first-coupon date
  long nextToLast = 0;   // 0 (or a day outside the schedule): no next-to-last coupon date
  long settlement = 0;   // periods that end on or before it are left out; 0: none
  int frequency = 0;
  int rule = 0;
  bool adjustEffective = true;
  bool adjustMaturity = true;
  bool backward = true;  // roll from the maturity (stub in front) or from the effective date
  bool flagStubs = true;  // false leaves every period's stub flag false (callers that ignore it)
};

struct Period {
  long start, end;    // adjusted accrual start and end; the end is the payment date
  long ustart, uend;  // before adjustment
  bool stub;          // shorter or longer than the frequency's period
};

// Longest schedule the engine builds.
constexpr long kMaxPeriods = 20000;

// Fills `out` (cleared first; it keeps its capacity, so a reused vector does not allocate).
Status buildSchedule(const ScheduleSpec& spec, const Holidays& hols, std::vector<Period>& out);

}  // namespace kvfin::analytics
