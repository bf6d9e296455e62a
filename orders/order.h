// cOrder: a portfolio manager's request to trade one or more instruments for one strategy.
// instruments maps instrument keys to cOrdInstrument; the order manager writes them into the
// order document as "Instruments".
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cOrder final : public Object {
  KVFIN_OBJECT(cOrder)

 public:
  std::string orderid;         // "_id"; numbered "VIDID..." when first saved
  std::string revid;           // "_rev", written only when not empty, never read
  std::string orderdate;       // "order_date"
  std::string effdate;         // "eff_date"
  std::string strategy;        // "strategy"
  double face_amt = 0;         // "face_amt"
  std::string state;           // "state"
  std::string status;          // "status"
  std::string action;          // held in memory only
  std::string pm;              // "portmgr"
  std::string alloc_notional;  // "alloc_notional"
  std::string fill_notional;   // "fill_notional"
  std::string writetime;       // held in memory only
  Ref<Dictionary> instruments = std::make_shared<Dictionary>();  // key -> cOrdInstrument

  // "_id", "_rev" (only when revid is not empty), "order_date", "eff_date", "strategy",
  // "face_amt" (number), "state", "status", "portmgr", "alloc_notional", "fill_notional".
  Ref<Dictionary> createJSONDict() const;
  // Sets the stored properties except revid from the same keys.
  void initFromJSONDict(const Ref<Dictionary>& ordDict);
};

}  // namespace kvfin
