// A discount-factor table read as a discount function: rows of (date, discount factor) from
// the curve's base date on, ascending, up to the zero rows a filtered table may carry at its
// end. Rows are checked as lookups use them: a lookup over a bad pair of rows answers NaN. Between rows it interpolates by an interpolation code;
// beyond the last row the forward of the last two rows carries on. An optional parallel shift
// of the zero rates (under a compounding code) serves the valuation's sensitivities.
#pragma once

#include <cstddef>

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"

namespace kvfin::analytics {

class DiscountTable {
 public:
  Status open(const Table& table, int interpolation);
  void setShift(double shift, int compounding) {
    shift_ = shift;
    shiftCompounding_ = compounding;
  }
  long baseDay() const { return base_; }
  // Discount factor at a day on or after the base day (earlier days answer the base's 1).
  double at(long day) const;
  // The discount factors at a day with the zero rate (under `compounding`, years of 365 days
  // from the base day) raised and lowered by `shift`, from the unshifted `df` that at(day)
  // answers: what at(day) answers after setShift(+shift) and setShift(-shift), found in closed
  // form rather than through the rate. Days up to the base day keep 1.
  void shifted(long day, double df, double shift, int compounding, double& up,
               double& down) const;

 private:
  // The row at or before x (base day < x < last row's day) among ascending rows.
  std::size_t locate(double x) const;
  double row(std::size_t i, int column) const { return data_[i * stride_ + column]; }
  const double* data_ = nullptr;
  std::size_t rows_ = 0, stride_ = 2;
  long base_ = 0;
  double baseDf_ = 1;
  double rowsPerDay_ = 0;  // rows over the days they span: where a day's row would sit
  int interpolation_ = kLinearDiscount;
  double shift_ = 0;
  int shiftCompounding_ = kCompContinuous;
};

}  // namespace kvfin::analytics
