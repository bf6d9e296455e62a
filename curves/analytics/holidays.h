// A holiday calendar as the engine reads it: the day numbers of a one-dimensional Table (any
// lower bound, possibly unallocated), with Saturdays and Sundays never business days.
#pragma once

#include <cstddef>
#include <vector>

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"

namespace kvfin::analytics {

class Holidays {
 public:
  // No holidays: only weekends are closed.
  Holidays() = default;
  // Views ascending holiday day numbers (duplicates allowed), `stride` doubles apart.
  Holidays(const double* sorted, std::size_t count, std::size_t stride = 1)
      : days_(sorted), count_(count), stride_(stride) {}

  // Reads a calendar table. The view points into the table when its days are ascending
  // already, else into `scratch`, which receives a sorted copy. A non-finite entry is kBadDate;
  // a two-dimensional table is read down its first column.
  static Status fromTable(const Table& table, std::vector<double>& scratch, Holidays& out);

  bool isHoliday(long day) const;
  bool isBusinessDay(long day) const;

 private:
  const double* days_ = nullptr;
  std::size_t count_ = 0;
  std::size_t stride_ = 1;
};

}  // namespace kvfin::analytics
