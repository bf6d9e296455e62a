#include "curves/analytics/holidays.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/analytics/dates.h"

namespace kvfin::analytics {

Status Holidays::fromTable(const Table& table, std::vector<double>& scratch, Holidays& out) {
  out = Holidays();
  if (!table.allocated() || table.size() == 0) return kOk;
  const double* data = table.data();
  std::size_t n = table.size();
  std::size_t stride = 1;
  if (table.rank() == 2) {
    stride = static_cast<std::size_t>(table.extent(2));
    n = static_cast<std::size_t>(table.extent(1));
  }
  // One branch-free pass: finite (v - v is 0 only for finite v) and ascending.
  bool finite = true, sorted = true;
  double prev = -1e300;
  for (std::size_t i = 0; i < n; ++i) {
    double v = data[i * stride];
    finite &= (v - v) == 0.0;
    sorted &= v >= prev;
    prev = v;
  }
  if (!finite) return kBadDate;
  if (sorted) {
    out = Holidays(data, n, stride);
    return kOk;
  }
  scratch.resize(n);
  for (std::size_t i = 0; i < n; ++i) scratch[i] = std::floor(data[i * stride]);
  std::sort(scratch.begin(), scratch.end());
  out = Holidays(scratch.data(), n, 1);
  return kOk;
}

namespace {
thread_local unsigned long tlGeneration = 0;
}

Status HolidayCache::read(const Table& table, Holidays& out) {
  const std::size_t size = table.allocated() ? table.size() : 0;
  const std::size_t stride = table.rank() == 2 ? static_cast<std::size_t>(table.extent(2)) : 1;
  if (valid_ && size == copy_.size() && stride == stride_ &&
      (size == 0 || std::memcmp(table.data(), copy_.data(), size * sizeof(double)) == 0)) {
    if (size == 0) out = Holidays();
    else if (sorted_) out = Holidays(table.data(), count_, stride_);
    else out = Holidays(scratch_.data(), count_, 1);
    return kOk;
  }
  valid_ = false;
  generation_ = ++tlGeneration;
  if (Status s = Holidays::fromTable(table, scratch_, out); s != kOk) return s;
  copy_.assign(table.data(), table.data() + size);
  stride_ = stride;
  count_ = size == 0 ? 0 : size / stride;
  sorted_ = size == 0 || out.data() == table.data();
  valid_ = true;
  return kOk;
}

bool Holidays::isHoliday(long day) const {
  if (count_ == 0) return false;
  // First entry at or after the day; a holiday entry names the whole day it falls in.
  const double target = static_cast<double>(day);
  std::size_t lo = 0, hi = count_;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (days_[mid * stride_] < target)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < count_ && days_[lo * stride_] < target + 1.0;
}

bool Holidays::isBusinessDay(long day) const { return !isWeekend(day) && !isHoliday(day); }

}  // namespace kvfin::analytics
