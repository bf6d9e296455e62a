#include "curves/analytics/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "curves/analytics/curve.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/day_count.h"
#include "curves/analytics/holidays.h"
#include "curves/analytics/instruments.h"
#include "curves/analytics/rates.h"

namespace kvfin::analytics {
namespace {

constexpr std::size_t kMaxNodes = 6000;
constexpr double kRepriceTolerance = 1e-12;

// Discount factors at coupon days whose segments no longer change during a build, so that the
// coupons several swaps share are priced once. Entries hold while their stamp is the current.
struct DayMemo {
  std::vector<double> t, df;
  std::vector<std::uint32_t> stamp;
  std::uint32_t current = 0;
  // Forgets every entry and makes room for days 0..days-1 (growing only).
  void begin(std::size_t days) {
    if (t.size() < days) {
      t.resize(days);
      df.resize(days);
      stamp.resize(days, 0);
    }
    if (++current == 0) {
      std::fill(stamp.begin(), stamp.end(), 0u);
      current = 1;
    }
  }
};

// Everything a build needs, kept per thread so that builds after the first allocate nothing.
struct Workspace {
  HolidayCache holidays;
  InstrumentSet set;
  std::vector<Quote> nodes;
  std::vector<Segment> segments;
  std::vector<double> ahead;
  Curve curve;
  double lastError = 0;
  // The last curve fitted in one pass (no monotone convex segment) and what it was fitted to:
  // a build whose first nodes are the same takes their fit from it.
  struct Kept {
    bool valid = false;
    int extension = 0;
    std::vector<Quote> nodes;
    std::vector<Segment> segments;
    std::vector<Coupon> coupons;
    std::vector<double> errors;  // each node's repricing gap
    Curve curve;
  } kept;
  std::vector<double> errors;
  DayMemo memo;
};
thread_local Workspace ws;

// The rate that a change dL of -ln DF over accrual tau quotes under a compounding code.
double rateFromLog(int compounding, double dL, double tau) {
  switch (compounding) {
    case kCompContinuous: return dL / tau;
    case kCompSimple: return std::expm1(dL) / tau;
    case kCompDiscount: return -std::expm1(-dL) / tau;
    default: {
      double m = compounding == kCompAnnual ? 1 : compounding == kCompSemiAnnual ? 2
               : compounding == kCompQuarterly ? 4 : compounding == kCompMonthly ? 12 : 365;
      return m * std::expm1(dL / (m * tau));
    }
  }
}

// Prices one quote on the curve; the coupons paid at or before tFrozen are summed once.
class Pricer {
 public:
  Pricer(const Curve& c, const std::vector<Coupon>& coupons) : c_(c), coupons_(coupons) {}

  // With a memo, the segments up to tFrozen must stay as they are while the memo's stamp lasts.
  void useMemo(DayMemo* memo) { memo_ = memo; }

  void freeze(const Quote& q, double tFrozen) {
    frozen_ = 0;
    live_ = q.couponBegin;
    if (q.kind != Quote::Swap) return;
    std::size_t seg = 1;
    while (live_ < q.couponEnd && coupons_[live_].t <= tFrozen) {
      frozen_ += coupons_[live_].tau * frozenDiscount(coupons_[live_].t, seg);
      ++live_;
    }
  }

  double value(const Quote& q) const {
    switch (q.kind) {
      case Quote::FixedNode:
        return c_.logDiscount(q.tEnd);
      case Quote::Deposit:
      case Quote::Future:
        return rateFromLog(q.compounding, c_.logDiscount(q.tEnd) - c_.logDiscount(q.tStart),
                           q.tau);
      case Quote::Swap: {
        double annuity = frozen_;
        std::size_t seg = live_ < q.couponEnd ? c_.segmentOf(coupons_[live_].t) : 1;
        for (std::size_t k = live_; k < q.couponEnd; ++k)
          annuity += coupons_[k].tau * std::exp(-logDiscountFrom(coupons_[k].t, seg));
        double dfEnd = std::exp(-c_.logDiscount(q.tEnd));
        double floating;
        if (q.reset != 0.0) {
          double tr = std::min(q.tResetEnd, q.tEnd);
          double dfr = std::exp(-c_.logDiscount(tr));
          floating = q.reset * q.resetTau * dfr + dfr - dfEnd;
        } else {
          floating = std::exp(-c_.logDiscount(q.tStart)) - dfEnd;
        }
        return floating / annuity;
      }
    }
    return 0.0;
  }

 private:
  double frozenDiscount(double t, std::size_t& seg) {
    if (memo_ == nullptr) return std::exp(-logDiscountFrom(t, seg));
    // Coupon times are whole days over 365; the entry also holds its time, so any other time
    // only misses.
    const double day = t * 365.0 + 0.5;
    const bool kept = day >= 0.0 && day < static_cast<double>(memo_->t.size());
    const std::size_t i = kept ? static_cast<std::size_t>(day) : 0;
    if (kept && memo_->stamp[i] == memo_->current && memo_->t[i] == t) return memo_->df[i];
    const double df = std::exp(-logDiscountFrom(t, seg));
    if (kept) {
      memo_->t[i] = t;
      memo_->df[i] = df;
      memo_->stamp[i] = memo_->current;
    }
    return df;
  }

  // -ln DF at ascending times, each one's segment found on from the one before (the segment
  // segmentOf gives, as long as `seg` starts at or before it).
  double logDiscountFrom(double t, std::size_t& seg) const {
    while (seg <= c_.active() && t > c_.time(seg)) ++seg;
    return c_.logDiscount(t, seg);
  }

  const Curve& c_;
  const std::vector<Coupon>& coupons_;
  DayMemo* memo_ = nullptr;
  double frozen_ = 0;
  std::size_t live_ = 0;
};

// Root of f on forwards in [-1, 4]: secant steps from the guess, then a bracketed search.
template <class F>
bool solveRoot(F&& f, double guess, double& x) {
  constexpr double kLo = -1.0, kHi = 4.0;
  double x0 = std::clamp(guess, kLo, kHi), f0 = f(x0);
  if (!std::isfinite(f0)) f0 = 1.0;
  if (f0 == 0.0) { x = x0; return true; }
  double x1 = x0 + 1e-4, f1 = f(x1);
  for (int it = 0; it < 40 && std::isfinite(f1); ++it) {
    if (std::fabs(f1) <= 1e-16) { x = x1; return true; }
    if (f1 == f0) break;
    double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
    if (!std::isfinite(x2) || x2 < kLo || x2 > kHi) break;
    x0 = x1; f0 = f1; x1 = x2; f1 = f(x1);
    if (std::fabs(x1 - x0) <= 1e-16 * std::max(1.0, std::fabs(x1)) && std::isfinite(f1)) {
      x = x1;
      return std::fabs(f1) <= kRepriceTolerance;
    }
  }
  // Bracket the root on a grid, then bisect with false-position steps (Illinois).
  double a = kLo, fa = f(a);
  bool found = false;
  double b = a, fb = fa;
  for (int k = 1; k <= 100 && !found; ++k) {
    b = kLo + (kHi - kLo) * k / 100.0;
    fb = f(b);
    if (std::isfinite(fa) && std::isfinite(fb) && (fa == 0 || (fa < 0) != (fb < 0))) found = true;
    else { a = b; fa = fb; }
  }
  if (!found) return false;
  int side = 0;
  for (int it = 0; it < 200; ++it) {
    double c = (fa * b - fb * a) / (fa - fb);
    if (!(c > std::min(a, b) && c < std::max(a, b))) c = 0.5 * (a + b);
    double fc = f(c);
    if (!std::isfinite(fc)) return false;
    if (fc == 0.0 || std::fabs(b - a) <= 4e-16 * std::max(1.0, std::fabs(c))) { x = c; f(c); return true; }
    if ((fc < 0) == (fb < 0)) { b = c; fb = fc; if (side == -1) fa *= 0.5; side = -1; }
    else { a = c; fa = fc; if (side == 1) fb *= 0.5; side = 1; }
  }
  x = 0.5 * (a + b);
  f(x);
  return true;
}

bool sameQuote(const Quote& a, const std::vector<Coupon>& ca, const Quote& b,
               const std::vector<Coupon>& cb) {
  if (a.kind != b.kind || a.start != b.start || a.end != b.end || a.rate != b.rate ||
      a.compounding != b.compounding || a.dayCount != b.dayCount || a.tStart != b.tStart ||
      a.tEnd != b.tEnd || a.tau != b.tau || a.reset != b.reset || a.tResetEnd != b.tResetEnd ||
      a.resetTau != b.resetTau || a.couponEnd - a.couponBegin != b.couponEnd - b.couponBegin)
    return false;
  for (std::size_t k = 0; k < a.couponEnd - a.couponBegin; ++k) {
    const Coupon &x = ca[a.couponBegin + k], &y = cb[b.couponBegin + k];
    if (x.t != y.t || x.tau != y.tau) return false;
  }
  return true;
}

// How many leading nodes the kept fit shares with this build: a node's fit in one pass
// depends only on its own instrument and segment and on the nodes before it.
std::size_t keptPrefix(int extendMethod) {
  const auto& k = ws.kept;
  if (!k.valid || k.extension != extendMethod) return 0;
  std::size_t i = 0;
  const std::size_t n = std::min(k.nodes.size(), ws.nodes.size());
  while (i < n && k.segments[i] == ws.segments[i] &&
         sameQuote(k.nodes[i], k.coupons, ws.nodes[i], ws.set.coupons))
    ++i;
  return i;
}

// Fits the nodes in order; monotone convex curves repeat the pass until the forwards settle.
Status fitNodes(long valueDay, int extendMethod) {
  Curve& c = ws.curve;
  const auto& nodes = ws.nodes;
  const std::size_t n = nodes.size();
  c.reset(n, extendMethod);
  bool convex = false;
  for (std::size_t i = 0; i < n; ++i) {
    c.addNode(nodes[i].tEnd, ws.segments[i]);
    convex = convex || ws.segments[i] == Segment::MonotoneConvex;
  }
  (void)valueDay;
  ws.ahead.assign(n + 1, 0.0);
  // Nodes 1..first-1 are those of the kept fit, which is what fitting them again would give.
  std::size_t first = 1;
  if (!convex) {
    first = keptPrefix(extendMethod) + 1;
    if (first > 1) c.adoptFitted(ws.kept.curve, first);
  }
  Pricer pricer(c, ws.set.coupons);
  // Within a pass a node's frozen coupons lie on segments that the rest of the pass leaves as
  // they are (a monotone convex segment settles once the node after it is fitted).
  const std::size_t memoDays = static_cast<std::size_t>(std::lround(nodes.back().tEnd * 365.0)) + 2;
  pricer.useMemo(&ws.memo);
  for (int pass = 0; pass < (convex ? 200 : 1); ++pass) {
    const double* ahead = pass == 0 ? nullptr : ws.ahead.data();
    ws.memo.begin(memoDays);
    for (std::size_t i = first; i <= n; ++i) {
      const Quote& q = nodes[i - 1];
      c.setActive(i);
      bool mc = ws.segments[i - 1] == Segment::MonotoneConvex;
      double tFrozen = mc ? (i >= 2 ? c.time(i - 2) : -1.0) : c.time(i - 1);
      // Frozen coupons are priced with the segment at its last value, which they do not see.
      c.setSegment(i, i == 1 ? q.rate : c.averageForward(i - 1), ahead);
      if (pass > 0) c.setSegment(i, ws.ahead[i], ahead);
      pricer.freeze(q, tFrozen);
      double guess = pass > 0 ? ws.ahead[i] : (i == 1 ? (q.kind == Quote::FixedNode ? q.rate / q.tEnd : q.rate) : c.averageForward(i - 1));
      auto residual = [&](double x) {
        c.setSegment(i, x, ahead);
        return pricer.value(q) - q.rate;
      };
      double x;
      if (!solveRoot(residual, guess, x)) return kNoFit;
      c.setSegment(i, x, ahead);
    }
    if (!convex) break;
    double change = 0;
    for (std::size_t i = 1; i <= n; ++i) {
      change = std::max(change, std::fabs(c.averageForward(i) - ws.ahead[i]));
      ws.ahead[i] = c.averageForward(i);
    }
    if (pass > 0 && change <= 1e-15) break;
  }
  c.finish();
  // Every node's instrument must reprice on the finished curve.
  // The instruments of nodes taken from the kept fit price only on those nodes' segments, so
  // their gaps are the kept ones.
  double worst = 0;
  ws.errors.resize(n);
  ws.memo.begin(memoDays);
  pricer.useMemo(&ws.memo);
  for (std::size_t i = 0; i < n; ++i) {
    double err;
    if (i + 1 < first) {
      err = ws.kept.errors[i];
    } else {
      pricer.freeze(nodes[i], std::numeric_limits<double>::infinity());
      err = std::fabs(pricer.value(nodes[i]) - nodes[i].rate);
    }
    if (!std::isfinite(err)) return kNoFit;
    ws.errors[i] = err;
    worst = std::max(worst, err);
  }
  ws.lastError = worst;
  if (worst > kRepriceTolerance) return kNoFit;
  if (!convex) {
    auto& k = ws.kept;
    k.valid = true;
    k.extension = extendMethod;
    k.nodes = nodes;
    k.segments = ws.segments;
    k.coupons = ws.set.coupons;
    k.errors = ws.errors;
    k.curve = c;
  }
  return kOk;
}

Segment moneyMarketSegment(int bootIntrp) {
  return bootIntrp == kLinearDiscount ? Segment::LinearDiscount
       : bootIntrp == kLinearZero    ? Segment::LinearZero
                                     : Segment::LogLinear;
}

Segment swapSegment(int bootSwap, int bootIntrp) {
  switch (bootSwap) {
    case kConstForward: return Segment::LogLinear;
    case kLinearSwapRates: return moneyMarketSegment(bootIntrp);
    case kLinearForward:
    case kLinearForwardV2: return Segment::LinearForward;
    default: return Segment::MonotoneConvex;
  }
}

bool wholeCurveMethod(int bootSwap) { return bootSwap == kLinearForward || bootSwap == kQuadForward; }

// Orders the pillars: deposits up to the futures strip, its splice, the futures, then the
// swaps beyond the money-market part (with interpolated par swaps for LINEARSWAPRATES).
Status choosePillars(const SwapCurveInputs& in, long valueDay) {
  auto& set = ws.set;
  auto& nodes = ws.nodes;
  auto& segs = ws.segments;
  nodes.clear();
  segs.clear();
  const Segment mm = wholeCurveMethod(in.bootSwap) ? swapSegment(in.bootSwap, in.bootIntrp)
                                                   : moneyMarketSegment(in.bootIntrp);
  const Segment sw = swapSegment(in.bootSwap, in.bootIntrp);
  if (set.futures.empty()) {
    for (const Quote& q : set.deposits) { nodes.push_back(q); segs.push_back(mm); }
  } else {
    if (in.futSplice != kPrevSpot && in.futSplice != kNextForward) return kBadCode;
    const long firstDelivery = set.futures.front().start;
    if (in.futSplice == kPrevSpot && !set.deposits.empty() && firstDelivery > valueDay) {
      // The strip starts from the deposit curve's discount factor at the first delivery.
      for (const Quote& q : set.deposits) { nodes.push_back(q); segs.push_back(mm); }
      if (Status s = fitNodes(valueDay, in.extendMethod); s != kOk) return s;
      Quote spot;
      spot.kind = Quote::FixedNode;
      spot.start = valueDay;
      spot.end = firstDelivery;
      spot.tEnd = static_cast<double>(firstDelivery - valueDay) / 365.0;
      spot.rate = ws.curve.logDiscount(spot.tEnd);
      nodes.clear();
      segs.clear();
      for (const Quote& q : set.deposits)
        if (q.end <= firstDelivery) { nodes.push_back(q); segs.push_back(mm); }
      if (nodes.empty() || nodes.back().end < firstDelivery) { nodes.push_back(spot); segs.push_back(mm); }
    } else {
      for (const Quote& q : set.deposits)
        if (q.end <= firstDelivery) { nodes.push_back(q); segs.push_back(mm); }
    }
    for (const Quote& q : set.futures) {
      if (!nodes.empty() && q.end <= nodes.back().end) return kBadDate;
      nodes.push_back(q);
      segs.push_back(mm);
    }
  }
  const long lastMoneyMarket = nodes.empty() ? valueDay : nodes.back().end;
  const Quote* previous = nullptr;
  for (const Quote& q : set.swaps) {
    if (q.end <= lastMoneyMarket) continue;
    if (in.bootSwap == kLinearSwapRates && previous != nullptr) {
      // Par rates at this swap's coupon dates between the two quoted maturities.
      for (std::size_t k = q.couponBegin; k + 1 < q.couponEnd; ++k) {
        double t = set.coupons[k].t;
        if (t <= previous->tEnd || t <= nodes.back().tEnd) continue;
        Quote s = q;
        s.synthetic = true;
        s.couponEnd = k + 1;
        s.tEnd = t;
        s.end = valueDay + std::lround(t * 365.0);
        s.rate = previous->rate + (q.rate - previous->rate) * (t - previous->tEnd) / (q.tEnd - previous->tEnd);
        nodes.push_back(s);
        segs.push_back(sw);
      }
    }
    nodes.push_back(q);
    segs.push_back(sw);
    previous = &q;
  }
  if (nodes.empty()) return kBadInput;
  if (nodes.size() > kMaxNodes) return kTooLarge;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].end <= (i == 0 ? valueDay : nodes[i - 1].end)) return kBadDate;
  return kOk;
}

Status checkCodes(const SwapCurveInputs& in) {
  if (in.bootSwap < kConstForward || in.bootSwap > kQuadForward) return kBadCode;
  if (in.bootIntrp < kLinearDiscount || in.bootIntrp > kExponential) return kBadCode;
  if (!validCompounding(in.rateBasis) || !validDayCount(in.accRate)) return kBadCode;
  if (in.methodGen != 1 && in.methodGen != 2) return kBadCode;
  if (in.extendMethod != kExtendForward && in.extendMethod != kExtendZero) return kBadCode;
  if (in.sprdType != 1 && in.sprdType != 2) return kBadCode;
  if (in.tableType < 1 || in.tableType > 4) return kBadCode;
  if (in.minYears < 0 || in.minYears > 100) return kBadInput;
  if (!std::isfinite(in.sprd) || std::fabs(in.sprd) > 1.0) return kBadInput;
  return kOk;
}

// Writes the table: pillar rows (types 1, 2) or one row per day (types 3, 4); types 2 and 4
// add the zero rate and the forward rate from the row before.
// Answers false when a number written is not finite.
bool writeTable(const SwapCurveInputs& in, long valueDay, Table& out) {
  const Curve& c = ws.curve;
  long lastDay = ws.nodes.back().end;
  long extended = in.minYears > 0 ? addMonths(valueDay, 12L * in.minYears) : 0;
  const bool daily = in.tableType >= 3;
  const bool rates = in.tableType == 2 || in.tableType == 4;
  long rows;
  if (daily) rows = std::max(lastDay, extended) - valueDay + 1;
  else rows = static_cast<long>(ws.nodes.size()) + 1 + (extended > lastDay ? 1 : 0);
  const std::size_t cols = rates ? 4 : 2;
  out.redim(1, rows, 1, static_cast<long>(cols));
  double* row = out.data();  // rows of `cols` doubles, one after the other
  const double shift = in.sprdType == 1 ? in.sprd : 0.0;
  bool finite = true;
  if (daily) {
    finite = c.dailyDiscounts(rows - 1, static_cast<double>(valueDay), shift, row, cols);
  } else {
    std::size_t seg = 1;
    for (long r = 1; r <= rows; ++r) {
      long day;
      if (r == 1) day = valueDay;
      else if (r - 2 < static_cast<long>(ws.nodes.size())) day = ws.nodes[static_cast<std::size_t>(r - 2)].end;
      else day = extended;
      double t = static_cast<double>(day - valueDay) / 365.0;
      while (seg <= c.active() && t > c.time(seg)) ++seg;
      double L = (r == 1 ? 0.0 : c.logDiscount(t, seg)) + shift * t;
      double* o = row + static_cast<std::size_t>(r - 1) * cols;
      o[0] = static_cast<double>(day);
      o[1] = std::exp(-L);
      finite &= std::isfinite(o[1]);
    }
  }
  if (rates) {
    for (long r = 2; r <= rows; ++r) {
      double* o = row + static_cast<std::size_t>(r - 1) * cols;
      const double* p = o - cols;
      long day = static_cast<long>(o[0]), prevDay = static_cast<long>(p[0]);
      double tz = yearFraction(in.accRate, valueDay, day);
      double tf = yearFraction(in.accRate, prevDay, day);
      o[2] = tz > 0 ? rateFromDiscount(in.rateBasis, o[1], tz) : 0.0;
      o[3] = tf > 0 ? rateFromDiscount(in.rateBasis, o[1] / p[1], tf) : 0.0;
      finite &= std::isfinite(o[2] + o[3]);
    }
    if (rows > 1) {
      row[2] = row[cols + 2];
      row[3] = row[cols + 3];
    }
  }
  return finite;
}

}  // namespace

double lastBuildRepricingError() { return ws.lastError; }

Status buildSwapCurve(const SwapCurveInputs& in, Table& out) {
  out.erase();
  long valueDay;
  if (!wholeDay(in.valueDate, valueDay)) return kBadDate;
  if (Status s = checkCodes(in); s != kOk) return s;
  static const Table kNone;
  Holidays hols;
  if (Status s = ws.holidays.read(in.holidays ? *in.holidays : kNone, hols); s != kOk) return s;
  SwapConventions conv{in.methodGen == 1, in.sprdType == 2 ? in.sprd : 0.0, ws.holidays.generation()};
  if (Status s = readInstruments(valueDay, in.deposits ? *in.deposits : kNone,
                                 in.futures ? *in.futures : kNone, in.swaps ? *in.swaps : kNone,
                                 hols, conv, ws.set);
      s != kOk)
    return s;
  if (Status s = choosePillars(in, valueDay); s != kOk) return s;
  if (Status s = fitNodes(valueDay, in.extendMethod); s != kOk) return s;
  if (!writeTable(in, valueDay, out)) {
    out.erase();
    return kNoFit;
  }
  return kOk;
}

}  // namespace kvfin::analytics
