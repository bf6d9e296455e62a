// The analytics engine held against QuantLib on the same dates, holidays and instruments: date
// rolls, schedules, bootstrapped discount factors and swap values.
#include <gtest/gtest.h>

#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/america.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/vanillaswap.hpp>
#include <ql/math/interpolations/convexmonotoneinterpolation.hpp>
#include <ql/math/interpolations/loginterpolation.hpp>
#include <ql/pricingengines/swap/discountingswapengine.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/discountcurve.hpp>
#include <ql/termstructures/yield/piecewiseyieldcurve.hpp>
#include <ql/termstructures/yield/ratehelpers.hpp>
#include <ql/time/calendars/bespokecalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/imm.hpp>
#include <ql/time/schedule.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "curves/analytics/curve.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/function_object.h"

namespace ql = QuantLib;
using kvfin::Table;
using kvfin::IntTable;
using kvfin::analytics::dayFromYmd;
using kvfin::analytics::FunctionObject;

namespace {

// Casts with no offset, because both sides count days from the same origin; DayNumbersAgree checks
// that on one date. Serial 0 would be QuantLib's null date, so callers with an optional date test
// for 0 first.
ql::Date qlDate(long day) { return ql::Date(static_cast<ql::Date::serial_type>(day)); }
long ourDay(const ql::Date& d) { return static_cast<long>(d.serialNumber()); }

// Ten random weekday holidays a year, 2020 to 2075, in both calendars.
struct Calendars {
  // Zero-based, holding whole day numbers in ascending order without repeats.
  Table ours;
  ql::BespokeCalendar bespoke{"kvfin-test"};
  Calendars() {
    bespoke.addWeekend(ql::Saturday);
    bespoke.addWeekend(ql::Sunday);
    // The fixed seed gives the same holidays on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<double> days;
    for (int y = 2020; y <= 2075; ++y)
      for (int k = 0; k < 10; ++k) {
        // Days stop at 28 so that each draw is a valid date in any month, February included.
        long d = dayFromYmd(y, 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
        // The day number modulo 7 is 0 on a Saturday and 1 on a Sunday: 15 January 2026, a
        // Thursday, is 46037 and leaves 5. Weekend draws are dropped, so a year can end up with
        // fewer than ten holidays.
        if (d % 7 < 2) continue;
        days.push_back(static_cast<double>(d));
      }
    // Sorting has to come first, since unique only removes repeats that are next to each other.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    ours.redim(0, static_cast<long>(days.size()) - 1);
    for (std::size_t i = 0; i < days.size(); ++i) {
      ours(static_cast<long>(i)) = days[i];
      // Fed from the same cleaned list as our table, so the two calendars cannot drift apart.
      bespoke.addHoliday(qlDate(static_cast<long>(days[i])));
    }
  }
};
// Built on the first call and then shared by the tests and helpers here, so the markets, schedules
// and swaps see one set of holidays.
Calendars& calendars() {
  static Calendars c;
  return c;
}

// Pairs one of our roll rule codes with the QuantLib convention and end-of-month flag that should
// give the same dates.
struct RuleMap {
  int code;
  ql::BusinessDayConvention convention;
  bool eom;
};
// Order matters: the schedule test draws from the first four entries only, the ones without the
// end-of-month flag. Codes 8 and 10 are absent because they have no such pair; the date roll test
// builds their expected dates itself.
const RuleMap kRules[] = {{1, ql::Unadjusted, false},        {2, ql::Following, false},
                          {3, ql::Preceding, false},         {4, ql::ModifiedFollowing, false},
                          {5, ql::Unadjusted, true},         {6, ql::Following, true},
                          {7, ql::Preceding, true},          {9, ql::ModifiedFollowing, true}};

TEST(AnalyticsQuantLib, DayNumbersAgree) {
  // The other comparisons pass raw day numbers between the libraries, so if this fails their
  // failures say little.
  EXPECT_EQ(ourDay(ql::Date(15, ql::January, 2026)), dayFromYmd(2026, 1, 15));
}

TEST(AnalyticsQuantLib, DateRollsMatchBespokeCalendar) {
  auto& cal = calendars();
  FunctionObject fo;
  std::mt19937 rng(11);
  const ql::TimeUnit units[] = {ql::Days, ql::Weeks, ql::Months, ql::Years};
  // Our codes for the units above, index by index: 1 days, 3 weeks, 4 months, 5 years.
  const int unitCodes[] = {1, 3, 4, 5};
  // The largest count drawn for each unit, in either direction.
  const int spans[] = {30, 100, 60, 10};
  int checked = 0;
  for (int k = 0; k < 6000; ++k) {
    long d = dayFromYmd(2026, 1, 1) + static_cast<long>(rng() % 9000);
    // Month ends are the interesting case for the end-of-month rules.
    if (k % 3 == 0) d = kvfin::analytics::monthEnd(d) - static_cast<long>(rng() % 3);
    const RuleMap& r = kRules[rng() % 8];
    int u = static_cast<int>(rng() % 4);
    // Shifts an unsigned draw to a signed range: for days, the remainder by 61 is 0 to 60, and
    // taking off 30 gives -30 to 30. The cast to int comes before the subtraction, which would
    // otherwise wrap around in unsigned arithmetic.
    int n = static_cast<int>(rng() % (2 * spans[u] + 1)) - spans[u];
    double out = 0;
    ASSERT_EQ(fo.DateRoll(static_cast<double>(d), static_cast<std::int16_t>(n),
                          static_cast<std::int16_t>(unitCodes[u]), static_cast<std::int16_t>(r.code),
                          cal.ours, out), 0);
    // Under the unadjusted month-end rule this QuantLib moves month-end starts to the last
    // business day; EOM_NONE keeps calendar month ends and no calendar, so those are left out.
    if (r.code == 5 && (kvfin::analytics::isMonthEnd(d) || cal.bespoke.isEndOfMonth(qlDate(d))))
      continue;
    // For a count in days QuantLib steps over business days, while weeks, months and years move
    // the calendar date and then apply the convention, so both ways of rolling are covered.
    ql::Date expected = cal.bespoke.advance(qlDate(d), n, units[u], r.convention, r.eom);
    ASSERT_EQ(static_cast<long>(out), ourDay(expected))
        << "day " << d << " count " << n << " unit " << unitCodes[u] << " rule " << r.code;
    ++checked;
  }
  // The IMM rules: third Wednesday of the rolled month, then two business days back for 8.
  for (int k = 0; k < 1000; ++k) {
    long d = dayFromYmd(2026, 1, 1) + static_cast<long>(rng() % 9000);
    int n = static_cast<int>(rng() % 40);
    for (int rule : {8, 10}) {
      double out = 0;
      ASSERT_EQ(fo.DateRoll(static_cast<double>(d), static_cast<std::int16_t>(n), 4,
                            static_cast<std::int16_t>(rule), cal.ours, out), 0);
      // Only the month and year of this date are used, so it does not matter that a start on the
      // 31st is cut back in a shorter month.
      ql::Date m = qlDate(d) + ql::Period(n, ql::Months);
      // For March 2026 this is Wednesday the 18th, moved to the next business day if it is a
      // holiday. For rule 8 the two days back are counted from the moved date, not from the
      // Wednesday.
      ql::Date wed = cal.bespoke.adjust(ql::Date::nthWeekday(3, ql::Wednesday, m.month(), m.year()),
                                        ql::Following);
      if (rule == 8) wed = cal.bespoke.advance(wed, -2, ql::Days);
      ASSERT_EQ(static_cast<long>(out), ourDay(wed)) << "day " << d << " rule " << rule;
      ++checked;
    }
  }
  // Guards against the skip above emptying the test. The loops offer 6000 + 2000 cases, and about
  // one in eight of the first 6000, some 750, draws rule 5, so over 7000 remain even if all of
  // those are skipped.
  EXPECT_GT(checked, 7000);
}

TEST(AnalyticsQuantLib, SchedulesMatchQuantLibSchedule) {
  auto& cal = calendars();
  FunctionObject fo;
  std::mt19937 rng(5);
  const int freqs[] = {1, 2, 3, 4, 5, 6};
  // Index by index the tenors that our frequency codes 1 to 6 stand for.
  const ql::Period tenors[] = {ql::Period(12, ql::Months), ql::Period(6, ql::Months),
                               ql::Period(3, ql::Months),  ql::Period(1, ql::Months),
                               ql::Period(2, ql::Weeks),   ql::Period(1, ql::Weeks)};
  int compared = 0;
  for (int k = 0; k < 3000; ++k) {
    long eff = dayFromYmd(2026, 1, 1) + static_cast<long>(rng() % 3000);
    int f = static_cast<int>(rng() % 6);
    // Maturities run from 6 to 245 months, or only to 41 for the two weekly tenors, which keeps
    // those schedules short. The extra 0 to 19 days put most maturities off the regular grid, so
    // that stub periods arise.
    long mat = kvfin::analytics::addMonths(eff, 6 + static_cast<long>(rng() % (f >= 4 ? 36 : 240))) +
               static_cast<long>(rng() % 20);
    const RuleMap& r = kRules[rng() % 4];
    bool backward = rng() % 2 == 0;
    long first = 0, ntl = 0;
    // In about a quarter of the cases each, an explicit first date 20 to 79 days after the start
    // and a next-to-last date as far before maturity; 0 means none was given.
    if (rng() % 4 == 0) first = eff + 20 + static_cast<long>(rng() % 60);
    if (rng() % 4 == 0) ntl = mat - 20 - static_cast<long>(rng() % 60);
    // The two dates must be in order; when they cross or meet, only the first is kept.
    if (first && ntl && ntl <= first) ntl = 0;
    ql::Date qFirst = first ? qlDate(first) : ql::Date(), qNtl = ntl ? qlDate(ntl) : ql::Date();
    std::vector<ql::Date> expected;
    // QuantLib reports an impossible combination of dates by throwing. Such a case has no
    // reference answer, so it is left out and not counted.
    try {
      ql::Schedule s(qlDate(eff), qlDate(mat), tenors[f], cal.bespoke, r.convention, r.convention,
                     backward ? ql::DateGeneration::Backward : ql::DateGeneration::Forward, false,
                     qFirst, qNtl);
      expected = s.dates();
    } catch (const std::exception&) {
      continue;  // a combination QuantLib does not take
    }
    Table out;
    ASSERT_EQ(fo.FlowDates(0, static_cast<double>(mat), static_cast<double>(eff),
                           static_cast<double>(first), static_cast<double>(ntl),
                           static_cast<std::int16_t>(freqs[f]), cal.ours,
                           static_cast<std::int16_t>(r.code), 1, 1, backward ? 1 : 2, 1, 2, out), 0);
    std::vector<long> ours;
    // Each row is one period with its start in column 1 and its end in column 2. A QuantLib
    // schedule lists boundaries instead, so n rows become n starts plus the end of the last row, n
    // + 1 dates.
    for (long i = 1; i <= out.ubound(1); ++i) ours.push_back(static_cast<long>(out(i, 1)));
    ours.push_back(static_cast<long>(out(out.ubound(1), 2)));
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(ours.size(), expected.size()) << "eff " << eff << " mat " << mat << " freq "
                                            << freqs[f] << " rule " << r.code << " back " << backward
                                            << " first " << first << " ntl " << ntl;
    for (std::size_t i = 0; i < ours.size(); ++i)
      ASSERT_EQ(ours[i], ourDay(expected[i])) << "date " << i << " eff " << eff << " mat " << mat;
    ++compared;
  }
  // At most 500 of the 3000 draws may be lost to combinations QuantLib refuses.
  EXPECT_GT(compared, 2500);
}

// ---- curves -------------------------------------------------------------------------------

const long kValueDay = dayFromYmd(2026, 3, 10);

// One set of quotes in two forms: the tables our engine reads and the rate helpers QuantLib
// bootstraps from. Whoever adds or changes an instrument must do it in both, or the curves differ
// for reasons outside the engine.
struct Market {
  Table deposits, futures, swaps;
  std::vector<ql::ext::shared_ptr<ql::RateHelper>> helpers;
};

// Rolls by rule 4, modified following, the convention the helpers are given, so table dates and
// helper dates coincide.
long roll(long day, int n, int unit) {
  double out = 0;
  FunctionObject().DateRoll(static_cast<double>(day), static_cast<std::int16_t>(n),
                            static_cast<std::int16_t>(unit), 4, calendars().ours, out);
  return static_cast<long>(out);
}

// Builds the deposits, then either eight futures or an empty futures table, then the swaps. With
// annualStrip the swap list is replaced by one swap for each year from 1 to 30.
Market makeMarket(bool withFutures, bool annualStrip = false) {
  auto& cal = calendars();
  Market m;
  // Must be set before the helpers are made, since deposit and swap helpers work out their dates
  // from it. It is a global setting and stays in force afterwards, which the swap value test
  // relies on.
  ql::Settings::instance().evaluationDate() = qlDate(kValueDay);
  // Has no forecasting curve of its own: each swap helper links its copy of the index to the curve
  // being bootstrapped.
  auto index = ql::ext::make_shared<ql::IborIndex>("IDX", ql::Period(3, ql::Months), 0,
                                                   ql::USDCurrency(), cal.bespoke,
                                                   ql::ModifiedFollowing, false, ql::Actual360());
  struct Dep { int n, unit; double rate; };
  // The six-month deposit goes when futures are used: it would mature on about 10 September 2026,
  // inside the first future's period, which runs from 17 June to 17 September.
  std::vector<Dep> deps = withFutures ? std::vector<Dep>{{1, 3, 0.0430}, {1, 4, 0.0435}, {3, 4, 0.0440}}
                                      : std::vector<Dep>{{1, 3, 0.0430}, {1, 4, 0.0435}, {3, 4, 0.0440}, {6, 4, 0.0445}};
  m.deposits.redim(1, static_cast<long>(deps.size()), 1, 6);
  for (std::size_t i = 0; i < deps.size(); ++i) {
    long r = static_cast<long>(i) + 1;
    m.deposits(r, 1) = 0;
    m.deposits(r, 2) = static_cast<double>(roll(kValueDay, deps[i].n, deps[i].unit));
    m.deposits(r, 3) = deps[i].rate;
    m.deposits(r, 4) = 7;
    m.deposits(r, 5) = 2;
    m.deposits(r, 6) = 1;
    m.helpers.push_back(ql::ext::make_shared<ql::DepositRateHelper>(
        deps[i].rate, ql::Period(deps[i].n, deps[i].unit == 3 ? ql::Weeks : ql::Months), 0,
        cal.bespoke, ql::ModifiedFollowing, false, ql::Actual360()));
  }
  if (withFutures) {
    const double prices[] = {95.6, 95.7, 95.8, 95.85, 95.9, 95.9, 95.95, 96.0};
    m.futures.redim(1, 8, 1, 6);
    // The first contract is the first quarterly IMM date more than 60 days after the value day:
    // from 9 May 2026 that is 17 June.
    ql::Date imm = ql::IMM::nextDate(qlDate(kValueDay + 60));
    for (long r = 1; r <= 8; ++r) {
      long start = ourDay(imm);
      // The end is three months on from the start, not the next contract's start. The first future
      // ends on about 17 September 2026 while the second starts on the 16th, so neighbouring
      // periods can overlap by a day or leave a gap.
      long end = roll(start, 3, 4);
      m.futures(r, 1) = static_cast<double>(start);
      m.futures(r, 2) = static_cast<double>(end);
      // The table takes a rate where the helper takes a price: 95.6 becomes 4.4%. The helper's
      // convexity adjustment is 0, so both mean the same forward rate.
      m.futures(r, 3) = (100.0 - prices[r - 1]) / 100.0;
      m.futures(r, 4) = 7;
      m.futures(r, 5) = 2;
      m.futures(r, 6) = 1;
      m.helpers.push_back(ql::ext::make_shared<ql::FuturesRateHelper>(
          prices[r - 1], imm, qlDate(end), ql::Actual360(), 0.0, ql::Futures::IMM));
      imm = ql::IMM::nextDate(imm + 1);
    }
  } else {
    m.futures.redim(0, 0, 1, 6);
  }
  struct Swp { int years; double rate; };
  // With futures the swaps start at three years, because the last of the eight contracts runs to
  // about June 2028, past the maturity of a two-year swap.
  std::vector<Swp> swps = withFutures
      ? std::vector<Swp>{{3, 0.040}, {5, 0.039}, {7, 0.0395}, {10, 0.0405}, {12, 0.041}, {15, 0.042}, {20, 0.043}, {25, 0.0432}, {30, 0.0425}}
      : std::vector<Swp>{{2, 0.042}, {3, 0.040}, {5, 0.039}, {7, 0.0395}, {10, 0.0405}, {12, 0.041}, {15, 0.042}, {20, 0.043}, {30, 0.0425}};
  if (annualStrip) {
    swps.clear();
    // A smooth wave between 3.7% and 4.5%; the first year is 4.1% + 0.4% x sin(0.25), about 4.2%.
    for (int y = 1; y <= 30; ++y) swps.push_back({y, 0.041 + 0.004 * std::sin(y / 4.0)});
  }
  m.swaps.redim(1, static_cast<long>(swps.size()), 1, 10);
  for (std::size_t i = 0; i < swps.size(); ++i) {
    long r = static_cast<long>(i) + 1;
    // The maturity in the second column is the plain anniversary, 10 March 2028 for two years.
    // Unlike the deposit dates it is not rolled to a business day here.
    double cols[10] = {static_cast<double>(kValueDay),
                       static_cast<double>(kvfin::analytics::addMonths(kValueDay, 12L * swps[i].years)),
                       swps[i].rate, 1, 4, 4, 1, 0, 3, 2};
    for (long c = 1; c <= 10; ++c) m.swaps(r, c) = cols[c - 1];
    // The empty discount handle makes the bootstrapped curve discount as well as forecast, so
    // there is one curve on the QuantLib side.
    m.helpers.push_back(ql::ext::make_shared<ql::SwapRateHelper>(
        ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(swps[i].rate)),
        ql::Period(swps[i].years, ql::Years), cal.bespoke, ql::Annual, ql::ModifiedFollowing,
        ql::Thirty360(ql::Thirty360::BondBasis), index, ql::Handle<ql::Quote>(), 0 * ql::Days,
        ql::Handle<ql::YieldTermStructure>(), 0));
  }
  return m;
}

// Table type 3 gives one row a day, which the lookup in expectSameCurve depends on. A bad status
// is recorded without stopping, since a function that returns a value cannot use the ASSERT
// macros.
Table buildOurs(const Market& m, int bootSwap, int bootIntrp, int tableType = 3) {
  Table out;
  std::int16_t s = FunctionObject().SwapCurve(static_cast<double>(kValueDay), m.deposits, m.futures,
                                              m.swaps, static_cast<std::int16_t>(bootSwap),
                                              static_cast<std::int16_t>(bootIntrp), 2, 2, 2,
                                              calendars().ours, 1, 0, 1, 0.0, 1,
                                              static_cast<std::int16_t>(tableType), out);
  EXPECT_EQ(s, 0);
  return out;
}

template <class Curve>
void expectSameCurve(const Table& ours, const Curve& theirs, const Market& m, const char* what,
                     bool between = true) {
  // Ends the comparison before any cell is read if the build left no table.
  ASSERT_TRUE(ours.allocated());
  // Finds a row by arithmetic, with no search: row 1 is the value day, so 17 March 2026, seven
  // days on, is row 8. It holds only for a table with a row for every day.
  auto ourDf = [&](long day) { return ours(day - kValueDay + 1, 2); };
  double worst = 0;
  for (const auto& h : m.helpers) {
    long d = ourDay(h->pillarDate());
    // The gap is relative, so that 30-year factors, well below 1, are held to the same standard as
    // short ones.
    worst = std::max(worst, std::fabs(ourDf(d) / theirs.discount(qlDate(d)) - 1.0));
  }
  EXPECT_LT(worst, 1e-10) << what << ": pillars";
  const long last = static_cast<long>(ours(ours.ubound(1), 1));
  double worstBetween = 0;
  for (int k = 1; k <= 500; ++k) {
    // Spreads 500 dates evenly over the table by integer division. Dividing by 501 keeps the last
    // one short of the end; over 30 years, about 10958 days, the first falls 21 days after the
    // value day and the rest some 22 days apart.
    long d = kValueDay + (last - kValueDay) * k / 501;
    worstBetween = std::max(worstBetween, std::fabs(ourDf(d) / theirs.discount(qlDate(d)) - 1.0));
  }
  // Without this check the gap between pillars is still measured and printed, only not judged.
  if (between) {
    EXPECT_LT(worstBetween, 1e-10) << what << ": dates between pillars";
  }
  std::printf("%s: worst relative gap %.3g at pillars, %.3g between\n", what, worst, worstBetween);
}

template <class Traits, class Interp>
void compareBootstrap(bool withFutures, int bootSwap, int bootIntrp, const Interp& interp,
                      const char* what, double accuracy = 1e-14) {
  // The traits and interpolation chosen for QuantLib and the bootSwap code chosen for our engine
  // must describe the same curve shape; nothing here checks that they do.
  Market m = makeMarket(withFutures);
  Table ours = buildOurs(m, bootSwap, bootIntrp);
  // The accuracy is the tolerance of QuantLib's solver. It is set far below the 1e-10 allowed
  // between the curves, so that solver error is not taken for a difference in method.
  ql::PiecewiseYieldCurve<Traits, Interp> theirs(
      qlDate(kValueDay), m.helpers, ql::Actual365Fixed(), interp,
      typename ql::PiecewiseYieldCurve<Traits, Interp>::bootstrap_type(accuracy));
  expectSameCurve(ours, theirs, m, what);
}

TEST(AnalyticsQuantLib, ConstantForwardsMatchLogLinearDiscount) {
  // A discount factor whose logarithm is linear between pillars is the same thing as a constant
  // forward there, which is what code 1 selects.
  compareBootstrap<ql::Discount, ql::LogLinear>(false, 1, 3, ql::LogLinear(), "deposits+swaps");
  compareBootstrap<ql::Discount, ql::LogLinear>(true, 1, 3, ql::LogLinear(), "with futures");
}

TEST(AnalyticsQuantLib, LinearForwardsMatchLinearForwardCurve) {
  // Code 3 is the counterpart of interpolating the instantaneous forwards themselves along
  // straight lines.
  compareBootstrap<ql::ForwardRate, ql::Linear>(false, 3, 3, ql::Linear(), "deposits+swaps");
  compareBootstrap<ql::ForwardRate, ql::Linear>(true, 3, 3, ql::Linear(), "with futures");
}

// QuantLib's ConvexMonotone with quadraticity 0, monotonicity 1 and no forced positivity is the
// plain Hagan and West method, as ours is: the shapes inside segments agree in every region
// of the method, and so do whole bootstrapped curves.
TEST(AnalyticsQuantLib, MonotoneConvexShapesMatchPlainConvexMonotone) {
  std::vector<double> t = {0, 0.25, 0.5, 1, 2, 3, 5, 7, 10};
  // Entry i is the average forward from t[i - 1] to t[i], so entry 0 belongs to no segment and is
  // not passed to our curve.
  std::vector<double> fd = {0, 0.02, 0.03, 0.031, 0.05, 0.045, 0.04, 0.042, 0.041};
  kvfin::analytics::Curve ours;
  ours.reset(t.size() - 1, kvfin::analytics::kExtendForward);
  // All nodes go in before the averages, and finish comes last, since a node's forward depends on
  // the segments on both sides of it.
  for (std::size_t i = 1; i < t.size(); ++i) ours.addNode(t[i], kvfin::analytics::Segment::MonotoneConvex);
  for (std::size_t i = 1; i < t.size(); ++i) ours.setSegment(i, fd[i], nullptr);
  ours.finish();
  ql::ConvexMonotoneInterpolation<std::vector<double>::iterator, std::vector<double>::iterator> theirs(
      t.begin(), t.end(), fd.begin(), 0.0, 1.0, false);
  for (int k = 1; k <= 1000; ++k) {
    double x = 10.0 * k / 1000;
    // The primitive is the integral of the forward from 0, which is -ln DF. At t = 0.5 both should
    // be 2% x 0.25 + 3% x 0.25 = 0.0125.
    ASSERT_NEAR(ours.logDiscount(x), theirs.primitive(x, true), 1e-15) << "t = " << x;
  }
}

TEST(AnalyticsQuantLib, MonotoneConvexMatchesPlainConvexMonotoneCurve) {
  const ql::ConvexMonotone plain(0.0, 1.0, false);
  compareBootstrap<ql::ForwardRate, ql::ConvexMonotone>(false, 5, 3, plain, "deposits+swaps", 1e-13);
  compareBootstrap<ql::ForwardRate, ql::ConvexMonotone>(true, 5, 3, plain, "with futures", 1e-13);
  // A third market with a swap maturing every year, so the shapes are also tried on many short
  // segments.
  Market m = makeMarket(false, true);
  ql::PiecewiseYieldCurve<ql::ForwardRate, ql::ConvexMonotone> theirs(
      qlDate(kValueDay), m.helpers, ql::Actual365Fixed(), plain,
      ql::PiecewiseYieldCurve<ql::ForwardRate, ql::ConvexMonotone>::bootstrap_type(1e-13));
  expectSameCurve(buildOurs(m, 5, 3), theirs, m, "annual strip");
}

// QuantLib's default settings (quadraticity 0.3, monotonicity 0.7, forced positivity) blend in
// a quadratic and so change the shapes inside segments; on a strip whose every coupon date is a
// pillar the pillar discount factors depend only on the segments' average forwards, which both
// must fit alike.
TEST(AnalyticsQuantLib, MonotoneConvexPillarsMatchDefaultConvexMonotoneCurve) {
  Market m = makeMarket(false, true);
  Table ours = buildOurs(m, 5, 3);
  ql::PiecewiseYieldCurve<ql::ForwardRate, ql::ConvexMonotone> theirs(
      qlDate(kValueDay), m.helpers, ql::Actual365Fixed(), ql::ConvexMonotone(),
      ql::PiecewiseYieldCurve<ql::ForwardRate, ql::ConvexMonotone>::bootstrap_type(1e-12));
  // The last argument turns off the check between pillars, where the two shapes do differ.
  expectSameCurve(ours, theirs, m, "annual strip, default settings", false);
}

TEST(AnalyticsQuantLib, SwapValueMatchesVanillaSwap) {
  auto& cal = calendars();
  Market m = makeMarket(false);
  // Both pricers take their discount factors from this one table, so any gap in value comes from
  // dates, accruals or forecasts and not from the curve.
  Table curve = buildOurs(m, 1, 3);
  std::vector<ql::Date> dates;
  std::vector<ql::DiscountFactor> dfs;
  Table curve2(1, curve.ubound(1), 1, 2);
  for (long r = 1; r <= curve.ubound(1); ++r) {
    dates.push_back(qlDate(static_cast<long>(curve(r, 1))));
    dfs.push_back(curve(r, 2));
    curve2(r, 1) = curve(r, 1);
    curve2(r, 2) = curve(r, 2);
  }
  // Log-linear between rows agrees with the constant forwards the table was built from, and the
  // daily rows mean that cash flow dates fall on rows anyway.
  ql::Handle<ql::YieldTermStructure> handle(
      ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::LogLinear>>(dates, dfs, ql::Actual365Fixed()));
  auto index = ql::ext::make_shared<ql::IborIndex>("IDX2", ql::Period(3, ql::Months), 0,
                                                   ql::USDCurrency(), cal.bespoke,
                                                   ql::ModifiedFollowing, false, ql::Actual360(), handle);
  // Starts before the value day, so the current floating period already has its rate and has to
  // take it from a fixing, not from the curve. The maturity, 1 December 2035, is a Saturday, so
  // the last payment date has to roll.
  const long eff = dayFromYmd(2025, 12, 1), mat = dayFromYmd(2035, 12, 1);
  const double notional = 10e6, coupon = 0.04, margin = 0.001, fixing = 0.0431;
  ql::Schedule fixedSchedule(qlDate(eff), qlDate(mat), ql::Period(ql::Annual), cal.bespoke,
                             ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
  ql::Schedule floatSchedule(qlDate(eff), qlDate(mat), ql::Period(ql::Quarterly), cal.bespoke,
                             ql::ModifiedFollowing, ql::ModifiedFollowing, ql::DateGeneration::Backward, false);
  ql::Date currentStart;
  for (ql::Size i = 0; i + 1 < floatSchedule.size(); ++i)
    if (floatSchedule[i] <= qlDate(kValueDay) && qlDate(kValueDay) < floatSchedule[i + 1]) currentStart = floatSchedule[i];
  // QuantLib keeps fixings globally under the index name and refuses a second, different value for
  // a date, so old ones are cleared first.
  index->clearFixings();
  index->addFixing(currentStart, fixing);
  for (int side : {1, -1}) {
    ql::VanillaSwap swap(side > 0 ? ql::Swap::Receiver : ql::Swap::Payer, notional, fixedSchedule,
                         coupon, ql::Thirty360(ql::Thirty360::BondBasis), floatSchedule, index,
                         margin, ql::Actual360());
    swap.setPricingEngine(ql::ext::make_shared<ql::DiscountingSwapEngine>(handle));
    Table row(1, 1, 1, 6);
    row(1, 1) = static_cast<double>(mat);
    row(1, 2) = static_cast<double>(eff);
    Table resets(1, 2, 1, 2);
    resets(1, 1) = static_cast<double>(eff);
    resets(1, 2) = 0.0420;
    // The later of the two resets is the one for the current period and equals the fixing given to
    // QuantLib. The 4.2% at the start date belongs to a quarter that has already ended.
    resets(2, 1) = static_cast<double>(ourDay(currentStart));
    resets(2, 2) = fixing;
    IntTable sel(1, 9);
    // Asks for results 1 to 9 in order, so that a result's number is also its row in out.
    for (long i = 1; i <= 9; ++i) sel(i) = static_cast<std::int16_t>(i);
    // Only a starting size: rows 4 and 5 are read below, so SwapValue has to enlarge the table.
    Table out(1, 1, 1, 1);
    // The side enters only as the sign of the first notional, positive for the receiver of fixed;
    // the floating notional stays positive.
    ASSERT_EQ(FunctionObject().SwapValue(static_cast<double>(kValueDay), row, 1, 1.0, 1, coupon,
                                         side * notional, 1, 4, cal.ours, 4, curve2, margin, 1.0,
                                         notional, 3, 2, cal.ours, 4, curve2, curve2, 2, 0, resets,
                                         1, 1, sel, out), 0);
    // The tolerance scales with the notional: 1e-8 of 10 million is 0.1 in currency.
    EXPECT_NEAR(out(1, 1), swap.NPV(), 1e-8 * notional) << "fv, side " << side;
    // The par rate and par spread do not depend on who pays fixed, so both passes of the loop must
    // give the same figures.
    EXPECT_NEAR(out(4, 1), swap.fairRate(), 1e-10) << "par rate";
    EXPECT_NEAR(out(5, 1), swap.fairSpread(), 1e-10) << "par spread";
  }
}

}  // namespace
