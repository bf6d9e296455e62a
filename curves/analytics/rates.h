// Frequencies as calendar periods, and rates as discount factors under the compounding codes.
#pragma once

namespace kvfin::analytics {

bool validFrequency(int code);
// The coupon period of a frequency: whole months, or whole days for the day-based codes.
void frequencyPeriod(int code, long& months, long& days);
// Coupon periods per year (26 for bi-weekly, 365/35 for day35, ...).
double periodsPerYear(int code);

bool validCompounding(int code);
// Compounding periods per year of a periodic compounding code; 0 for the others (continuous,
// simple, discount).
double compoundingPerYear(int code);
// The discount factor of rate r over t years; NaN-free for every finite r and t >= 0, but may
// be non-positive or infinite when no discount factor fits (callers check).
double discountFromRate(int compounding, double r, double t);
// The rate whose discount factor over t > 0 years is df > 0.
double rateFromDiscount(int compounding, double df, double t);

}  // namespace kvfin::analytics
