// cOrderAlloc: one fund's share of an order instrument. Filed in the instrument's allocDict
// under its fund, and stored in the order document's "allocations" under the same name.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cOrderAlloc final : public Object {
  KVFIN_OBJECT(cOrderAlloc)

 public:
  std::string fund;           // "fund"
  double allocPCT = 0;        // "alloc_pct"
  double notional = 0;        // "notional": what the allocation check adds up
  double fill_notional = 0;   // "fill_notional"
  std::string reftradeposid;  // "reftradeposid"
  std::string refordposid;    // "refordposid"
  std::string reftranxposid;  // "reftranxposid"

  // "notional", "fill_notional", "alloc_pct" (numbers), "reftradeposid", "refordposid",
  // "reftranxposid", "fund" (texts), in this order.
  Ref<Dictionary> createJSONDict() const;
  // Sets all seven properties from the same keys.
  void initFromJSONDict(const Ref<Dictionary>& allocDetDict);
};

}  // namespace kvfin
