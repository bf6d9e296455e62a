/*
 * Each function forwards to this thread's cFCInterface and supplies what its callers leave out:
 * the curve's stored codes, the roll rule and calendar, or a Variant wrapper.
 */
#include "curves/curve_build.h"

#include "core/registry.h"
#include "curves/fc_interface.h"
#include "curves/pqycrv.h"

namespace kvfin {

Variant BuildDiscountTable(const cPQYCRV& c, const Table& cash, const Table& fut,
                           const Table& swp, const Table& hl) {
  Table built = registry::instance<cFCInterface>()->GenerateSwapCurve(
      c.d_v, cash, fut, swp, c.boot_swap, c.boot_intrp, c.fut_splice, c.rate_basis, c.acc_rate,
      hl, c.method_gen, c.min_years, c.extend_method, c.sprd, c.sprdtype, c.table_type);
  return Variant(std::make_shared<Table>(std::move(built)));
}

double RollByTenor(double date, const std::string& term) {
  // DateAdd writes the trimmed term back through its reference, so it works on a copy here.
  std::string text = term;
  return registry::instance<cFCInterface>()->DateAdd(date, text, 4, "NYX");
}

bool FacadeIsTenor(const std::string& text) {
  return registry::instance<cFCInterface>()->IsTenor(Variant(text));
}

}  // namespace kvfin
