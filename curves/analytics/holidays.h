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
  const double* data() const { return days_; }

 private:
  const double* days_ = nullptr;
  std::size_t count_ = 0;
  std::size_t stride_ = 1;
};

// Remembers the last calendar table it read (a copy of its contents), so that a caller passing
// the same holidays again pays one memory comparison instead of the validation pass, and an
// unsorted table is sorted once. Results are those of Holidays::fromTable.
class HolidayCache {
 public:
  Status read(const Table& table, Holidays& out);
  // A number that changes whenever the calendar read differs from the one before; unique among
  // all caches of a thread, so what is built over a calendar can be kept while it stays equal.
  unsigned long generation() const { return generation_; }

 private:
  std::vector<double> copy_, scratch_;
  std::size_t stride_ = 0, count_ = 0;
  bool valid_ = false, sorted_ = false;
  unsigned long generation_ = 0;
};

}  // namespace kvfin::analytics
