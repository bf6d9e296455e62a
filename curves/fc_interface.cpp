/*
 * Splits a term into a signed count and a unit code for the engine's date roll, and passes curve
 * arrays and codes on to its swap-curve build. Both go through one function object per thread.
 * Failures differ by method: a refused roll raises an error, while a failed build or credit object
 * is swallowed and shows only as an empty result.
 */
#include "curves/fc_interface.h"

#include <cctype>

#include "core/calendar.h"
#include "core/class_factory.h"
#include "core/error.h"
#include "curves/analytics/function_object.h"

namespace kvfin {
namespace {

// The engine's function object: one per thread, created on first use.
const analytics::FunctionObject& functionObject() {
  thread_local analytics::FunctionObject object;
  return object;
}

std::string trimBlanks(const std::string& text) {
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

}  // namespace

void cFCInterface::Initialise() {
  try {
    credit = CreateObject("CreditAnalytics");
  } catch (...) {
    // Also drops an object left from an earlier call.
    credit.reset();
  }
}

bool cFCInterface::IsTenor(const Variant& term) const {
  const std::string text = term.toText();
  // back() must not be called on an empty text.
  if (text.empty()) return false;
  const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  return last == 'D' || last == 'N' || last == 'W' || last == 'M' || last == 'Y';
}

double cFCInterface::DateAdd(double d_to_adj, std::string& term, std::int16_t d_rul,
                             const std::string& hl) {
  term = trimBlanks(term);
  if (term.size() < 2) return d_to_adj;
  // Everything before the last character is the count: "-2d" gives -2 with unit 1, and "3M" gives
  // 3 with unit 4.
  const std::int16_t count = Variant(term.substr(0, term.size() - 1)).toInteger();
  std::int16_t unit = 0;
  switch (std::toupper(static_cast<unsigned char>(term.back()))) {
    // B rolls as days here, although IsTenor does not accept it.
    case 'D': case 'N': case 'B': unit = 1; break;
    case 'W': unit = 3; break;
    case 'M': unit = 4; break;
    case 'Y': unit = 5; break;
    default: unit = 0; break;
  }
  // A zero count returns before the calendar is loaded, so "0D" leaves even a holiday unadjusted.
  if (count == 0) return d_to_adj;
  const Table holidays = LoadHolidayCalendar(hl);
  double rolled = 0;
  const std::int16_t status = functionObject().DateRoll(d_to_adj, count, unit, d_rul, holidays, rolled);
  if (status != 0)
    raise(kTypeMismatch, "the date roll refused the term \"" + term + "\" (status " +
                             std::to_string(status) + ")");
  return rolled;
}

Table cFCInterface::GenerateSwapCurve(double d_v, const Table& cash_crv, const Table& fut_crv,
                                      const Table& swap_crv, std::int16_t boot_swap,
                                      std::int16_t boot_intrp, std::int16_t fut_splice,
                                      std::int16_t rate_basis, std::int16_t acc_rate,
                                      const Table& hl, std::int16_t method_gen,
                                      std::int16_t min_years, std::int16_t extend_method,
                                      double sprd, std::int16_t sprdtype,
                                      std::int16_t table_type) {
  Table out;
  try {
    functionObject().SwapCurve(d_v, cash_crv, fut_crv, swap_crv, boot_swap, boot_intrp, fut_splice,
                               rate_basis, acc_rate, hl, method_gen, min_years, extend_method, sprd,
                               sprdtype, table_type, out);
  } catch (...) {
    // The build may have written part of the table before it threw, so the remains are cleared.
    out.erase();
  }
  return out;
}

}  // namespace kvfin
