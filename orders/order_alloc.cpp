/*
 * Converts one fund's allocation to and from its dictionary form. Values are copied as they stand:
 * the percentage is not worked out from the notional, nor checked against it, so a caller changing
 * one must set the other.
 */
#include "orders/order_alloc.h"

#include "orders/record_fields.h"

namespace kvfin {

Ref<Dictionary> cOrderAlloc::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("notional", notional);
  d->Add("fill_notional", fill_notional);
  d->Add("alloc_pct", allocPCT);
  d->Add("reftradeposid", reftradeposid);
  d->Add("refordposid", refordposid);
  d->Add("reftranxposid", reftranxposid);
  d->Add("fund", fund);
  return d;
}

// Overwrites all the fields, so nothing of an earlier allocation survives a refill.
void cOrderAlloc::initFromJSONDict(const Ref<Dictionary>& allocDetDict) {
  const Dictionary& d = fields::Required(allocDetDict, "the allocation dictionary");
  notional = fields::Number(d, "notional");
  fill_notional = fields::Number(d, "fill_notional");
  allocPCT = fields::Number(d, "alloc_pct");
  reftradeposid = fields::Text(d, "reftradeposid");
  refordposid = fields::Text(d, "refordposid");
  reftranxposid = fields::Text(d, "reftranxposid");
  fund = fields::Text(d, "fund");
}

}  // namespace kvfin
