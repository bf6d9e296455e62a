/*
 * Each accessor asks the registry for the calling thread's instance, so repeated calls on one
 * thread share one object.
 */
#include "curves/curve_globals.h"

#include "core/registry.h"
#include "curves/fc_interface.h"
#include "curves/pqycrv.h"
#include "curves/ycrv_mgr.h"

namespace kvfin {

Ref<cFCInterface> GlobalFCInterface() { return registry::instance<cFCInterface>(); }
Ref<cPQYCRV> GlobalPQYCRV() { return registry::instance<cPQYCRV>(); }
Ref<cYCRVMGR> GlobalYCRVMGR() { return registry::instance<cYCRVMGR>(); }

}  // namespace kvfin
