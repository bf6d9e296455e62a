/*
 * Turns the deposit, futures and swap tables into checked quotes, with times measured from the
 * value date, and stops at the first row that breaks a rule. Deposits and futures go through one
 * reader. Each swap is expanded by buildSchedule into periods whose coupons land in one shared
 * vector that the quotes index. Since building schedules is the heavy part, the swap reader keeps
 * its last result in the caller's InstrumentSet and, when nothing but the rates has changed,
 * copies it back and refreshes the rates.
 */
#include "curves/analytics/instruments.h"

#include <cmath>

#include "curves/analytics/date_roll.h"
#include "curves/analytics/dates.h"
#include "curves/analytics/day_count.h"
#include "curves/analytics/rates.h"

namespace kvfin::analytics {
namespace {

// Curve time is days over 365 whatever day count a quote accrues on, so 730 days after the value
// date is 2.0.
double timeOf(long day, long valueDay) { return static_cast<double>(day - valueDay) / 365.0; }

// Row r, column c (1-based within the table's columns).
struct Rows {
  const Table& t;
  long r0, r1, c0, cols;
  // Reads the bounds of both dimensions, so build it only after checkTable has accepted the table
  // as two-dimensional and not empty.
  explicit Rows(const Table& table) : t(table) {
    r0 = table.lbound(1);
    r1 = table.ubound(1);
    c0 = table.lbound(2);
    cols = table.extent(2);
  }
  double at(long r, long c) const { return t(r, c0 + c - 1); }
};

// Checks shape and finiteness; an unallocated or empty array holds no instruments.
Status checkTable(const Table& t, long minColumns, bool& empty) {
  empty = !t.allocated() || t.size() == 0;
  if (empty) return kOk;
  // Columns beyond the minimum are accepted, but their cells still have to be finite, as do those
  // of rows that are switched off.
  if (t.rank() != 2 || t.extent(2) < minColumns) return kBadInput;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!std::isfinite(t.data()[i])) return kBadInput;
  if (t.extent(1) > 2000) return kTooLarge;
  return kOk;
}

// Looks at the first `columns` cells only; anything further right does not keep a row alive.
bool blankRow(const Rows& rows, long r, long columns) {
  for (long c = 1; c <= columns; ++c)
    if (rows.at(r, c) != 0.0) return false;
  return true;
}

// A code held in a double: a whole number of modest size.
bool intCode(double v, int& code) {
  // The negated comparison also turns away NaN, and the bound keeps the cast to int defined. A
  // value of 2.5 becomes code 2 and then fails the equality test.
  if (!(std::fabs(v) < 1000.0)) return false;
  code = static_cast<int>(v);
  return v == static_cast<double>(code);
}

bool flagOn(double v, bool& on) {
  on = v == 1.0;
  return v == 1.0 || v == 0.0;
}

// Deposits and futures share a layout: start, end, rate, compounding, day count, flag.
Status readMoneyMarket(long valueDay, const Table& table, Quote::Kind kind, double spread,
                       std::vector<Quote>& out) {
  bool empty;
  // An empty table leaves here with kOk and adds no quotes.
  if (Status s = checkTable(table, 6, empty); s != kOk || empty) return s;
  Rows rows(table);
  for (long r = rows.r0; r <= rows.r1; ++r) {
    if (blankRow(rows, r, 6)) continue;
    bool on;
    if (!flagOn(rows.at(r, 6), on)) return kBadInput;
    if (!on) continue;
    Quote q;
    q.kind = kind;
    double start = rows.at(r, 1);
    // A zero start means the value date for deposits alone; a future has to bring its own start.
    if (kind == Quote::Deposit && start == 0.0) start = static_cast<double>(valueDay);
    if (!wholeDay(start, q.start) || !wholeDay(rows.at(r, 2), q.end)) return kBadDate;
    q.rate = rows.at(r, 3) + spread;
    if (!intCode(rows.at(r, 4), q.compounding) || !validCompounding(q.compounding)) return kBadCode;
    if (!intCode(rows.at(r, 5), q.dayCount) || !validDayCount(q.dayCount)) return kBadCode;
    if (q.start < valueDay || q.end <= q.start) return kBadDate;
    // Ends must strictly ascend while starts may repeat: days 100 to 130 followed by 100 to 160
    // pass, but a second end at 130 fails. The comparison is with the last row kept, so skipped
    // rows have no influence.
    if (!out.empty() && (q.end <= out.back().end || q.start < out.back().start)) return kBadDate;
    q.tau = yearFraction(q.dayCount, q.start, q.end);
    if (!(q.tau > 0.0)) return kBadDate;
    q.tStart = timeOf(q.start, valueDay);
    q.tEnd = timeOf(q.end, valueDay);
    out.push_back(q);
  }
  return kOk;
}


Status readSwapRows(long valueDay, const Table& table, const Holidays& hols,
                    const SwapConventions& conv, InstrumentSet& set, std::vector<long>& rowOf) {
  Rows rows(table);
  for (long r = rows.r0; r <= rows.r1; ++r) {
    if (blankRow(rows, r, 10)) continue;
    bool on;
    if (!flagOn(rows.at(r, 7), on)) return kBadInput;
    if (!on) continue;
    int freq, dc, rule, floatFreq, floatDc;
    if (!intCode(rows.at(r, 4), freq) || !intCode(rows.at(r, 5), dc) ||
        !intCode(rows.at(r, 6), rule) || !intCode(rows.at(r, 9), floatFreq) ||
        !intCode(rows.at(r, 10), floatDc))
      return kBadCode;
    if (!validFrequency(freq) || !validDayCount(dc) || !validDateRule(rule) ||
        !validFrequency(floatFreq) || !validDayCount(floatDc))
      return kBadCode;
    long start, mat;
    double startValue = rows.at(r, 1);
    if (startValue == 0.0) startValue = static_cast<double>(valueDay);
    if (!wholeDay(startValue, start) || !wholeDay(rows.at(r, 2), mat)) return kBadDate;
    if (start < valueDay || mat <= start) return kBadDate;
    ScheduleSpec spec;
    spec.effective = start;
    spec.maturity = mat;
    spec.frequency = freq;
    spec.rule = rule;
    spec.backward = conv.backward;
    if (Status s = buildSchedule(spec, hols, set.periods); s != kOk) return s;
    Quote q;
    q.kind = Quote::Swap;
    // The quote takes the adjusted dates, which may differ from the row's own, so the value date
    // and the order of ends are checked again below. Two maturities that adjust to the same day
    // are refused.
    q.start = set.periods.front().start;
    q.end = set.periods.back().end;
    if (q.start < valueDay) return kBadDate;
    if (!set.swaps.empty() && q.end <= set.swaps.back().end) return kBadDate;
    q.rate = rows.at(r, 3) + conv.spread;
    q.dayCount = dc;
    q.tStart = timeOf(q.start, valueDay);
    q.tEnd = timeOf(q.end, valueDay);
    // Stored as positions, not pointers, because the shared vector grows with each swap and is
    // copied whole into the memo.
    q.couponBegin = set.coupons.size();
    for (const Period& p : set.periods)
      set.coupons.push_back({timeOf(p.end, valueDay), yearFraction(dc, p.start, p.end)});
    q.couponEnd = set.coupons.size();
    q.reset = rows.at(r, 8);
    // A known first floating rate needs that period's dates, so the schedule is built again at the
    // floating frequency. This overwrites set.periods, which is why the fixed coupons are taken
    // out first.
    if (q.reset != 0.0) {
      spec.frequency = floatFreq;
      if (Status s = buildSchedule(spec, hols, set.periods); s != kOk) return s;
      const Period& first = set.periods.front();
      q.tResetEnd = timeOf(first.end, valueDay);
      q.resetTau = yearFraction(floatDc, first.start, first.end);
    }
    set.swaps.push_back(q);
    rowOf.push_back(r);
  }
  return kOk;
}

// The swap array as the memo compares it: the rate column only as zero or not (a row of
// zeros is skipped, whatever its other cells).
bool sameSwapInputs(const InstrumentSet::SwapMemo& m, long valueDay, const Table& table,
                    const SwapConventions& conv) {
  if (!m.valid || conv.calendar == 0 || m.calendar != conv.calendar || m.valueDay != valueDay ||
      m.backward != conv.backward || m.r0 != table.lbound(1) || m.c0 != table.lbound(2) ||
      m.rows != table.extent(1) || m.cols != table.extent(2))
    return false;
  const double* d = table.data();
  const std::size_t cols = static_cast<std::size_t>(m.cols);
  for (std::size_t i = 0; i < m.cells.size(); ++i) {
    // Index 2 within a row is the rate column. A move from 0.031 to 0.035 compares as 1 against 1
    // and matches, while a move from 0 to 0.03 does not.
    const double v = i % cols == 2 ? (d[i] != 0.0 ? 1.0 : 0.0) : d[i];
    if (v != m.cells[i]) return false;
  }
  return true;
}

Status readSwaps(long valueDay, const Table& table, const Holidays& hols,
                 const SwapConventions& conv, InstrumentSet& set) {
  bool empty;
  if (Status s = checkTable(table, 10, empty); s != kOk || empty) return s;
  auto& m = set.swapMemo;
  if (sameSwapInputs(m, valueDay, table, conv)) {
    set.swaps = m.swaps;
    set.coupons = m.coupons;
    Rows rows(table);
    // The copied quotes still carry the old rates and spread. Both are replaced here, so a changed
    // spread need not invalidate the memo.
    for (std::size_t k = 0; k < set.swaps.size(); ++k)
      set.swaps[k].rate = rows.at(m.rowOf[k], 3) + conv.spread;
    return kOk;
  }
  // Invalidated before rowOf is rewritten, so that a failed read cannot leave row numbers that
  // disagree with the stored swaps.
  m.valid = false;
  m.rowOf.clear();
  if (Status s = readSwapRows(valueDay, table, hols, conv, set, m.rowOf); s != kOk) return s;
  if (conv.calendar == 0) return kOk;
  m.valueDay = valueDay;
  m.calendar = conv.calendar;
  m.backward = conv.backward;
  m.r0 = table.lbound(1);
  m.c0 = table.lbound(2);
  m.rows = table.extent(1);
  m.cols = table.extent(2);
  const double* d = table.data();
  m.cells.assign(d, d + table.size());
  for (std::size_t i = 2; i < m.cells.size(); i += static_cast<std::size_t>(m.cols))
    m.cells[i] = m.cells[i] != 0.0 ? 1.0 : 0.0;
  m.swaps = set.swaps;
  m.coupons = set.coupons;
  m.valid = true;
  return kOk;
}

}  // namespace

Status readInstruments(long valueDay, const Table& deposits, const Table& futures,
                       const Table& swaps, const Holidays& hols, const SwapConventions& conv,
                       InstrumentSet& out) {
  // Clearing keeps the vectors' capacity and leaves swapMemo alone, since it has to outlive the
  // call. On failure `out` may hold the quotes read so far.
  out.deposits.clear();
  out.futures.clear();
  out.swaps.clear();
  out.coupons.clear();
  if (Status s = readMoneyMarket(valueDay, deposits, Quote::Deposit, conv.spread, out.deposits);
      s != kOk)
    return s;
  if (Status s = readMoneyMarket(valueDay, futures, Quote::Future, conv.spread, out.futures);
      s != kOk)
    return s;
  return readSwaps(valueDay, swaps, hols, conv, out);
}

}  // namespace kvfin::analytics
