// The public classes of this subsystem, created by name through ClassFactory.
#include "core/class_factory.h"
#include "refdata/fund.h"
#include "refdata/fund_mgr.h"
#include "refdata/inst_limits.h"
#include "refdata/prof_allocation.h"
#include "refdata/strat_mgr.h"
#include "refdata/strategy.h"
#include "refdata/user_prof_mgr.h"
#include "refdata/user_profile.h"

namespace kvfin {

// Each string is the name callers pass to the factory, so it has to stay as it is even if the C++
// class is renamed. A new class of this subsystem needs its own line here to be created by name.
void registerRefdataClasses(ClassFactory& factory) {
  factory.add<cFund>("cFund");
  factory.add<cFundMGR>("cFundMGR");
  factory.add<cStrategy>("cStrategy");
  factory.add<cStratMGR>("cStratMGR");
  factory.add<cUserProfile>("cUserProfile");
  factory.add<cUserProfMgr>("cUserProfMgr");
  factory.add<cInstLimits>("cInstLimits");
  factory.add<cProfAllocation>("cProfAllocation");
}

}  // namespace kvfin
