// The instruments of a curve build, read from the deposit, futures and swap arrays: what each
// one quotes, over which dates, and (swaps) its fixed coupons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"
#include "curves/analytics/holidays.h"
#include "curves/analytics/schedule.h"

namespace kvfin::analytics {

struct Quote {
  enum Kind : std::uint8_t { Deposit, Future, Swap, FixedNode };
  Kind kind = Deposit;
  long start = 0, end = 0;  // end: the pillar the quote fixes
  double rate = 0;          // quoted rate (or, for a fixed node, its -ln DF)
  int compounding = 0, dayCount = 0;
  double tStart = 0, tEnd = 0, tau = 0;  // times from the value date, accrual fraction
  // Swaps: fixed coupons [couponBegin, couponEnd) of the coupon arrays; the first floating
  // period's known rate (0: none) and its end and accrual fraction.
  std::size_t couponBegin = 0, couponEnd = 0;
  double reset = 0, tResetEnd = 0, resetTau = 0;
  bool synthetic = false;  // a par rate interpolated between quoted swaps
};

struct Coupon {
  double t;    // payment time from the value date
  double tau;  // accrual fraction
};

// What the arrays hold once read and checked; vectors are reused from build to build.
struct InstrumentSet {
  std::vector<Quote> deposits, futures, swaps;
  std::vector<Coupon> coupons;
  std::vector<Period> periods;  // scratch for schedules
  // What the swaps were last read from (the array with its rate column reduced to zero or not,
  // the value date, the calendar and the schedule direction), and the row of each swap: a
  // read of an array that differs only in its rates takes the schedules from here.
  struct SwapMemo {
    bool valid = false;
    long valueDay = 0;
    unsigned long calendar = 0;
    bool backward = false;
    long r0 = 0, c0 = 0, rows = 0, cols = 0;
    std::vector<double> cells;
    std::vector<Quote> swaps;
    std::vector<Coupon> coupons;
    std::vector<long> rowOf;
  } swapMemo;
};

struct SwapConventions {
  bool backward;  // generation direction of the swaps' schedules
  double spread;  // added to every quoted rate (0 unless the spread applies to quotes)
  // The calendar's generation (HolidayCache::generation), which lets schedules read before
  // over the same calendar be kept; 0 when unknown (nothing is kept).
  unsigned long calendar = 0;
};

// Reads the three arrays. Rows that are all zero, and rows whose inclusion flag is 0, are
// skipped; anything else out of shape, order or range answers a non-zero status.
Status readInstruments(long valueDay, const Table& deposits, const Table& futures,
                       const Table& swaps, const Holidays& hols, const SwapConventions& conv,
                       InstrumentSet& out);

}  // namespace kvfin::analytics
