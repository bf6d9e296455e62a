/*
 * Maps frequency codes to calendar steps and converts between rates and discount factors. The two
 * conversions are inverses under each compounding code, and both send the periodic codes through
 * compoundingPerYear in their default branch.
 */
#include "curves/analytics/rates.h"

#include <cmath>

#include "curves/analytics/codes.h"

namespace kvfin::analytics {
double compoundingPerYear(int code) {
  switch (code) {
    case kCompAnnual: return 1.0;
    case kCompSemiAnnual: return 2.0;
    case kCompQuarterly: return 4.0;
    case kCompMonthly: return 12.0;
    case kCompDaily: return 365.0;
    default: return 0.0;
  }
}

bool validFrequency(int code) { return code >= kAnnual && code <= kDay42; }

void frequencyPeriod(int code, long& months, long& days) {
  months = 0;
  days = 0;
  switch (code) {
    case kAnnual: months = 12; break;
    case kSemiAnnual: months = 6; break;
    case kQuarterly: months = 3; break;
    case kMonthly: months = 1; break;
    case kBiWeekly: days = 14; break;
    case kWeekly: days = 7; break;
    case kDay35: days = 35; break;
    case kDay28: days = 28; break;
    case kDay21: days = 21; break;
    case kDay42: days = 42; break;
    default: break;
  }
}

double periodsPerYear(int code) {
  long months, days;
  frequencyPeriod(code, months, days);
  // Month codes divide 12 and day codes 365, so a 7-day period gives about 52.14 a year; an
  // unknown code leaves both at zero and gives 0.
  if (months > 0) return 12.0 / static_cast<double>(months);
  if (days > 0) return 365.0 / static_cast<double>(days);
  return 0.0;
}

bool validCompounding(int code) { return code >= kCompAnnual && code <= kCompDiscount; }

double discountFromRate(int compounding, double r, double t) {
  switch (compounding) {
    case kCompContinuous:
      return std::exp(-r * t);
    case kCompSimple:
      return 1.0 / (1.0 + r * t);
    case kCompDiscount:
      return 1.0 - r * t;
    default: {
      double m = compoundingPerYear(compounding);
      // At or below -100 % a period the logarithm has no finite value; 0 is an answer callers can
      // reject.
      if (r / m <= -1.0) return 0.0;
      // Equals (1 + r/m)^(-m t), with log1p keeping precision for small rates: 4 % semi-annual
      // over one year gives 1 / 1.02^2, about 0.9612.
      return std::exp(-m * t * std::log1p(r / m));
    }
  }
}

double rateFromDiscount(int compounding, double df, double t) {
  switch (compounding) {
    case kCompContinuous:
      return -std::log(df) / t;
    case kCompSimple:
      return std::expm1(-std::log(df)) / t;
    case kCompDiscount:
      return (1.0 - df) / t;
    default: {
      double m = compoundingPerYear(compounding);
      return m * std::expm1(-std::log(df) / (m * t));
    }
  }
}

}  // namespace kvfin::analytics
