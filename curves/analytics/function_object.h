// The analytics function object: the engine's six operations behind the argument orders its
// callers use. Each answers a 16-bit status (0 = success) and writes its result into its last
// argument. Holds no state; safe to use from any thread.
#pragma once

#include <cstdint>

#include "core/bounded_array.h"

namespace kvfin::analytics {

class FunctionObject {
 public:
  using i16 = std::int16_t;

  // Date roll: count units (1 business days, 3 weeks, 4 months, 5 years), then the rule.
  i16 DateRoll(double date, i16 count, i16 unit, i16 rule, const Table& hols, double& out) const;

  // Flow dates of a leg; `layout` 1 gives one column of accrual start dates, 2 five columns
  // (docs/analytics.md). On failure `out` is left unallocated.
  i16 FlowDates(double settle, double maturity, double effective, double firstCoupon,
                double lastCoupon, i16 freq, const Table& hols, i16 rule, i16 adjustEffective,
                i16 adjustMaturity, i16 method, i16 weekdayMethod, i16 layout,
                Table& out) const;

  // Inflation-curve build: not part of this engine yet; answers kUnsupported.
  i16 InflationCurve(double baseDate, double baseCpi, const Table& swaps, const Table& seasonal,
                     i16 method, i16 freq, Table& out) const;

  // Forward rate from a discount-factor table: interpolation, day-count and compounding
  // codes, then the scale of the result.
  i16 ForwardRate(double start, double end, const Table& discounts, i16 interpolation,
                  i16 dayCount, i16 compounding, double scale, double& out) const;

  // Swap-curve build (bootstrap.h); on failure `out` is left unallocated.
  i16 SwapCurve(double valueDate, const Table& deposits, const Table& futures, const Table& swaps,
                i16 bootSwap, i16 bootIntrp, i16 futSplice, i16 rateBasis, i16 accRate,
                const Table& hols, i16 methodGen, i16 minYears, i16 extendMethod, double sprd,
                i16 sprdType, i16 tableType, Table& out) const;

  // Swap valuation with its 28 inputs; results in rows 1.. of column 1 of `out`.
  i16 SwapValue(double valueDate, const Table& dates, i16 swapCount, double fxSpot,
                i16 exchange, double coupon, double fixedNotional, i16 fixedFreq,
                i16 fixedDayCount, const Table& fixedHols, i16 fixedRule,
                const Table& fixedDiscount, double margin, double gearing, double floatNotional,
                i16 floatFreq, i16 floatDayCount, const Table& floatHols, i16 floatRule,
                const Table& floatDiscount, const Table& projection, i16 shiftCompounding,
                i16 valueDateFlows, const Table& resets, i16 interpolation, i16 outputType,
                const IntTable& selection, Table& out) const;
};

}  // namespace kvfin::analytics
