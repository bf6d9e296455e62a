// cOrdInstrument: one instrument of an order, with its order details object (in instDict under
// "ORDINST") and its split among funds (allocDict: fund -> cOrderAlloc). The allocation check
// lives here: addAllocation never lets the allocations exceed the instrument's notional.
#pragma once

#include <string>

#include "core/dictionary.h"
#include "core/object.h"
#include "core/value.h"

namespace kvfin {

class cOrderAlloc;

class cOrdInstrument final : public Object {
  KVFIN_OBJECT(cOrdInstrument)

 public:
  std::string inst_type;    // asset-class code ("BND", "FUT", ...); not stored in the object
  std::string action;       // "action"
  std::string notional;     // "notional": the total notional as text
  std::string ccy;          // "ccy"
  std::string substrategy;  // "sub_Strategy"
  std::string grpbundle;    // "grpbundle"
  std::string tradegrp;     // "tradegrp"
  Ref<Dictionary> instDict = std::make_shared<Dictionary>();   // "ORDINST" -> details object
  Ref<Dictionary> allocDict = std::make_shared<Dictionary>();  // fund -> cOrderAlloc
  std::string status;     // "status"
  std::string claimedby;  // "claimedby": empty while unclaimed
  std::string priority;   // "priority"

  // Files alloc under its fund when its notional fits the unallocated notional; otherwise shows
  // the allocation message and leaves the instrument unchanged. Returns false on every path.
  bool addAllocation(const Ref<cOrderAlloc>& alloc);
  // Stores the order details object under "ORDINST", replacing an earlier one. Returns false.
  bool addInst(const Variant& inst);
  // The instrument's notional less the notional of every filed allocation.
  double AllocDiff() const;
  // True exactly when AllocDiff is 0 (no tolerance).
  bool IsFullAllocation() const;
  Variant removeAlloc();
  Variant removeInst();

  // "notional", "action", "ccy", "sub_Strategy", "grpbundle", "tradegrp", "priority",
  // "claimedby", "status" (all texts), in this order.
  Ref<Dictionary> createJSONDict() const;
  // Sets the nine stored properties from the same keys.
  void initFromJSONDict(const Ref<Dictionary>& instdbDict);
};

}  // namespace kvfin
