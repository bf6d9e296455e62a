// What the tool reads off a built curve: discount factors, zero rates and forward rates at
// tenors and along the curve, and the value of a plain par swap, all from the curve's
// discount-factor table.
#pragma once

#include <string>
#include <vector>

#include "core/bounded_array.h"

namespace kvfin {
class cPQYCRV;
}

namespace kvfin::tool {

// A curve's discount factors by date: log-linear between the table's rows, the last forward
// carried on beyond the last row.
class DiscountCurve {
 public:
  explicit DiscountCurve(const cPQYCRV& curve);
  double valueDate() const { return valueDate_; }
  double lastDate() const { return dates_.back(); }
  double df(double date) const;
  // Continuously compounded zero rate, ACT/365.
  double zero(double date) const;
  // Simple forward rate, ACT/360, from date to three months later.
  double forward3M(double date) const;

 private:
  double valueDate_ = 0;
  std::vector<double> dates_;
  std::vector<double> logDfs_;
};

// A day number moved by whole months (the day kept, or the month's last day).
double AddMonths(double date, int months);
// A tenor text (3M, 10Y, 1W, 2D) added to a date without holidays; false when not a tenor.
bool AddTenor(double date, const std::string& tenor, double& out);
std::string IsoDate(double date);

// The tenors of the standard tables, and the subset of them inside a curve.
const std::vector<std::string>& StandardTenors();

struct ParSwap {
  double start = 0;
  std::vector<double> payDates;   // semi-annual, unadjusted
  double coupon = 0;              // par coupon on the curve it was set up on
};
// A receive-fixed swap from the value date over tenor, with its par coupon on curve.
ParSwap MakeParSwap(const DiscountCurve& curve, const std::string& tenor);
// Its value per unit notional on a curve (single curve: the floating leg is DF(start) - DF(end)).
double SwapValue(const ParSwap& swap, const DiscountCurve& curve);

}  // namespace kvfin::tool
