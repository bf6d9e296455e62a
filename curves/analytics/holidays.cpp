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

// The day set as bits when it spans at most this many days (128 KB).
constexpr long kMaxBitDays = 1L << 20;

void HolidayCache::view(const Table& table, Holidays& out) const {
  if (count_ == 0) out = Holidays();
  else if (sorted_) out = Holidays(table.data(), count_, stride_);
  else out = Holidays(scratch_.data(), count_, 1);
  if (bitsCount_ > 0) out.useBits(bits_.data(), bitsFirst_, bitsCount_);
}

Status HolidayCache::read(const Table& table, Holidays& out) {
  const std::size_t size = table.allocated() ? table.size() : 0;
  const std::size_t stride = table.rank() == 2 ? static_cast<std::size_t>(table.extent(2)) : 1;
  if (valid_ && size == copy_.size() && stride == stride_ &&
      (size == 0 || std::memcmp(table.data(), copy_.data(), size * sizeof(double)) == 0)) {
    view(table, out);
    return kOk;
  }
  valid_ = false;
  generation_ = ++tlGeneration;
  if (Status s = Holidays::fromTable(table, scratch_, out); s != kOk) return s;
  copy_.assign(table.data(), table.data() + size);
  stride_ = stride;
  count_ = size == 0 ? 0 : size / stride;
  sorted_ = size == 0 || out.data() == table.data();
  // A day is a holiday when an entry falls in it: set the bit of each entry's whole day.
  bitsCount_ = 0;
  if (count_ > 0) {
    const double* d = out.data();
    const std::size_t step = sorted_ ? stride_ : 1;
    const double lo = std::floor(d[0]), hi = std::floor(d[(count_ - 1) * step]);
    if (std::fabs(lo) < 1e12 && std::fabs(hi) < 1e12 && hi - lo < static_cast<double>(kMaxBitDays)) {
      bitsFirst_ = static_cast<long>(lo);
      bitsCount_ = static_cast<long>(hi - lo) + 1;
      bits_.assign(static_cast<std::size_t>((bitsCount_ + 63) / 64), 0);
      for (std::size_t i = 0; i < count_; ++i) {
        const long k = static_cast<long>(std::floor(d[i * step])) - bitsFirst_;
        bits_[static_cast<std::size_t>(k >> 6)] |= std::uint64_t{1} << (k & 63);
      }
    }
  }
  valid_ = true;
  view(table, out);
  return kOk;
}

bool Holidays::search(long day) const {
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


}  // namespace kvfin::analytics
