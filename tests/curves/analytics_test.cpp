// Closed-form checks of the analytics engine: day counts, the rules QuantLib has no twin for,
// curve repricing under every method and code, bad input, forward rates and the valuation's
// sensitivities against its own finite differences.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "curves/analytics/bootstrap.h"
#include "curves/analytics/curve.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/discount_table.h"
#include "curves/analytics/day_count.h"
#include "curves/analytics/function_object.h"
#include "curves/analytics/rates.h"

using kvfin::IntTable;
using kvfin::Table;
using namespace kvfin::analytics;

namespace {

// Tables hold dates as doubles. A whole day number is exact in a double, so the tests may compare
// dates with EXPECT_EQ.
double day(int y, int m, int d) { return static_cast<double>(dayFromYmd(y, m, d)); }
const double kValue = day(2026, 3, 10);

// Each code is pinned by a count done by hand. Code 3 splits the period at the year end: 184 days
// of 2027 over 365 plus 182 days of 2028 over 366. Codes 4 and 5 differ on an end date of 31: from
// 15 January to 31 March code 4 keeps the 31 and gives 60 + 16 = 76 days, while code 5 reads it as
// 30 and gives 75. Code 4 does read 31 as 30 when the start day is 30 or 31, hence 60 days in both
// of those rows.
TEST(AnalyticsDayCount, YearFractions) {
  struct Case { int code; int y1, m1, d1, y2, m2, d2; double expected; };
  const Case cases[] = {
      {1, 2026, 1, 1, 2027, 1, 1, 365.0 / 365},  {2, 2026, 1, 1, 2026, 7, 1, 181.0 / 360},
      {3, 2027, 7, 1, 2028, 7, 1, 184.0 / 365 + 182.0 / 366},
      {4, 2026, 1, 31, 2026, 3, 31, 60.0 / 360}, {4, 2026, 1, 30, 2026, 3, 31, 60.0 / 360},
      {4, 2026, 1, 15, 2026, 3, 31, 76.0 / 360}, {5, 2026, 1, 15, 2026, 3, 31, 75.0 / 360},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(yearFraction(c.code, dayFromYmd(c.y1, c.m1, c.d1), dayFromYmd(c.y2, c.m2, c.d2)),
                c.expected, 1e-15) << "code " << c.code;
}

// The holiday table is empty, so weekends alone decide what a business day is. Unit 4 counts
// months and unit 1 business days: Friday 13 March plus one gives Monday 16 March, and minus one
// from that Monday gives the Friday back. Rule 5 answers 28 February 2026 although it is a
// Saturday.
TEST(AnalyticsDateRoll, RulesWithoutAPeer) {
  FunctionObject fo;
  Table none;
  struct Case { double from; int count, unit, rule; double expected; };
  const Case cases[] = {
      {day(2027, 2, 28), 12, 4, 11, day(2028, 2, 28)},  // no leap day at month end
      {day(2028, 2, 28), 1, 4, 11, day(2028, 3, 31)},   // 28 February counts as month end
      {day(2028, 1, 31), 1, 4, 11, day(2028, 2, 28)},
      {day(2026, 1, 31), 1, 4, 5, day(2026, 2, 28)},    // calendar month end, unadjusted
      {day(2026, 2, 28), 1, 4, 5, day(2026, 3, 31)},
      {day(2026, 3, 10), 3, 4, 10, day(2026, 6, 17)},   // third Wednesday
      {day(2026, 3, 10), 3, 4, 8, day(2026, 6, 15)},    // two business days before it
      {day(2026, 3, 14), 0, 1, 2, day(2026, 3, 16)},    // count 0 applies the rule
      {day(2026, 3, 13), 1, 1, 1, day(2026, 3, 16)},    // business days skip the weekend
      {day(2026, 3, 16), -1, 1, 1, day(2026, 3, 13)},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a call which returned 0 without writing its result cannot pass
    // on the date of the row before.
    double out = 0;
    ASSERT_EQ(fo.DateRoll(c.from, static_cast<std::int16_t>(c.count),
                          static_cast<std::int16_t>(c.unit), static_cast<std::int16_t>(c.rule), none, out), 0);
    EXPECT_EQ(out, c.expected) << "rule " << c.rule << " unit " << c.unit;
  }
}

TEST(AnalyticsDateRoll, BadCodesAnswerAStatus) {
  FunctionObject fo;
  Table none, nanHoliday(1, 1);
  // NaN compares unequal to every date, itself included, so a lookup would just miss it. The roll
  // has to refuse such a holiday list instead.
  nanHoliday(1) = std::numeric_limits<double>::quiet_NaN();
  // The value -1 marks the output as not written. The last check finds it still there after six
  // failed calls, so a failed roll leaves the caller's date alone.
  double out = -1;
  EXPECT_NE(fo.DateRoll(kValue, 3, 0, 4, none, out), 0);   // unit 0
  EXPECT_NE(fo.DateRoll(kValue, 3, 2, 4, none, out), 0);   // unknown unit
  EXPECT_NE(fo.DateRoll(kValue, 3, 4, 12, none, out), 0);  // unknown rule
  EXPECT_NE(fo.DateRoll(std::nan(""), 3, 4, 4, none, out), 0);
  EXPECT_NE(fo.DateRoll(kValue, 3, 4, 4, nanHoliday, out), 0);
  // Three months on from 1 December 9999 falls in the year 10000, beyond four-digit years, and
  // must come back as a status.
  EXPECT_NE(fo.DateRoll(day(9999, 12, 1), 3, 4, 4, none, out), 0);
  EXPECT_EQ(out, -1);
}

TEST(AnalyticsFlowDates, StubsAndLayout) {
  FunctionObject fo;
  Table none, out;
  // Backward from 15 June 2031 with a first coupon: a short front stub to it.
  ASSERT_EQ(fo.FlowDates(0, day(2031, 6, 15), day(2026, 3, 10), day(2026, 6, 15), 0, 2, none, 1, 1, 1, 1, 2, 2, out), 0);
  // One stub from 10 March to 15 June 2026 and ten half-years up to 15 June 2031 make eleven rows.
  // This is an ASSERT because the checks below read up to row 11.
  ASSERT_EQ(out.ubound(1), 11);
  // In layout 2 column 1 is the period start, column 2 its end and column 5 the stub flag. The
  // second row starts on the day the first one ends.
  EXPECT_EQ(out(1, 1), day(2026, 3, 10));
  EXPECT_EQ(out(1, 2), day(2026, 6, 15));
  EXPECT_EQ(out(1, 5), 1.0);  // stub
  EXPECT_EQ(out(2, 1), day(2026, 6, 15));
  EXPECT_EQ(out(2, 5), 0.0);
  EXPECT_EQ(out(11, 2), day(2031, 6, 15));
  // Layout 1: the accrual starts only; the settlement date drops periods already paid.
  ASSERT_EQ(fo.FlowDates(day(2027, 1, 1), day(2031, 6, 15), day(2026, 3, 10), day(2026, 6, 15), 0, 2, none, 1, 1, 1, 1, 2, 1, out), 0);
  EXPECT_EQ(out.ubound(2), 1);
  // Settlement on 1 January 2027 drops the stub and the half-year ending on 15 December 2026, so
  // the first row left starts on that December day.
  EXPECT_EQ(out(1, 1), day(2026, 12, 15));
  EXPECT_NE(fo.FlowDates(0, day(2026, 1, 1), day(2026, 3, 10), 0, 0, 2, none, 1, 1, 1, 1, 2, 2, out), 0);
  // The table of the last good call was still in out, so this shows that a failure erases the
  // output and leaves no stale dates behind.
  EXPECT_FALSE(out.allocated());
  EXPECT_NE(fo.FlowDates(0, day(2031, 1, 1), day(2026, 3, 10), 0, 0, 2, none, 1, 3, 1, 1, 2, 2, out), 0);
}

// A deposit, futures and swap market with every row valid.
struct Market {
  // The bounds are given as first and last row, then first and last column, all counted from 1.
  // The holiday table stays without elements.
  Table dep{1, 3, 1, 6}, fut{1, 4, 1, 6}, swp{1, 6, 1, 10}, hols;
  Market(bool futures = true) {
    const double deps[3][2] = {{day(2026, 3, 17), 0.043}, {day(2026, 4, 10), 0.0435}, {day(2026, 6, 10), 0.044}};
    for (long r = 1; r <= 3; ++r) {
      // The columns are start, maturity, rate, a code, the day count and the inclusion flag. The
      // bad-input test spoils them by these positions.
      double row[6] = {0, deps[r - 1][0], deps[r - 1][1], 7, 2, 1};
      for (long c = 1; c <= 6; ++c) dep(r, c) = row[c - 1];
    }
    // The contract periods do not join exactly. The first ends on 17 September, a day after the
    // second starts, and the third ends on 16 March, a day before the fourth starts, so the build
    // meets both an overlap and a gap.
    const double futs[4][3] = {{day(2026, 6, 17), day(2026, 9, 17), 0.044}, {day(2026, 9, 16), day(2026, 12, 16), 0.0425},
                               {day(2026, 12, 16), day(2027, 3, 16), 0.041}, {day(2027, 3, 17), day(2027, 6, 17), 0.0405}};
    if (futures) {
      for (long r = 1; r <= 4; ++r) {
        double row[6] = {futs[r - 1][0], futs[r - 1][1], futs[r - 1][2], 7, 2, 1};
        for (long c = 1; c <= 6; ++c) fut(r, c) = row[c - 1];
      }
    } else {
      // Row bounds of 0 to 0 leave the six columns in place but no row 1, so the upper bound
      // counts zero contracts.
      fut.redim(0, 0, 1, 6);
    }
    const int years[6] = {2, 3, 5, 10, 20, 30};
    // The rates fall up to 5 years, rise up to 20 and fall again at 30, so the bootstrap has to
    // bend both ways.
    const double rates[6] = {0.041, 0.039, 0.0385, 0.0405, 0.044, 0.0425};
    for (long r = 1; r <= 6; ++r) {
      // Maturities are whole years from the value date: 24 months give 10 March 2028 for the first
      // swap. Column 5 is the fixed leg's day count, and columns 9 and 10 are the floating leg's
      // frequency and day count.
      double row[10] = {kValue, static_cast<double>(addMonths(static_cast<long>(kValue), 12L * years[r - 1])),
                        rates[r - 1], 2, 4, 2, 1, 0, 3, 2};
      for (long c = 1; c <= 10; ++c) swp(r, c) = row[c - 1];
    }
  }
  // The argument order here is not that of SwapCurve: tableType stands before method but is passed
  // on last. The defaults ask for daily rows, no minimum length and no spread. Codes come in as
  // int so that tests can loop over them, and are narrowed at the call.
  std::int16_t build(Table& out, int s = 5, int i = 3, int splice = 2, int comp = 2, int acc = 2,
                     int tableType = 3, int method = 2, int minYears = 0, int extend = 1,
                     double sprd = 0, int sprdType = 1) const {
    return FunctionObject().SwapCurve(kValue, dep, fut, swp, static_cast<std::int16_t>(s),
                                      static_cast<std::int16_t>(i), static_cast<std::int16_t>(splice),
                                      static_cast<std::int16_t>(comp), static_cast<std::int16_t>(acc), hols,
                                      static_cast<std::int16_t>(method), static_cast<std::int16_t>(minYears),
                                      static_cast<std::int16_t>(extend), sprd, static_cast<std::int16_t>(sprdType),
                                      static_cast<std::int16_t>(tableType), out);
  }
};

// The loops build 2 x 5 x 3 x 2 x 2 = 120 curves, with the splice code varied even when there are
// no futures to splice.
TEST(AnalyticsBootstrap, EveryMethodRepricesItsInstruments) {
  for (bool futures : {false, true}) {
    Market m(futures);
    for (int s = 1; s <= 5; ++s)
      for (int i = 1; i <= 3; ++i)
        for (int splice = 1; splice <= 2; ++splice)
          for (int method = 1; method <= 2; ++method) {
            Table out;
            ASSERT_EQ(m.build(out, s, i, splice, 2, 2, 3, method), 0)
                << "S " << s << " I " << i << " F " << splice << " futures " << futures;
            // The error belongs to the most recent build, so it has to be read before the next
            // call of m.build.
            EXPECT_LT(lastBuildRepricingError(), 1e-12);
            // Rows from the value date, one a day, discount factors falling and positive.
            EXPECT_EQ(out(1, 1), kValue);
            EXPECT_EQ(out(1, 2), 1.0);
            // All market rates are positive, so each factor must be strictly below the one before.
            // ASSERT stops at the first bad row; a broken 30-year curve would otherwise report
            // close to 11,000 of them.
            for (long r = 2; r <= out.ubound(1); ++r) {
              ASSERT_EQ(out(r, 1), out(r - 1, 1) + 1);
              ASSERT_GT(out(r, 2), 0.0);
              ASSERT_LT(out(r, 2), out(r - 1, 2)) << "S " << s << " I " << i << " row " << r;
            }
          }
  }
}

TEST(AnalyticsBootstrap, ZeroColumnsFollowTheCompoundingCode) {
  Market m;
  for (int comp = 1; comp <= 8; ++comp)
    for (int acc = 1; acc <= 5; ++acc) {
      Table out;
      ASSERT_EQ(m.build(out, 5, 3, 2, comp, acc, 2), 0);
      // Table type 2 has four columns: date, discount factor, zero rate from the value date and
      // forward rate from the day before. Each rate is turned back into a discount factor with the
      // same codes, so one check serves all 40 pairs of compounding and day count.
      ASSERT_EQ(out.ubound(2), 4);
      // Row 1 is the value date, where no time has passed and no earlier row exists, so there is
      // no rate to check.
      for (long r = 2; r <= out.ubound(1); ++r) {
        long d = static_cast<long>(out(r, 1));
        double t = yearFraction(acc, static_cast<long>(kValue), d);
        EXPECT_NEAR(discountFromRate(comp, out(r, 3), t), out(r, 2), 1e-13) << comp << "/" << acc;
        double tf = yearFraction(acc, static_cast<long>(out(r - 1, 1)), d);
        EXPECT_NEAR(discountFromRate(comp, out(r, 4), tf), out(r, 2) / out(r - 1, 2), 1e-13);
      }
    }
}

TEST(AnalyticsBootstrap, TableTypesExtensionAndSpread) {
  Market m;
  Table pillars, daily, extended, shifted, quoted;
  ASSERT_EQ(m.build(pillars, 5, 3, 2, 2, 2, 1), 0);
  ASSERT_EQ(m.build(daily, 5, 3, 2, 2, 2, 3), 0);
  EXPECT_EQ(pillars.ubound(2), 2);
  // A pillar n days after the value date sits in daily row n + 1, because row 1 is the value date
  // itself.
  for (long r = 1; r <= pillars.ubound(1); ++r)
    EXPECT_DOUBLE_EQ(pillars(r, 2), daily(static_cast<long>(pillars(r, 1) - kValue) + 1, 2));
  // The longest swap ends at 30 years, so a minimum of 40 must add a last pillar at 480 months.
  ASSERT_EQ(m.build(extended, 5, 3, 2, 2, 2, 1, 2, 40, 1), 0);
  EXPECT_EQ(extended(extended.ubound(1), 1), static_cast<double>(addMonths(static_cast<long>(kValue), 480)));
  ASSERT_EQ(m.build(shifted, 5, 3, 2, 2, 2, 1, 2, 0, 1, 0.001, 1), 0);
  // Spread type 1 raises the continuously compounded zero rate on days over 365. At one year a
  // spread of 0.001 multiplies the discount factor by exp(-0.001), about 0.9990005.
  for (long r = 2; r <= shifted.ubound(1); ++r) {
    double t = (shifted(r, 1) - kValue) / 365.0;
    EXPECT_NEAR(shifted(r, 2), pillars(r, 2) * std::exp(-0.001 * t), 1e-14);
  }
  ASSERT_EQ(m.build(quoted, 5, 3, 2, 2, 2, 1, 2, 0, 1, 0.001, 2), 0);
  // For spread type 2 just the direction is checked: a higher rate must lower the last discount
  // factor.
  EXPECT_LT(quoted(quoted.ubound(1), 2), pillars(pillars.ubound(1), 2));
}

// Daily rows are stepped from day to day inside a segment; they must match the pillar table
// read with one exp a day by the same interpolation, also beyond the last pillar (both
// extensions) and under a shift of the zero curve.
TEST(AnalyticsBootstrap, DailyRowsMatchTheCurveBetweenPillars) {
  struct Case { int bootSwap, bootIntrp, minYears, extend; double sprd; };
  const Case cases[] = {
      {1, 3, 0, 1, 0.0}, {1, 3, 45, 1, 0.0}, {1, 3, 45, 2, 0.0}, {1, 3, 45, 1, 0.003},
      {2, 1, 0, 1, 0.0},  // discount factors linear between every pillar
  };
  for (bool futures : {false, true}) {
    Market m(futures);
    for (const Case& c : cases) {
      Table pillars, daily;
      ASSERT_EQ(m.build(pillars, c.bootSwap, c.bootIntrp, 2, 2, 2, 1, 2, c.minYears, c.extend, c.sprd), 0);
      ASSERT_EQ(m.build(daily, c.bootSwap, c.bootIntrp, 2, 2, 2, 3, 2, c.minYears, c.extend, c.sprd), 0);
      // If the daily table ran on further, its last rows would be checked against the reader's own
      // continuation past the pillars and not against the built curve.
      ASSERT_EQ(daily(daily.ubound(1), 1), pillars(pillars.ubound(1), 1));
      DiscountTable reference;
      // The reader has to interpolate as the build did: code 1 is linear in the discount factor,
      // code 3 linear in its logarithm.
      ASSERT_EQ(reference.open(pillars, c.bootIntrp == 1 ? kLinearDiscount : kExponential), kOk);
      double worst = 0;
      for (long r = 1; r <= daily.ubound(1); ++r) {
        ASSERT_EQ(daily(r, 1), kValue + static_cast<double>(r - 1));
        double expected = reference.at(static_cast<long>(daily(r, 1)));
        // The error is relative because discount factors shrink with time. At 45 years and about
        // 4.25% one is near 0.15, where the same absolute bound would be several times looser.
        worst = std::max(worst, std::fabs(daily(r, 2) / expected - 1.0));
      }
      EXPECT_LT(worst, 1e-13) << "S " << c.bootSwap << " I " << c.bootIntrp << " years " << c.minYears
                              << " extension " << c.extend << " spread " << c.sprd;
    }
  }
}

// Daily rows straight from a curve of each segment kind, beside one exp a row of its -ln DF:
// a steep and a negative forward (changes too large for the series over a block), both
// extensions past the last node, a shift, and rows of two and of four columns.
TEST(AnalyticsCurve, DailyRowsMatchOneExpARow) {
  const Segment kinds[] = {Segment::LinearDiscount, Segment::LinearZero, Segment::LogLinear,
                           Segment::LinearForward, Segment::MonotoneConvex};
  const long nodeDays[] = {7, 40, 200, 731, 1826, 3653, 7305};
  const double forwards[] = {0.03, 0.045, -0.004, 0.35, 0.05, 0.041, 0.02};
  const long lastDay = 7305 + 400;
  for (Segment kind : kinds)
    for (int extension : {kExtendForward, kExtendZero})
      for (double shift : {0.0, 0.002})
        for (std::size_t stride : {2u, 4u}) {
          Curve c;
          c.reset(7, extension);
          // The curve is filled in a fixed order: reset with the node count, nodes by rising time,
          // one value for each segment, then finish. Segments are numbered from 1, hence i + 1 in
          // setSegment.
          for (long d : nodeDays) c.addNode(static_cast<double>(d) / 365.0, kind);
          for (std::size_t i = 0; i < 7; ++i) c.setSegment(i + 1, forwards[i], nullptr);
          c.finish();
          // Day 0 has a row too, hence lastDay + 1 rows. The fill of -1 makes a row that was never
          // written fail the date check.
          std::vector<double> rows(stride * static_cast<std::size_t>(lastDay + 1), -1.0);
          ASSERT_TRUE(c.dailyDiscounts(lastDay, 1000.0, shift, rows.data(), stride));
          double worst = 0;
          for (long d = 0; d <= lastDay; ++d) {
            const double* row = &rows[static_cast<std::size_t>(d) * stride];
            ASSERT_EQ(row[0], 1000.0 + static_cast<double>(d));
            const double t = static_cast<double>(d) / 365.0;
            // logDiscount returns -ln DF, so a shift of the zero curve adds shift * t to it. A
            // shift of 0.002 at ten years scales the factor by exp(-0.02).
            worst = std::max(worst, std::fabs(row[1] / std::exp(-(c.logDiscount(t) + shift * t)) - 1.0));
          }
          EXPECT_LT(worst, 1e-13) << "kind " << static_cast<int>(kind) << " extension " << extension
                                  << " shift " << shift << " stride " << stride;
        }
}

TEST(AnalyticsBootstrap, BadInputAnswersAStatusAndNoTable) {
  struct Case { const char* what; void (*spoil)(Market&); };
  const Case cases[] = {
      {"swap rows out of order", [](Market& m) { std::swap(m.swp(2, 2), m.swp(3, 2)); }},
      {"deposit maturing before its start", [](Market& m) { m.dep(2, 1) = m.dep(2, 2) + 5; }},
      {"maturity before the value date", [](Market& m) { m.dep(1, 2) = kValue - 3; }},
      {"negative maturity", [](Market& m) { m.swp(1, 2) = -5; }},
      {"rate no discount factor fits", [](Market& m) { m.dep(1, 3) = -40.0; }},
      {"NaN rate", [](Market& m) { m.swp(3, 3) = std::nan(""); }},
      {"infinite date", [](Market& m) { m.fut(2, 2) = INFINITY; }},
      {"unknown day count", [](Market& m) { m.swp(1, 5) = 9; }},
      {"futures out of order", [](Market& m) { std::swap(m.fut(2, 2), m.fut(3, 2)); }},
      {"inclusion flag 3", [](Market& m) { m.dep(1, 6) = 3; }},
      {"no instruments", [](Market& m) { m.dep.erase(); m.fut.erase(); m.swp.erase(); }},
  };
  for (const Case& c : cases) {
    // Each fault gets a fresh market, so a case fails for its own reason and not for one left by
    // the case before.
    Market m;
    c.spoil(m);
    // The output starts with an element in it, so the check below proves that a failed build
    // erases it.
    Table out(1, 1, 1, 1);
    EXPECT_NE(m.build(out), 0) << c.what;
    EXPECT_FALSE(out.allocated()) << c.what;
  }
  Market m;
  Table out;
  // One code at a time is out of range: 6 for S, 0 for I, 0 for the splice, 9 for compounding and
  // 5 for the table type. The other codes keep values that build.
  EXPECT_NE(m.build(out, 6), 0);
  EXPECT_NE(m.build(out, 5, 0), 0);
  EXPECT_NE(m.build(out, 5, 3, 0), 0);
  EXPECT_NE(m.build(out, 5, 3, 2, 9), 0);
  EXPECT_NE(m.build(out, 5, 3, 2, 2, 2, 5), 0);
}

TEST(AnalyticsForwardRate, FlatCurveClosedForm) {
  // Discount factors of a flat 5% continuously compounded curve, with two trailing zero rows.
  Table df(1, 5, 1, 2);
  for (long r = 1; r <= 3; ++r) {
    df(r, 1) = kValue + 365.0 * (r - 1);
    df(r, 2) = std::exp(-0.05 * (r - 1));
  }
  double out = 0;
  FunctionObject fo;
  // The 365-day period runs from day 100 to day 465 and crosses the row at day 365, so both ends
  // are interpolated. The row count of 3 keeps the zero rows out.
  ASSERT_EQ(fo.ForwardRate(kValue + 100, kValue + 465, df, 3, 1, 6, 1.0, out), 0);
  EXPECT_NEAR(out, 0.05, 1e-14);
  // Code 7 is simple interest: over one year exp(0.05) - 1 is 5.127%, and the factor 100 makes it
  // 5.127. The tolerance is wider to match that scale.
  ASSERT_EQ(fo.ForwardRate(kValue + 100, kValue + 465, df, 3, 1, 7, 100.0, out), 0);
  EXPECT_NEAR(out, 100.0 * std::expm1(0.05), 1e-11);
  ASSERT_EQ(fo.ForwardRate(kValue + 730, kValue + 1095, df, 3, 1, 6, 1.0, out), 0);  // beyond: flat forward
  EXPECT_NEAR(out, 0.05, 1e-14);
  // The next three calls must fail: an empty period has no rate, a start before the first row has
  // no discount factor, and a count of 4 takes in a zero row.
  EXPECT_NE(fo.ForwardRate(kValue + 100, kValue + 100, df, 3, 1, 6, 1.0, out), 0);
  EXPECT_NE(fo.ForwardRate(kValue - 10, kValue + 100, df, 3, 1, 6, 1.0, out), 0);
  EXPECT_NE(fo.ForwardRate(kValue, kValue + 100, df, 4, 1, 6, 1.0, out), 0);
}

struct SwapCase {
  Table curve, row{1, 1, 1, 6}, none, resets{1, 2, 1, 2};
  IntTable sel{1, 9};
  double coupon = 0.04, margin = 0.001, notional = 10e6;
  // The swap began on 3 December 2025, so on the value date its quarterly floating period has run
  // since 3 March 2026. The resets hold a date and a rate for both periods started so far.
  SwapCase() {
    Market m(false);
    m.build(curve, 1, 3);
    row(1, 1) = day(2035, 12, 3);
    row(1, 2) = day(2025, 12, 3);
    resets(1, 1) = day(2025, 12, 3);
    resets(1, 2) = 0.042;
    resets(2, 1) = day(2026, 3, 3);
    resets(2, 2) = 0.0431;
    // Selecting codes 1 to 9 in order makes output row k the result with code k, which the tests
    // below rely on.
    for (long i = 1; i <= 9; ++i) sel(i) = static_cast<std::int16_t>(i);
  }
  // The sign goes on the fixed leg's notional alone, and the same curve is passed for both legs.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  Table value(const Table& c, double cpn, double mrg, double sign = 1, const Table* rs = nullptr) const {
    Table out(1, 1, 1, 1);
    EXPECT_EQ(FunctionObject().SwapValue(kValue, row, 1, 1.0, 1, cpn, sign * notional, 1, 4, none, 4, c,
                                         mrg, 1.0, notional, 3, 2, none, 4, c, c, 2, 0, rs ? *rs : resets, 1, 1, sel, out), 0);
    return out;
  }
};

// Here bp is a plain rate, so 1e-4 is one basis point. Each factor becomes a zero rate under
// compounding code 2, is moved and turned back. Row 1 stays as it is, since no time has passed
// there.
Table shiftedCurve(const Table& c, double bp) {
  Table s = c;
  for (long r = 2; r <= s.ubound(1); ++r) {
    double t = (s(r, 1) - kValue) / 365.0;
    s(r, 2) = discountFromRate(2, rateFromDiscount(2, s(r, 2), t) + bp, t);
  }
  return s;
}

// The engine's sensitivities are compared with full revaluations on curves moved by one basis
// point each way, so neither side reuses the other's formula.
TEST(AnalyticsSwapValue, ResultsAgreeWithTheirDefinitions) {
  SwapCase sc;
  Table r = sc.value(sc.curve, sc.coupon, sc.margin);
  double fv = r(1, 1);
  Table up = sc.value(shiftedCurve(sc.curve, 1e-4), sc.coupon, sc.margin);
  Table down = sc.value(shiftedCurve(sc.curve, -1e-4), sc.coupon, sc.margin);
  EXPECT_NEAR(r(3, 1), fv - r(2, 1), 1e-6);                         // faai
  EXPECT_NEAR(r(6, 1), up(1, 1) - fv, 1e-6);                       // bpv
  // A central difference: the two curves lie 2e-4 apart, and the result is per unit of notional
  // with the sign turned, so a value that falls as rates rise gives a positive number. The next
  // check divides the second difference by the bump squared, 1e-8.
  EXPECT_NEAR(r(7, 1), -(up(1, 1) - down(1, 1)) / 2e-4 / sc.notional, 1e-9);  // md
  EXPECT_NEAR(r(8, 1), (up(1, 1) - 2 * fv + down(1, 1)) / 1e-8 / sc.notional, 1e-3);
  EXPECT_NEAR(r(9, 1), sc.value(sc.curve, sc.coupon, sc.margin + 1e-4)(1, 1) - fv, 1e-6);
  // The par rate is checked by using it: as the coupon it must bring the value to zero. The par
  // spread is put through the same test as the margin.
  EXPECT_NEAR(sc.value(sc.curve, r(4, 1), sc.margin)(1, 1), 0.0, 1e-6);  // par rate
  EXPECT_NEAR(sc.value(sc.curve, sc.coupon, r(5, 1))(1, 1), 0.0, 1e-6);  // par spread
  // Accrued: fixed from 3 Dec 2025 (30/360: 97 days), floating from 3 Mar 2026 (7 days).
  double expectedAi = sc.notional * (0.04 * 97.0 / 360 - (0.0431 + 0.001) * 7.0 / 360);
  // The fixed leg accrues 0.04 * 97 / 360 and the floating leg 0.0441 * 7 / 360, which on 10
  // million leaves about 99,202.78.
  EXPECT_NEAR(r(2, 1), expectedAi, 1e-6);
  // Paying fixed turns every money result round.
  Table pay = sc.value(sc.curve, sc.coupon, sc.margin, -1);
  EXPECT_NEAR(pay(1, 1), -fv, 1e-6);
  // The par rate is a rate and not an amount, so it must not change sign with the notional.
  EXPECT_NEAR(pay(4, 1), r(4, 1), 1e-15);
}

TEST(AnalyticsSwapValue, StartedPeriodNeedsItsFixing) {
  SwapCase sc;
  Table noResets(1, 1, 1, 1);
  Table out(1, 1, 1, 1);
  // The swap has been running since December, and the single zero cell gives no fixing for the
  // current floating period, so the valuation has to refuse.
  EXPECT_NE(FunctionObject().SwapValue(kValue, sc.row, 1, 1.0, 1, 0.04, 1e7, 1, 4, sc.none, 4, sc.curve, 0, 1.0, 1e7,
                                       3, 2, sc.none, 4, sc.curve, sc.curve, 2, 0, noResets, 1, 1, sc.sel, out), 0);
  // A forward-starting swap values with one cell holding 0.
  Table fwd = sc.row;
  fwd(1, 2) = day(2026, 6, 10);
  fwd(1, 1) = day(2031, 6, 10);
  EXPECT_EQ(FunctionObject().SwapValue(kValue, fwd, 1, 1.0, 1, 0.04, 1e7, 1, 4, sc.none, 4, sc.curve, 0, 1.0, 1e7,
                                       3, 2, sc.none, 4, sc.curve, sc.curve, 2, 0, noResets, 1, 1, sc.sel, out), 0);
  EXPECT_EQ(out.ubound(1), 9);
  Table bad = sc.curve;
  // The first row stays good, so the NaN is met inside the table. It must come back as a status
  // and not as NaN results.
  for (long r = 2; r <= bad.ubound(1); ++r) bad(r, 2) = std::nan("");
  EXPECT_NE(FunctionObject().SwapValue(kValue, fwd, 1, 1.0, 1, 0.04, 1e7, 1, 4, sc.none, 4, bad, 0, 1.0, 1e7,
                                       3, 2, sc.none, 4, bad, bad, 2, 0, noResets, 1, 1, sc.sel, out), 0);
}

}  // namespace
