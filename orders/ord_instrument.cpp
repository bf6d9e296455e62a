/*
 * Keeps the split of an instrument's notional among funds and converts its own nine text
 * properties to and from a dictionary. AllocDiff recomputes the unallocated amount from allocDict
 * at each call, so there is no running total to keep in step; addAllocation and IsFullAllocation
 * both rest on it.
 */
#include "orders/ord_instrument.h"

#include "core/error.h"
#include "core/message_box.h"
#include "orders/order_alloc.h"
#include "orders/record_fields.h"

namespace kvfin {

bool cOrdInstrument::addAllocation(const Ref<cOrderAlloc>& alloc) {
  const cOrderAlloc& a = fields::Required(alloc, "the allocation");
  double unallocated = AllocDiff();
  // With a notional of "100" and 60 already filed, 40 is unallocated: a further 40 is accepted,
  // while 50 is refused with an excess of 10 in the message.
  if (a.notional > unallocated) {
    MsgBox("Allocations can not exceed instrument notional. Current allocation exceeds instument "
           "notional by " +
           FormatDouble(a.notional - unallocated));
    return false;
  }
  (*allocDict)[a.fund] = Variant(alloc);
  return false;
}

bool cOrdInstrument::addInst(const Variant& inst) {
  fields::Required(instDict, "instDict")["ORDINST"] = inst;
  return false;
}

double cOrdInstrument::AllocDiff() const {
  const Dictionary& allocs = fields::Required(allocDict, "allocDict");
  double diff = Variant(notional).toDouble();
  for (const auto& entry : allocs) {
    Ref<cOrderAlloc> alloc = entry.value.as<cOrderAlloc>();
    // Raises instead of skipping the entry, since a skipped one would make the unallocated amount
    // look too large.
    if (!alloc)
      raise(kObjectRequired, "object required: allocation \"" + entry.key + "\" is not a cOrderAlloc");
    diff -= alloc->notional;
  }
  return diff;
}

// Over-allocation is not full either: a difference of -5 gives false.
bool cOrdInstrument::IsFullAllocation() const { return AllocDiff() == 0; }

Variant cOrdInstrument::removeAlloc() {
  fields::Required(allocDict, "allocDict").RemoveAll();
  return Variant();
}

Variant cOrdInstrument::removeInst() {
  fields::Required(instDict, "instDict").RemoveAll();
  return Variant();
}

// Leaves out inst_type, instDict and allocDict, so whoever stores the instrument must write those
// separately.
Ref<Dictionary> cOrdInstrument::createJSONDict() const {
  auto d = std::make_shared<Dictionary>();
  d->Add("notional", notional);
  d->Add("action", action);
  d->Add("ccy", ccy);
  d->Add("sub_Strategy", substrategy);
  d->Add("grpbundle", grpbundle);
  d->Add("tradegrp", tradegrp);
  d->Add("priority", priority);
  d->Add("claimedby", claimedby);
  d->Add("status", status);
  return d;
}

void cOrdInstrument::initFromJSONDict(const Ref<Dictionary>& instdbDict) {
  const Dictionary& d = fields::Required(instdbDict, "the instrument dictionary");
  notional = fields::Text(d, "notional");
  action = fields::Text(d, "action");
  ccy = fields::Text(d, "ccy");
  substrategy = fields::Text(d, "sub_Strategy");
  grpbundle = fields::Text(d, "grpbundle");
  tradegrp = fields::Text(d, "tradegrp");
  priority = fields::Text(d, "priority");
  claimedby = fields::Text(d, "claimedby");
  status = fields::Text(d, "status");
}

}  // namespace kvfin
