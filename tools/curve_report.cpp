/*
 * Turns a built curve into figures for reports. A DiscountCurve takes the date and discount-factor
 * columns out of the curve's table once, keeping the factors as logarithms, and zero rates,
 * forwards and swap values are all derived from its df(). The tenor and calendar helpers work on
 * day numbers held as doubles and pass over holidays. MakeParSwap fixes a swap's dates and coupon
 * on one curve; SwapValue can then value it on another, and gives zero, up to rounding, on the
 * first.
 */
#include "curve_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli_args.h"
#include "core/day_number.h"
#include "curves/pqycrv.h"

namespace kvfin::tool {

DiscountCurve::DiscountCurve(const cPQYCRV& curve) : valueDate_(curve.d_v) {
  Table table = curve.GetCrvDfstdArray();
  for (long i = 1; i <= table.ubound(1); ++i) {
    double date = table(i, 1), df = table(i, 2);
    // A zero date or a factor that is not positive ends the table; the negated test also stops at
    // NaN, so the logarithm below stays finite.
    if (date == 0 || !(df > 0)) break;
    // df() divides by the gap between neighbouring dates, so they must rise strictly; of repeated
    // dates the first row wins.
    if (!dates_.empty() && date <= dates_.back()) continue;
    dates_.push_back(date);
    logDfs_.push_back(std::log(df));
  }
  if (dates_.size() < 2) throw ToolFailure("the curve's discount-factor table is empty");
  if (valueDate_ == 0) valueDate_ = dates_.front();
}

double DiscountCurve::df(double date) const {
  // Discount factors relative to the first row (the value date).
  const double base = logDfs_.front();
  if (date <= dates_.front()) return 1.0;
  auto upper = std::lower_bound(dates_.begin(), dates_.end(), date);
  // Past the last row the final segment is reused with w above 1, which carries its forward rate
  // on.
  std::size_t j = upper == dates_.end() ? dates_.size() - 1
                                        : static_cast<std::size_t>(upper - dates_.begin());
  if (j == 0) j = 1;
  const double t0 = dates_[j - 1], t1 = dates_[j];
  const double w = (date - t0) / (t1 - t0);
  return std::exp(logDfs_[j - 1] + w * (logDfs_[j] - logDfs_[j - 1]) - base);
}

double DiscountCurve::zero(double date) const {
  const double t = (date - valueDate_) / 365.0;
  return t > 0 ? -std::log(df(date)) / t : 0.0;
}

double DiscountCurve::forward3M(double date) const {
  const double end = AddMonths(date, 3);
  return (df(date) / df(end) - 1.0) * 360.0 / (end - date);
}

double AddMonths(double date, int months) {
  int y = 0, m = 0, d = 0;
  CivilFromDayNumber(static_cast<long>(std::floor(date)), y, m, d);
  // Counting months from year 0 makes the carry a plain division: 31 January 2024 plus 1 month
  // gives 24289, so year 2024, month 2, and the day is cut to 29.
  int total = y * 12 + (m - 1) + months;
  int year = total / 12, month = total % 12 + 1;
  return static_cast<double>(
      DayNumberFromCivil(year, month, std::min(d, DaysInMonth(year, month))));
}

bool AddTenor(double date, const std::string& tenor, double& out) {
  if (tenor.size() < 2) return false;
  const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(tenor.back())));
  const std::string count = tenor.substr(0, tenor.size() - 1);
  // Digits only, so signs are refused, and at most four of them, which keeps stoi in range.
  if (count.find_first_not_of("0123456789") != std::string::npos || count.size() > 4)
    return false;
  const int n = std::stoi(count);
  switch (unit) {
    case 'D': out = date + n; return true;
    case 'W': out = date + 7.0 * n; return true;
    case 'M': out = AddMonths(date, n); return true;
    case 'Y': out = AddMonths(date, 12 * n); return true;
    default: return false;
  }
}

std::string IsoDate(double date) {
  int y = 0, m = 0, d = 0;
  CivilFromDayNumber(static_cast<long>(std::floor(date)), y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

const std::vector<std::string>& StandardTenors() {
  static const std::vector<std::string> tenors = {"1W", "1M", "3M", "6M", "9M", "1Y",
                                                  "2Y", "3Y", "4Y", "5Y", "7Y", "10Y",
                                                  "12Y", "15Y", "20Y", "25Y", "30Y"};
  return tenors;
}

ParSwap MakeParSwap(const DiscountCurve& curve, const std::string& tenor) {
  ParSwap swap;
  swap.start = curve.valueDate();
  double end = 0;
  if (!AddTenor(swap.start, tenor, end) || end <= swap.start)
    throw UsageError("\"" + tenor + "\" is not a swap tenor such as 10Y");
  for (int k = 1;; ++k) {
    double pay = AddMonths(swap.start, 6 * k);
    // A regular date less than a week before the end, or beyond it, is replaced by the end itself:
    // 9M pays at 6 and 9 months, and 1W pays once.
    if (pay >= end - 7) {
      swap.payDates.push_back(end);
      break;
    }
    swap.payDates.push_back(pay);
  }
  double annuity = 0, previous = swap.start;
  for (double pay : swap.payDates) {
    annuity += (pay - previous) / 360.0 * curve.df(pay);
    previous = pay;
  }
  swap.coupon = (curve.df(swap.start) - curve.df(end)) / annuity;
  return swap;
}

double SwapValue(const ParSwap& swap, const DiscountCurve& curve) {
  double fixed = 0, previous = swap.start;
  for (double pay : swap.payDates) {
    fixed += swap.coupon * (pay - previous) / 360.0 * curve.df(pay);
    previous = pay;
  }
  return fixed - (curve.df(swap.start) - curve.df(swap.payDates.back()));
}

}  // namespace kvfin::tool
