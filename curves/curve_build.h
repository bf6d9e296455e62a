// The one place the curve objects reach the analytics facade's swap-curve build and date roll.
#pragma once

#include <string>

#include "core/bounded_array.h"
#include "core/value.h"

namespace kvfin {

class cPQYCRV;

// The discount-factor table of the swap-curve build on these arrays, with the value date and
// the building codes of params (as a Variant holding the table; an unallocated table when the
// build failed).
Variant BuildDiscountTable(const cPQYCRV& params, const Table& cash, const Table& fut,
                           const Table& swp, const Table& hl);

// A date rolled by a tenor text with modified following on the calendar "NYX".
double RollByTenor(double date, const std::string& term);

// The facade's tenor test (a text ending in D, N, W, M or Y).
bool FacadeIsTenor(const std::string& text);

}  // namespace kvfin
