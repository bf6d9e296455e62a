/*
 * Reads the discount factors at two dates and turns their ratio into a rate over the day-count
 * fraction between them; out is written only when the answer is kOk.
 */
#include "curves/analytics/forward_rate.h"

#include <cmath>

#include "curves/analytics/dates.h"
#include "curves/analytics/day_count.h"
#include "curves/analytics/discount_table.h"
#include "curves/analytics/rates.h"

namespace kvfin::analytics {

Status forwardRate(double start, double end, const Table& discounts, int interpolation,
                   int dayCount, int compounding, double scale, double& out) {
  long s, e;
  if (!wholeDay(start, s) || !wholeDay(end, e)) return kBadDate;
  if (!validDayCount(dayCount) || !validCompounding(compounding)) return kBadCode;
  if (!std::isfinite(scale)) return kBadInput;
  DiscountTable table;
  if (Status st = table.open(discounts, interpolation); st != kOk) return st;
  if (s < table.baseDay() || e <= s) return kBadDate;
  double tau = yearFraction(dayCount, s, e);
  // The fraction can be zero although e > s: 30 to 31 January is no time at all under 30/360.
  if (!(tau > 0.0)) return kBadDate;
  // The ratio is the discount factor from s to e, so the table's own base date drops out.
  double rate = rateFromDiscount(compounding, table.at(e) / table.at(s), tau) * scale;
  // The table answers NaN over a bad pair of rows; this test keeps such a rate from reaching out.
  if (!std::isfinite(rate)) return kNoFit;
  out = rate;
  return kOk;
}

}  // namespace kvfin::analytics
