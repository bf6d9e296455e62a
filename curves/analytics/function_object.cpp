/*
 * Entry points that take a caller's codes and tables, hand the work to the engine's functions and
 * pass back their status, with results going through the last argument. FlowDates does the most
 * itself: it checks its flags and dates, fills a schedule specification and writes the periods out
 * as a table. The curve and swap calls only gather their arguments into one input structure. What
 * this code keeps between calls is per thread, the two holiday caches and the period buffer, so
 * threads do not share it.
 */
#include "curves/analytics/function_object.h"

#include <vector>

#include "curves/analytics/bootstrap.h"
#include "curves/analytics/date_roll.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/forward_rate.h"
#include "curves/analytics/holidays.h"
#include "curves/analytics/schedule.h"
#include "curves/analytics/swap_valuation.h"

namespace kvfin::analytics {
namespace {
// Callers roll many dates over one calendar: each operation keeps the last calendar it read.
thread_local HolidayCache tlRollHolidays, tlFlowHolidays;
// Kept between calls so that its storage can be used again; FlowDates reads it only after
// buildSchedule has answered kOk.
thread_local std::vector<Period> tlPeriods;
}  // namespace

FunctionObject::i16 FunctionObject::DateRoll(double date, i16 count, i16 unit, i16 rule,
                                             const Table& hols, double& out) const {
  Holidays h;
  if (Status s = tlRollHolidays.read(hols, h); s != kOk) return s;
  return rollDate(date, count, unit, rule, h, out);
}

FunctionObject::i16 FunctionObject::FlowDates(double settle, double maturity, double effective,
                                              double firstCoupon, double lastCoupon, i16 freq,
                                              const Table& hols, i16 rule, i16 adjustEffective,
                                              i16 adjustMaturity, i16 method, i16 weekdayMethod,
                                              i16 layout, Table& out) const {
  // Erased before the first check, so a call that fails does not leave the rows of an earlier one
  // behind.
  out.erase();
  // These flags are coded 1 and 2 rather than 0 and 1, so a plain test for non-zero would take
  // both as true; below, each is compared with 1.
  for (i16 flag : {adjustEffective, adjustMaturity, method, weekdayMethod})
    if (flag != 1 && flag != 2) return kBadCode;
  if (layout != 1 && layout != 2) return kBadCode;
  ScheduleSpec spec;
  long day;
  // A date of 0 means not given and is stored as 0. The test must come before wholeDay, which
  // would refuse it because accepted days start at 2.
  auto optional = [&](double v, long& d) {
    if (v == 0.0) { d = 0; return true; }
    return wholeDay(v, d);
  };
  // Maturity is the one date that must be given, so it goes to wholeDay directly.
  if (!optional(settle, spec.settlement) || !optional(firstCoupon, spec.firstCoupon) ||
      !optional(lastCoupon, spec.nextToLast) || !optional(effective, spec.effective) ||
      !wholeDay(maturity, spec.maturity))
    return kBadDate;
  // Without an effective date the schedule starts from settlement; both must have been read by
  // now.
  if (spec.effective == 0) spec.effective = spec.settlement;
  (void)day;
  spec.frequency = freq;
  spec.rule = rule;
  spec.adjustEffective = adjustEffective == 1;
  spec.adjustMaturity = adjustMaturity == 1;
  spec.backward = method == 1;
  Holidays h;
  // This cache is separate from the one for date rolls, so rolling over another calendar between
  // two calls does not push this calendar out.
  if (Status s = tlFlowHolidays.read(hols, h); s != kOk) return s;
  if (Status s = buildSchedule(spec, h, tlPeriods); s != kOk) return s;
  // An empty schedule is answered as a bad date, which also means that the table below has at
  // least one row.
  if (tlPeriods.empty()) return kBadDate;
  const long rows = static_cast<long>(tlPeriods.size());
  // Layout 1 has one column and layout 2 has five; the width here must match the columns the loop
  // writes.
  out.redim(1, rows, 1, layout == 1 ? 1 : 5);
  for (long r = 1; r <= rows; ++r) {
    // Table rows count from 1 and the vector from 0, hence r - 1.
    const Period& p = tlPeriods[static_cast<std::size_t>(r - 1)];
    out(r, 1) = static_cast<double>(p.start);
    if (layout == 2) {
      out(r, 2) = static_cast<double>(p.end);
      out(r, 3) = static_cast<double>(p.ustart);
      out(r, 4) = static_cast<double>(p.uend);
      out(r, 5) = p.stub ? 1.0 : 0.0;
    }
  }
  return kOk;
}

// Answers kUnsupported whatever it is given, with the output erased, which is why the inputs have
// no names.
FunctionObject::i16 FunctionObject::InflationCurve(double, double, const Table&, const Table&,
                                                   i16, i16, Table& out) const {
  out.erase();
  return kUnsupported;
}

// Adds no checks of its own: forwardRate tests the dates, the codes and the scale.
FunctionObject::i16 FunctionObject::ForwardRate(double start, double end, const Table& discounts,
                                                i16 interpolation, i16 dayCount, i16 compounding,
                                                double scale, double& out) const {
  return forwardRate(start, end, discounts, interpolation, dayCount, compounding, scale, out);
}

FunctionObject::i16 FunctionObject::SwapCurve(double valueDate, const Table& deposits,
                                              const Table& futures, const Table& swaps,
                                              i16 bootSwap, i16 bootIntrp, i16 futSplice,
                                              i16 rateBasis, i16 accRate, const Table& hols,
                                              i16 methodGen, i16 minYears, i16 extendMethod,
                                              double sprd, i16 sprdType, i16 tableType,
                                              Table& out) const {
  // The tables are held by address, not copied, so this structure must not outlive the call. Codes
  // go through unchecked and out is not erased here, so both are left to buildSwapCurve.
  SwapCurveInputs in;
  in.valueDate = valueDate;
  in.deposits = &deposits;
  in.futures = &futures;
  in.swaps = &swaps;
  in.bootSwap = bootSwap;
  in.bootIntrp = bootIntrp;
  in.futSplice = futSplice;
  in.rateBasis = rateBasis;
  in.accRate = accRate;
  in.holidays = &hols;
  in.methodGen = methodGen;
  in.minYears = minYears;
  in.extendMethod = extendMethod;
  in.sprd = sprd;
  in.sprdType = sprdType;
  in.tableType = tableType;
  return buildSwapCurve(in, out);
}

FunctionObject::i16 FunctionObject::SwapValue(
    double valueDate, const Table& dates, i16 swapCount, double fxSpot, i16 exchange,
    double coupon, double fixedNotional, i16 fixedFreq, i16 fixedDayCount, const Table& fixedHols,
    i16 fixedRule, const Table& fixedDiscount, double margin, double gearing,
    double floatNotional, i16 floatFreq, i16 floatDayCount, const Table& floatHols,
    i16 floatRule, const Table& floatDiscount, const Table& projection, i16 shiftCompounding,
    i16 valueDateFlows, const Table& resets, i16 interpolation, i16 outputType,
    const IntTable& selection, Table& out) const {
  // Many neighbouring arguments share a type, so two in the wrong order would still compile; when
  // adding one, check the fixed and floating sides field by field. As in SwapCurve, the tables are
  // held by address and only for the length of the call.
  SwapValuationInputs in;
  in.valueDate = valueDate;
  in.dates = &dates;
  in.swapCount = swapCount;
  in.fxSpot = fxSpot;
  in.exchange = exchange;
  in.coupon = coupon;
  in.fixedNotional = fixedNotional;
  in.fixedFrequency = fixedFreq;
  in.fixedDayCount = fixedDayCount;
  in.fixedHolidays = &fixedHols;
  in.fixedRule = fixedRule;
  in.fixedDiscount = &fixedDiscount;
  in.margin = margin;
  in.gearing = gearing;
  in.floatNotional = floatNotional;
  in.floatFrequency = floatFreq;
  in.floatDayCount = floatDayCount;
  in.floatHolidays = &floatHols;
  in.floatRule = floatRule;
  in.floatDiscount = &floatDiscount;
  in.projection = &projection;
  in.shiftCompounding = shiftCompounding;
  in.valueDateFlows = valueDateFlows;
  in.resets = &resets;
  in.interpolation = interpolation;
  in.outputType = outputType;
  in.selection = &selection;
  return valueSwapTable(in, out);
}

}  // namespace kvfin::analytics
