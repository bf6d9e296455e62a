// cOrderMGR: the orders callers work on. It keeps the order cache (order id -> cOrder), numbers
// new orders ("VIDID" + seven hexadecimal digits), writes each order as one order document into
// the orders database and reads order documents back into orders with their instruments,
// details and allocations. Cached orders are shared: changing an order obtained from GetOrder
// changes what the next DBSaveOrder writes.
#pragma once

#include <string>
#include <string_view>

#include "core/dictionary.h"
#include "core/object.h"

namespace kvfin {

class cOrder;
class cOrdInstrument;
class cBondOrderdetails;
class cFutorderdetails;
class cIRSOrderdetails;
class cCDSOrderdetails;
class cEquityOrderdetails;
class cRepoOrderdetails;
class cCashorderdetails;

class cOrderMGR final : public Object {
  KVFIN_OBJECT(cOrderMGR)

 public:
  // Files ord in the cache under orderid, replacing an earlier entry. Returns false.
  bool addOrder(const std::string& orderid, const Ref<cOrder>& ord);
  // The cached order, or the stored one (then cached under its own id); nothing when the store
  // holds no such order.
  Ref<cOrder> GetOrder(const std::string& orderid);
  // Writes the order cached under orderid, numbering it first when its orderid is blank, with
  // the "_rev" of the stored document. Returns true once the store has accepted the document;
  // a refused write raises, leaving the order's orderid and revid as they were.
  bool DBSaveOrder(const std::string& orderid);
  // A new order read from the store, whether or not one is cached; the cache is not touched.
  // Nothing when the store holds no such order.
  Ref<cOrder> loadDBOrder(const std::string& orderid);
  // Adds the instrument object of inst (with "allocations" and "details") to the instrument
  // group instDict under inst_type + "INST" + its position in the group. Returns true.
  bool addorderInstr(const Ref<cOrdInstrument>& inst, const Ref<Dictionary>& instDict);
  // An instrument with its allocations from a stored instrument object; each allocation passes
  // the allocation check. Sets neither inst_type nor the details.
  Ref<cOrdInstrument> loadordinst(const Ref<Dictionary>& institemDict);

  // Subsets of the details objects' fields, for callers.
  Ref<Dictionary> addbnddetails(const Ref<cBondOrderdetails>& details);
  Ref<Dictionary> addfuturedetails(const Ref<cFutorderdetails>& details);
  Ref<Dictionary> addirsdetails(const Ref<cIRSOrderdetails>& details);
  Ref<Dictionary> addcdsdetails(const Ref<cCDSOrderdetails>& details);
  Ref<Dictionary> addequitydetails(const Ref<cEquityOrderdetails>& details);
  Ref<Dictionary> addrepodetails(const Ref<cRepoOrderdetails>& details);
  Ref<Dictionary> addcashdetails(const Ref<cCashorderdetails>& details);

  // The order document of an order as DBSaveOrder writes it ("Instruments" included).
  Ref<Dictionary> orderDocument(const cOrder& order);
  // A new order built from an order document as loadDBOrder reads it.
  Ref<cOrder> orderFromDocument(const Ref<Dictionary>& doc);
  // The orders database path, looked up from the configuration "ordersdb" while it is blank.
  // Fails with 5 when the store has no such configuration.
  const std::string& ordersDatabase();
  // The full address of an order document.
  std::string orderAddress(std::string_view orderid);
  // The order cache.
  Dictionary& orderCache() { return cache_; }

 private:
  std::string ordersdb_;
  Dictionary cache_;
};

}  // namespace kvfin
