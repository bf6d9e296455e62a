// Year fractions between two day numbers for the five day-count codes.
#pragma once

namespace kvfin::analytics {

bool validDayCount(int code);
// Fraction of a year from d1 to d2 (negative when d2 < d1); the code must be valid.
double yearFraction(int code, long d1, long d2);

}  // namespace kvfin::analytics
