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

struct Leg {
  std::vector<Period> periods;
  std::vector<double> holidayScratch;
  Holidays hols;
};
thread_local Leg tlFixed, tlFloat;

// What the legs are worth for one set of curves, per unit of notional.
struct LegValues {
  double fixedAnnuity = 0, fixedExchange = 0;
  double floatPv = 0, floatAnnuity = 0, floatExchange = 0;
  double fixedAccrual = 0, floatAccrued = 0;  // fractions and rate x fraction to the value date
  double floatAccrualFraction = 0;
};

struct Context {
  const SwapValuationInputs& in;
  long valueDay;
  double currentFixing;  // rate of the floating period that has started (NaN: none)
};

bool paid(long payDay, const Context& c) {
  return c.in.valueDateFlows == 1 ? payDay < c.valueDay : payDay <= c.valueDay;
}

Status legValues(const Context& c, const DiscountTable& fixedDf, const DiscountTable& floatDf,
                 const DiscountTable& proj, double margin, LegValues& v) {
  const auto& in = c.in;
  v = LegValues();
  const auto& fp = tlFixed.periods;
  for (const Period& p : fp) {
    if (paid(p.end, c)) continue;
    double tau = yearFraction(in.fixedDayCount, p.start, p.end);
    v.fixedAnnuity += tau * fixedDf.at(p.end);
    if (p.start < c.valueDay) v.fixedAccrual = yearFraction(in.fixedDayCount, p.start, c.valueDay);
  }
  for (const Period& p : tlFloat.periods) {
    if (paid(p.end, c)) continue;
    double tau = yearFraction(in.floatDayCount, p.start, p.end);
    double rate;
    if (p.start < c.valueDay || (p.start == c.valueDay && !std::isnan(c.currentFixing))) {
      if (std::isnan(c.currentFixing)) return kBadInput;  // a started period needs its fixing
      rate = c.currentFixing;
    } else {
      rate = (proj.at(p.start) / proj.at(p.end) - 1.0) / tau;
    }
    double df = floatDf.at(p.end);
    double coupon = in.gearing * rate + margin;
    v.floatPv += coupon * tau * df;
    v.floatAnnuity += tau * df;
    if (p.start < c.valueDay) {
      double acc = yearFraction(in.floatDayCount, p.start, c.valueDay);
      v.floatAccrued = coupon * acc;
    }
  }
  const long start = fp.front().start, end = fp.back().end;
  auto exchange = [&](const DiscountTable& df, long s, long e) {
    double x = 0;
    if (in.exchange == 2 && !paid(s, c)) x -= df.at(s);
    if ((in.exchange == 2 || in.exchange == 3) && !paid(e, c)) x += df.at(e);
    return x;
  };
  v.fixedExchange = exchange(fixedDf, start, end);
  v.floatExchange = exchange(floatDf, tlFloat.periods.front().start, tlFloat.periods.back().end);
  return kOk;
}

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
  if (in.floatDiscount == in.fixedDiscount) b = a;
  else if (Status s = b.open(*in.floatDiscount, in.interpolation); s != kOk) return s;
  if (in.projection == in.fixedDiscount) p = a;
  else if (Status s = p.open(*in.projection, in.interpolation); s != kOk) return s;
  return kOk;
}

void shiftCurves(const SwapValuationInputs& in, DiscountTable& a, DiscountTable& b,
                 DiscountTable& p, double shift) {
  for (DiscountTable* d : {&a, &b, &p}) d->setShift(shift, in.shiftCompounding);
}

Status readDates(const SwapValuationInputs& in, long valueDay, long (&d)[6]) {
  if (!in.dates || !in.dates->allocated() || in.dates->size() < 6) return kBadInput;
  const Table& t = *in.dates;
  const double* row = t.data();  // the first row
  if (t.rank() == 2 && t.extent(2) < 6) return kBadInput;
  for (int k = 0; k < 6; ++k) {
    double x = row[k];
    if (!std::isfinite(x)) return kBadDate;
    if (x == 0.0 && k >= 2) { d[k] = 0; continue; }
    if (!wholeDay(x, d[k])) return kBadDate;
  }
  if (d[0] <= d[1] || d[0] <= valueDay) return kBadDate;
  return kOk;
}

Status checkInputs(const SwapValuationInputs& in) {
  for (double x : {in.fxSpot, in.coupon, in.fixedNotional, in.margin, in.gearing, in.floatNotional})
    if (!std::isfinite(x)) return kBadInput;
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
  r = SwapResults{};
  long valueDay;
  if (!wholeDay(in.valueDate, valueDay)) return kBadDate;
  if (Status s = checkInputs(in); s != kOk) return s;
  long d[6];
  if (Status s = readDates(in, valueDay, d); s != kOk) return s;
  static const Table kNone;
  if (Status s = Holidays::fromTable(in.fixedHolidays ? *in.fixedHolidays : kNone,
                                     tlFixed.holidayScratch, tlFixed.hols); s != kOk) return s;
  if (Status s = Holidays::fromTable(in.floatHolidays ? *in.floatHolidays : kNone,
                                     tlFloat.holidayScratch, tlFloat.hols); s != kOk) return s;
  ScheduleSpec spec;
  spec.effective = d[1];
  spec.maturity = d[0];
  spec.backward = true;
  spec.firstCoupon = d[2];
  spec.nextToLast = d[3];
  spec.frequency = in.fixedFrequency;
  spec.rule = in.fixedRule;
  if (!validDayCount(in.fixedDayCount) || !validDayCount(in.floatDayCount)) return kBadCode;
  if (Status s = buildSchedule(spec, tlFixed.hols, tlFixed.periods); s != kOk) return s;
  spec.firstCoupon = d[4];
  spec.nextToLast = d[5];
  spec.frequency = in.floatFrequency;
  spec.rule = in.floatRule;
  if (Status s = buildSchedule(spec, tlFloat.hols, tlFloat.periods); s != kOk) return s;
  if (paid(tlFixed.periods.back().end, Context{in, valueDay, 0.0})) return kBadDate;  // matured

  // The fixing of the current period: the last reset on or before the value date.
  double fixing = std::nan("");
  if (in.resets && in.resets->allocated() && in.resets->size() > 0) {
    const Table& t = *in.resets;
    if (t.rank() == 2 && t.extent(2) >= 2) {
      for (long i = t.lbound(1); i <= t.ubound(1); ++i) {
        double day = t(i, t.lbound(2)), rate = t(i, t.lbound(2) + 1);
        if (!std::isfinite(day) || !std::isfinite(rate)) return kBadInput;
        if (day != 0.0 && day <= static_cast<double>(valueDay)) fixing = rate;
      }
    } else if (t.size() > 1 || t.data()[0] != 0.0) {
      return kBadInput;
    }
  }
  Context c{in, valueDay, fixing};
  DiscountTable a, b, p;
  LegValues base, up, down, spread;
  if (Status s = openCurves(in, a, b, p); s != kOk) return s;
  if (Status s = legValues(c, a, b, p, in.margin, base); s != kOk) return s;
  // The value is linear in the margin: one more basis point adds it times the floating annuity.
  spread = base;
  spread.floatPv += kBasisPoint * base.floatAnnuity;
  shiftCurves(in, a, b, p, kBasisPoint);
  legValues(c, a, b, p, in.margin, up);
  shiftCurves(in, a, b, p, -kBasisPoint);
  legValues(c, a, b, p, in.margin, down);

  const double fx = in.fxSpot == 0.0 ? 1.0 : in.fxSpot;
  const double sign = in.fixedNotional >= 0 ? 1.0 : -1.0;
  const double fv = presentValue(c, base, in.coupon);
  const double fvUp = presentValue(c, up, in.coupon), fvDown = presentValue(c, down, in.coupon);
  const double ai = in.fixedNotional * in.coupon * base.fixedAccrual -
                    sign * in.floatNotional * base.floatAccrued;
  double scale = std::fabs(in.fixedNotional) > 0 ? std::fabs(in.fixedNotional) : in.floatNotional;
  if (scale == 0.0) scale = 1.0;
  r.fv = fv * fx;
  r.ai = ai * fx;
  r.faai = (fv - ai) * fx;
  // The coupon and the margin that make the value zero; 0 when no annuity carries them.
  double fixedCarry = in.fixedNotional * base.fixedAnnuity;
  r.parRate = fixedCarry != 0.0 ? in.coupon - fv / fixedCarry : 0.0;
  double floatCarry = sign * in.floatNotional * base.floatAnnuity;
  r.parSpread = floatCarry != 0.0 ? in.margin + fv / floatCarry : 0.0;
  r.bpv = (fvUp - fv) * fx;
  r.md = -(fvUp - fvDown) / (2.0 * kBasisPoint) / scale;
  r.conv = (fvUp - 2.0 * fv + fvDown) / (kBasisPoint * kBasisPoint) / scale;
  r.dspread = (presentValue(c, spread, in.coupon) - fv) * fx;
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
  const double all[9] = {r.fv, r.ai, r.faai, r.parRate, r.parSpread, r.bpv, r.md, r.conv, r.dspread};
  long count = 9;
  const std::int16_t* codes = nullptr;
  if (in.selection && in.selection->allocated() && in.selection->size() > 0) {
    count = static_cast<long>(in.selection->size());
    codes = in.selection->data();
    for (long i = 0; i < count; ++i)
      if (codes[i] < 1 || codes[i] > 9) return kBadCode;
  }
  out.redim(1, count, 1, 1);
  for (long i = 0; i < count; ++i) out(i + 1, 1) = all[codes ? codes[i] - 1 : i];
  return kOk;
}

}  // namespace kvfin::analytics
