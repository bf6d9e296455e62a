/*
 * Values one fixed-for-floating swap and derives its sensitivities. Inputs are checked, each leg's
 * calendar and schedule are brought up to date, and the boundaries of both legs are merged so that
 * each distinct curve is read once per date. One pass over the legs then gives values on
 * unshifted, raised and lowered curves, from which all the results follow. Schedules and work
 * vectors live in thread-local storage, so repeated valuations on a thread reuse them, and the
 * holiday reads must come before the schedules that depend on them.
 */
#include "curves/analytics/swap_valuation.h"

#include <cmath>
#include <vector>

#include "curves/analytics/date_roll.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/day_count.h"
#include "curves/analytics/discount_table.h"
#include "curves/analytics/holidays.h"
#include "curves/analytics/schedule.h"

namespace kvfin::analytics {
namespace {

constexpr double kBasisPoint = 1e-4;

// One leg's calendar and schedule, kept between valuations: the schedule and its year
// fractions are rebuilt only when the dates, codes or calendar contents change.
struct Leg {
  HolidayCache holidays;
  // Refreshed by every valuation before use, because it can point into the caller's table or into
  // a cache's own vectors.
  Holidays hols;
  unsigned long generation = 0;  // of the calendar in `hols`
  bool built = false;
  ScheduleSpec key;
  int dayCount = 0;
  unsigned long keyGeneration = 0;
  std::vector<Period> periods;
  std::vector<double> fractions;  // each period's year fraction
  std::vector<std::size_t> at;    // each period boundary's place in Workspace::days
  // Boundary k is the start of period k, and the one past the last period is the final end.
  // Periods are contiguous, so n of them have n + 1 boundaries; there must be at least one.
  long boundary(std::size_t k) const {
    return k < periods.size() ? periods[k].start : periods.back().end;
  }
};
thread_local Leg tlFixed, tlFloat;

// The period boundaries of both legs, ascending and once each, and every distinct table's
// discount factors there: unshifted, zero rates up one basis point, down one basis point.
struct Workspace {
  std::vector<long> days;
  // Indexed by table slot, then shift (0 none, 1 up, 2 down), then position in `days`.
  std::vector<double> df[3][3];
};
thread_local Workspace tlWork;

// Has to compare every field of ScheduleSpec: one left out would let a stale schedule be reused
// after that field changed.
bool sameSpec(const ScheduleSpec& a, const ScheduleSpec& b) {
  return a.effective == b.effective && a.maturity == b.maturity &&
         a.firstCoupon == b.firstCoupon && a.nextToLast == b.nextToLast &&
         a.settlement == b.settlement && a.frequency == b.frequency && a.rule == b.rule &&
         a.adjustEffective == b.adjustEffective && a.adjustMaturity == b.adjustMaturity &&
         a.backward == b.backward && a.flagStubs == b.flagStubs;
}

Status schedule(Leg& leg, const ScheduleSpec& spec, int dayCount) {
  if (leg.built && sameSpec(spec, leg.key) && dayCount == leg.dayCount &&
      leg.generation == leg.keyGeneration)
    return kOk;
  // Cleared before the periods are overwritten, so a failed build is not mistaken for a finished
  // one by the next call.
  leg.built = false;
  if (Status s = buildSchedule(spec, leg.hols, leg.periods); s != kOk) return s;
  leg.fractions.resize(leg.periods.size());
  for (std::size_t k = 0; k < leg.periods.size(); ++k)
    leg.fractions[k] = yearFraction(dayCount, leg.periods[k].start, leg.periods[k].end);
  leg.key = spec;
  leg.dayCount = dayCount;
  leg.keyGeneration = leg.generation;
  leg.built = true;
  return kOk;
}

// Merges the two legs' boundaries into `days` and records where each one went.
void mergeBoundaries(Leg& f, Leg& l, std::vector<long>& days) {
  const std::size_t nf = f.periods.size() + 1, nl = l.periods.size() + 1;
  f.at.resize(nf);
  l.at.resize(nl);
  days.clear();
  std::size_t i = 0, j = 0;
  while (i < nf || j < nl) {
    const long a = i < nf ? f.boundary(i) : kLastDay + 1, b = j < nl ? l.boundary(j) : kLastDay + 1;
    const long d = a < b ? a : b;
    days.push_back(d);
    // A day that both legs share gets one entry and advances both. Fixed boundaries 100, 200 and
    // floating 100, 150, 200 give days 100, 150, 200, with places 0, 2 and 0, 1, 2.
    if (a == d) f.at[i++] = days.size() - 1;
    if (b == d) l.at[j++] = days.size() - 1;
  }
}

// What the legs are worth for one set of curves, per unit of notional.
struct LegValues {
  double fixedAnnuity = 0, fixedExchange = 0;
  double floatPv = 0, floatAnnuity = 0, floatExchange = 0;
  double fixedAccrual = 0, floatAccrued = 0;  // fractions and rate x fraction to the value date
  double floatAccrualFraction = 0;
};

// Holds a reference to the inputs, so it must not outlive them.
struct Context {
  const SwapValuationInputs& in;
  long valueDay;
  double currentFixing;  // rate of the floating period that has started (NaN: none)
};

// With valueDateFlows at 1 a payment on the value date still counts as due; otherwise it is
// already paid. The cutoff in legValues has to express the same rule.
bool paid(long payDay, const Context& c) {
  return c.in.valueDateFlows == 1 ? payDay < c.valueDay : payDay <= c.valueDay;
}

// The legs on discount factors at the boundaries (indexed as Workspace::days), for the three
// sets of curves at once: unshifted (with the accrued amounts), zero rates up, zero rates down.
Status legValues(const Context& c, const double* const (&fixedDf)[3],
                 const double* const (&floatDf)[3], const double* const (&proj)[3],
                 double margin, LegValues (&v)[3]) {
  const auto& in = c.in;
  const Leg& f = tlFixed;
  const Leg& l = tlFloat;
  const long valueDay = c.valueDay;
  const long cutoff = in.valueDateFlows == 1 ? valueDay - 1 : valueDay;  // paid on or before
  const double gearing = in.gearing, fixing = c.currentFixing;
  double fixedAccrual = 0, floatAccrued = 0;
  // Sums in locals: the tables' pointers could otherwise alias the results.
  double fixedAnnuity[3] = {0, 0, 0}, floatPv[3] = {0, 0, 0}, floatAnnuity[3] = {0, 0, 0};
  for (std::size_t k = 0; k < f.periods.size(); ++k) {
    const Period& p = f.periods[k];
    if (p.end <= cutoff) continue;
    const double tau = f.fractions[k];
    const std::size_t end = f.at[k + 1];
    for (int s = 0; s < 3; ++s) fixedAnnuity[s] += tau * fixedDf[s][end];
    // Periods are contiguous, so at most one unpaid period has started before the value date and
    // nothing is overwritten. When flows on the value date count, a period ending that day accrues
    // in full.
    if (p.start < valueDay) fixedAccrual = yearFraction(in.fixedDayCount, p.start, valueDay);
  }
  for (std::size_t k = 0; k < l.periods.size(); ++k) {
    const Period& p = l.periods[k];
    if (p.end <= cutoff) continue;
    const double tau = l.fractions[k];
    const std::size_t start = l.at[k], end = l.at[k + 1];
    // A period that starts on the value date takes the fixing if there is one and is projected
    // otherwise.
    const bool known = p.start < valueDay || (p.start == valueDay && !std::isnan(fixing));
    if (known && std::isnan(fixing)) return kBadInput;  // a started period needs its fixing
    double coupon[3];
    for (int s = 0; s < 3; ++s) {
      // A known rate stays the same under all three shifts, so only its discounting moves. A
      // projected one is the simple forward rate between the boundaries: factors 1.00 and 0.99
      // over 0.25 years give about 4.04 %.
      const double rate = known ? fixing : (proj[s][start] / proj[s][end] - 1.0) / tau;
      const double df = floatDf[s][end];
      coupon[s] = gearing * rate + margin;
      floatPv[s] += coupon[s] * tau * df;
      floatAnnuity[s] += tau * df;
    }
    // Uses the unshifted coupon, so gearing and margin are part of the accrued amount.
    if (p.start < valueDay)
      floatAccrued = coupon[0] * yearFraction(in.floatDayCount, p.start, valueDay);
  }
  // Code 2 gives the notional at the start and takes it back at the end, code 3 has the final
  // exchange only, and code 1 has none. An exchange on or before the cutoff has been paid and
  // drops out.
  auto exchange = [&](const Leg& leg, const double* df) {
    const long s = leg.periods.front().start, e = leg.periods.back().end;
    double x = 0;
    if (in.exchange == 2 && s > cutoff) x -= df[leg.at.front()];
    if ((in.exchange == 2 || in.exchange == 3) && e > cutoff) x += df[leg.at.back()];
    return x;
  };
  for (int s = 0; s < 3; ++s) {
    v[s] = LegValues();
    v[s].fixedAnnuity = fixedAnnuity[s];
    v[s].floatPv = floatPv[s];
    v[s].floatAnnuity = floatAnnuity[s];
    v[s].fixedExchange = exchange(f, fixedDf[s]);
    v[s].floatExchange = exchange(l, floatDf[s]);
  }
  // Accrued amounts are filled for the unshifted set alone; in the other two they stay zero.
  v[0].fixedAccrual = fixedAccrual;
  v[0].floatAccrued = floatAccrued;
  return kOk;
}

// The sign of the fixed notional sets the direction of the swap. The floating notional is never
// negative, so with a fixed notional of -100 the fixed leg counts against the holder and the
// floating leg is added.
double presentValue(const Context& c, const LegValues& v, double coupon) {
  const double s = c.in.fixedNotional >= 0 ? 1.0 : -1.0;
  double fixed = c.in.fixedNotional * (coupon * v.fixedAnnuity + v.fixedExchange);
  double floating = c.in.floatNotional * (v.floatPv + v.floatExchange);
  return fixed - s * floating;
}

Status openCurves(const SwapValuationInputs& in, DiscountTable& a, DiscountTable& b,
                  DiscountTable& p) {
  if (!in.fixedDiscount || !in.floatDiscount || !in.projection) return kBadInput;
  if (Status s = a.open(*in.fixedDiscount, in.interpolation); s != kOk) return s;
  // Sharing goes by address: two tables with equal contents at different addresses are opened
  // separately.
  if (in.floatDiscount == in.fixedDiscount) b = a;
  else if (Status s = b.open(*in.floatDiscount, in.interpolation); s != kOk) return s;
  if (in.projection == in.fixedDiscount) p = a;
  else if (Status s = p.open(*in.projection, in.interpolation); s != kOk) return s;
  return kOk;
}

Status readDates(const SwapValuationInputs& in, long valueDay, long (&d)[6]) {
  if (!in.dates || !in.dates->allocated() || in.dates->size() < 6) return kBadInput;
  const Table& t = *in.dates;
  const double* row = t.data();  // the first row
  // Six cells in total are not enough: a table of two rows by three columns would otherwise supply
  // dates from its second row.
  if (t.rank() == 2 && t.extent(2) < 6) return kBadInput;
  for (int k = 0; k < 6; ++k) {
    double x = row[k];
    if (!std::isfinite(x)) return kBadDate;
    // The order is maturity, effective date, then first and next-to-last coupon of the fixed leg
    // and of the floating leg. Zero means "none" for the last four only.
    if (x == 0.0 && k >= 2) { d[k] = 0; continue; }
    if (!wholeDay(x, d[k])) return kBadDate;
  }
  if (d[0] <= d[1] || d[0] <= valueDay) return kBadDate;
  return kOk;
}

Status checkInputs(const SwapValuationInputs& in) {
  for (double x : {in.fxSpot, in.coupon, in.fixedNotional, in.margin, in.gearing, in.floatNotional})
    if (!std::isfinite(x)) return kBadInput;
  // A zero spot passes and later counts as 1. A negative fixed notional is allowed because it
  // carries the direction.
  if (in.fxSpot < 0 || in.floatNotional < 0) return kBadInput;
  if (in.swapCount != 1) return kUnsupported;
  if (in.exchange < 1 || in.exchange > 3) return kBadCode;
  if (in.shiftCompounding < kCompAnnual || in.shiftCompounding > kCompDiscount) return kBadCode;
  if (in.valueDateFlows != 0 && in.valueDateFlows != 1) return kBadCode;
  if (in.outputType != 1) return kUnsupported;
  return kOk;
}

}  // namespace

Status valueSwap(const SwapValuationInputs& in, SwapResults& r) {
  // Reset first, so that every failure below leaves the results at zero.
  r = SwapResults{};
  long valueDay;
  if (!wholeDay(in.valueDate, valueDay)) return kBadDate;
  if (Status s = checkInputs(in); s != kOk) return s;
  long d[6];
  if (Status s = readDates(in, valueDay, d); s != kOk) return s;
  static const Table kNone;
  if (Status s = tlFixed.holidays.read(in.fixedHolidays ? *in.fixedHolidays : kNone, tlFixed.hols);
      s != kOk)
    return s;
  tlFixed.generation = tlFixed.holidays.generation();
  // One calendar for both legs is read once. The generation can be copied along because it is
  // unique among all the caches of a thread.
  if (in.floatHolidays == in.fixedHolidays) {
    tlFloat.hols = tlFixed.hols;
    tlFloat.generation = tlFixed.generation;
  } else {
    if (Status s = tlFloat.holidays.read(in.floatHolidays ? *in.floatHolidays : kNone, tlFloat.hols);
        s != kOk)
      return s;
    tlFloat.generation = tlFloat.holidays.generation();
  }
  ScheduleSpec spec;
  spec.effective = d[1];
  spec.maturity = d[0];
  spec.backward = true;
  // No settlement date is set either, so past periods stay in the schedule and legValues skips
  // them. The cached schedule therefore does not depend on the value date and remains usable as
  // that date moves.
  spec.flagStubs = false;
  spec.firstCoupon = d[2];
  spec.nextToLast = d[3];
  spec.frequency = in.fixedFrequency;
  spec.rule = in.fixedRule;
  // Checked before the schedules, which compute year fractions with these codes.
  if (!validDayCount(in.fixedDayCount) || !validDayCount(in.floatDayCount)) return kBadCode;
  if (Status s = schedule(tlFixed, spec, in.fixedDayCount); s != kOk) return s;
  spec.firstCoupon = d[4];
  spec.nextToLast = d[5];
  spec.frequency = in.floatFrequency;
  spec.rule = in.floatRule;
  if (Status s = schedule(tlFloat, spec, in.floatDayCount); s != kOk) return s;
  // readDates compared the maturity as given; this looks at the adjusted last payment date, which
  // a date rule may have moved back to the value date. The fixing passed here is a placeholder
  // that paid does not read.
  if (paid(tlFixed.periods.back().end, Context{in, valueDay, 0.0})) return kBadDate;  // matured

  // The fixing of the current period: the last reset on or before the value date.
  double fixing = std::nan("");
  if (in.resets && in.resets->allocated() && in.resets->size() > 0) {
    const Table& t = *in.resets;
    if (t.rank() == 2 && t.extent(2) >= 2) {
      for (long i = t.lbound(1); i <= t.ubound(1); ++i) {
        double day = t(i, t.lbound(2)), rate = t(i, t.lbound(2) + 1);
        if (!std::isfinite(day) || !std::isfinite(rate)) return kBadInput;
        // Later rows overwrite earlier ones, so the rows need to be in ascending date order. With
        // value day 100, resets at 90, 95 and 110 leave the rate of 95. Rows with day zero are
        // ignored.
        if (day != 0.0 && day <= static_cast<double>(valueDay)) fixing = rate;
      }
    } else if (t.size() > 1 || t.data()[0] != 0.0) {
      // A single zero cell counts as no resets; other shapes without two columns are refused.
      return kBadInput;
    }
  }
  Context c{in, valueDay, fixing};
  DiscountTable tables[3];
  if (Status s = openCurves(in, tables[0], tables[1], tables[2]); s != kOk) return s;
  // Each distinct table is read once per boundary; the shifted curves come with it.
  const int fixedAt = 0, floatAt = in.floatDiscount == in.fixedDiscount ? 0 : 1;
  // A table used in several roles takes its lowest slot, and the loop below passes over slots that
  // no role points to.
  const int projAt = in.projection == in.fixedDiscount ? 0 : in.projection == in.floatDiscount ? 1 : 2;
  Workspace& ws = tlWork;
  mergeBoundaries(tlFixed, tlFloat, ws.days);
  const std::size_t n = ws.days.size();
  for (int t = 0; t < 3; ++t) {
    if (t != fixedAt && t != floatAt && t != projAt) continue;
    for (auto& v : ws.df[t]) v.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double df = tables[t].at(ws.days[i]);
      ws.df[t][0][i] = df;
      tables[t].shifted(ws.days[i], df, kBasisPoint, in.shiftCompounding, ws.df[t][1][i],
                        ws.df[t][2][i]);
    }
  }
  LegValues legs[3];
  // These pointers are taken after the loop has sized the vectors, because a later resize could
  // move the storage under them.
  const double* const fixedDf[3] = {ws.df[fixedAt][0].data(), ws.df[fixedAt][1].data(),
                                    ws.df[fixedAt][2].data()};
  const double* const floatDf[3] = {ws.df[floatAt][0].data(), ws.df[floatAt][1].data(),
                                    ws.df[floatAt][2].data()};
  const double* const projDf[3] = {ws.df[projAt][0].data(), ws.df[projAt][1].data(),
                                   ws.df[projAt][2].data()};
  if (Status s = legValues(c, fixedDf, floatDf, projDf, in.margin, legs); s != kOk) return s;
  const LegValues &base = legs[0], &up = legs[1], &down = legs[2];
  // The value is linear in the margin: one more basis point adds it times the floating annuity.
  LegValues spread = base;
  spread.floatPv += kBasisPoint * base.floatAnnuity;

  const double fx = in.fxSpot == 0.0 ? 1.0 : in.fxSpot;
  const double sign = in.fixedNotional >= 0 ? 1.0 : -1.0;
  const double fv = presentValue(c, base, in.coupon);
  const double fvUp = presentValue(c, up, in.coupon), fvDown = presentValue(c, down, in.coupon);
  // The floating part carries the same sign as in presentValue, so that faai subtracts like from
  // like.
  const double ai = in.fixedNotional * in.coupon * base.fixedAccrual -
                    sign * in.floatNotional * base.floatAccrued;
  // The notional that r.md and r.conv are divided by; the fallback to 1 avoids a division by zero
  // when both notionals are zero.
  double scale = std::fabs(in.fixedNotional) > 0 ? std::fabs(in.fixedNotional) : in.floatNotional;
  if (scale == 0.0) scale = 1.0;
  r.fv = fv * fx;
  r.ai = ai * fx;
  r.faai = (fv - ai) * fx;
  // The coupon and the margin that make the value zero; 0 when no annuity carries them.
  double fixedCarry = in.fixedNotional * base.fixedAnnuity;
  // The value is linear in the coupon with slope fixedCarry. With a notional of 100, an annuity of
  // 4.5, a coupon of 5 % and a value of 4.5, the step is 4.5 / 450 = 0.01 and the result is 4 %.
  // The value is taken before the spot rate, as the carry is.
  r.parRate = fixedCarry != 0.0 ? in.coupon - fv / fixedCarry : 0.0;
  double floatCarry = sign * in.floatNotional * base.floatAnnuity;
  // Added rather than subtracted, because a higher margin lowers the value.
  r.parSpread = floatCarry != 0.0 ? in.margin + fv / floatCarry : 0.0;
  r.bpv = (fvUp - fv) * fx;
  // A central difference over two basis points, per unit of notional and without the spot rate. A
  // notional of 100 and a difference of -0.09 give 0.09 / 0.0002 / 100 = 4.5.
  r.md = -(fvUp - fvDown) / (2.0 * kBasisPoint) / scale;
  // Dividing by 1e-8 magnifies rounding in the three values, so they have to come from identical
  // schedules and fixings.
  r.conv = (fvUp - 2.0 * fv + fvDown) / (kBasisPoint * kBasisPoint) / scale;
  r.dspread = (presentValue(c, spread, in.coupon) - fv) * fx;
  // One non-finite result discards them all, so callers do not receive a partly usable set.
  for (double x : {r.fv, r.ai, r.faai, r.parRate, r.parSpread, r.bpv, r.md, r.conv, r.dspread})
    if (!std::isfinite(x)) {
      r = SwapResults{};
      return kNoFit;
    }
  return kOk;
}

Status valueSwapTable(const SwapValuationInputs& in, Table& out) {
  SwapResults r;
  if (Status s = valueSwap(in, r); s != kOk) return s;
  // This order defines the selection codes 1 to 9. Codes may repeat and come in any order: 3, 1, 3
  // writes faai, fv, faai.
  const double all[9] = {r.fv, r.ai, r.faai, r.parRate, r.parSpread, r.bpv, r.md, r.conv, r.dspread};
  long count = 9;
  const std::int16_t* codes = nullptr;
  if (in.selection && in.selection->allocated() && in.selection->size() > 0) {
    count = static_cast<long>(in.selection->size());
    codes = in.selection->data();
    for (long i = 0; i < count; ++i)
      if (codes[i] < 1 || codes[i] > 9) return kBadCode;
  }
  // Reached only after the valuation and the code checks have succeeded, so a failure leaves `out`
  // as the caller passed it.
  out.redim(1, count, 1, 1);
  for (long i = 0; i < count; ++i) out(i + 1, 1) = all[codes ? codes[i] - 1 : i];
  return kOk;
}

}  // namespace kvfin::analytics
