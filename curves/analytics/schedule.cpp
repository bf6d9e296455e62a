#include "curves/analytics/schedule.h"

#include <algorithm>

#include "curves/analytics/date_roll.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/rates.h"

namespace kvfin::analytics {
namespace {

// Adds a date to the list unless it adjusts to the same day as the last one.
void push(std::vector<Period>& out, long unadjusted, long adjusted) {
  if (!out.empty() && out.back().start == adjusted) return;
  out.push_back(Period{adjusted, 0, unadjusted, 0, false});
}

}  // namespace

Status buildSchedule(const ScheduleSpec& spec, const Holidays& hols, std::vector<Period>& out) {
  out.clear();
  if (!validFrequency(spec.frequency) || !validDateRule(spec.rule)) return kBadCode;
  const long eff = spec.effective, mat = spec.maturity;
  if (eff < kFirstDay || mat > kLastDay || mat <= eff) return kBadDate;
  long months, days;
  frequencyPeriod(spec.frequency, months, days);
  const long approxDays = months > 0 ? months * 28 : days;
  if ((mat - eff) / approxDays + 3 > kMaxPeriods) return kTooLarge;

  long first = spec.firstCoupon > eff && spec.firstCoupon < mat ? spec.firstCoupon : 0;
  long ntl = spec.nextToLast > (first ? first : eff) && spec.nextToLast < mat ? spec.nextToLast : 0;
  const int rule = spec.rule;
  const long adjEff = spec.adjustEffective ? adjust(eff, rule, hols) : eff;
  const long adjMat = spec.adjustMaturity ? adjust(mat, rule, hols) : mat;
  // The unadjusted date k periods from the anchor; its adjustment is adjust() of it (a
  // business month end that the month-end rules return is a business day already).
  auto at = [&](long anchor, long k) {
    return addPeriod(anchor, k * months, k * days, rule, hols, false);
  };

  if (spec.backward) {
    push(out, mat, adjMat);
    long anchor = mat;
    if (ntl) {
      push(out, ntl, adjust(ntl, rule, hols));
      anchor = ntl;
    }
    const long exit = first ? first : eff;
    for (long k = 1;; ++k) {
      long u = at(anchor, -k);
      if (u < exit) break;
      push(out, u, adjust(u, rule, hols));
    }
    if (first) push(out, first, adjust(first, rule, hols));
    push(out, eff, adjEff);
    if (out.back().start != adjEff) return kBadDate;
    std::reverse(out.begin(), out.end());
  } else {
    push(out, eff, adjEff);
    long anchor = eff;
    if (first) {
      push(out, first, adjust(first, rule, hols));
      anchor = first;
    }
    const long exit = ntl ? ntl : mat;
    for (long k = 1;; ++k) {
      long u = at(anchor, k);
      if (u > exit) break;
      push(out, u, adjust(u, rule, hols));
    }
    if (ntl) push(out, ntl, adjust(ntl, rule, hols));
    push(out, mat, adjMat);
    if (out.back().start != adjMat) return kBadDate;
  }
  if (out.size() < 2) return kBadDate;

  // Dates become periods: each date starts the period that ends at the next one.
  for (std::size_t k = 0; k + 1 < out.size(); ++k) {
    out[k].end = out[k + 1].start;
    out[k].uend = out[k + 1].ustart;
    if (out[k].end <= out[k].start) return kBadDate;
    // A stub when a regular period neither from its start nor back from its end fits it.
    out[k].stub = spec.flagStubs &&
                  addPeriod(out[k].ustart, months, days, rule, hols, false) != out[k].uend &&
                  addPeriod(out[k].uend, -months, -days, rule, hols, false) != out[k].ustart;
  }
  out.pop_back();
  if (spec.settlement > 0) {
    std::size_t drop = 0;
    while (drop < out.size() && out[drop].end <= spec.settlement) ++drop;
    out.erase(out.begin(), out.begin() + static_cast<long>(drop));
  }
  return kOk;
}

}  // namespace kvfin::analytics
