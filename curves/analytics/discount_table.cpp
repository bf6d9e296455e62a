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
  const double span = row(rows_ - 1, 0) - row(0, 0);
  rowsPerDay_ = span > 0.0 ? static_cast<double>(rows_ - 1) / span : 0.0;
  return kOk;
}

std::size_t DiscountTable::locate(double x) const {
  // Start where the row would sit if the rows were evenly spaced (exact for a daily table),
  // widen the step until the row is bracketed, then halve.
  const std::size_t last = rows_ - 1;
  double guess = (x - row(0, 0)) * rowsPerDay_;
  if (!(guess >= 0.0)) guess = 0.0;
  if (guess > static_cast<double>(last - 1)) guess = static_cast<double>(last - 1);
  std::size_t lo = static_cast<std::size_t>(guess), hi;
  if (row(lo, 0) <= x) {
    std::size_t step = 1;
    hi = lo + 1;
    while (hi < last && row(hi, 0) <= x) {
      lo = hi;
      step *= 2;
      hi = lo + step < last ? lo + step : last;
    }
  } else {
    hi = lo;
    std::size_t step = 1;
    for (;;) {  // row 0 is the base day, before x: the walk ends there at the latest
      lo = hi > step ? hi - step : 0;
      if (row(lo, 0) <= x) break;
      hi = lo;
      step *= 2;
    }
  }
  while (hi - lo > 1) {
    std::size_t mid = (lo + hi) / 2;
    if (row(mid, 0) <= x) lo = mid; else hi = mid;
  }
  return lo;
}

double DiscountTable::at(long day) const {
  if (day <= base_) return 1.0;
  const double x = static_cast<double>(day);
  // Last row at or before the day.
  const std::size_t last = rows_ - 1;
  const std::size_t lo = x >= row(last, 0) ? last - 1 : locate(x);
  // Only the two rows a lookup uses are checked, so a long table costs nothing to open; a bad
  // pair answers NaN, which the callers turn into a status.
  const double d0 = row(lo, 0), d1 = row(lo + 1, 0);
  const double p0 = baseDf_ == 1.0 ? row(lo, 1) : row(lo, 1) / baseDf_;
  const double p1 = baseDf_ == 1.0 ? row(lo + 1, 1) : row(lo + 1, 1) / baseDf_;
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

namespace {

// e^a and e^-a for |a| <= 0.02, from the series of cosh and sinh; each cut where the next
// term is below 1e-20 of the result.
void expPair(double a, double& plus, double& minus) {
  const double w = a * a;
  const double c = 1.0 + w * (1.0 / 2 + w * (1.0 / 24 + w * (1.0 / 720 + w * (1.0 / 40320))));
  const double s = a * (1.0 + w * (1.0 / 6 + w * (1.0 / 120 + w * (1.0 / 5040 + w * (1.0 / 362880)))));
  plus = c + s;
  minus = c - s;
}

}  // namespace

void DiscountTable::shifted(long day, double df, double shift, int compounding, double& up,
                            double& down) const {
  if (day <= base_) {
    up = down = 1.0;
    return;
  }
  const double t = static_cast<double>(day - base_) / 365.0;
  const double st = shift * t;
  // A rate r + s against r: continuous e^{-st}; simple 1/(1/df + st); discount df - st;
  // m times a year df (1 + u)^{-mt} with u = (s/m) df^{1/(mt)}.
  if (compounding == kCompContinuous && std::fabs(st) <= 0.02 && df > 0.0) {
    double plus, minus;
    expPair(st, plus, minus);
    up = df * minus;
    down = df * plus;
    return;
  }
  if (compounding == kCompSimple && std::isfinite(df) && df > 0.0) {
    up = df / (1.0 + st * df);
    down = df / (1.0 - st * df);
    return;
  }
  if (compounding == kCompDiscount && std::isfinite(df)) {
    up = df - st;
    down = df + st;
    return;
  }
  const double m = compoundingPerYear(compounding);
  if (m > 0.0 && std::isfinite(df) && df > 0.0) {
    // ln(1 + u) and ln(1 - u) share their even part e and differ in the sign of the odd one o.
    const double n = m * t;
    const double u =
        shift / m * std::exp(std::log(df) * (365.0 / (m * static_cast<double>(day - base_))));
    const double w = u * u;
    const double o = u * (1.0 + w * (1.0 / 3 + w * (1.0 / 5 + w * (1.0 / 7))));
    const double e = -w * (1.0 / 2 + w * (1.0 / 4 + w * (1.0 / 6 + w * (1.0 / 8))));
    const double a = n * o, b = n * e;  // df' = df e^{-b} e^{-a} (up), df e^{-b} e^{a} (down)
    // For |b| <= 1e-5 the series of e^{-b} to b^3 is exact to 1e-21.
    if (std::fabs(u) <= 0.001 && std::fabs(a) <= 0.02 && std::fabs(b) <= 0.02) {
      double plus, minus, even = 1.0 - b * (1.0 - b * (0.5 - b / 6.0)), unused;
      expPair(a, plus, minus);
      if (std::fabs(b) > 1e-5) expPair(-b, even, unused);
      up = df * even * minus;
      down = df * even * plus;
      return;
    }
  }
  up = discountFromRate(compounding, rateFromDiscount(compounding, df, t) + shift, t);
  down = discountFromRate(compounding, rateFromDiscount(compounding, df, t) - shift, t);
}

}  // namespace kvfin::analytics
