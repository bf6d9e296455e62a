// What the engine keeps between calls (the last calendar read, a swap's schedules, a curve
// build's schedules and fit) must never answer for inputs that changed, even in place; and the fast paths of discount-table lookups
// and shifted curves must agree with the plain definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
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

// A curve market whose swaps pay on a holiday-sensitive schedule.
struct CurveMarket {
  Table dep{1, 3, 1, 6}, fut{1, 2, 1, 6}, swp{1, 5, 1, 10}, hols{1, 2};
  int bootSwap = 1, bootIntrp = 3, methodGen = 2, minYears = 0, extend = 1, tableType = 1;
  CurveMarket() {
    const double deps[3][2] = {{day(2026, 3, 17), 0.043}, {day(2026, 4, 10), 0.0435}, {day(2026, 6, 10), 0.044}};
    for (long r = 1; r <= 3; ++r) {
      const double row[6] = {0, deps[r - 1][0], deps[r - 1][1], 7, 2, 1};
      for (long c = 1; c <= 6; ++c) dep(r, c) = row[c - 1];
    }
    const double futs[2][3] = {{day(2026, 6, 17), day(2026, 9, 17), 0.044}, {day(2026, 9, 16), day(2026, 12, 16), 0.0425}};
    for (long r = 1; r <= 2; ++r) {
      const double row[6] = {futs[r - 1][0], futs[r - 1][1], futs[r - 1][2], 7, 2, 1};
      for (long c = 1; c <= 6; ++c) fut(r, c) = row[c - 1];
    }
    const int years[5] = {2, 3, 5, 10, 20};
    const double rates[5] = {0.041, 0.039, 0.0385, 0.0405, 0.044};
    for (long r = 1; r <= 5; ++r) {
      const double row[10] = {kValue, static_cast<double>(addMonths(static_cast<long>(kValue), 12L * years[r - 1])),
                              rates[r - 1], 2, 4, 2, 1, 0, 3, 2};
      for (long c = 1; c <= 10; ++c) swp(r, c) = row[c - 1];
    }
    hols(1) = day(2026, 12, 25);
    hols(2) = day(2040, 1, 2);
  }
  std::int16_t build(Table& out) const {
    return FunctionObject().SwapCurve(kValue, dep, fut, swp, static_cast<std::int16_t>(bootSwap),
                                      static_cast<std::int16_t>(bootIntrp), 2, 2, 2, hols,
                                      static_cast<std::int16_t>(methodGen), static_cast<std::int16_t>(minYears),
                                      static_cast<std::int16_t>(extend), 0.0, 1,
                                      static_cast<std::int16_t>(tableType), out);
  }
};

// Each build after a change, made where the engine keeps the last builds, must give exactly
// the table (or status) of the same build on a thread that has kept nothing.
TEST(AnalyticsReuse, CurveBuildsFollowEveryChangedInput) {
  struct Step { const char* what; void (*change)(CurveMarket&); };
  const Step steps[] = {
      {"as built", [](CurveMarket&) {}},
      {"a deposit rate down", [](CurveMarket& m) { m.dep(2, 3) -= 0.0001; }},
      {"and back", [](CurveMarket& m) { m.dep(2, 3) += 0.0001; }},
      {"a future's rate up", [](CurveMarket& m) { m.fut(2, 3) += 0.0001; }},
      {"a swap rate down", [](CurveMarket& m) { m.swp(4, 3) -= 0.0001; }},
      {"the last swap rate down", [](CurveMarket& m) { m.swp(5, 3) -= 0.0001; }},
      {"a swap maturity moved", [](CurveMarket& m) { m.swp(4, 2) += 31; }},
      {"a holiday on a coupon date", [](CurveMarket& m) { m.hols(2) = day(2028, 3, 10); }},
      {"a swap's frequency", [](CurveMarket& m) { m.swp(3, 4) = 1; }},
      {"backward schedules", [](CurveMarket& m) { m.methodGen = 1; }},
      {"a deposit left out", [](CurveMarket& m) { m.dep(2, 6) = 0; }},
      {"a blank swap row", [](CurveMarket& m) { for (long c = 1; c <= 10; ++c) m.swp(2, c) = 0; }},
      {"a swap rate that fits nothing", [](CurveMarket& m) { m.swp(3, 3) = -30; }},
      {"then a fitting one", [](CurveMarket& m) { m.swp(3, 3) = 0.0386; }},
      {"extended at a flat zero rate", [](CurveMarket& m) { m.minYears = 30; m.extend = 2; }},
      {"linear forwards", [](CurveMarket& m) { m.bootSwap = 3; }},
      {"a swap rate down", [](CurveMarket& m) { m.swp(4, 3) -= 0.0001; }},
      {"linear zero rates", [](CurveMarket& m) { m.bootSwap = 2; m.bootIntrp = 2; }},
      {"a deposit rate up", [](CurveMarket& m) { m.dep(3, 3) += 0.0001; }},
      {"linear discount factors, daily rows", [](CurveMarket& m) { m.bootIntrp = 1; m.tableType = 3; }},
      {"a swap rate up", [](CurveMarket& m) { m.swp(5, 3) += 0.0001; }},
  };
  CurveMarket m;
  for (const Step& s : steps) {
    s.change(m);
    Table ours, fresh;
    const std::int16_t status = m.build(ours);
    std::int16_t freshStatus = -1;
    std::thread([&] { freshStatus = m.build(fresh); }).join();
    ASSERT_EQ(status, freshStatus) << s.what;
    ASSERT_EQ(ours.size(), fresh.size()) << s.what;
    for (std::size_t i = 0; i < ours.size(); ++i)
      ASSERT_EQ(ours.data()[i], fresh.data()[i]) << s.what << ", cell " << i;
  }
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
