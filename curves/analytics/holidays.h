// A holiday calendar as the engine reads it: the day numbers of a one-dimensional Table (any
// lower bound, possibly unallocated), with Saturdays and Sundays never business days.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"
#include "curves/analytics/dates.h"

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

  bool isHoliday(long day) const {
    if (bits_ == nullptr) return search(day);
    const long k = day - bitsFirst_;
    return k >= 0 && k < bitsCount_ && ((bits_[k >> 6] >> (k & 63)) & 1u) != 0;
  }
  bool isBusinessDay(long day) const { return !isWeekend(day) && !isHoliday(day); }
  const double* data() const { return days_; }
  // Answers isHoliday from one bit a day, bit k for day first + k, over `count` days from
  // `first` (outside them no day is a holiday); the bits must say what the days say.
  void useBits(const std::uint64_t* bits, long first, long count) {
    bits_ = bits;
    bitsFirst_ = first;
    bitsCount_ = count;
  }

 private:
  bool search(long day) const;
  const double* days_ = nullptr;
  std::size_t count_ = 0;
  std::size_t stride_ = 1;
  const std::uint64_t* bits_ = nullptr;
  long bitsFirst_ = 0, bitsCount_ = 0;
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
  void view(const Table& table, Holidays& out) const;
  std::vector<double> copy_, scratch_;
  std::vector<std::uint64_t> bits_;  // one a day from bitsFirst_, when the days span few years
  long bitsFirst_ = 0, bitsCount_ = 0;
  std::size_t stride_ = 0, count_ = 0;
  bool valid_ = false, sorted_ = false;
  unsigned long generation_ = 0;
};

}  // namespace kvfin::analytics
