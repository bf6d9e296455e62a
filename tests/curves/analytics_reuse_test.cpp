// What the engine keeps between calls (the last calendar read, a swap's schedules) must never
// answer for inputs that changed, even in place; and the fast paths of discount-table lookups
// and shifted curves must agree with the plain definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/analytics/dates.h"
#include "curves/analytics/discount_table.h"
#include "curves/analytics/function_object.h"

using kvfin::IntTable;
using kvfin::Table;
using namespace kvfin::analytics;

namespace {

double day(int y, int m, int d) { return static_cast<double>(dayFromYmd(y, m, d)); }
const double kValue = day(2026, 3, 10);

TEST(AnalyticsReuse, CalendarChangedInPlaceIsReadAgain) {
  FunctionObject fo;
  Table hols(1, 2);
  hols(1) = day(2026, 3, 16);  // the Monday after Friday 13 March
  hols(2) = day(2030, 1, 1);
  struct Step { double first, second; int status; double expected; };
  const Step steps[] = {
      {day(2026, 3, 16), day(2030, 1, 1), 0, day(2026, 3, 17)},
      {day(2026, 3, 17), day(2030, 1, 1), 0, day(2026, 3, 16)},  // same table, new contents
      {day(2031, 1, 1), day(2026, 3, 16), 0, day(2026, 3, 17)},  // unsorted
      {day(2031, 1, 1), day(2026, 3, 17), 0, day(2026, 3, 16)},
      {day(2026, 3, 16) + 0.5, day(2030, 1, 1), 0, day(2026, 3, 17)},  // names the whole day
      {-5.5, day(2026, 3, 16), 0, day(2026, 3, 17)},
      {day(2026, 3, 16), 5e6, 0, day(2026, 3, 17)},              // days spanning millennia
      {day(2026, 3, 17), 1e300, 0, day(2026, 3, 16)},
      {std::nan(""), day(2026, 3, 16), 2, 0},                    // bad calendar, then good again
      {day(2026, 3, 16), day(2030, 1, 1), 0, day(2026, 3, 17)},
  };
  for (const Step& s : steps) {
    hols(1) = s.first;
    hols(2) = s.second;
    for (int repeat = 0; repeat < 2; ++repeat) {
      double out = 0;
      ASSERT_EQ(fo.DateRoll(day(2026, 3, 13), 1, 1, 1, hols, out), s.status) << s.first;
      if (s.status == 0) {
        EXPECT_EQ(out, s.expected) << s.first << " repeat " << repeat;
      }
    }
  }
  // The same days down the first column of a two-dimensional table.
  Table wide(1, 2, 1, 3);
  wide(1, 1) = day(2026, 3, 17);
  wide(2, 1) = day(2026, 3, 16);
  wide(1, 2) = wide(2, 2) = day(2026, 3, 18);
  double out = 0;
  ASSERT_EQ(fo.DateRoll(day(2026, 3, 13), 1, 1, 1, wide, out), 0);
  EXPECT_EQ(out, day(2026, 3, 18));
}

// A flat 4% continuously compounded curve, one row a day for twelve years.
Table flatCurve() {
  Table c(1, 12 * 365 + 1, 1, 2);
  for (long r = 1; r <= c.ubound(1); ++r) {
    c(r, 1) = kValue + static_cast<double>(r - 1);
    c(r, 2) = std::exp(-0.04 * static_cast<double>(r - 1) / 365.0);
  }
  return c;
}

struct Swap {
  Table curve = flatCurve(), row{1, 1, 1, 6}, resets{1, 1, 1, 2};
  IntTable sel{1, 9};
  Swap() {
    row(1, 1) = day(2035, 12, 3);
    row(1, 2) = day(2025, 12, 3);
    resets(1, 1) = day(2026, 3, 3);
    resets(1, 2) = 0.0431;
    for (long i = 1; i <= 9; ++i) sel(i) = static_cast<std::int16_t>(i);
  }
  std::vector<double> value(const Table& fixedHols, const Table& floatHols) const {
    Table out(1, 1, 1, 1);
    EXPECT_EQ(FunctionObject().SwapValue(kValue, row, 1, 1.0, 1, 0.04, 1e7, 1, 4, fixedHols, 4, curve, 0.001,
                                         1.0, 1e7, 3, 2, floatHols, 4, curve, curve, 2, 0, resets, 1, 1, sel, out),
              0);
    std::vector<double> v;
    for (long i = 1; i <= out.ubound(1); ++i) v.push_back(out(i, 1));
    return v;
  }
};

TEST(AnalyticsReuse, SwapValueFollowsItsCalendarsAndDates) {
  Swap s;
  Table hols(1, 1);
  hols(1) = day(2040, 1, 2);
  const auto before = s.value(hols, hols);
  // A holiday on the payment date of Friday 3 December 2027 moves both legs' dates.
  hols(1) = day(2027, 12, 3);
  const auto moved = s.value(hols, hols);
  EXPECT_NE(moved[0], before[0]);
  Table copy = hols;  // another table holding the same days answers the same
  Table far(1, 1);
  far(1) = day(2040, 1, 2);
  EXPECT_EQ(s.value(copy, far), s.value(copy, far));
  EXPECT_EQ(s.value(copy, copy), moved);
  // Each leg reads its own calendar: the holiday on one leg only lies between the two.
  const auto fixedOnly = s.value(hols, far), floatOnly = s.value(far, hols);
  EXPECT_NE(fixedOnly[0], moved[0]);
  EXPECT_NE(floatOnly[0], moved[0]);
  EXPECT_NE(fixedOnly[0], floatOnly[0]);
  // Other dates in between, then the first inputs again: the first results, exactly.
  s.row(1, 1) = day(2033, 12, 3);
  EXPECT_NE(s.value(hols, hols)[0], moved[0]);
  s.row(1, 1) = day(2035, 12, 3);
  hols(1) = day(2040, 1, 2);
  EXPECT_EQ(s.value(hols, hols), before);
}

TEST(AnalyticsDiscountTable, LookupMatchesAScanOfTheRows) {
  const double offsets[] = {0, 1, 7, 30, 31, 90, 365, 366, 1000, 3650};
  Table pillars(1, 12, 1, 2);  // two zero rows at the end, as a filtered table has
  for (long r = 1; r <= 10; ++r) {
    pillars(r, 1) = kValue + offsets[r - 1];
    pillars(r, 2) = std::exp(-0.03 * offsets[r - 1] / 365.0 - 1e-6 * r * r);
  }
  Table daily = flatCurve();
  for (const Table* t : {&pillars, &daily}) {
    DiscountTable d;
    ASSERT_EQ(d.open(*t, kLinearDiscount), 0);
    long rows = 1;
    while (rows < t->ubound(1) && (*t)(rows + 1, 1) != 0.0) ++rows;
    for (long k = 1; k <= 5000; ++k) {
      const double x = kValue + static_cast<double>(k);
      long lo = 1;  // the last row at or before x, kept one short of the last row
      while (lo + 1 < rows && (*t)(lo + 1, 1) <= x) ++lo;
      const double base = (*t)(1, 2);  // factors are read relative to the first row's
      const double d0 = (*t)(lo, 1), d1 = (*t)(lo + 1, 1);
      const double p0 = (*t)(lo, 2) / base, p1 = (*t)(lo + 1, 2) / base;
      const double w = (x - d0) / (d1 - d0);
      const double expected = x > d1 ? p0 * std::exp(w * std::log(p1 / p0)) : p0 + (p1 - p0) * w;
      ASSERT_EQ(d.at(static_cast<long>(x)), expected) << "day " << k << " of " << rows << " rows";
    }
  }
}

TEST(AnalyticsDiscountTable, ShiftedFactorsAgreeWithTheRateRoute) {
  Table curve = flatCurve();
  DiscountTable plain, shifted;
  ASSERT_EQ(plain.open(curve, kLinearDiscount), 0);
  ASSERT_EQ(shifted.open(curve, kLinearDiscount), 0);
  for (int compounding = kCompAnnual; compounding <= kCompDiscount; ++compounding)
    for (double shift : {1e-4, 0.03})  // a large shift takes the general route
      for (long k : {0L, 1L, 30L, 365L, 3650L, 4380L, 9000L}) {
        const long d = static_cast<long>(kValue) + k;
        double up = 0, down = 0;
        plain.shifted(d, plain.at(d), shift, compounding, up, down);
        shifted.setShift(shift, compounding);
        const double expectedUp = shifted.at(d);
        shifted.setShift(-shift, compounding);
        const double expectedDown = shifted.at(d);
        EXPECT_NEAR(up, expectedUp, 2e-15) << compounding << " " << shift << " " << k;
        EXPECT_NEAR(down, expectedDown, 2e-15) << compounding << " " << shift << " " << k;
      }
}

}  // namespace
