// The forward rate between two dates read from a discount-factor table.
#pragma once

#include "core/bounded_array.h"
#include "curves/analytics/codes.h"

namespace kvfin::analytics {

// The rate from `start` to `end` under `compounding` and `dayCount`, the table read with
// `interpolation`, multiplied by `scale` (1 gives a decimal rate, 100 a percentage).
Status forwardRate(double start, double end, const Table& discounts, int interpolation,
                   int dayCount, int compounding, double scale, double& out);

}  // namespace kvfin::analytics
