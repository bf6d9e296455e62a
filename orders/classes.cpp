// The public classes of this subsystem, created by name through ClassFactory.
#include "core/class_factory.h"
#include "orders/ord_instrument.h"
#include "orders/order.h"
#include "orders/order_alloc.h"
#include "orders/order_details.h"
#include "orders/order_mgr.h"

namespace kvfin {

// The text is the name a class is registered under and the template argument is the class itself.
// Nothing here compares the two, so keep them in step when renaming. A details class also needs
// its own cast in withDetails.
void registerOrdersClasses(ClassFactory& factory) {
  factory.add<cOrder>("cOrder");
  factory.add<cOrdInstrument>("cOrdInstrument");
  factory.add<cOrderAlloc>("cOrderAlloc");
  factory.add<cBondOrderdetails>("cBondOrderdetails");
  factory.add<cFutorderdetails>("cFutorderdetails");
  factory.add<cIRSOrderdetails>("cIRSOrderdetails");
  factory.add<cCDSOrderdetails>("cCDSOrderdetails");
  factory.add<cRepoOrderdetails>("cRepoOrderdetails");
  factory.add<cEquityOrderdetails>("cEquityOrderdetails");
  factory.add<cCashorderdetails>("cCashorderdetails");
  factory.add<cOrderMGR>("cOrderMGR");
}

}  // namespace kvfin
