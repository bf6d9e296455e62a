// cFCInterface: the library's doorway to the analytics engine for tenor arithmetic and curve
// generation. It owns the credit object; the engine's function object is per thread and
// reached only through here.
#pragma once

#include <cstdint>
#include <string>

#include "core/bounded_array.h"
#include "core/object.h"
#include "core/registry.h"
#include "core/value.h"

namespace kvfin {

class cFCInterface : public Object {
  KVFIN_OBJECT(cFCInterface)

 public:
  // The analytics credit object; empty until Initialise creates it.
  Ref<Object> credit;

  // Creates the credit object ("CreditAnalytics"); any failure leaves it empty.
  void Initialise();

  // Whether the term's last character is D, N, W, M or Y (any case).
  bool IsTenor(const Variant& term) const;

  // d_to_adj moved by a term such as "3M" or "-2d" with date rule d_rul over the holiday
  // calendar hl. The trimmed term is written back. A count that is not a number fails with 13,
  // one outside 16 bits with 6; a roll the engine refuses fails with 13.
  double DateAdd(double d_to_adj, std::string& term, std::int16_t d_rul,
                 const std::string& hl = "NYX");

  // The swap-curve build; every failure gives an unallocated (empty) table.
  Table GenerateSwapCurve(double d_v, const Table& cash_crv, const Table& fut_crv,
                          const Table& swap_crv, std::int16_t boot_swap, std::int16_t boot_intrp,
                          std::int16_t fut_splice, std::int16_t rate_basis, std::int16_t acc_rate,
                          const Table& hl, std::int16_t method_gen, std::int16_t min_years,
                          std::int16_t extend_method, double sprd, std::int16_t sprdtype,
                          std::int16_t table_type);
};

}  // namespace kvfin

KVFIN_REGISTRY_STEP(cFCInterface, Initialise)
