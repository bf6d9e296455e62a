// Risk curves: the curve manager's CreateRiskCurvesYcrv on a 30-instrument curve (6 deposits,
// 8 futures, 16 swaps) against QuantLib rebuilding the same 30 curves, each with one quote
// moved by a basis point, in the same run on the same instruments, dates and holidays.
// Both sides fit log-linear discount factors (constant forwards) between pillars: QuantLib's
// PiecewiseYieldCurve<Discount, LogLinear>, and boot_swap 1 with boot_intrp 3 here.
#include <ql/indexes/ibor/usdlibor.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/piecewiseyieldcurve.hpp>
#include <ql/termstructures/yield/ratehelpers.hpp>
#include <ql/time/calendars/unitedstates.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/imm.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/calendar.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace ql = QuantLib;
using namespace kvfin;

namespace {

ql::Date qlDate(double day) { return ql::Date(static_cast<ql::Date::serial_type>(day)); }
double ourDay(const ql::Date& d) { return static_cast<double>(d.serialNumber()); }

// Median seconds of `runs` timed calls after one warm-up call.
template <class F>
double medianSeconds(F&& f, int runs) {
  f();
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // Both run counts used are odd, so this is the true middle: index 7 of 15 or 2 of 5. An even
  // count would give the upper of the two middle times.
  return times[times.size() / 2];
}

// Holds one set of instruments for both sides. The order deposits, futures, swaps must hold in
// quotes, as main tells the futures by their places 6 to 13.
struct Market {
  ql::Date valueDate;
  std::vector<ql::ext::shared_ptr<ql::SimpleQuote>> quotes;  // deposits, futures, swaps
  std::vector<ql::ext::shared_ptr<ql::RateHelper>> helpers;
  Ref<cPQYCRV> curve;                                         // the same instruments as arrays
};

Market makeMarket() {
  Market m;
  const ql::Calendar calendar = ql::UnitedStates(ql::UnitedStates::NYSE);
  m.valueDate = ql::Date(15, ql::January, 2026);
  // Set before the helpers are made, since deposit and swap helpers take their dates from it.
  ql::Settings::instance().evaluationDate() = m.valueDate;
  auto index = ql::ext::make_shared<ql::USDLibor>(ql::Period(3, ql::Months));

  auto curve = std::make_shared<cPQYCRV>();
  curve->d_v = ourDay(m.valueDate);
  curve->setParameters("", "CONSTFORWARDRATES");
  auto cash = std::make_shared<Table>(1, 6, 1, 6);
  auto fut = std::make_shared<Table>(1, 8, 1, 6);
  auto swp = std::make_shared<Table>(1, 16, 1, 10);

  // Listed by maturity: a month from 20 January 2026 is 31 days, between 3 and 5 weeks. The
  // longest ends on 3 March, before the first future starts on 18 March.
  const ql::Period depositTenors[6] = {ql::Period(1, ql::Weeks), ql::Period(2, ql::Weeks),
                                       ql::Period(3, ql::Weeks), ql::Period(1, ql::Months),
                                       ql::Period(5, ql::Weeks), ql::Period(6, ql::Weeks)};
  for (long i = 1; i <= 6; ++i) {
    const double rate = 0.0365 + 0.0001 * static_cast<double>(i);
    auto q = ql::ext::make_shared<ql::SimpleQuote>(rate);
    auto h = ql::ext::make_shared<ql::DepositRateHelper>(
        ql::Handle<ql::Quote>(q), depositTenors[i - 1], 2, calendar, ql::ModifiedFollowing, false,
        ql::Actual360());
    // The engine's dates are read from the QuantLib helper, so both sides have the same start and
    // end days whatever the calendar does.
    const double row[6] = {ourDay(h->earliestDate()), ourDay(h->maturityDate()), rate, 7, 2, 1};
    for (long c = 1; c <= 6; ++c) (*cash)(i, c) = row[c - 1];
    m.quotes.push_back(q);
    m.helpers.push_back(h);
  }
  ql::Date imm = ql::IMM::nextDate(m.valueDate + 45);
  for (long i = 1; i <= 8; ++i) {
    const double price = 96.30 + 0.04 * static_cast<double>(i);
    // Each contract ends where the next begins, so the strip has no gaps or overlaps: 8 quarters
    // from 18 March 2026 to 15 March 2028, short of the 3-year swap.
    const ql::Date end = ql::IMM::nextDate(imm + 1);
    auto q = ql::ext::make_shared<ql::SimpleQuote>(price);
    auto h = ql::ext::make_shared<ql::FuturesRateHelper>(ql::Handle<ql::Quote>(q), imm, end,
                                                         ql::Actual360());
    // The engine takes a rate where QuantLib takes the price: 96.34 becomes (100 - 96.34) / 100 =
    // 0.0366.
    const double row[6] = {ourDay(imm), ourDay(end), (100 - price) / 100, 7, 2, 1};
    for (long c = 1; c <= 6; ++c) (*fut)(i, c) = row[c - 1];
    m.quotes.push_back(q);
    m.helpers.push_back(h);
    imm = end;
  }
  const int years[16] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 20, 25, 30, 40};
  for (long i = 1; i <= 16; ++i) {
    // A smooth hump: 0.0365 at 10 years, highest at 30 with 0.0385, then 0.038 at 40.
    const double rate = 0.034 + 0.0003 * years[i - 1] - 0.000005 * years[i - 1] * years[i - 1];
    auto q = ql::ext::make_shared<ql::SimpleQuote>(rate);
    auto h = ql::ext::make_shared<ql::SwapRateHelper>(
        ql::Handle<ql::Quote>(q), ql::Period(years[i - 1], ql::Years), calendar, ql::Semiannual,
        ql::Following, ql::Thirty360(ql::Thirty360::BondBasis), index);
    // Two business days after Thursday 15 January 2026 is Tuesday the 20th, as Monday the 19th is
    // a holiday. The maturity below is counted from this day in calendar years and not rolled.
    const double start = ourDay(calendar.advance(m.valueDate, 2, ql::Days));
    const double row[10] = {start, ourDay(qlDate(start) + ql::Period(years[i - 1], ql::Years)),
                            rate, 2, 4, 2, 1, 0, 3, 2};
    for (long c = 1; c <= 10; ++c) (*swp)(i, c) = row[c - 1];
    m.quotes.push_back(q);
    m.helpers.push_back(h);
  }
  curve->cash_crv = Variant(cash);
  curve->fut_crv = Variant(fut);
  curve->swp_crv = Variant(swp);
  curve->hl = Variant(std::make_shared<Table>(LoadHolidayFile("NYX")));
  m.curve = curve;
  return m;
}

}  // namespace

int main() {
  // Has to come before makeMarket, which loads the NYX holiday file for the engine's curve.
  HolidayPath() = std::string(KVFIN_SOURCE_DIR) + "/data/holidays/";
  Market m = makeMarket();
  cYCRVMGR mgr;
  mgr.BuildCurve(*m.curve);
  mgr.Cachecurve(m.curve, "USD");
  if (CurveTable(m.curve->return_ratedf_obj)->extent(1) < 2) {
    std::printf("our base curve did not build\n");
    return 1;
  }

  // Fits lazily, first at the forwardRate call below, and watches the quotes through the helpers,
  // so a later setValue is enough to make it fit again.
  ql::PiecewiseYieldCurve<ql::Discount, ql::LogLinear> peer(m.valueDate, m.helpers,
                                                            ql::Actual365Fixed());
  const ql::Date far = m.valueDate + ql::Period(40, ql::Years);
  // The same check on both sides: the 10-year discount factor of the base curves.
  const double ourTen = m.curve->GetFwrdRate(m.curve->d_v, ourDay(m.valueDate + ql::Period(10, ql::Years)));
  const ql::Date ten = m.valueDate + ql::Period(10, ql::Years);
  std::printf("10-year forward (ACT/360, annual): ours %.10f, QuantLib %.10f\n", ourTen,
              peer.forwardRate(m.valueDate, ten, ql::Actual360(), ql::Compounded, ql::Annual).rate());

  const double ours = medianSeconds([&] { mgr.CreateRiskCurvesYcrv("USD"); }, 15);
  // The same set with tables of the pillars only (table type 1) instead of one row per day.
  m.curve->table_type = 1;
  const double oursPillars = medianSeconds([&] { mgr.CreateRiskCurvesYcrv("USD"); }, 15);
  m.curve->table_type = 3;
  double sink = 0;
  const double theirs = medianSeconds(
      [&] {
        for (std::size_t i = 0; i < m.quotes.size(); ++i) {
          const double base = m.quotes[i]->value();
          const bool future = i >= 6 && i < 14;  // futures quote prices: a higher rate is a lower price
          // One basis point in size for all quotes: a price of 96.34 becomes 96.33, which moves
          // its rate from 0.0366 to 0.0367, and the other quotes are rates that move by 0.0001.
          m.quotes[i]->setValue(future ? base - 0.01 : base - 0.0001);
          // setValue alone fits nothing; asking for a discount factor forces the refit. Restoring
          // the quote before the next turn leaves a single quote moved at a time.
          sink += peer.discount(far);
          m.quotes[i]->setValue(base);
        }
        // Refits the base quotes, so the next timed call starts from a fitted curve; a call makes
        // 31 fits in all.
        sink += peer.discount(far);
      },
      5);
  std::printf("risk set: %ld curves, ours %.3f ms, QuantLib %.3f ms (%g)\n",
              mgr.riskCurveStore().find("USD")->as<Dictionary>()->Count(), ours * 1e3,
              theirs * 1e3, sink > 0 ? 1.0 : 0.0);
  std::printf("RESULT risk_curves_pillar_tables_vs_quantlib ours=%.3fms peer=%.3fms ratio=%.1f\n",
              oursPillars * 1e3, theirs * 1e3, theirs / oursPillars);
  std::printf("RESULT risk_curves_vs_quantlib ours=%.3fms peer=%.3fms ratio=%.1f\n", ours * 1e3,
              theirs * 1e3, theirs / ours);
  return 0;
}
