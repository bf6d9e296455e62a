/*
 * Each accessor asks the registry for the instance of one class, which is created on the thread's
 * first request and returned again afterwards. The server address lives in the same per-thread
 * registry, so an address set on one thread is not seen by another.
 */
#include "core/roots.h"

#include "core/couchdb.h"
#include "core/json.h"
#include "core/registry.h"
#include "curves/ycrv_mgr.h"
#include "orders/order_mgr.h"
#include "refdata/fund_mgr.h"
#include "refdata/strat_mgr.h"
#include "refdata/user_prof_mgr.h"

namespace kvfin {

// Nothing is checked or contacted here.
bool cGKVL::setserver(const std::string& server) {
  registry::serverBase() = server;
  return false;
}

Ref<cYCRVMGR> cGKVL::YCFact() { return registry::instance<cYCRVMGR>(); }

Ref<cFundMGR> cGKVL::FundFact() { return registry::instance<cFundMGR>(); }

Ref<clsCouchdb> cGKVL::cdb() { return registry::instance<clsCouchdb>(); }

Ref<clsJson> cGKVL::json() { return registry::instance<clsJson>(); }

Ref<cStratMGR> cGKVL::strategyFact() { return registry::instance<cStratMGR>(); }

Ref<cOrderMGR> cGKVL::orderFact() { return registry::instance<cOrderMGR>(); }

Ref<cUserProfMgr> cGKVL::userProfFact() { return registry::instance<cUserProfMgr>(); }

Ref<cYCRVMGR> cKVL::YCFact() { return registry::instance<cYCRVMGR>(); }

Ref<cYCRVMGR> cKVL::YC() { return registry::instance<cYCRVMGR>(); }

}  // namespace kvfin
