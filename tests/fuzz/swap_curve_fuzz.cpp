// Random deposit, futures and swap arrays and codes into the curve build: it must answer a
// status, never crash, hang or hand back a table holding NaN or out-of-order rows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "curves/analytics/function_object.h"

namespace {

// Builds deposit, futures and swap tables, holidays and option codes from fuzz bytes, calls
// SwapCurve once and aborts if the answer breaks the checks at the end. All values are drawn from
// one Reader in a fixed order, so adding or moving a draw changes what an existing input means.
// Numbers mostly lie near plausible rows, with an occasional raw bit pattern among them.
struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t byte() {
    // Exhausted input yields zeros instead of stopping, so even an empty input fills every
    // argument.
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // Mostly plausible values near a base, sometimes any double at all.
  double number(double base, double spread) {
    std::uint8_t kind = byte();
    // Kinds 0 to 7 take eight raw bytes, which can make a NaN, an infinity or a huge value. Once
    // the input has ended kind is 0 as well, so later numbers are 0.0 and not base.
    if (kind < 8) {
      double v;
      std::uint8_t b[8];
      for (auto& x : b) x = byte();
      std::memcpy(&v, b, 8);
      return v;
    }
    // raw runs from 0 to 65535, so the result runs from base - spread to just under base + spread;
    // 49152 gives base + spread / 2.
    int raw = static_cast<int>(byte()) << 8 | byte();
    return base + spread * (raw - 32768) / 32768.0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  using kvfin::Table;
  const double value = 46091;  // 10 March 2026
  auto fill = [&](Table& t, long rows, long cols, const double (&base)[10], const double (&spread)[10]) {
    if (rows == 0) {
      t.redim(0, 0, 1, cols);
      return;
    }
    t.redim(1, rows, 1, cols);
    for (long r = 1; r <= rows; ++r)
      for (long c = 1; c <= cols; ++c) {
        double b = base[c - 1];
        if (c == 2) b += 200.0 * r;  // maturities tend to ascend
        t(r, c) = in.number(b, spread[c - 1]);
      }
  };
  const double depBase[10] = {0, value + 30, 0.04, 7, 2, 1}, depSpread[10] = {20, 400, 0.1, 3, 3, 1};
  const double futBase[10] = {value + 90, value + 180, 0.04, 7, 2, 1}, futSpread[10] = {400, 400, 0.1, 3, 3, 1};
  const double swpBase[10] = {value, value + 700, 0.04, 2, 4, 2, 1, 0, 3, 2};
  const double swpSpread[10] = {5, 11000, 0.1, 6, 3, 6, 1, 0.05, 6, 3};
  Table dep, fut, swp, hols;
  fill(dep, in.byte() % 6, 6, depBase, depSpread);
  fill(fut, in.byte() % 6, 6, futBase, futSpread);
  fill(swp, in.byte() % 12, 10, swpBase, swpSpread);
  long nh = in.byte() % 8;
  if (nh > 0) {
    hols.redim(1, nh);
    for (long i = 1; i <= nh; ++i) hols(i) = in.number(value + 500, 500);
  }
  // Draws from lo - 1 to hi, so one code below the range is tried too: code(1, 5) takes byte % 6
  // and gives 0 to 5.
  auto code = [&](int lo, int hi) { return static_cast<std::int16_t>(lo + in.byte() % (hi - lo + 2) - 1); };
  std::int16_t s = code(1, 5), i = code(1, 3), f = code(1, 2), comp = code(1, 8), acc = code(1, 5);
  std::int16_t gen = code(1, 2), minYears = static_cast<std::int16_t>(in.byte() % 40), ext = code(1, 2);
  std::int16_t sprdType = code(1, 2), tableType = code(1, 4);
  double sprd = in.number(0, 0.01);
  Table out;
  std::int16_t status = kvfin::analytics::FunctionObject().SwapCurve(value, dep, fut, swp, s, i, f, comp, acc, hols, gen,
                                                                     minYears, ext, sprd, sprdType, tableType, out);
  // Status 0 must come with at least two rows; any other status must leave out unallocated.
  if (status == 0) {
    if (!out.allocated() || out.ubound(1) < 2) std::abort();
    for (std::size_t k = 0; k < out.size(); ++k)
      if (!std::isfinite(out.data()[k])) std::abort();
    for (long r = 2; r <= out.ubound(1); ++r)
      if (!(out(r, 1) > out(r - 1, 1)) || !(out(r, 2) > 0.0)) std::abort();
  } else if (out.allocated()) {
    std::abort();
  }
  return 0;
}
