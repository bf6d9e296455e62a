// Valuation of a fixed-for-floating swap on discount-factor tables: present value, accrued,
// par rate and spread, and the sensitivities (docs/analytics.md defines the nine results).
#pragma once

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"

namespace kvfin::analytics {

struct SwapValuationInputs {
  double valueDate = 0;
  const Table* dates = nullptr;  // one row: fixed end, effective, first and next-to-last
                                 // payment dates, floating first and next-to-last payment
  int swapCount = 1;
  double fxSpot = 1;
  int exchange = 1;  // notional exchange: 1 none, 2 start and end, 3 end only
  double coupon = 0;
  double fixedNotional = 0;  // signed: positive receives the fixed leg
  int fixedFrequency = 0, fixedDayCount = 0, fixedRule = 0;
  const Table* fixedHolidays = nullptr;
  const Table* fixedDiscount = nullptr;
  double margin = 0;
  double gearing = 1;
  double floatNotional = 0;  // absolute
  int floatFrequency = 0, floatDayCount = 0, floatRule = 0;
  const Table* floatHolidays = nullptr;
  const Table* floatDiscount = nullptr;
  const Table* projection = nullptr;
  int shiftCompounding = kCompSemiAnnual;  // zero rates shifted for bpv, md and conv
  int valueDateFlows = 0;                  // 1 counts flows paid on the value date
  const Table* resets = nullptr;           // (fixing date, decimal rate) rows, or one 0 cell
  int interpolation = kLinearDiscount;
  int outputType = 1;
  const IntTable* selection = nullptr;     // result numbers 1..9, in the order wanted
};

// The nine results, in their order.
struct SwapResults {
  double fv, ai, faai, parRate, parSpread, bpv, md, conv, dspread;
};

Status valueSwap(const SwapValuationInputs& in, SwapResults& results);
// valueSwap, then the selected results into rows 1.. of column 1 of `out`.
Status valueSwapTable(const SwapValuationInputs& in, Table& out);

}  // namespace kvfin::analytics
