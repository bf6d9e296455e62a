#include "curves/analytics/discount_table.h"

#include <cmath>

#include "curves/analytics/dates.h"
#include "curves/analytics/rates.h"

namespace kvfin::analytics {

Status DiscountTable::open(const Table& table, int interpolation) {
  if (interpolation < kLinearDiscount || interpolation > kExponential) return kBadCode;
  interpolation_ = interpolation;
  if (!table.allocated() || table.rank() != 2 || table.extent(2) < 2) return kBadInput;
  data_ = table.data();
  stride_ = static_cast<std::size_t>(table.extent(2));
  std::size_t n = static_cast<std::size_t>(table.extent(1));
  // Rows end at the first date 0; those zero rows sit at the end of a filtered table.
  while (n > 1 && row(n - 1, 0) == 0.0) --n;
  rows_ = n;
  if (rows_ < 2) return kBadInput;
  long day;
  if (!wholeDay(row(0, 0), day) || row(0, 0) != std::floor(row(0, 0))) return kBadDate;
  if (!std::isfinite(row(0, 1)) || !(row(0, 1) > 0.0)) return kBadInput;
  base_ = day;
  baseDf_ = row(0, 1);
  return kOk;
}

double DiscountTable::at(long day) const {
  if (day <= base_) return 1.0;
  const double x = static_cast<double>(day);
  // Last row at or before the day.
  std::size_t lo = 0, hi = rows_ - 1;
  if (x >= row(hi, 0)) {
    lo = hi - 1;
  } else {
    while (hi - lo > 1) {
      std::size_t mid = (lo + hi) / 2;
      if (row(mid, 0) <= x) lo = mid; else hi = mid;
    }
  }
  // Only the two rows a lookup uses are checked, so a long table costs nothing to open; a bad
  // pair answers NaN, which the callers turn into a status.
  const double d0 = row(lo, 0), d1 = row(lo + 1, 0);
  const double p0 = row(lo, 1) / baseDf_, p1 = row(lo + 1, 1) / baseDf_;
  if (!(d1 > d0) || !(p0 > 0.0) || !(p1 > 0.0) || !std::isfinite(p0 + p1 + d0 + d1))
    return std::nan("");
  const double w = (x - d0) / (d1 - d0);
  double df;
  if (x > d1 || interpolation_ == kExponential) {
    df = p0 * std::exp(w * std::log(p1 / p0));
  } else if (interpolation_ == kLinearDiscount) {
    df = p0 + (p1 - p0) * w;
  } else {
    const double b = static_cast<double>(base_);
    double z1 = -std::log(p1) / (d1 - b);
    double z0 = lo == 0 ? z1 : -std::log(p0) / (d0 - b);
    df = std::exp(-(z0 + (z1 - z0) * w) * (x - b));
  }
  if (shift_ != 0.0) {
    double t = (x - static_cast<double>(base_)) / 365.0;
    df = discountFromRate(shiftCompounding_, rateFromDiscount(shiftCompounding_, df, t) + shift_, t);
  }
  return df;
}

}  // namespace kvfin::analytics
