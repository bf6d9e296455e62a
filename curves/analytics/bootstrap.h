// The swap-curve build: a single-curve bootstrap of deposits, futures and swaps into a table of
// dates and discount factors (the floating legs are projected on the curve being built).
#pragma once

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"

namespace kvfin::analytics {

struct SwapCurveInputs {
  double valueDate = 0;
  const Table* deposits = nullptr;
  const Table* futures = nullptr;
  const Table* swaps = nullptr;
  int bootSwap = kQuadForward;     // swap interpolation
  int bootIntrp = kExponential;    // money-market interpolation
  int futSplice = kNextForward;    // futures splice
  int rateBasis = kCompSemiAnnual; // compounding of the zero-rate column
  int accRate = kAct360;           // day count of the zero-rate column
  const Table* holidays = nullptr;
  int methodGen = 2;               // swap schedules: 1 backward, 2 forward
  int minYears = 0;                // the table reaches at least this many years
  int extendMethod = 1;            // beyond the last pillar: 1 flat forward, 2 flat zero rate
  double sprd = 0;
  int sprdType = 1;                // 1 shifts the zero curve, 2 shifts every quote
  int tableType = 3;               // rows and columns of the table (docs/analytics.md)
};

// Builds the curve into `out` (rows from 1, columns from 1). On a non-zero status `out` is
// left unallocated.
Status buildSwapCurve(const SwapCurveInputs& in, Table& out);

// Largest gap between a used instrument's quote and its rate on the last curve this thread
// built (for tests and diagnostics).
double lastBuildRepricingError();

}  // namespace kvfin::analytics
