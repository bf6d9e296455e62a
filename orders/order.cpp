/*
 * Converts an order's own properties to and from the dictionary form of its document. The
 * instruments are not touched in either direction, so they must be written and restored by the
 * caller.
 */
#include "orders/order.h"

#include "orders/record_fields.h"

namespace kvfin {

Ref<Dictionary> cOrder::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("_id", orderid);
  if (!revid.empty()) d->Add("_rev", revid);
  d->Add("order_date", orderdate);
  d->Add("eff_date", effdate);
  d->Add("strategy", strategy);
  d->Add("face_amt", face_amt);
  d->Add("state", state);
  d->Add("status", status);
  d->Add("portmgr", pm);
  d->Add("alloc_notional", alloc_notional);
  d->Add("fill_notional", fill_notional);
  return d;
}

// Revid, action and writetime keep whatever the object held before, which matters when an existing
// order is refilled. Only face_amt is read as a number; the two notionals are read as text.
void cOrder::initFromJSONDict(const Ref<Dictionary>& ordDict) {
  const Dictionary& d = fields::Required(ordDict, "the order dictionary");
  orderid = fields::Text(d, "_id");
  orderdate = fields::Text(d, "order_date");
  effdate = fields::Text(d, "eff_date");
  strategy = fields::Text(d, "strategy");
  face_amt = fields::Number(d, "face_amt");
  state = fields::Text(d, "state");
  status = fields::Text(d, "status");
  pm = fields::Text(d, "portmgr");
  alloc_notional = fields::Text(d, "alloc_notional");
  fill_notional = fields::Text(d, "fill_notional");
}

}  // namespace kvfin
